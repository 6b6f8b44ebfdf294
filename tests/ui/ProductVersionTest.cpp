// SPDX-License-Identifier: AGPL-3.0-or-later
// The about dialog's version texts, and the colours of links and failures
// on light and dark palettes.
#include "ui/ProductVersion.h"
#include "ui/StatusColours.h"

#include "tests/ui/UiTestMain.h"

class ProductVersionTest : public QObject
{
    Q_OBJECT

  private slots:
    void productVersionFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two numbers with a comma") << "2, 1"
                                                  << "2.1";
        QTest::newRow("four numbers") << "2, 1, 0, 17"
                                      << "2.1.0.17";
        QTest::newRow("dotted") << "2.1.0"
                                << "2.1.0";
        // Runs of digits are taken wherever they stand and joined by dots, so 10 and 3 give 10.3.
        QTest::newRow("words around") << "v10 build 3 rc"
                                      << "10.3";
        QTest::newRow("no digits") << "none"
                                   << "";
    }

    void productVersionFromText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(VersionFromText(text), expected);
    }

    // The build gives the test the project's version and release day.
    void productVersionIsTheProjects() { QCOMPARE(GetProductVersion(), QStringLiteral(FOLVARA_TEST_VERSION)); }

    void yearRange_data()
    {
        QTest::addColumn<QString>("releaseDate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("later year") << "2026-12-15"
                                    << "2012-2026";
        // A release in the starting year gives that year alone, not 2012-2012.
        QTest::newRow("first year") << "2012-03-01"
                                    << "2012";
        // A date before 2012 must not turn the range round into 2012-2009.
        QTest::newRow("earlier year") << "2009-01-01"
                                      << "2012";
        QTest::newRow("no year") << ""
                                 << "2012";
    }

    void yearRange()
    {
        QFETCH(QString, releaseDate);
        QFETCH(QString, expected);
        QCOMPARE(YearRangeFromReleaseDate(releaseDate), expected);
    }

    void yearRangeEndsWithTheReleaseYear()
    {
        QCOMPARE(GetYearRange(), QStringLiteral("2012-%1").arg(QStringLiteral(FOLVARA_TEST_RELEASE_YEAR)));
    }

    void statusColoursReadOnTheirPalette()
    {
        QPalette light;
        light.setColor(QPalette::Base, Qt::white);
        light.setColor(QPalette::Text, Qt::black);
        light.setColor(QPalette::Link, QColor(0, 0, 200));
        QPalette dark;
        dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
        dark.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
        QVERIFY(!folvara::ui::IsDarkPalette(light));
        QVERIFY(folvara::ui::IsDarkPalette(dark));
        // The light palette's own link colour is (0, 0, 200), so pure blue shows that LinkColour
        // does not pass it on there; the dark palette's link colour comes back unchanged.
        QCOMPARE(folvara::ui::LinkColour(light), QColor(0, 0, 255));
        QCOMPARE(folvara::ui::LinkColour(dark), QColor(0x8a, 0xb4, 0xf8));
        // The failure red stands out from the base colour on both.
        for (const QPalette& palette : {light, dark}) {
            const QColor error = folvara::ui::ErrorColour(palette);
            QVERIFY(error.red() > error.green() + 60);
            // Lightness runs from 0 to 255. Against white (255) the red must lie below 175,
            // against the dark base (30) above 110.
            QVERIFY(qAbs(error.lightness() - palette.color(QPalette::Base).lightness()) > 80);
        }
    }
};

FOLVARA_UI_TEST_MAIN(ProductVersionTest)
#include "ProductVersionTest.moc"
