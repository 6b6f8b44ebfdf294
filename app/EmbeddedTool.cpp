// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/EmbeddedTool.h"

// The scrambled tool is pulled into read-only data by the assembler, so the
// 1.5 MB image never passes through the C++ compiler.
asm(".section .rodata\n"
    ".balign 16\n"
    "folvara_tool_image_begin:\n"
    ".incbin \"" FOLVARA_TOOL_IMAGE "\"\n"
    "folvara_tool_image_end:\n"
    ".previous\n");

extern "C" const char folvara_tool_image_begin[];
extern "C" const char folvara_tool_image_end[];

QByteArrayView EmbeddedToolImage()
{
    return QByteArrayView(folvara_tool_image_begin, folvara_tool_image_end - folvara_tool_image_begin);
}
