// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/KindleNcxCreator.h"

std::vector<folvara::oebps::NavPoint> CKindleNcxCreator::Navigation(const folvara::model::DocumentFacts& facts) const
{
    // The pages of slides are named by their titles, unless the author's
    // outline names the document.
    if (!Headings().empty() && facts.outline.empty())
        return CNcxCreator::Navigation(facts);
    return FileNavigation();
}
