// CSkinImage, MakeGrayBitmap and the about dialog's version texts, on small
// pictures written into a temporary folder.
#include "ui/SkinImage.h"
#include "ui/GrayBitmap.h"
#include "ui/ProductVersion.h"

#include "tests/ui/UiTestMain.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

namespace
{

QRgb Pixel(const QImage& image, int x, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

} // namespace

class SkinImageTest : public QObject
{
    Q_OBJECT

  private:
    QTemporaryDir m_folder;

    QString WritePng(const QString& name, const QImage& image)
    {
        const QString path = m_folder.filePath(name);
        if (!image.save(path, "PNG"))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

  private slots:
    void opaquePictureKeepsItsColoursAndHasNoAlpha()
    {
        QImage source(2, 1, QImage::Format_ARGB32);
        source.setPixel(0, 0, qRgba(200, 100, 50, 255));
        source.setPixel(1, 0, qRgba(0, 0, 0, 255));
        CSkinImage picture;
        QVERIFY(picture.LoadFromFile(WritePng("opaque.png", source), 0));
        QCOMPARE(picture.Width(), 2);
        QCOMPARE(picture.Height(), 1);
        QVERIFY(!picture.HasAlpha());
        QCOMPARE(picture.Bitmap().format(), QImage::Format_ARGB32_Premultiplied);
        // Blue, green, red, alpha in memory: 0xAARRGGBB as one value.
        QCOMPARE(Pixel(picture.Bitmap(), 0, 0), 0xFFC86432u);
        QCOMPARE(Pixel(picture.Bitmap(), 1, 0), 0xFF000000u);
    }

    void translucentPixelsArePremultiplied()
    {
        QImage source(2, 1, QImage::Format_ARGB32);
        source.setPixel(0, 0, qRgba(200, 100, 50, 128));
        source.setPixel(1, 0, qRgba(255, 255, 255, 0));
        CSkinImage picture;
        QVERIFY(picture.LoadFromFile(WritePng("translucent.png", source), 0));
        QVERIFY(picture.HasAlpha());
        QCOMPARE(Pixel(picture.Bitmap(), 0, 0), qRgba(200 * 128 / 255, 100 * 128 / 255, 50 * 128 / 255, 128));
        QCOMPARE(Pixel(picture.Bitmap(), 1, 0), 0u);
    }

    void colourKeyMakesMatchingPixelsTransparent()
    {
        QImage source(2, 1, QImage::Format_ARGB32);
        source.setPixel(0, 0, qRgba(255, 0, 255, 255));
        source.setPixel(1, 0, qRgba(10, 20, 30, 255));
        CSkinImage picture;
        QVERIFY(picture.LoadFromFile(WritePng("keyed.png", source), 0xFFFF00FF));
        QVERIFY(picture.HasAlpha());
        QCOMPARE(Pixel(picture.Bitmap(), 0, 0), 0u);
        QCOMPARE(Pixel(picture.Bitmap(), 1, 0), qRgba(10, 20, 30, 255));
    }

    void unreadableFilesLoadNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("write");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("not a picture") << QByteArray("these are words, not pixels") << true;
        QTest::newRow("truncated png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << true;
    }

    void unreadableFilesLoadNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, write);
        const QString path = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".png");
        if (write) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        CSkinImage picture;
        QVERIFY(!picture.LoadFromFile(path, 0));
        QVERIFY(!picture.IsLoaded());
        QVERIFY(picture.CreateBitmap(64, 64, Qt::white).isNull());
    }

    void createBitmapStretchesToTheButtonSize_data()
    {
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("32x32 grows") << QSize(32, 32) << QSize(64, 64) << QSize(64, 64);
        QTest::newRow("128x96 is squeezed") << QSize(128, 96) << QSize(64, 64) << QSize(64, 64);
        QTest::newRow("0 keeps the picture's size") << QSize(20, 10) << QSize(0, 0) << QSize(20, 10);
    }

    void createBitmapStretchesToTheButtonSize()
    {
        QFETCH(QSize, pictureSize);
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        QImage source(pictureSize, QImage::Format_ARGB32);
        source.fill(qRgba(0, 128, 0, 255));
        CSkinImage picture;
        QVERIFY(picture.LoadFromFile(WritePng("stretch.png", source), 0));
        const QImage bitmap = picture.CreateBitmap(requested.width(), requested.height(), Qt::white);
        QCOMPARE(bitmap.size(), expected);
        // Every pixel is the picture's: it covers the whole bitmap.
        QCOMPARE(Pixel(bitmap, 0, 0), qRgba(0, 128, 0, 255));
        QCOMPARE(Pixel(bitmap, expected.width() - 1, expected.height() - 1), qRgba(0, 128, 0, 255));
    }

    void transparentPixelsShowTheBackground()
    {
        QImage source(2, 2, QImage::Format_ARGB32);
        source.fill(qRgba(0, 0, 0, 0));
        source.setPixel(1, 1, qRgba(255, 0, 0, 255));
        CSkinImage picture;
        QVERIFY(picture.LoadFromFile(WritePng("holes.png", source), 0));
        const QColor face(212, 208, 200);
        const QImage bitmap = picture.CreateBitmap(2, 2, face);
        QCOMPARE(Pixel(bitmap, 0, 0), face.rgba());
        QCOMPARE(Pixel(bitmap, 1, 1), qRgba(255, 0, 0, 255));
        const QImage overNothing = picture.CreateBitmap(2, 2, Qt::transparent);
        QCOMPARE(Pixel(overNothing, 0, 0), 0u);
    }

    void drawStretchedOnlyPaintsInsideTheClip()
    {
        QImage source(4, 4, QImage::Format_ARGB32_Premultiplied);
        source.fill(qRgba(0, 0, 255, 255));
        QImage target(8, 8, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        {
            QPainter painter(&target);
            DrawStretched(painter, source, QRect(0, 0, 8, 8), QRect(0, 0, 4, 8), source.rect(), false, 255);
        }
        QCOMPARE(Pixel(target, 0, 0), qRgba(0, 0, 255, 255));
        QCOMPARE(Pixel(target, 7, 7), qRgba(255, 255, 255, 255));
    }

    void grayingKeepsTheBackgroundAndAlpha()
    {
        QImage image(3, 1, QImage::Format_ARGB32_Premultiplied);
        image.setPixel(0, 0, qRgba(212, 208, 200, 255)); // the background
        image.setPixel(1, 0, qRgba(200, 100, 50, 255));
        image.setPixel(2, 0, qRgba(100, 50, 20, 128));
        MakeGrayBitmap(image);
        QCOMPARE(Pixel(image, 0, 0), qRgba(212, 208, 200, 255));
        QCOMPARE(Pixel(image, 1, 0), qRgba(125, 125, 125, 255));
        QCOMPARE(Pixel(image, 2, 0), qRgba(60, 60, 60, 128));
    }

    void grayingOtherDepths_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("24-bit") << int(QImage::Format_RGB888) << QColor(200, 100, 50) << QColor(125, 125, 125);
        // 5-6-5: red 31, green 0, blue 0 gives 15 in every channel.
        QTest::newRow("16-bit") << int(QImage::Format_RGB16) << QColor(255, 0, 0) << QColor(123, 121, 123);
        QTest::newRow("indexed stays") << int(QImage::Format_Indexed8) << QColor(255, 0, 0) << QColor(255, 0, 0);
    }

    void grayingOtherDepths()
    {
        QFETCH(int, format);
        QFETCH(QColor, colour);
        QFETCH(QColor, expected);
        QImage image(2, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(0, 0, 0));
        image.setPixel(1, 0, colour.rgb());
        image = image.convertToFormat(static_cast<QImage::Format>(format));
        MakeGrayBitmap(image);
        QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 0));
        QCOMPARE(image.pixelColor(1, 0), expected);
    }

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

    void productVersionIsTheProjects() { QCOMPARE(GetProductVersion(), QStringLiteral("2.1.0")); }

    void yearRange_data()
    {
        QTest::addColumn<QString>("buildDate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("later year") << "Dec 15 2026"
                                    << "2012-2026";
        QTest::newRow("first year") << "Mar  1 2012"
                                    << "2012";
        QTest::newRow("earlier year") << "Jan  1 2009"
                                      << "2012";
        QTest::newRow("no year") << ""
                                 << "2012";
    }

    void yearRange()
    {
        QFETCH(QString, buildDate);
        QFETCH(QString, expected);
        QCOMPARE(YearRangeFromBuildDate(buildDate), expected);
    }

    void yearRangeEndsWithTheBuildYear()
    {
        QVERIFY(GetYearRange().startsWith(QStringLiteral("2012")));
        QVERIFY(GetYearRange().endsWith(QStringLiteral(__DATE__).right(4)));
    }
};

FOLVARA_UI_TEST_MAIN(SkinImageTest)
#include "SkinImageTest.moc"
