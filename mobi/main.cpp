// SPDX-License-Identifier: AGPL-3.0-or-later
// mobibuild PACKAGE.opf [-c0|-c1|-c2] [-o NAME] [--mobi6] [--ebok]: builds a
// MOBI book (MOBI 6 + KF8 unless --mobi6) from an OEBPS package. See
// CommandLine.h for the contract.
#include "mobi/CommandLine.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::string error;
    const auto commandLine = folvara::mobi::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!commandLine) {
        std::cerr << "Error: " << error << "\n" << folvara::mobi::kUsage;
        return 2;
    }
    if (commandLine->help) {
        std::cout << folvara::mobi::kUsage;
        return 0;
    }
    if (commandLine->version) {
        std::cout << folvara::mobi::kVersionLine;
        return 0;
    }
    return folvara::mobi::runBuilder(*commandLine);
}
