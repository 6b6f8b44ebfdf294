// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The builder's command line: mobibuild PACKAGE.opf [-c0|-c1|-c2] [-o NAME]
// [--mobi6] [--ebok]
#include <optional>
#include <string>
#include <vector>

namespace folvara::mobi
{

struct CommandLine {
    std::string package;
    int compressionLevel = 1;
    std::string outputName; // empty: the package's base name with ".mobi"
    bool mobi6Only = false; // --mobi6: no KF8 part
    bool ebok = false;      // --ebok: document type "EBOK" instead of "PDOC"
    bool help = false;      // --help: show the usage and build nothing
    bool version = false;   // --version: show the version and build nothing
};

// The usage text, one option a line.
extern const char* const kUsage;
// "mobibuild VERSION" and a line end, the project's version.
extern const char* const kVersionLine;

// Parses the arguments after the program name. On a usage error nothing is
// returned and `error` holds the message (without the "Error: " prefix).
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& arguments, std::string& error);

// Builds the package the command line names and writes the book into the
// package's folder: under a temporary name first, renamed only once it is
// complete. Writes every problem as one line to standard error and
// returns the exit status: 0 success, 1 success with warnings, 2 failure.
int runBuilder(const CommandLine& commandLine);

} // namespace folvara::mobi
