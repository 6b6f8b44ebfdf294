// SPDX-License-Identifier: AGPL-3.0-or-later
// What folvara-cli prints about each file. On a terminal the current file's
// progress bar is redrawn in place; otherwise progress goes out as plain
// lines, one per tenth of the document. Results go to standard output,
// failures to standard error.
#pragma once

#include <QString>
#include <QStringList>

class CProgressPrinter
{
  public:
    // interactive: standard output is a terminal. quiet: no progress at all.
    CProgressPrinter(bool interactive, bool quiet, int fileCount);

    void FileStarted(int number, const QString& file);
    void PageCount(int pageCount);
    void PagesDone(int pagesDone);
    void Produced(const QString& file, const QString& outputPath);
    void Failed(const QString& file, const QString& reason);
    // MuPDF's messages about a file, one line each, to standard error.
    void Messages(const QString& file, const QStringList& messages);
    // stopped: the files not converted because the run was stopped.
    // The book of file was made, but not all of the document could be read.
    void Damaged(const QString& file, const QString& note);
    void Summary(int succeeded, int failed, int stopped, int damaged = 0);

  private:
    void DrawBar();
    void ClearBar();

    bool m_interactive;
    bool m_quiet;
    int m_fileCount;
    int m_number = 0;
    QString m_file;
    int m_pageCount = 0;
    int m_pagesDone = 0;
    int m_lastTenth = -1;
    bool m_barShown = false;
};
