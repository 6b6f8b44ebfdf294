// SPDX-License-Identifier: AGPL-3.0-or-later
// Builder tools for tests: scrambled the way the programs carry theirs.
#pragma once

#include "app/DecodeCallback.h"

#include <QByteArray>

inline QByteArray Scramble(const QByteArray& plain)
{
    CDecodecallback stream(plain);
    CSHA32Distorter distorter;
    distorter.Encode(stream);
    return stream.GetOutput();
}

inline QByteArray Unscramble(const QByteArray& scrambled)
{
    CDecodecallback stream(scrambled);
    CSHA32Distorter distorter;
    distorter.Decode(stream);
    return stream.GetOutput();
}

// A shell script standing in for mobibuild.
inline QByteArray ScriptTool(const QByteArray& body)
{
    return Scramble("#!/bin/sh\n" + body + "\n");
}
