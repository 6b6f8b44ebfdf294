// SPDX-License-Identifier: AGPL-3.0-or-later
#include "cli/ProgressPrinter.h"

#include <QCoreApplication>

#include <cstdio>

// The context of the progress lines in the translation catalogue.
struct ProgressPrinter {
    Q_DECLARE_TR_FUNCTIONS(ProgressPrinter)
};

namespace
{

constexpr int kBarWidth = 30;

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

CProgressPrinter::CProgressPrinter(bool interactive, bool quiet, int fileCount)
    : m_interactive(interactive), m_quiet(quiet), m_fileCount(fileCount)
{
}

void CProgressPrinter::FileStarted(int number, const QString& file)
{
    m_number = number;
    m_file = file;
    m_pageCount = 0;
    m_pagesDone = 0;
    m_lastTenth = -1;
    if (m_quiet)
        return;
    if (m_interactive)
        DrawBar();
    else
        Print(stdout, QStringLiteral("[%1/%2] %3\n").arg(number).arg(m_fileCount).arg(m_file));
}

void CProgressPrinter::PageCount(int pageCount)
{
    m_pageCount = pageCount;
    if (!m_quiet && m_interactive)
        DrawBar();
}

void CProgressPrinter::PagesDone(int pagesDone)
{
    m_pagesDone = pagesDone;
    if (m_quiet)
        return;
    if (m_interactive) {
        DrawBar();
        return;
    }
    const int tenth = m_pageCount > 0 ? pagesDone * 10 / m_pageCount : 10;
    if (tenth != m_lastTenth) {
        m_lastTenth = tenth;
        Print(stdout, ProgressPrinter::tr("  page %1 of %2\n").arg(pagesDone).arg(m_pageCount));
    }
}

void CProgressPrinter::Produced(const QString& file, const QString& outputPath)
{
    ClearBar();
    if (m_quiet)
        Print(stdout, outputPath + QLatin1Char('\n'));
    else
        Print(stdout, QStringLiteral("%1 -> %2\n").arg(file, outputPath));
}

void CProgressPrinter::Failed(const QString& file, const QString& reason)
{
    ClearBar();
    Print(stderr, ProgressPrinter::tr("%1: failed: %2\n").arg(file, reason));
}

void CProgressPrinter::Messages(const QString& file, const QStringList& messages)
{
    ClearBar();
    for (const QString& message : messages)
        Print(stderr, QStringLiteral("%1: %2\n").arg(file, message));
}

void CProgressPrinter::Damaged(const QString& file, const QString& note)
{
    ClearBar();
    Print(stderr, QStringLiteral("%1: %2\n").arg(file, note));
}

void CProgressPrinter::Summary(int succeeded, int failed, int stopped, int damaged)
{
    ClearBar();
    if (m_quiet)
        return;
    QString line = ProgressPrinter::tr("%1 converted").arg(succeeded);
    if (damaged > 0)
        line += ProgressPrinter::tr(" (%1 with damage)").arg(damaged);
    line += ProgressPrinter::tr(", %1 failed").arg(failed);
    if (stopped > 0)
        line += ProgressPrinter::tr(", %1 not converted (stopped)").arg(stopped);
    Print(stdout, line + QLatin1Char('\n'));
}

void CProgressPrinter::DrawBar()
{
    const int filled = m_pageCount > 0 ? kBarWidth * m_pagesDone / m_pageCount : 0;
    const QString bar = QString(filled, QLatin1Char('#')) + QString(kBarWidth - filled, QLatin1Char('-'));
    const QString pages =
        m_pageCount > 0 ? ProgressPrinter::tr(" page %1 of %2").arg(m_pagesDone).arg(m_pageCount) : QString();
    // \r and "erase to end of line" redraw the bar in place.
    Print(stdout, QStringLiteral("\r\033[K[%1/%2] %3 [%4]%5").arg(m_number).arg(m_fileCount).arg(m_file, bar, pages));
    m_barShown = true;
}

void CProgressPrinter::ClearBar()
{
    if (m_barShown) {
        Print(stdout, QStringLiteral("\r\033[K"));
        m_barShown = false;
    }
}
