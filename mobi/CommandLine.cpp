// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/CommandLine.h"

#include "mobi/BookBuilder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace folvara::mobi
{

namespace
{

// Writes `bytes` next to `target` under a unique temporary name and renames
// it into place, so `target` never exists half-written.
bool writeAtomically(const std::filesystem::path& target, const Bytes& bytes, std::string& error)
{
    // The temporary file sits in the target's own folder because rename cannot move a file across
    // file systems. mkstemp replaces the X characters in place, so `pattern` holds the real name
    // afterwards.
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; the book gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::size_t written = 0;
    // write may take fewer bytes than it was given, so each round goes on from `written`. A call
    // interrupted by a signal is repeated; after another error the loop ends with `written` short.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    const bool complete = written == bytes.size();
    // The message is taken before close runs, since close can change errno.
    if (!complete)
        error = std::strerror(errno);
    // close can still report a failed write, so its result counts even when all bytes were
    // accepted. After an incomplete write the first error is kept and the block below cleans up.
    if (::close(fd) != 0 && complete) {
        error = std::strerror(errno);
        ::unlink(pattern.c_str());
        return false;
    }
    // rename runs only for a complete file. On either failure the temporary file is removed and a
    // book already at `target` stays as it was.
    if (!complete || std::rename(pattern.c_str(), target.c_str()) != 0) {
        if (complete)
            error = std::strerror(errno);
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

} // namespace

const char* const kUsage = "Usage: mobibuild PACKAGE.opf [-c0|-c1|-c2] [-o NAME] [--mobi6] [--ebok]\n"
                           "  -c0, -c1, -c2  no compression, standard compression (default), high compression\n"
                           "  -o NAME        the book's file name in the package's folder (default: PACKAGE.mobi)\n"
                           "  --mobi6        write a MOBI 6 book alone, without the KF8 part for newer readers\n"
                           "  --ebok         list the book as a book (EBOK) instead of a personal document (PDOC)\n"
                           "  --help         show this text\n"
                           "  --version      show the version\n";

const char* const kVersionLine = "mobibuild " FOLVARA_VERSION "\n";

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& arguments, std::string& error)
{
    CommandLine line;
    // The first error ends the pass. Where an option is repeated, the last one wins: "-c0 -c1"
    // gives level 1.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-c0" || argument == "-c1" || argument == "-c2") {
            // The third character is the digit, so "-c0" gives '0' - '0' = 0.
            line.compressionLevel = argument[2] - '0';
        } else if (argument == "--mobi6") {
            line.mobi6Only = true;
        } else if (argument == "--ebok") {
            line.ebok = true;
        } else if (argument == "--help" || argument == "-h") {
            // Returning at once skips the check for a package, so "--help" works alone, and the
            // arguments after it are not looked at.
            line.help = true;
            return line;
        } else if (argument == "--version") {
            line.version = true;
            return line;
        } else if (argument == "-o") {
            if (i + 1 >= arguments.size()) {
                error = "-o needs a file name";
                return std::nullopt;
            }
            // The next argument is taken as the name whatever it looks like, and the increment
            // keeps the loop from reading it again.
            line.outputName = arguments[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            error = "unknown option '" + argument + "'";
            return std::nullopt;
        } else if (line.package.empty()) {
            line.package = argument;
        } else {
            error = "more than one package given ('" + line.package + "', '" + argument + "')";
            return std::nullopt;
        }
    }
    if (line.package.empty()) {
        error = "no package given";
        return std::nullopt;
    }
    // stem drops the folder and only the last extension: "books/a.b.opf" gives "a.b.mobi".
    if (line.outputName.empty())
        line.outputName = std::filesystem::path(line.package).stem().string() + ".mobi";
    return line;
}

int runBuilder(const CommandLine& commandLine)
{
    const std::filesystem::path package(commandLine.package);
    const std::string packageName = package.filename().string();
    // Checked before the build, so nothing is written for this level.
    if (commandLine.compressionLevel == 2) {
        std::cerr << "Error: " << packageName
                  << ": -c2 (high compression) is not supported by this builder; use -c1 or -c0\n";
        return 2;
    }

    Diagnostics diagnostics;
    BuildOptions options;
    options.compression = commandLine.compressionLevel == 0 ? Compression::None : Compression::PalmDoc;
    options.joint = !commandLine.mobi6Only;
    options.documentType = commandLine.ebok ? "EBOK" : "PDOC";
    std::optional<BuiltBook> book = buildBook(package, options, diagnostics);
    // Printed before the result is checked, so the messages of a failed build appear too.
    for (const std::string& line : diagnostics.lines())
        std::cerr << line << '\n';
    if (!book)
        return 2;

    // A package given without a folder has an empty parent path, which puts the book in the
    // current directory.
    const std::filesystem::path target = package.parent_path() / commandLine.outputName;
    std::string error;
    if (!writeAtomically(target, book->file, error)) {
        std::cerr << "Error: " << target.string() << ": cannot write the book (" << error << ")\n";
        return 2;
    }
    return diagnostics.hasWarnings() ? 1 : 0;
}

} // namespace folvara::mobi
