// SPDX-License-Identifier: AGPL-3.0-or-later
#include "cli/ProgressPrinter.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <sys/ioctl.h>
#include <unistd.h>

// The context of the progress lines in the translation catalogue.
struct ProgressPrinter {
    Q_DECLARE_TR_FUNCTIONS(ProgressPrinter)
};

namespace
{

constexpr int kBarWidth = 30;
// Narrower than this, the bar says too little to be worth its room.
constexpr int kNarrowestBar = 8;
// The name keeps at least this much before the bar gets any room.
constexpr int kShortestName = 16;
// When the terminal does not say how wide it is.
constexpr int kDefaultColumns = 80;
const QString kEllipsis = QStringLiteral("...");

// Flushes at once because the bar's line has no newline, and a line-buffered stream would hold it
// back.
void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

int TerminalColumns(std::FILE* stream)
{
    winsize size{};
    // A reported width of 0 counts as unknown. COLUMNS is tried next, and text that atoi turns
    // into 0 falls through to the default.
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS"))
        if (const int value = std::atoi(columns); value > 0)
            return value;
    return kDefaultColumns;
}

// text in at most room characters, shortened in its middle.
QString Elided(const QString& text, int room)
{
    if (text.size() <= room)
        return text;
    // There is no room for the dots plus a character, so the name is simply cut. The max matters
    // because QString::left returns the whole string for a negative length.
    if (room <= kEllipsis.size())
        return text.left(std::max(room, 0));
    const int kept = room - static_cast<int>(kEllipsis.size());
    // The head gets the odd character: "abcdefghijkl" in room 8 keeps 5, 3 in front and 2 behind,
    // giving "abc...kl".
    const int head = (kept + 1) / 2;
    return text.left(head) + kEllipsis + text.right(kept - head);
}

} // namespace

QString FittedProgressLine(int number, int fileCount, const QString& file, int pagesDone, int pageCount, int width)
{
    // The last column stays free: a line that fills it wraps on some
    // terminals.
    const int room = std::max(width - 1, 1);
    const QString counter = QStringLiteral("[%1/%2] ").arg(number).arg(fileCount);
    const QString pages =
        pageCount > 0 ? ProgressPrinter::tr(" page %1 of %2").arg(pagesDone).arg(pageCount) : QString();
    const int fixed = static_cast<int>(counter.size() + pages.size());
    // " [" and "]" around the bar.
    constexpr int kBarFrame = 3;
    // With width 80, counter "[1/2] " (6) and " page 5 of 10" (13), 79 - 19 - 16 - 3 leaves 41,
    // capped to 30. Width 50 gives 11, and width 46 gives 7, which drops the bar.
    int barWidth = std::min(kBarWidth, room - fixed - kShortestName - kBarFrame);
    if (barWidth < kNarrowestBar)
        barWidth = 0;
    QString bar;
    if (barWidth > 0) {
        // Half of the pages fills 15 of 30 cells. An unknown page count leaves the bar empty and
        // avoids dividing by zero.
        const int filled = pageCount > 0 ? barWidth * pagesDone / pageCount : 0;
        bar = QStringLiteral(" [") + QString(filled, QLatin1Char('#')) + QString(barWidth - filled, QLatin1Char('-')) +
              QLatin1Char(']');
    }
    const int nameRoom = room - fixed - static_cast<int>(bar.size());
    const QString line = counter + Elided(file, nameRoom) + bar + pages;
    // On a very narrow terminal the counter and page text alone can exceed the room; nameRoom is
    // then negative, the name vanishes and this cut keeps the limit.
    return line.left(room);
}

CProgressPrinter::CProgressPrinter(std::FILE* progress, bool onTerminal, bool quiet, int fileCount)
    : m_progress(progress), m_onTerminal(onTerminal), m_quiet(quiet), m_fileCount(fileCount)
{
}

void CProgressPrinter::FileStarted(int number, const QString& file)
{
    m_number = number;
    m_file = file;
    m_pageCount = 0;
    m_pagesDone = 0;
    // No tenth equals -1, so the first PagesDone of each file prints a line even at tenth 0.
    m_lastTenth = -1;
    if (m_quiet)
        return;
    if (m_onTerminal)
        DrawBar();
    else
        Print(m_progress, QStringLiteral("[%1/%2] %3\n").arg(number).arg(m_fileCount).arg(m_file));
}

// Without a terminal this just stores the count, which shows up in the next PagesDone line.
void CProgressPrinter::PageCount(int pageCount)
{
    m_pageCount = pageCount;
    if (!m_quiet && m_onTerminal)
        DrawBar();
}

void CProgressPrinter::PagesDone(int pagesDone)
{
    m_pagesDone = pagesDone;
    if (m_quiet)
        return;
    if (m_onTerminal) {
        DrawBar();
        return;
    }
    // With 40 pages, page 3 is tenth 0 and page 4 is tenth 1, so pages 1 to 3 share one line. An
    // unknown count gives a constant 10, so repeated calls print once.
    const int tenth = m_pageCount > 0 ? pagesDone * 10 / m_pageCount : 10;
    if (tenth != m_lastTenth) {
        m_lastTenth = tenth;
        Print(m_progress, ProgressPrinter::tr("  page %1 of %2\n").arg(pagesDone).arg(m_pageCount));
    }
}

// The bar goes first, or the result would be appended to its unfinished line. Both names are
// filled in by one arg call, so a "%2" inside a file name is not replaced.
void CProgressPrinter::Produced(const QString& file, const QString& outputPath)
{
    ClearBar();
    if (m_quiet)
        Print(stdout, outputPath + QLatin1Char('\n'));
    else
        Print(stdout, QStringLiteral("%1 -> %2\n").arg(file, outputPath));
}

// Ignores quiet: failures are printed in that mode too.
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

// With 5, 1, 2 and 1 this prints "5 converted (1 with damage), 1 failed, 2 not converted
// (stopped)"; zero damaged or stopped files leave their part out.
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
    Print(m_progress, line + QLatin1Char('\n'));
}

// Does not check for quiet or a terminal itself; callers must do so first.
void CProgressPrinter::DrawBar()
{
    // Asked each time: the terminal may have been resized.
    const QString line =
        FittedProgressLine(m_number, m_fileCount, m_file, m_pagesDone, m_pageCount, TerminalColumns(m_progress));
    // \r and "erase to end of line" redraw the line in place.
    Print(m_progress, QStringLiteral("\r\033[K") + line);
    m_barShown = true;
}

// DrawBar alone sets m_barShown, so in quiet mode or without a terminal no escape sequence is
// written.
void CProgressPrinter::ClearBar()
{
    if (m_barShown) {
        Print(m_progress, QStringLiteral("\r\033[K"));
        m_barShown = false;
    }
}
