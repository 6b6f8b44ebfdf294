// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/UniqueFileName.h"
#include "tests/app/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

// Checks how an output name is chosen when the wanted one may be taken, and how a source path is
// reduced to its base name. Each row of the table lists what exists beforehand and the name that
// must come out; the parameterised test builds that state in a temporary folder and asks for a
// name. Two plain tests add the trailing separator and the rules for extensions.
struct NamingCase {
    const char* label;
    QStringList existingFiles;
    QStringList existingFolders;
    QString name;
    QString expected;
};

void PrintTo(const NamingCase& naming, std::ostream* out)
{
    *out << naming.label;
}

class UniqueNames : public testing::TestWithParam<NamingCase>
{
};

INSTANTIATE_TEST_SUITE_P(
    Cases, UniqueNames,
    testing::Values(NamingCase{"free", {}, {}, "Report", "Report.mobi"},
                    NamingCase{"taken twice", {"Report.mobi", "Report (1).mobi"}, {}, "Report", "Report (2).mobi"},
                    NamingCase{"only the numbered one taken", {"Report (1).mobi"}, {}, "Report", "Report.mobi"},
                    NamingCase{"a folder counts as taken", {}, {"Report.mobi"}, "Report", "Report (1).mobi"},
                    NamingCase{"empty name", {}, {}, "", ".mobi"},
                    NamingCase{"empty name taken", {".mobi"}, {}, "", " (1).mobi"},
                    NamingCase{"numbers go past nine",
                               {"a.mobi", "a (1).mobi", "a (2).mobi", "a (3).mobi", "a (4).mobi", "a (5).mobi",
                                "a (6).mobi", "a (7).mobi", "a (8).mobi", "a (9).mobi"},
                               {},
                               "a",
                               "a (10).mobi"}),
    [](const testing::TestParamInfo<NamingCase>& info) {
        // GoogleTest accepts just letters, digits and underscores in these names, so "taken twice"
        // becomes "taken_twice". Labels must still differ after the replacement.
        std::string label = info.param.label;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may have.
        for (char& c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return label;
    });

TEST_P(UniqueNames, FirstFreeCandidate)
{
    const QTemporaryDir folder;
    for (const QString& file : GetParam().existingFiles) {
        // Opening for writing is enough to create an empty file; only its name matters here.
        QFile touch(folder.filePath(file));
        ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    }
    for (const QString& sub : GetParam().existingFolders)
        ASSERT_TRUE(QDir(folder.path()).mkdir(sub));
    EXPECT_EQ(MakeUniqueFileName(folder.path(), GetParam().name, ".mobi"), folder.filePath(GetParam().expected));
}

TEST(UniqueNames, TrailingSeparatorGivesOneSeparator)
{
    const QTemporaryDir folder;
    const QString withSeparator = folder.path() + "/";
    EXPECT_EQ(MakeUniqueFileName(withSeparator, "Report", ".mobi"), folder.path() + "/Report.mobi");
    QFile taken(folder.filePath("Report.mobi"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    EXPECT_EQ(MakeUniqueFileName(withSeparator, "Report", ".mobi"), folder.path() + "/Report (1).mobi");
}

// The extension starts at the last dot, so "a.b.pdf" gives "a.b". A dot followed by a space starts
// none, and dots in folder names do not count.
TEST(UniqueNames, BaseNameDropsOnlyTheLastExtension)
{
    EXPECT_EQ(BaseNameOf("/in/Annual Report.v2.pdf"), "Annual Report.v2");
    EXPECT_EQ(BaseNameOf("/in/a.b.pdf"), "a.b");
    EXPECT_EQ(BaseNameOf("/in/noext"), "noext");
    // A name that is nothing but an extension gives an empty base, the case that the "empty name"
    // rows above carry on.
    EXPECT_EQ(BaseNameOf("/in/.pdf"), "");
    EXPECT_EQ(BaseNameOf("/in/draft. final copy"), "draft. final copy");
    EXPECT_EQ(BaseNameOf("/in.d/book"), "book");
}

} // namespace
