// SPDX-License-Identifier: AGPL-3.0-or-later
// The resources' texts as the user reads them: through the translation
// catalogue of the user's language (app/Translations.h), the English text
// of the resources when it has none. Never throws.
#pragma once

#include "res/StringTable.h"
#include "res/Translatable.h"

#include <QCoreApplication>
#include <QString>

// A text of the resources (res/DialogTexts.h, res/MenuTemplate.h) in the
// user's language.
inline QString UiText(const char* text)
{
    return QCoreApplication::translate(kTextContext, text);
}

// The text with this number; empty when there is none.
inline QString ResourceText(int id)
{
    const char* text = LoadResourceString(id);
    return text ? UiText(text) : QString();
}

// The text with this number with its "%s" replaced by argument.
inline QString FormatResourceText(int id, const QString& argument)
{
    return ResourceText(id).replace(QStringLiteral("%s"), argument);
}
