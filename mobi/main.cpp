// mobibuild PACKAGE.opf [-c0|-c1|-c2] [-o NAME]: builds a MOBI book from an
// OEBPS package. See CommandLine.h for the contract.
#include "mobi/CommandLine.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::string error;
    const auto commandLine = folvara::mobi::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!commandLine) {
        std::cerr << "Error: " << error << "\n"
                  << "Usage: mobibuild PACKAGE.opf [-c0|-c1|-c2] [-o NAME]\n";
        return 2;
    }
    return folvara::mobi::runBuilder(*commandLine);
}
