// SPDX-License-Identifier: AGPL-3.0-or-later
// The messages from the conversion worker to the window that shows the job
// list. CConvertPDF delivers each as a Qt signal on the window's thread; the
// names and values are kept so that every part speaks of them alike.
//
//   message               value   delivery  signal
//   WM_CONVERT_START      0x600   sent      ConvertStart(index)
//   WM_CONVERT_RESULT     0x601   sent      ConvertResult(index, failure)
//   WM_CONVERT_PROGRESS   0x602   posted    ConvertProgress(index, pagesDone)
//   WM_CONVERT_RANGE      0x603   posted    ConvertRange(index, pageCount)
//   WM_CONVERT_DONE       0x604   sent      ConvertDone(index, outputPath)
//
// "Sent" messages block the worker until the window has handled them;
// "posted" ones do not.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t WM_CONVERT_START = 0x600;
inline constexpr std::uint32_t WM_CONVERT_RESULT = 0x601;
inline constexpr std::uint32_t WM_CONVERT_PROGRESS = 0x602;
inline constexpr std::uint32_t WM_CONVERT_RANGE = 0x603;
inline constexpr std::uint32_t WM_CONVERT_DONE = 0x604;
