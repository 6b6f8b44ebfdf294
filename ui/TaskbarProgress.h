// SPDX-License-Identifier: AGPL-3.0-or-later
// The batch's progress on the program's taskbar or dock entry, where the
// desktop shows one: the launcher entry signal on the session bus, which
// docks and task managers that show progress listen to. Without a session
// bus, or on a desktop that does not listen, nothing shows and nothing fails.
//
// UI thread only.
#pragma once

namespace folvara::ui
{

// fraction from 0 to 1; visible false takes the progress off the entry.
void ShowTaskbarProgress(double fraction, bool visible);

} // namespace folvara::ui
