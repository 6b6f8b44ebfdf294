// SPDX-License-Identifier: AGPL-3.0-or-later
// The creator whose navigation map has one entry per page file, as Kindle
// readers expect; the document's outline is not used. Only the pages of a
// slide deck without an outline are listed by their titles instead.
#pragma once

#include "oebps/NcxCreator.h"

class CKindleNcxCreator : public CNcxCreator
{
  public:
    std::vector<folvara::oebps::NavPoint> Navigation(const folvara::model::DocumentFacts& facts) const override;
};
