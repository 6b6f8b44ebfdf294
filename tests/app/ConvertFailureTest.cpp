// SPDX-License-Identifier: AGPL-3.0-or-later
// The words a user reads for each kind of failure, in English and, with the
// German catalogue installed, in German: the reason, its variable parts in
// place, and the detail beside it.
#include "app/ConvertFailure.h"
#include "app/Translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include <ostream>
#include <vector>

using folvara::app::ConvertFailure;
using folvara::app::Failed;
using folvara::app::FailureKind;
using folvara::app::Outcome;

namespace
{

// Pins down the wording of conversion failures in English and German, and how engine and builder
// results map to a failure kind, a reason and a detail. A table of cases drives the main test:
// each row is turned into a ConvertFailure, read once in English, then read again after the German
// catalogue is installed. WithApplication owns the application that the catalogues attach to and
// takes them out after each test. Installing German holds for the rest of a test, so English
// checks have to come first.
struct KindCase {
    FailureKind kind;
    QStringList arguments;
    const char* english;
    const char* german;
    // Rows that leave the two details out expect an empty detail in both languages.
    const char* englishDetail = "";
    const char* germanDetail = "";
};

// GoogleTest calls this to show the parameter of a failing case; the English reason is enough to
// find the row, though rows for damaged documents share one.
void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.english;
}

// Arguments are inserted as they are in both languages, so "Permission denied" stays English
// inside the German sentence. Where a page number is given it lands in the detail, not the reason:
// CannotLoadPage with "3" keeps the general reason about damage and gets "cannot load page 3"
// beside it.
const KindCase kKindCases[] = {
    {FailureKind::NoSuchFile, {}, "no such file", "keine solche Datei"},
    {FailureKind::CannotReadFile,
     {"Permission denied"},
     "cannot read the file: Permission denied",
     "die Datei kann nicht gelesen werden: Permission denied"},
    {FailureKind::NotADocument, {}, "not a PDF, XPS or CBZ document", "kein PDF-, XPS- oder CBZ-Dokument"},
    {FailureKind::CannotOpen,
     {},
     "damaged: its pages cannot be read",
     "beschädigt: seine Seiten können nicht gelesen werden",
     "cannot open",
     "kann nicht geöffnet werden"},
    {FailureKind::NeedsPassword, {}, "needs a password", "braucht ein Kennwort"},
    {FailureKind::WrongPassword, {}, "wrong password", "falsches Kennwort"},
    {FailureKind::NoPages, {}, "the document has no pages", "das Dokument hat keine Seiten"},
    {FailureKind::UnreadablePages,
     {},
     "damaged: its pages cannot be read",
     "beschädigt: seine Seiten können nicht gelesen werden"},
    {FailureKind::CannotLoadPage,
     {"3"},
     "damaged: its pages cannot be read",
     "beschädigt: seine Seiten können nicht gelesen werden",
     "cannot load page 3",
     "Seite 3 kann nicht geladen werden"},
    {FailureKind::CannotConvertPage,
     {"12"},
     "damaged: its pages cannot be read",
     "beschädigt: seine Seiten können nicht gelesen werden",
     "cannot convert page 12",
     "Seite 12 kann nicht umgewandelt werden"},
    {FailureKind::OnlyPictures,
     {},
     "nothing left to convert: the document holds only pictures and 'Ignore images' is on",
     "nichts mehr umzuwandeln: das Dokument enthält nur Bilder, und „Bilder weglassen“ ist an"},
    {FailureKind::NothingToConvert,
     {},
     "nothing to convert: the document holds no text and no pictures",
     "nichts umzuwandeln: das Dokument enthält weder Text noch Bilder"},
    {FailureKind::OutOfMemory, {}, "out of memory", "nicht genug Speicher"},
    {FailureKind::NoEngine,
     {},
     "cannot make the conversion engine",
     "die Umwandlungsmaschine kann nicht erzeugt werden"},
    {FailureKind::NoPageWriter, {}, "no writer for the pages", "kein Schreiber für die Seiten"},
    // The writer's own words name the path and the system's error.
    {FailureKind::WriteFailed,
     {"cannot write /out/page-1.html: No space left on device"},
     "cannot write /out/page-1.html: No space left on device",
     "cannot write /out/page-1.html: No space left on device"},
    {FailureKind::ConversionFailed, {}, "conversion failed", "die Umwandlung ist fehlgeschlagen"},
    {FailureKind::EngineNotAvailable,
     {},
     "the conversion engine is not available",
     "die Umwandlungsmaschine ist nicht verfügbar"},
    {FailureKind::OutputNotWritable,
     {"disk full"},
     "the output folder cannot be written: disk full",
     "in den Ausgabeordner kann nicht geschrieben werden: disk full"},
    {FailureKind::BuilderNotAvailable,
     {},
     "the MOBI builder is not available",
     "der MOBI-Erzeuger ist nicht verfügbar"},
    {FailureKind::BuilderCannotStart,
     {"Permission denied"},
     "cannot start the MOBI builder: Permission denied",
     "der MOBI-Erzeuger kann nicht gestartet werden: Permission denied"},
    {FailureKind::BuilderTimedOut, {}, "builder timed out", "der MOBI-Erzeuger hat zu lange gebraucht"},
    {FailureKind::BuilderError,
     {},
     "the MOBI builder could not make the book",
     "der MOBI-Erzeuger konnte das Buch nicht bauen"},
    {FailureKind::BuilderCrashed, {}, "the MOBI builder crashed", "der MOBI-Erzeuger ist abgestürzt"},
    {FailureKind::BuilderNoFile, {}, "the MOBI builder produced no file", "der MOBI-Erzeuger hat keine Datei erzeugt"},
    {FailureKind::BuilderExitStatus,
     {"2"},
     "the MOBI builder produced no file (exit status 2)",
     "der MOBI-Erzeuger hat keine Datei erzeugt (Exit-Status 2)"},
};

// An application to install the catalogues into; they go with each test.
class WithApplication : public testing::Test
{
  protected:
    // The destructor body runs before the members are destroyed, so the application still exists
    // while its translators are looked up among its children and removed.
    ~WithApplication() override
    {
        for (QTranslator* translator : application.findChildren<QTranslator*>())
            QCoreApplication::removeTranslator(translator);
    }
    void SpeakGerman()
    {
        // The locale is spelled out, so the test does not depend on the language of the machine. A
        // failed ASSERT here leaves only this helper; the calling test goes on and fails at its
        // German comparisons.
        ASSERT_TRUE(folvara::app::InstallTranslations(application, QLocale(QLocale::German, QLocale::Germany)));
    }

    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so these three
    // members are declared before it and destroyed after it.
    int argc = 1;
    char name[16] = "app_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
};

class FailureTexts : public WithApplication, public testing::WithParamInterface<KindCase>
{
};

INSTANTIATE_TEST_SUITE_P(EveryKind, FailureTexts, testing::ValuesIn(kKindCases));

using FailureTextsOfDamage = WithApplication;

TEST_P(FailureTexts, EachKindReadsInEnglishAndInGerman)
{
    const KindCase& c = GetParam();
    // The failure is built once, before German is installed, and asked again afterwards. This
    // proves that the text is made when Reason() or Detail() is called, not stored in the language
    // of the moment of failure.
    const ConvertFailure failure = Failed(c.kind, c.arguments);
    EXPECT_EQ(failure.Reason(), QString::fromUtf8(c.english));
    EXPECT_EQ(failure.Detail(), QString::fromUtf8(c.englishDetail));

    SpeakGerman();
    EXPECT_EQ(failure.Reason(), QString::fromUtf8(c.german));
    EXPECT_EQ(failure.Detail(), QString::fromUtf8(c.germanDetail));
}

// No catalogue is installed here, so the expected texts are the English ones.
TEST(FailureMapping, TheEnginesEndsBecomeFailuresWithTheirVariablePart)
{
    // A stop by the user is an outcome of its own and must not be counted as a failure.
    EXPECT_EQ(folvara::app::EngineFailure(FailureKind::Stopped, "").outcome, Outcome::Stopped);
    // A failure without a kind still says that the file failed.
    EXPECT_EQ(folvara::app::EngineFailure(FailureKind::None, "").Reason(), "conversion failed");

    const ConvertFailure page = folvara::app::EngineFailure(FailureKind::CannotLoadPage, "7");
    EXPECT_EQ(page.outcome, Outcome::Failed);
    // FullText() puts the reason first and the detail on a second line; the "7" shows up in the
    // detail alone.
    EXPECT_EQ(page.FullText(), "damaged: its pages cannot be read\ncannot load page 7");
    // A part that itself reads like a placeholder stays as it is.
    EXPECT_EQ(folvara::app::EngineFailure(FailureKind::CannotReadFile, "%1 %2").Reason(),
              "cannot read the file: %1 %2");
}

// Neighbouring pages are joined: 1, 5, 6, 7, 9 becomes "1, 5–7, 9", and even two pages in a row, 3
// and 4, become a range. A single page takes the singular sentence, several take the plural, and
// an empty list gives an empty note.
TEST_F(FailureTextsOfDamage, UnreadablePagesAreNamedInRanges)
{
    struct Case {
        // Each list here is ascending and free of duplicates.
        std::vector<std::int32_t> pages;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{3}, "page 3 could not be read", "Seite 3 konnte nicht gelesen werden"},
        {{3, 4}, "pages 3\u20134 could not be read", "Seiten 3\u20134 konnten nicht gelesen werden"},
        {{1, 5, 6, 7, 9},
         "pages 1, 5\u20137, 9 could not be read",
         "Seiten 1, 5\u20137, 9 konnten nicht gelesen werden"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(folvara::app::UnreadablePagesNote(c.pages), QString::fromUtf8(c.english)) << c.english;
    SpeakGerman();
    for (const Case& c : cases)
        EXPECT_EQ(folvara::app::UnreadablePagesNote(c.pages), QString::fromUtf8(c.german)) << c.german;
}

TEST(FailureMapping, TheBuildersErrorLineStaysBesideTheReason)
{
    // A line that is not specially recognised keeps the general builder reason and is carried
    // along unchanged as the detail.
    const ConvertFailure failed = folvara::app::BuilderError("Error: content.opf: cannot read the spine");
    EXPECT_EQ(failed.kind, FailureKind::BuilderError);
    EXPECT_EQ(failed.FullText(), "the MOBI builder could not make the book\nError: content.opf: cannot read the spine");
    // An empty package means the engine wrote no page.
    const ConvertFailure empty =
        folvara::app::BuilderError("Error: content.opf: the spine lists no documents; there is nothing to build");
    // The same function returns another kind for this line, so the user reads about the document
    // rather than about the builder.
    EXPECT_EQ(empty.kind, FailureKind::NoPages);
    EXPECT_EQ(empty.Reason(), "the document has no pages");
}

} // namespace
