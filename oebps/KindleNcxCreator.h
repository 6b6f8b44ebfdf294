// SPDX-License-Identifier: AGPL-3.0-or-later
// The creator whose navigation map always has one entry per page file, as
// Kindle readers expect; the document's outline is not used.
#pragma once

#include "oebps/NcxCreator.h"

class CKindleNcxCreator : public CNcxCreator
{
  public:
    std::vector<folvara::oebps::NavPoint> Navigation(const folvara::model::DocumentFacts& facts) const override;
};
