// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/ImageBlockWriter.h"

#include "oebps/PageFile.h"

#include <string>

void CImageBlockWriter::WriteBlock(CPageFile& pageFile)
{
    // The picture's size and place are left to the reader.
    pageFile.Write("<div style=\"text-align:center;\"><img title=\"img\" alt=\"img\" src=\"" + fileName_ +
                   "\" /></div>\r\n");
}
