// SPDX-License-Identifier: AGPL-3.0-or-later
// Writes one picture as a centred image element referring to its file.
#pragma once

#include "oebps/BlockWriter.h"

#include <string>

class CImageBlockWriter : public IBlockWriter
{
  public:
    explicit CImageBlockWriter(std::string fileName) : fileName_(std::move(fileName)) {}
    void WriteBlock(CPageFile& pageFile) override;

  private:
    std::string fileName_;
};
