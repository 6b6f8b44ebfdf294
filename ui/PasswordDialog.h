// SPDX-License-Identifier: AGPL-3.0-or-later
// The question for the password of a protected document: a modal dialog
// that names the file and hides what is typed.
//
// UI thread only. The password is returned, never kept or shown.
#pragma once

#include <QString>

#include <optional>

class QInputDialog;
class QWidget;

namespace folvara::ui
{

// Asks for the password of sourcePath over owner. attempt counts from 1; from
// the second on the dialog says that the last password was wrong. Nothing
// when the user cancels.
std::optional<QString> AskPassword(QWidget* owner, const QString& sourcePath, int attempt);

// The same question as a dialog that the caller shows (open() lets the
// window go on while it waits for the user); owner owns it.
QInputDialog* MakePasswordDialog(QWidget* owner, const QString& sourcePath, int attempt);

} // namespace folvara::ui
