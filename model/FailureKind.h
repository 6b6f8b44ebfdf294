// SPDX-License-Identifier: AGPL-3.0-or-later
// Why a file produced no book, as a kind the engine and the application
// report and the faces turn into the user's words (app/ConvertFailure.h).
// A kind that needs more to be said (a page number, the system's error, a
// tool's own line) travels with that variable part beside it; the words
// around it are the application's, in the user's language.
//
// Plain values; any thread.
#pragma once

namespace folvara::model
{

enum class FailureKind {
    None, // no failure
    Stopped,

    // The engine's, for the document.
    NoSuchFile,
    CannotReadFile, // with the system's error
    NotADocument,
    CannotOpen, // a file of a known kind that MuPDF could not read
    NeedsPassword,
    WrongPassword,
    NoPages,
    UnreadablePages,
    CannotLoadPage,    // with the page number
    CannotConvertPage, // with the page number
    OnlyPictures,      // and pictures are ignored
    NothingToConvert,  // neither text nor pictures
    OutOfMemory,
    NoEngine,
    NoPageWriter,
    WriteFailed, // with the writer's own words (the path and the system's error)
    Unexpected,  // with what was thrown

    // The application's, around the engine and the builder.
    ConversionFailed, // the engine failed without saying why
    EngineNotAvailable,
    OutputNotWritable, // with why
    BookNotPacked,     // with the packer's own words
    BuilderNotAvailable,
    BuilderCannotStart, // with why
    BuilderTimedOut,
    BuilderError, // with the builder's first "Error:" line
    BuilderCrashed,
    BuilderNoFile,
    BuilderExitStatus, // with the exit status
};

} // namespace folvara::model
