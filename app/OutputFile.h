// The output folder and the files placed in it, made so that a failure never
// leaves a half-written file under a final name and always says which path
// and which system error ("No space left on device") stopped it.
//
// POSIX file calls: the program is built for Linux. Threads: any. Never
// throws; failures are a one-line reason (empty on success).
#pragma once

#include <QString>

namespace folvara::app
{

// Makes folder with its parents when it is missing.
QString makeFolder(const QString& folder);

// Makes folder with its parents when it is missing (also when it vanished
// since the last file) and checks that a file can be created in it, so that a
// conversion fails before its first page is read rather than after its last.
QString prepareOutputFolder(const QString& folder);

// Puts the finished file produced at target: a rename when both lie on one
// file system; otherwise a copy into a temporary file beside target, flushed
// to disk and renamed over it. On failure nothing new remains at or beside
// target, and produced stays where it was.
QString placeFile(const QString& produced, const QString& target);

} // namespace folvara::app
