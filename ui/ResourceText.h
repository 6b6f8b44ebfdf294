// The string table's texts as QString (res/StringTable.h). Never throws.
#pragma once

#include "res/StringTable.h"

#include <QString>

// The text with this number; empty when there is none.
inline QString ResourceText(int id)
{
    return QString::fromUtf8(LoadResourceString(id));
}

// The text with this number with its "%s" replaced by argument.
inline QString FormatResourceText(int id, const QString& argument)
{
    return ResourceText(id).replace(QStringLiteral("%s"), argument);
}
