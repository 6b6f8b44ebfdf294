// SPDX-License-Identifier: AGPL-3.0-or-later
// folvara_scramble INPUT OUTPUT: writes the Encode form of INPUT, as the
// programs carry the builder tool. A build step, not installed.
#include "app/DecodeCallback.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: folvara_scramble INPUT OUTPUT\n");
        return 2;
    }
    QFile input(QFile::decodeName(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Error: %s: cannot read\n", argv[1]);
        return 2;
    }
    const QByteArray plain = input.readAll();
    CDecodecallback stream(plain);
    CSHA32Distorter distorter;
    distorter.Encode(stream);

    QSaveFile output(QFile::decodeName(argv[2]));
    if (!output.open(QIODevice::WriteOnly) || output.write(stream.GetOutput()) != stream.GetOutput().size() ||
        !output.commit()) {
        std::fprintf(stderr, "Error: %s: cannot write\n", argv[2]);
        return 2;
    }
    return 0;
}
