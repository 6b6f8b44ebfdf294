// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/KindleNcxCreator.h"

std::vector<folvara::oebps::NavPoint> CKindleNcxCreator::Navigation(const folvara::model::DocumentFacts&) const
{
    return FileNavigation();
}
