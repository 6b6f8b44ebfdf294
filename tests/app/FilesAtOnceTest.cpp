// SPDX-License-Identifier: AGPL-3.0-or-later
// Several files converted at once by the controller, with the real engine
// and the real builder: the same books under the same names as one after
// another, Stop ending every running file, and a long document running alone.
#include "app/BuilderToolFile.h"
#include "app/ConvertMessages.h"
#include "app/ConvertPDF.h"
#include "app/EmbeddedTool.h"
#include "tests/support/DocumentFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

// Runs the controller on generated documents, one or two files at a time, and judges it by the
// order of its signals and by what it leaves on disk. A Recorder turns the signals into one list
// of Events, and its Run keeps a local event loop going until the controller reports the end. The
// tests then search that list by position, so arrival order is the evidence for what ran beside
// what. The fixture holds the Qt application, the settings and the builder tool, which have to
// exist before a controller is started.
struct Event {
    Event(std::uint32_t id, int index, qint64 value = 0, QString path = {})
        : id(id), index(index), value(value), path(std::move(path))
    {
    }

    std::uint32_t id;
    // Position of the file in the job list given to Run, counted from 0.
    int index;
    qint64 value; // page count, pages done or outcome
    QString path; // of a produced book
};

// Records what the controller reports, in arrival order.
class Recorder : public QObject
{
  public:
    // The recorder keeps a reference, so the controller has to outlive it; the tests declare the
    // controller first for that reason.
    explicit Recorder(CConvertPDF& controller) : m_controller(controller)
    {
        controller.SetNotifyWindow(this);
        connect(&controller, &CConvertPDF::ConvertStart, this, [this](int index) {
            Record({WM_CONVERT_START, index});
        });
        connect(&controller, &CConvertPDF::ConvertRange, this, [this](int index, int count) {
            Record({WM_CONVERT_RANGE, index, count});
        });
        connect(&controller, &CConvertPDF::ConvertProgress, this, [this](int index, int pages) {
            Record({WM_CONVERT_PROGRESS, index, pages});
        });
        connect(&controller, &CConvertPDF::ConvertDone, this, [this](int index, const QString& path) {
            Record({WM_CONVERT_DONE, index, 0, path});
        });
        connect(&controller, &CConvertPDF::ConvertResult, this,
                [this](int index, const folvara::app::ConvertFailure& failure) {
                    // The outcome is stored as a number so that failures share the value field
                    // with page counts.
                    Record({WM_CONVERT_RESULT, index, static_cast<qint64>(failure.outcome)});
                });
        // Ends the loop in Run. A quit sent before exec has begun is lost, so this signal has to
        // arrive while the loop is running.
        connect(&controller, &CConvertPDF::RunFinished, &m_loop, &QEventLoop::quit);
    }

    // Optional hook, called for each event after it is stored. It runs inside the controller's
    // signal, so a test can act on the controller in the middle of a run.
    std::function<void(const Event&)> onEvent;
    std::vector<Event> events;

    void Run(const ConvertItemList& jobs)
    {
        // A failed ASSERT leaves only this function; the calling test goes on to its own checks.
        ASSERT_TRUE(m_controller.Start(jobs));
        // Five minutes is the limit for a run that never reports its end. With m_loop as the
        // context object the timer is dropped together with the recorder, so it cannot fire into
        // one that is gone.
        QTimer::singleShot(300000, &m_loop, [this] {
            ADD_FAILURE() << "the run did not finish";
            m_loop.quit();
        });
        m_loop.exec();
    }

    // The indices of the files' ends (a book or a failure), in arrival order.
    std::vector<int> EndOrder() const
    {
        std::vector<int> order;
        for (const Event& event : events)
            if (event.id == WM_CONVERT_DONE || event.id == WM_CONVERT_RESULT)
                order.push_back(event.index);
        return order;
    }

    // Position of the first event matching, or events.size().
    std::size_t First(const std::function<bool(const Event&)>& matches) const
    {
        return std::find_if(events.begin(), events.end(), matches) - events.begin();
    }
    // Position of the last event matching, or events.size() as in First. The search runs backwards
    // and the result is turned into a forward index: with 5 events and the match at index 3, found
    // is one step past rbegin(), rend() - found is 4, and 4 - 1 gives 3.
    std::size_t Last(const std::function<bool(const Event&)>& matches) const
    {
        const auto found = std::find_if(events.rbegin(), events.rend(), matches);
        return found == events.rend() ? events.size() : events.rend() - found - 1;
    }

  private:
    void Record(const Event& event)
    {
        // Stored before the hook runs, so the hook finds the event already in the list.
        events.push_back(event);
        if (onEvent)
            onEvent(event);
    }

    CConvertPDF& m_controller;
    QEventLoop m_loop;
};

ConvertItem Item(const QString& path)
{
    return ConvertItem{path, ConvertItemState::Ready, {}, {}, {}};
}

// A book's bytes with its dates made equal: the database's creation and
// modification times, and the date the book was made in its metadata.
QByteArray WithoutDates(QByteArray book)
{
    // The two times are four bytes each, bytes 36 to 43. They are replaced by as many zeros, so
    // nothing behind them moves, and a book too short to hold them is left as it is.
    constexpr qsizetype kDatabaseDates = 36, kDatabaseDatesLength = 8;
    if (book.size() >= kDatabaseDates + kDatabaseDatesLength)
        book.replace(kDatabaseDates, kDatabaseDatesLength, QByteArray(kDatabaseDatesLength, '\0'));
    static const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ"));
    // Latin-1 maps each byte to one character and back, so binary content survives the detour
    // through QString. The replacement stamp has 20 characters like the text it replaces, which
    // keeps the length equal too.
    QString latin = QString::fromLatin1(book);
    latin.replace(stamp, QStringLiteral("0000-00-00T00:00:00Z"));
    return latin.toLatin1();
}

class FilesAtOnceTest : public testing::Test
{
  protected:
    // The body runs after all members below are built, so the environment is in place when the
    // store is written. The tests name their own output folder in the run options.
    FilesAtOnceTest()
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Vantrelle", "Folvara");
        store.setValue("Output Path", environment.MakeFolder("stored"));
    }

    // The name may include a subfolder, as in "a/book.pdf"; that is how two documents get the same
    // file name.
    QString Document(const QString& name, int pages, int imagesPerPage = 0) const
    {
        const QString path = input + "/" + name;
        QDir().mkpath(QFileInfo(path).path());
        fixtures::WriteLongDocument(path.toStdString(), {.pages = pages, .imagesPerPage = imagesPerPage});
        return path;
    }

    void Configure(CConvertPDF& controller, int filesAtOnce, const QString& output) const
    {
        ConvertRunOptions options;
        options.FilesAtOnce = filesAtOnce;
        options.OutputFolder = output;
        ASSERT_TRUE(controller.SetRunOptions(options));
    }

    // Also true when the folder was never made, since a missing folder lists no entries.
    bool NoWorkFolderLeft() const
    {
        return QDir(environment.DataFolder() + "/Vantrelle/FOLVARA").isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // Members are built from top to bottom and destroyed in reverse, so the environment comes
    // first and outlasts the application and the tool.
    TestEnvironment environment;
    int argc = 1;
    // QCoreApplication keeps using argc and argv after its constructor, so they are members
    // declared before it, not temporaries.
    char name[16] = "app_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    CBuilderToolFile tool{EmbeddedToolImage()};
    const QString input = environment.MakeFolder("in");
};

TEST_F(FilesAtOnceTest, TwoAtOnceMakeTheSameBooksUnderTheSameNamesAsOneAfterAnother)
{
    // Two books of one name, the longer first so that the second is done first.
    const ConvertItemList jobs{Item(Document("a/book.pdf", 30, 1)), Item(Document("b/book.pdf", 2)),
                               Item(Document("other.pdf", 5, 1))};
    // Keeps the events of both runs, as each recorder ends with its pass of the loop.
    std::vector<std::vector<Event>> runs;
    for (const int filesAtOnce : {1, 2}) {
        const QString output = environment.MakeFolder(QStringLiteral("out%1").arg(filesAtOnce));
        CConvertPDF controller;
        Configure(controller, filesAtOnce, output);
        Recorder recorder(controller);
        recorder.Run(jobs);
        // The ends come in job order in both runs, even though the 2-page second file is through
        // its pages long before the 30-page first.
        EXPECT_EQ(recorder.EndOrder(), (std::vector<int>{0, 1, 2})) << filesAtOnce << " at once";
        runs.push_back(recorder.events);
        EXPECT_TRUE(NoWorkFolderLeft());
    }
    // Asking for the same names again gives the folders filled above, with their books still in
    // them.
    const QString out1 = environment.MakeFolder("out1"), out2 = environment.MakeFolder("out2");
    // Sorted by name: the space in "book (1).mobi" comes before the dot in "book.mobi".
    const QStringList names{"book (1).mobi", "book.mobi", "other.mobi"};
    ASSERT_EQ(QDir(out1).entryList(QDir::Files, QDir::Name), names);
    ASSERT_EQ(QDir(out2).entryList(QDir::Files, QDir::Name), names);
    for (const QString& book : names) {
        QFile first(out1 + "/" + book), second(out2 + "/" + book);
        ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
        // Comparing inside EXPECT_TRUE prints just the book's name on a mismatch, where EXPECT_EQ
        // would print both books in full.
        EXPECT_TRUE(WithoutDates(first.readAll()) == WithoutDates(second.readAll())) << book.toStdString();
    }
    // The first file's book keeps the plain name in both runs.
    for (const std::vector<Event>& events : runs) {
        for (const Event& event : events) {
            if (event.id == WM_CONVERT_DONE && event.index == 0) {
                EXPECT_TRUE(event.path.endsWith("/book.mobi")) << event.path.toStdString();
            }
        }
    }
}

TEST_F(FilesAtOnceTest, PackagesOfOneNameMadeAtOnceGetFoldersOfTheirOwn)
{
    const QString output = environment.MakeFolder("out");
    CConvertPDF controller;
    ConvertRunOptions options;
    options.FilesAtOnce = 2;
    options.OutputFolder = output;
    // With this option the result is a folder holding content.opf instead of a .mobi file, so the
    // name clash is between folders.
    options.OebpsOnly = true;
    ASSERT_TRUE(controller.SetRunOptions(options));
    Recorder recorder(controller);
    recorder.Run({Item(Document("a/book.pdf", 3)), Item(Document("b/book.pdf", 3)), Item(Document("c/book.pdf", 3))});

    QStringList produced;
    for (const Event& event : recorder.events)
        if (event.id == WM_CONVERT_DONE)
            produced << QFileInfo(event.path).fileName();
    // Which document gets which number is left open here; sorting makes the check independent of
    // it.
    produced.sort();
    EXPECT_EQ(produced, (QStringList{"book", "book (1)", "book (2)"}));
    for (const QString& folder : produced)
        EXPECT_TRUE(QFileInfo::exists(output + "/" + folder + "/content.opf")) << folder.toStdString();
}

TEST_F(FilesAtOnceTest, StopEndsEveryRunningFileAndStartsNoOther)
{
    const QString output = environment.MakeFolder("out");
    CConvertPDF controller;
    Configure(controller, 2, output);
    Recorder recorder(controller);
    bool firstOnItsPages = false, secondOnItsPages = false;
    // Stop is called only after both files have reported a page, which proves that two were
    // running at that moment. Progress that still arrives afterwards calls Stop again, so a
    // repeated call has to do no harm.
    recorder.onEvent = [&](const Event& event) {
        if (event.id != WM_CONVERT_PROGRESS)
            return;
        (event.index == 0 ? firstOnItsPages : secondOnItsPages) = true;
        if (firstOnItsPages && secondOnItsPages)
            controller.Stop();
    };
    recorder.Run({Item(Document("first.pdf", 400)), Item(Document("second.pdf", 400)), Item(Document("third.pdf", 2))});

    constexpr qint64 kStopped = static_cast<qint64>(folvara::app::Outcome::Stopped);
    std::vector<Event> ends;
    for (const Event& event : recorder.events) {
        EXPECT_NE(event.index, 2) << "the third file must not start";
        if (event.id == WM_CONVERT_DONE || event.id == WM_CONVERT_RESULT)
            ends.push_back(event);
    }
    // One end for each running file; the third has no end of its own, not even a stopped one.
    ASSERT_EQ(ends.size(), 2U);
    for (const Event& end : ends) {
        EXPECT_EQ(end.id, WM_CONVERT_RESULT);
        EXPECT_EQ(end.value, kStopped);
    }
    // Neither a finished nor a partial book may remain in the output folder.
    EXPECT_TRUE(QDir(output).isEmpty());
    EXPECT_TRUE(NoWorkFolderLeft());
}

TEST_F(FilesAtOnceTest, ADocumentOfManyPagesRunsAlone)
{
    const QString output = environment.MakeFolder("out");
    CConvertPDF controller;
    Configure(controller, 2, output);
    Recorder recorder(controller);
    // At 501 pages the first document is long enough to run alone, while the two of 400 pages in
    // the Stop test run side by side.
    recorder.Run({Item(Document("long.pdf", 501)), Item(Document("middle.pdf", 40)), Item(Document("short.pdf", 2))});

    const auto progressOf = [](int index) {
        // The index is captured by value because the predicate is used after progressOf has
        // returned.
        return [index](const Event& event) { return event.id == WM_CONVERT_PROGRESS && event.index == index; };
    };
    const std::size_t longFirstPage = recorder.First(progressOf(0));
    const std::size_t longLastPage = recorder.Last(progressOf(0));
    const std::size_t shortStart =
        recorder.First([](const Event& event) { return event.id == WM_CONVERT_START && event.index == 2; });
    // Last gives events.size() when nothing matches. Ruling that out here means the long file did
    // report pages, so both of its positions are real ones.
    ASSERT_LT(longLastPage, recorder.events.size());
    // The file that was running when the long one learnt its length ends its
    // pages first; the next file starts only once the long one is through.
    EXPECT_LT(recorder.Last(progressOf(1)), longFirstPage);
    // A short file that never started would pass this line, as First would give events.size(); the
    // check of the end order catches that case.
    EXPECT_GT(shortStart, longLastPage);
    EXPECT_EQ(recorder.EndOrder(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(QDir(output).entryList(QDir::Files, QDir::Name), (QStringList{"long.mobi", "middle.mobi", "short.mobi"}));
}

} // namespace
