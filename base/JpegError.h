// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// libjpeg's error handling for the decoder and the encoder: errors jump back
// to the caller's setjmp with the library's message kept, and nothing is
// printed (every problem reaches the user as one diagnostics line).
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include <jerror.h>

namespace folvara::base
{

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    bool cutShort = false; // the data ended before the picture did
};

inline void onJpegError(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

inline void onJpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegError*>(info->err)->cutShort = true;
}

inline jpeg_error_mgr* quietJpegErrors(JpegError& error)
{
    jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    error.manager.emit_message = onJpegMessage;
    error.manager.output_message = [](j_common_ptr) {};
    return &error.manager;
}

} // namespace folvara::base
