// SPDX-License-Identifier: AGPL-3.0-or-later
// The mark that puts a text of the resources into the translation catalogue
// (res/translations/*.ts): lupdate reads it; the text itself stays as it is.
// Every resource text is in the one context kTextContext, translated where
// it is shown (ui/ResourceText.h). Qt defines the same macro the same way.
#pragma once

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

inline constexpr const char* kTextContext = "Folvara";
