// Our own PNG writer and reader: standard files that Qt's decoder reads back exactly,
// and the same pixels from our reader as from Qt's for the PNGs other programs write.
#include "PictureFixtures.h"
#include "core/AlphaRules.h"
#include "core/Bitmap32.h"
#include "core/PictureFile.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

Q_DECLARE_METATYPE(std::function<TColor32(int, int)>)

namespace {

using PixelOf = std::function<TColor32(int, int)>;

TBitmap32 Make(int width, int height, const PixelOf& pixelOf)
{
    TBitmap32 b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.ScanLine(y)[x] = pixelOf(x, y);
    return b;
}

// Areas of one colour each parted by slanted black lines: long zero runs, and
// residuals at the corners.
TColor32 Flat(int x, int y)
{
    if ((x + 2 * y) % 97 < 3 || (3 * x - y + 1000) % 131 < 2)
        return 0xFF000000u;
    return 0xFF000000u | TColor32((x + 2 * y) / 97 * 0x3A5F17 + (3 * x - y + 1000) / 131 * 0x1234);
}

// A hash of the place: every byte of every pixel looks random.
TColor32 Noise(int x, int y)
{
    std::uint32_t h = std::uint32_t(y * 100003 + x) * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    return h ^ h >> 13;
}

// Qt's own decoder, which knows nothing of ours.
QImage QtDecoded(const QString& path)
{
    QImageReader reader(path, "png");
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

bool SameAsImage(const TBitmap32& b, const QImage& image)
{
    if (image.size() != QSize(b.Width(), b.Height()))
        return false;
    for (int y = 0; y < b.Height(); ++y) {
        if (std::memcmp(image.constScanLine(y), b.ScanLine(y), std::size_t(b.Width()) * 4) != 0)
            return false;
    }
    return true;
}

} // namespace

class TestPng : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    static void Pictures()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<PixelOf>("pixelOf");
        QTest::newRow("one pixel") << 1 << 1 << PixelOf([](int, int) { return 0x80123456u; });
        QTest::newRow("one column")
            << 1 << 300 << PixelOf([](int, int y) { return y < 150 ? 0xFFFFFFFFu : 0xFF000000u; });
        QTest::newRow("one long row, runs beyond 258 bytes")
            << 5000 << 1 << PixelOf([](int x, int) { return x < 4000 ? 0xFF336699u : 0u; });
        QTest::newRow("flat matrix") << 600 << 400 << PixelOf(Flat);
        QTest::newRow("transparent colours kept") << 40 << 30 << PixelOf([](int x, int y) {
            return TColor32(x * 6) << 24 | TColor32(y * 8) << 16 | 0x00AA55u;
        });
        QTest::newRow("all zero") << 300 << 200 << PixelOf([](int, int) { return 0u; });
        // Every byte a literal: many blocks of their own codes.
        QTest::newRow("noise") << 700 << 300 << PixelOf(Noise);
        QTest::newRow("runs and noise")
            << 333 << 333
            << PixelOf([](int x, int y) { return x % 50 < 25 ? Noise(x, y) : 0xFF00FF00u; });
    }

private slots:
    void writtenFileDecodesExactly_data() { Pictures(); }

    // The file is a standard PNG: Qt's decoder gives every pixel back exactly, alpha
    // and the colour under alpha 0 included.
    void writtenFileDecodesExactly()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(PixelOf, pixelOf);
        const TBitmap32 picture = Make(width, height, pixelOf);
        const QString path = Path(QStringLiteral("w.png"));
        SavePicture(picture, path);
        QVERIFY(SameAsImage(picture, QtDecoded(path)));
    }

    void writtenFileReadsBack_data() { Pictures(); }

    // Reading our file gives the picture laid over white, as Qt's reader would.
    void writtenFileReadsBack()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(PixelOf, pixelOf);
        const TBitmap32 picture = Make(width, height, pixelOf);
        const QString path = Path(QStringLiteral("r.png"));
        SavePicture(picture, path);
        TBitmap32 expected = Make(width, height, pixelOf);
        CompositeOverWhite(expected);
        TBitmap32 read;
        LoadPicture(read, path);
        QVERIFY(read.SamePixels(expected));
    }

    // PNGs of other writers: Qt's with its choice of filters row by row, RGB and RGBA,
    // fast and thorough compression. Our reader gives what Qt's decoder gives under
    // the alpha rules.
    void otherWritersFilesRead_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("quality");
        QTest::addColumn<PixelOf>("pixelOf");
        const QImage::Format rgb = QImage::Format_RGB32, rgba = QImage::Format_ARGB32;
        const PixelOf gradient = [](int x, int y) {
            return TColor32(x * 3 + y) << 24 | TColor32(x * 7 ^ y * 5) << 8 | TColor32(y * 11);
        };
        QTest::newRow("RGB, flat") << int(rgb) << 50 << PixelOf(Flat);
        QTest::newRow("RGB, noise, fast") << int(rgb) << 100 << PixelOf(Noise);
        QTest::newRow("RGBA, gradient") << int(rgba) << 0 << gradient;
        QTest::newRow("RGBA, noise") << int(rgba) << -1 << PixelOf(Noise);
    }

    void otherWritersFilesRead()
    {
        QFETCH(int, format);
        QFETCH(int, quality);
        QFETCH(PixelOf, pixelOf);
        const TBitmap32 picture = Make(257, 131, pixelOf);
        QImage image(reinterpret_cast<const uchar*>(picture.Bits()), picture.Width(),
                     picture.Height(), picture.Width() * 4, QImage::Format(format));
        const QString path = Path(QStringLiteral("qt.png"));
        QImageWriter writer(path, "png");
        writer.setQuality(quality);
        QVERIFY(writer.write(image));

        const QImage decoded = QtDecoded(path);
        TBitmap32 expected(picture.Width(), picture.Height());
        for (int y = 0; y < expected.Height(); ++y)
            std::memcpy(expected.ScanLine(y), decoded.constScanLine(y),
                        std::size_t(expected.Width()) * 4);
        CompositeOverWhite(expected);
        TBitmap32 read;
        LoadPicture(read, path);
        QVERIFY(read.SamePixels(expected));
    }

    // The size in a file's header, for the batch program's guess at memory; the files
    // need not be whole.
    void declaredSizes()
    {
        const TBitmap32 picture = Make(37, 23, Flat);
        for (const char* name : {"d.png", "d.bmp", "d.jpg"})
            SavePicture(picture, Path(QString::fromLatin1(name)));
        const QByteArray png = Fixture::ReadFile(Path(QStringLiteral("d.png")));
        Fixture::WriteFile(Path(QStringLiteral("cut.png")), png.left(40));
        Fixture::WriteFile(Path(QStringLiteral("text.png")), "no picture");
        for (const char* name : {"d.png", "d.bmp", "d.jpg", "cut.png"})
            QCOMPARE(DeclaredPictureSize(Path(QString::fromLatin1(name))), QSize(37, 23));
        QVERIFY(!DeclaredPictureSize(Path(QStringLiteral("text.png"))).isValid());
        QVERIFY(!DeclaredPictureSize(Path(QStringLiteral("missing.png"))).isValid());
    }

    // A PNG of a kind ours does not read (a palette) and a cut one still go to Qt's
    // reader: the palette's colours come, the cut file fails as damaged.
    void otherKindsGoToQt()
    {
        QImage palette(3, 2, QImage::Format_Indexed8);
        palette.setColorTable({0xFFFF0000u, 0xFF00FF00u});
        palette.fill(1);
        palette.setPixel(0, 0, 0);
        const QString path = Path(QStringLiteral("palette.png"));
        QVERIFY(palette.save(path, "png"));
        TBitmap32 read;
        LoadPicture(read, path);
        QCOMPARE(read.PixelS(0, 0), TColor32(0xFFFF0000u));
        QCOMPARE(read.PixelS(2, 1), TColor32(0xFF00FF00u));

        SavePicture(Make(50, 50, Flat), Path(QStringLiteral("whole.png")));
        const QByteArray whole = Fixture::ReadFile(Path(QStringLiteral("whole.png")));
        Fixture::WriteFile(Path(QStringLiteral("cut.png")), whole.left(whole.size() - 20));
        QVERIFY_THROWS_EXCEPTION(PictureError, LoadPicture(read, Path(QStringLiteral("cut.png"))));
        QCOMPARE(read.PixelS(0, 0), TColor32(0xFFFF0000u)); // untouched
    }
};

QTEST_GUILESS_MAIN(TestPng)
#include "test_png.moc"
