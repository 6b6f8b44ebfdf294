// Writes one picture as a centred image element referring to "image-N.png".
#pragma once

#include "oebps/BlockWriter.h"

#include <cstdint>

class CImageBlockWriter : public IBlockWriter
{
  public:
    explicit CImageBlockWriter(std::int32_t imageNumber) : imageNumber_(imageNumber) {}
    void WriteBlock(CPageFile& pageFile) override;

  private:
    std::int32_t imageNumber_;
};
