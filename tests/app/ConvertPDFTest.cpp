// SPDX-License-Identifier: AGPL-3.0-or-later
// The controller end to end: the real engine writes the package, the real
// builder (carried scrambled, written out like in the programs) makes the
// MOBI file, and libmobi reads it back.
#include "app/ConvertPDF.h"
#include "app/BuilderToolFile.h"
#include "app/ConvertMessages.h"
#include "app/EmbeddedTool.h"
#include "app/OptionSettings.h"
#include "tests/app/QtPrinters.h"
#include "tests/app/ToolImages.h"
#include "tests/support/DocumentFixtures.h"
#include "tests/support/MobiReader.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace
{

// Runs CConvertPDF over documents generated on the spot and checks the messages it sends, the
// books it leaves in the output folder and the removal of its work folders. Recorder turns the
// controller's signals into Message values and spins an event loop until the run has finished; its
// onMessage hook lets a test step in halfway, to stop the run or change settings. The fixtures
// store the settings and make the builder tool before a controller starts, and tests of builder
// failures put their own tool, or none, in its place.
constexpr qint64 kFailed = static_cast<qint64>(folvara::app::Outcome::Failed);
// Both outcomes are widened to the type of Message::value, so that expected results can be written
// as plain messages.
constexpr qint64 kStopped = static_cast<qint64>(folvara::app::Outcome::Stopped);

// One shape for all the recorded signals. What value holds depends on id: the page count for a
// range, the pages done for progress, the outcome for a result, and 0 for start and done.
struct Message {
    // Leaves out detail, which only the result handler fills in afterwards.
    Message(std::uint32_t id, int index, qint64 value = 0, QString text = {})
        : id(id), index(index), value(value), text(std::move(text))
    {
    }

    std::uint32_t id;
    int index;
    qint64 value;   // page count, pages done or outcome
    QString text;   // path or reason
    QString detail; // what the engine or the builder said beside the reason

    // Text and detail are left out on purpose, so a whole sequence can be compared without
    // spelling out paths and reasons. Message{WM_CONVERT_DONE, 1} therefore equals a done message
    // for entry 1 with any path; tests that care about the text check it separately.
    bool operator==(const Message& other) const
    {
        return id == other.id && index == other.index && value == other.value;
    }
};

// Prints the text as well, although equality ignores it, because a path or reason helps to explain
// a mismatch. The stream goes back to decimal after the id, or index and value would come out in
// hexadecimal.
void PrintTo(const Message& message, std::ostream* out)
{
    *out << "{0x" << std::hex << message.id << std::dec << ", " << message.index << ", " << message.value << ", \""
         << message.text.toStdString() << "\"}";
}

// Stands in for the file list window: records every message in arrival order.
class Recorder : public QObject
{
  public:
    // Passing this as the context object makes Qt run the lambdas on the recorder's thread and
    // drops the connections when the recorder is destroyed. Handlers may therefore touch messages
    // and the event loop without a lock.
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
                    // Reason and detail are turned into text here, while the failure object is at
                    // hand, and kept apart so that tests can check each of them.
                    Message message{WM_CONVERT_RESULT, index, static_cast<qint64>(failure.outcome), failure.Reason()};
                    message.detail = failure.Detail();
                    Record(message);
                });
        // The end of a run is counted but not put among the messages, so expected sequences hold
        // only the messages about files.
        connect(&controller, &CConvertPDF::RunFinished, this, [this] {
            ++m_runsFinished;
            m_loop.quit();
        });
    }

    // Called on the window's thread for every message, after it is recorded.
    std::function<void(const Message&)> onMessage;

    // Starts a run and returns when it has finished.
    bool Run(const ConvertItemList& jobs)
    {
        // A refused start sends no end signal, so waiting for one would only run into the time
        // limit.
        if (!m_controller.Start(jobs))
            return false;
        // Quitting a loop that is not running has no effect. This works only if the end signal
        // arrives through the event loop and not while Start() is still executing, and that goes
        // for an empty list too.
        WaitForEnd();
        return true;
    }

    void WaitForEnd()
    {
        // After two minutes a stuck run is reported instead of hanging the test program. The
        // failure is not fatal: the loop ends, and the test goes on to its own checks. With the
        // loop as context, a pending timer dies with the recorder.
        QTimer::singleShot(120000, &m_loop, [this] {
            ADD_FAILURE() << "the run did not finish";
            m_loop.quit();
        });
        m_loop.exec();
    }

    std::vector<Message> messages;
    int m_runsFinished = 0;

  private:
    void Record(const Message& message)
    {
        // Stored before the hook runs, so a hook that looks at messages finds the current one at
        // the end.
        messages.push_back(message);
        if (onMessage)
            onMessage(message);
    }

    // Used only by Run(). That is why a test may destroy the controller before the recorder, as
    // long as it does not call Run() afterwards.
    CConvertPDF& m_controller;
    QEventLoop m_loop;
};

ConvertItem Item(const QString& path, ConvertItemState state = ConvertItemState::Ready)
{
    return ConvertItem{path, state, {}, {}, {}};
}

// The full sequence for one file that succeeds, with progress counted from 1. Two pages give five
// messages: start, range 2, progress 1, progress 2, done. It describes files converted one at a
// time; several at once could mix their messages.
std::vector<Message> FileMessages(int index, int pages)
{
    std::vector<Message> expected{{WM_CONVERT_START, index}, {WM_CONVERT_RANGE, index, pages}};
    for (int page = 1; page <= pages; ++page)
        expected.push_back({WM_CONVERT_PROGRESS, index, page});
    expected.push_back({WM_CONVERT_DONE, index});
    return expected;
}

class ConvertPDFTest : public testing::Test
{
  protected:
    ConvertPDFTest()
    {
        // The output member is already set when the constructor body runs. The store is a local,
        // so its destructor writes the values out before a test makes its controller.
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Vantrelle", "Folvara");
        store.setValue("Output Path", output);
        // One file after another unless a test says otherwise: the sequences
        // below are those of one file at a time.
        store.setValue("Files at once", 1);
    }

    // The title and both sentences are what the libmobi test looks for in the finished book;
    // change them together.
    QString TwoPagePdf(const QString& name) const
    {
        const QString path = input + "/" + name;
        fixtures::PdfBuilder()
            .Info("Two Pages", "Folvara Tests")
            .AddPage()
            .Text(72, 100, "Hello from the first page")
            .AddPage()
            .Text(72, 100, "And the second page")
            .Save(path.toStdString());
        return path;
    }

    // For tests that need a run to last long enough to step into it, or that must notice pages
    // converted for nothing.
    QString LongPdf(const QString& name, int pages) const
    {
        const QString path = input + "/" + name;
        fixtures::WriteLongDocument(path.toStdString(), {.pages = pages});
        return path;
    }

    QString PictureBook(const QString& name) const
    {
        const QString path = input + "/" + name;
        fixtures::PdfBuilder builder;
        builder.AddPage().Text(72, 100, "A page with a picture");
        // AddImage() returns the number by which DrawImage() refers to the picture.
        const int image = builder.AddImage({});
        builder.DrawImage(image, {72, 200, 272, 350}).Save(path.toStdString());
        return path;
    }

    QString WorkFolders() const { return environment.DataFolder() + "/Vantrelle/FOLVARA"; }
    // Looks only at the entries inside; the parent folder itself may stay after a run.
    bool NoWorkFolderLeft() const { return QDir(WorkFolders()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot); }

    // Has to be the first member: the input and output folders are made from it, and because
    // members are destroyed in reverse order it outlives the application and the folder paths.
    TestEnvironment environment;
    int argc = 1;
    char name[16] = "app_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    const QString input = environment.MakeFolder("in");
    const QString output = environment.MakeFolder("out");
};

// Runs every case with the real builder tool.
class ConvertWithBuilder : public ConvertPDFTest
{
  protected:
    // As a member of the derived class it is made after the environment and destroyed before it,
    // so the tool file comes and goes while the data folder is in place.
    CBuilderToolFile tool{EmbeddedToolImage()};
};

struct SkipCase {
    // Also used as the suffix of the test name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* label;
    std::vector<ConvertItemState> states;
};

void PrintTo(const SkipCase& skip, std::ostream* out)
{
    *out << skip.label;
}

class MessageSequence : public ConvertWithBuilder, public testing::WithParamInterface<SkipCase>
{
};

INSTANTIATE_TEST_SUITE_P(JobLists, MessageSequence,
                         testing::Values(SkipCase{"empty", {}},
                                         SkipCase{"all_done", {ConvertItemState::Succeeded, ConvertItemState::Failed}},
                                         SkipCase{"skips_keep_positions",
                                                  {ConvertItemState::Succeeded, ConvertItemState::Ready,
                                                   ConvertItemState::Succeeded, ConvertItemState::Ready}},
                                         SkipCase{"converting_entry_skipped",
                                                  {ConvertItemState::Ready, ConvertItemState::Converting,
                                                   ConvertItemState::Ready}}),
                         [](const testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.label); });

TEST_P(MessageSequence, OnlyReadyEntriesAreConvertedWithTheirListPositions)
{
    ConvertItemList jobs;
    std::vector<Message> expected;
    for (const ConvertItemState state : GetParam().states) {
        // Taken before the entry is appended, so it is the entry's position in the whole list,
        // skipped entries included. For Succeeded, Ready, Succeeded, Ready the expected messages
        // carry the indexes 1 and 3, ten messages in all.
        const int index = static_cast<int>(jobs.size());
        // A document is written for skipped entries too, so a missing file cannot be the reason
        // why they send nothing.
        jobs.append(Item(TwoPagePdf(QStringLiteral("book%1.pdf").arg(index)), state));
        if (state == ConvertItemState::Ready) {
            const std::vector<Message> file = FileMessages(index, 2);
            expected.insert(expected.end(), file.begin(), file.end());
        }
    }
    CConvertPDF controller;
    Recorder recorder(controller);
    ASSERT_TRUE(recorder.Run(jobs));
    EXPECT_EQ(recorder.messages, expected);
    // Holds for the empty and the all-done list as well: a run with nothing to convert still
    // reports its end, once.
    EXPECT_EQ(recorder.m_runsFinished, 1);
    EXPECT_FALSE(controller.IsRunning());
    for (const Message& message : recorder.messages) {
        // Comparing the sequences did not look at the paths. The number in the file name equals
        // the list position, so a book reported under the wrong entry shows up here.
        if (message.id == WM_CONVERT_DONE) {
            EXPECT_EQ(message.text, QStringLiteral("%1/book%2.mobi").arg(output).arg(message.index));
        }
    }
    EXPECT_TRUE(NoWorkFolderLeft());
}

TEST_F(ConvertWithBuilder, PdfBecomesAMobiFileThatLibmobiReads)
{
    CConvertPDF controller;
    Recorder recorder(controller);
    ASSERT_TRUE(recorder.Run({Item(TwoPagePdf("Two Pages.pdf"))}));
    // On a mismatch the text of the last message is printed, which for a failed file is its
    // reason.
    ASSERT_EQ(recorder.messages.back().id, WM_CONVERT_DONE) << recorder.messages.back().text.toStdString();
    const QString produced = recorder.messages.back().text;
    EXPECT_EQ(produced, output + "/Two Pages.mobi");

    const MobiSummary mobi = ReadMobi(produced.toStdString());
    ASSERT_TRUE(mobi.loaded);
    EXPECT_EQ(mobi.title, "Two Pages");
    EXPECT_NE(mobi.markup.find("Hello from the first page"), std::string::npos);
    EXPECT_NE(mobi.markup.find("And the second page"), std::string::npos);
}

TEST_F(ConvertWithBuilder, ReflowedBookKeepsAParagraphWholeOverAPageBreak)
{
    const QString pdf = input + "/Over a page.pdf";
    const std::string text = fixtures::reflow::WriteParagraphOverPageBreak(pdf.toStdString());
    CConvertPDF controller;
    Recorder recorder(controller);
    ASSERT_TRUE(recorder.Run({Item(pdf)}));
    ASSERT_EQ(recorder.messages.back().id, WM_CONVERT_DONE) << recorder.messages.back().text.toStdString();

    const MobiSummary mobi = ReadMobi(recorder.messages.back().text.toStdString());
    ASSERT_TRUE(mobi.loaded);
    // One paragraph: the words on both sides of the page break, with no
    // paragraph end between them.
    const std::size_t before = mobi.markup.find("a mark of each");
    const std::size_t after = mobi.markup.find("flood on the door");
    ASSERT_NE(before, std::string::npos) << mobi.markup;
    ASSERT_NE(after, std::string::npos) << mobi.markup;
    EXPECT_EQ(mobi.markup.substr(before, after - before).find("</p>"), std::string::npos) << mobi.markup;
}

TEST_F(ConvertWithBuilder, StartIsRefusedDuringARunAndAcceptedAfterIt)
{
    CConvertPDF controller;
    Recorder recorder(controller);
    // Three states are needed: no value means that the hook never ran, which must not pass for a
    // refusal. Having a value also keeps the hook from trying again.
    std::optional<bool> secondStart;
    recorder.onMessage = [&](const Message& message) {
        if (message.id == WM_CONVERT_START && !secondStart)
            secondStart = controller.Start({Item(TwoPagePdf("other.pdf"))});
    };
    ASSERT_TRUE(recorder.Run({Item(TwoPagePdf("first.pdf"))}));
    ASSERT_TRUE(secondStart.has_value());
    EXPECT_FALSE(*secondStart);
    // The refused list must leave no trace among the messages of the running one.
    EXPECT_EQ(recorder.messages, FileMessages(0, 2));
    EXPECT_FALSE(QFileInfo::exists(output + "/other.mobi"));

    // After the end, a new run over a new list.
    recorder.messages.clear();
    recorder.onMessage = nullptr;
    ASSERT_TRUE(recorder.Run({Item(TwoPagePdf("again.pdf"))}));
    EXPECT_EQ(recorder.messages, FileMessages(0, 2));
    // The counter is not cleared with the messages, so it covers both runs.
    EXPECT_EQ(recorder.m_runsFinished, 2);
}

TEST_F(ConvertWithBuilder, SettingsAreReadPerFileAndTheOutputFolderAtItsEnd)
{
    const QString early = environment.MakeFolder("early");
    const QString late = environment.MakeFolder("late");
    // Each call replaces the stored settings at once, so a change takes hold at whatever moment
    // the controller reads them next.
    const auto save = [](bool ignoreImages, const QString& folder) {
        COptionSettings settings;
        settings.IgnoreImages = ignoreImages;
        // The cover is a picture of its own switch; only the page's pictures count here.
        settings.CoverFromFirstPage = false;
        settings.OutputPath = folder;
        settings.Save();
    };
    CConvertPDF controller;
    Recorder recorder(controller);
    // The user changes the settings while files are converted: the second
    // file takes the options stored when it starts, and goes to the folder
    // stored when it ends (the change at its page count comes while its
    // forty pages are still being converted).
    recorder.onMessage = [&](const Message& message) {
        if (message.id == WM_CONVERT_START && message.index == 0)
            save(false, early);
        else if (message.id == WM_CONVERT_DONE && message.index == 0)
            save(true, early);
        else if (message.id == WM_CONVERT_RANGE && message.index == 1)
            save(false, late);
    };
    const QString second = input + "/second.pdf";
    fixtures::WriteLongDocument(second.toStdString(), {.pages = 40, .imagesPerPage = 1});
    ASSERT_TRUE(recorder.Run({Item(PictureBook("first.pdf")), Item(second)}));

    // The folders tell when the output path was read: the second book lands in "late" although
    // "early" was stored when it started.
    const MobiSummary first = ReadMobi((early + "/first.mobi").toStdString());
    const MobiSummary converted = ReadMobi((late + "/second.mobi").toStdString());
    ASSERT_TRUE(first.loaded);
    ASSERT_TRUE(converted.loaded);
    EXPECT_GE(first.images, 1);
    // Images were ignored only between the first file's end and the second file's page count. No
    // picture in the second book means that its options were taken at its start and not read
    // again.
    EXPECT_EQ(converted.images, 0);
}

struct FailureCase {
    const char* label;
    // A function and not a finished path, because the parameters are built before the fixture and
    // its input folder exist.
    std::function<QString(const QString& folder)> write; // returns the source path
    const char* reasonPart;
};

void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.label;
}

class EngineFailure : public ConvertWithBuilder, public testing::WithParamInterface<FailureCase>
{
};

INSTANTIATE_TEST_SUITE_P(Documents, EngineFailure,
                         testing::Values(FailureCase{"damaged",
                                                     [](const QString& folder) {
                                                         const QString path = folder + "/damaged.pdf";
                                                         fixtures::WriteDamagedFile(path.toStdString());
                                                         return path;
                                                     },
                                                     "damaged: its pages cannot be read"},
                                         FailureCase{"password",
                                                     [](const QString& folder) {
                                                         const QString path = folder + "/locked.pdf";
                                                         fixtures::PdfBuilder()
                                                             .AddPage()
                                                             .Text(72, 100, "secret")
                                                             .UserPassword("pw")
                                                             .Save(path.toStdString());
                                                         return path;
                                                     },
                                                     "needs a password"},
                                         FailureCase{"no_pages",
                                                     [](const QString& folder) {
                                                         const QString path = folder + "/empty.pdf";
                                                         fixtures::PdfBuilder().Save(path.toStdString());
                                                         return path;
                                                     },
                                                     "the document has no pages"}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

TEST_P(EngineFailure, FileFailsWithTheEnginesReasonAndTheNextOneStillConverts)
{
    CConvertPDF controller;
    Recorder recorder(controller);
    ASSERT_TRUE(recorder.Run({Item(GetParam().write(input)), Item(TwoPagePdf("fine.pdf"))}));

    // Keeps only the closing message of each file, since the number of messages before a failure
    // differs from case to case.
    std::vector<Message> results;
    for (const Message& message : recorder.messages)
        if (message.id == WM_CONVERT_RESULT || message.id == WM_CONVERT_DONE)
            results.push_back(message);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], (Message{WM_CONVERT_RESULT, 0, kFailed}));
    EXPECT_FALSE(results[0].text.isEmpty());
    // The reason has to fit on one line; whatever the engine says beyond it belongs in the detail.
    EXPECT_FALSE(results[0].text.contains('\n'));
    EXPECT_TRUE(results[0].text.contains(GetParam().reasonPart, Qt::CaseInsensitive)) << results[0].text.toStdString();
    EXPECT_EQ(results[1], (Message{WM_CONVERT_DONE, 1}));
    // Exactly one file: the failed document leaves nothing behind, not even a partial book.
    EXPECT_EQ(QDir(output).entryList(QDir::Files), QStringList{"fine.mobi"});
    EXPECT_TRUE(NoWorkFolderLeft());
}

class UnusableOutputFolder : public ConvertWithBuilder, public testing::WithParamInterface<bool>
{
};

// Runs the test once for each value of OebpsOnly, as both ways of writing must reject the folder
// early.
INSTANTIATE_TEST_SUITE_P(Modes, UnusableOutputFolder, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "oebps_only" : "mobi");
});

TEST_P(UnusableOutputFolder, FailsTheFileBeforeItsFirstPageWithTheFolderAndTheError)
{
    // A plain file stands where a parent folder is needed, so making "books" below it fails with
    // "Not a directory". Unlike missing permissions, this also fails for a root user.
    QFile blocker(environment.Root() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    CConvertPDF controller;
    ConvertRunOptions options;
    options.OebpsOnly = GetParam();
    options.OutputFolder = blocker.fileName() + "/books";
    ASSERT_TRUE(controller.SetRunOptions(options));
    Recorder recorder(controller);
    ASSERT_TRUE(recorder.Run({Item(LongPdf("long.pdf", 40))}));
    const Message& last = recorder.messages.back();
    EXPECT_EQ(last, (Message{WM_CONVERT_RESULT, 0, kFailed}));
    EXPECT_EQ(last.text, "the output folder cannot be written: cannot make the folder " + *options.OutputFolder +
                             ": Not a directory");
    // The folder has to be tried before the conversion: forty pages would otherwise be converted
    // and then thrown away.
    for (const Message& message : recorder.messages)
        EXPECT_NE(message.id, WM_CONVERT_PROGRESS) << "no page may be converted for nothing";
    EXPECT_TRUE(NoWorkFolderLeft());
}

TEST_F(ConvertWithBuilder, OutputFolderRemovedDuringABatchIsMadeAgain)
{
    const QString books = output + "/books";
    CConvertPDF controller;
    ConvertRunOptions options;
    options.OutputFolder = books;
    ASSERT_TRUE(controller.SetRunOptions(options));
    Recorder recorder(controller);
    recorder.onMessage = [&](const Message& message) {
        if (message.id == WM_CONVERT_DONE && message.index == 0) {
            // Takes the first book away along with the folder. In a lambda a failed ASSERT leaves
            // only the lambda, not the test.
            ASSERT_TRUE(QDir(books).removeRecursively());
        }
    };
    ASSERT_TRUE(recorder.Run({Item(TwoPagePdf("first.pdf")), Item(TwoPagePdf("second.pdf"))}));
    EXPECT_EQ(recorder.messages.back(), (Message{WM_CONVERT_DONE, 1})) << recorder.messages.back().text.toStdString();
    EXPECT_EQ(recorder.messages.back().text, books + "/second.mobi");
    EXPECT_TRUE(ReadMobi((books + "/second.mobi").toStdString()).loaded);
}

// The EPUB format packs the package itself, and a second book of the same
// name gets a name of its own.
TEST_F(ConvertWithBuilder, EpubFormatWritesAnEpubBesideTheOthers)
{
    {
        CConvertPDF controller;
        ConvertRunOptions options;
        options.OutputFormat = OutputFormatEpub;
        ASSERT_TRUE(controller.SetRunOptions(options));
        Recorder recorder(controller);
        ASSERT_TRUE(recorder.Run({Item(TwoPagePdf("book.pdf")), Item(TwoPagePdf("book.pdf"))}));
        EXPECT_EQ(recorder.messages.back(), (Message{WM_CONVERT_DONE, 1}));
        // The number goes before the extension, and the first book keeps its plain name.
        EXPECT_EQ(recorder.messages.back().text, output + "/book (1).epub");
        EXPECT_TRUE(QFileInfo(output + "/book.epub").size() > 0);
        // The list is sorted by name, and the space in "book (1)" comes before the dot in
        // "book.epub".
        EXPECT_EQ(QDir(output).entryList(QDir::Files), (QStringList{"book (1).epub", "book.epub"}));
    }
    EXPECT_TRUE(NoWorkFolderLeft());
}

TEST_F(ConvertWithBuilder, StopInALongDocumentEndsTheRunAndReturnsTheFileToReady)
{
    CConvertPDF controller;
    Recorder recorder(controller);
    recorder.onMessage = [&](const Message& message) {
        // Stops from inside a message handler, on the thread that runs the event loop, just as a
        // button in a window would.
        if (message.id == WM_CONVERT_PROGRESS && message.value == 3)
            controller.Stop();
    };
    ASSERT_TRUE(recorder.Run({Item(LongPdf("long.pdf", 400)), Item(TwoPagePdf("next.pdf"))}));

    const Message& last = recorder.messages.back();
    EXPECT_EQ(last, (Message{WM_CONVERT_RESULT, 0, kStopped}));
    int pagesDone = 0;
    for (const Message& message : recorder.messages) {
        // The second entry must not even send its start message after the stop.
        EXPECT_EQ(message.index, 0) << "the next file must not start";
        if (message.id == WM_CONVERT_PROGRESS)
            pagesDone = static_cast<int>(message.value);
    }
    // Pages may still be finished before the stop takes hold, so the test asks for fewer than 400
    // and not for exactly three.
    EXPECT_LT(pagesDone, 400);
    EXPECT_TRUE(QDir(output).isEmpty());
    EXPECT_TRUE(NoWorkFolderLeft());
}

TEST_F(ConvertWithBuilder, DestroyingTheControllerDuringARunStopsAndWaitsForIt)
{
    // Held by pointer so that the test picks the moment of destruction, while the recorder stays
    // alive.
    auto controller = std::make_unique<CConvertPDF>();
    Recorder recorder(*controller);
    // A loop of its own is needed because Run() returns only at the end of a run, and this test
    // has to go on after the first converted page.
    QEventLoop loop;
    recorder.onMessage = [&](const Message& message) {
        if (message.id == WM_CONVERT_PROGRESS)
            loop.quit();
    };
    ASSERT_TRUE(controller->Start({Item(LongPdf("long.pdf", 400))}));
    loop.exec();
    QElapsedTimer clock;
    clock.start();
    // The destructor must not return before the work has ended; the checks below look at the
    // folders right after it, without waiting again.
    controller.reset();
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_TRUE(QDir(output).isEmpty()) << "the run was stopped, not finished";
    EXPECT_TRUE(NoWorkFolderLeft());
}

// The builder's own failures, with a stand-in tool.
class BuilderFailure : public ConvertPDFTest
{
};

TEST_F(BuilderFailure, MissingBuilderFailsEveryFile)
{
    // The base fixture brings no tool, so this empty one is the only one alive, and asking it for
    // a path fails.
    CBuilderToolFile tool{QByteArrayView()};
    CConvertPDF controller;
    Recorder recorder(controller);
    ASSERT_TRUE(recorder.Run({Item(TwoPagePdf("a.pdf"))}));
    EXPECT_EQ(recorder.messages.back(), (Message{WM_CONVERT_RESULT, 0, kFailed}));
    EXPECT_EQ(recorder.messages.back().text, "the MOBI builder is not available");
}

TEST_F(BuilderFailure, FailingBuilderGivesItsErrorLine)
{
    // The script prints one line to the error stream and exits with status 2. The line takes
    // precedence: the reason is the general one for a builder error and does not mention the exit
    // status.
    const QByteArray image = ScriptTool("echo 'Error: content.opf: cannot read the spine' >&2\nexit 2");
    CBuilderToolFile tool(image);
    CConvertPDF controller;
    Recorder recorder(controller);
    ASSERT_TRUE(recorder.Run({Item(TwoPagePdf("a.pdf"))}));
    EXPECT_EQ(recorder.messages.back(), (Message{WM_CONVERT_RESULT, 0, kFailed}));
    // The plain reason first; the builder's own line stays beside it.
    EXPECT_EQ(recorder.messages.back().text, "the MOBI builder could not make the book");
    EXPECT_EQ(recorder.messages.back().detail, "Error: content.opf: cannot read the spine");
    EXPECT_TRUE(QDir(output).isEmpty());
    EXPECT_TRUE(NoWorkFolderLeft());
}

TEST_F(BuilderFailure, OebpsOnlyWritesThePackageBesideTheOthersAndRunsNoBuilder)
{
    // No tool is made in this test, so both files could not succeed if the builder were needed.
    CConvertPDF controller;
    ConvertRunOptions options;
    options.OebpsOnly = true;
    options.OutputFolder = output;
    ASSERT_TRUE(controller.SetRunOptions(options));
    Recorder recorder(controller);
    ASSERT_TRUE(recorder.Run({Item(TwoPagePdf("a.pdf")), Item(TwoPagePdf("a.pdf"))}));
    // Two pages make five messages per file, so positions 4 and 9 are the two done messages. The
    // path is that of the package folder, and the number goes at its end because there is no
    // extension.
    EXPECT_EQ(recorder.messages[4].text, output + "/a");
    EXPECT_EQ(recorder.messages[9].text, output + "/a (1)");
    EXPECT_TRUE(QFileInfo::exists(output + "/a/content.opf"));
    EXPECT_TRUE(QFileInfo::exists(output + "/a (1)/toc.ncx"));
}

} // namespace
