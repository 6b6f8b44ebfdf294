// SPDX-License-Identifier: AGPL-3.0-or-later
// The pictures of the toolbar and the file list's rows. Each is drawn from
// its SVG source at the size and screen scale it is shown at, so it stays
// sharp at any scale; Qt's icon modes make the grey picture of a disabled
// button.
//
// UI thread only. Never throws.
#pragma once

#include <QIcon>
#include <QString>

namespace folvara::ui
{

// The toolbar picture called name (without extension) in skinFolder:
// NAME.svg, or NAME.png for a skin that has only bitmaps. A null icon (a
// blank button) when neither exists.
QIcon SkinIcon(const QString& skinFolder, const QString& name);

// The kinds of document a row can show.
enum class DocumentKind { Pdf, Xps, Cbz };

// The kind by the file's extension (".xps" and ".oxps" XPS, ".cbz" CBZ,
// anything else PDF), ignoring letter case.
DocumentKind KindOfDocument(const QString& path);

// The row icon of a kind of document.
QIcon RowIcon(DocumentKind kind);

} // namespace folvara::ui
