// SPDX-License-Identifier: AGPL-3.0-or-later
// The check a file passes before it is listed for conversion: it exists, it
// can be read, and it is not plainly another kind of file (a picture, a
// text). A name without a known ending is judged by its first bytes; one
// with no ending at all is left to the conversion to judge.
//
// Any thread. Never throws.
#pragma once

#include <QString>

namespace folvara::app
{

// Why path cannot be converted, as a reason of ConvertFailure.h ("no such
// file", "cannot read the file: Permission denied", "not a PDF, XPS or CBZ
// document"); empty when it may be listed.
QString WhyNotConvertible(const QString& path);

} // namespace folvara::app
