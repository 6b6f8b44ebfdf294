// SPDX-License-Identifier: AGPL-3.0-or-later
// Writes one block of a page (a text block or a picture) into a page file.
#pragma once

class CPageFile;

class IBlockWriter
{
  public:
    virtual ~IBlockWriter() = default;
    // Appends the block's XHTML to the page file.
    virtual void WriteBlock(CPageFile& pageFile) = 0;
};
