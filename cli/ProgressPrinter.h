// SPDX-License-Identifier: AGPL-3.0-or-later
// What folvara-cli prints about each file. Progress goes to standard output
// when that is a terminal, else to standard error, so that a pipe or file
// receives only the produced paths. On a terminal the current file's
// progress line is redrawn in place, fitted to the terminal's width (a line
// that wrapped would leave one stale line per redraw); elsewhere progress
// goes out as plain lines, one per tenth of the document. Results go to
// standard output, failures to standard error.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

// The progress line of file number of fileCount, at most width columns
// wide: the name is shortened in its middle and the bar narrowed first.
// pageCount 0: not known yet.
QString FittedProgressLine(int number, int fileCount, const QString& file, int pagesDone, int pageCount, int width);

class CProgressPrinter
{
  public:
    // progress: the stream progress goes to; onTerminal: it is a terminal.
    // quiet: no progress at all.
    CProgressPrinter(std::FILE* progress, bool onTerminal, bool quiet, int fileCount);

    void FileStarted(int number, const QString& file);
    void PageCount(int pageCount);
    void PagesDone(int pagesDone);
    void Produced(const QString& file, const QString& outputPath);
    void Failed(const QString& file, const QString& reason);
    // MuPDF's messages about a file, one line each, to standard error.
    void Messages(const QString& file, const QStringList& messages);
    // The book of file was made, but not all of the document could be read.
    void Damaged(const QString& file, const QString& note);
    // stopped: the files not converted because the run was stopped. Goes
    // with the progress.
    void Summary(int succeeded, int failed, int stopped, int damaged = 0);

  private:
    void DrawBar();
    void ClearBar();

    std::FILE* m_progress;
    bool m_onTerminal;
    bool m_quiet;
    int m_fileCount;
    int m_number = 0;
    QString m_file;
    int m_pageCount = 0;
    int m_pagesDone = 0;
    int m_lastTenth = -1;
    bool m_barShown = false;
};
