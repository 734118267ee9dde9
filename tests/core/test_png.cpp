// Our own PNG writer and reader: standard files that Qt's decoder reads back exactly,
// and the same pixels from our reader as from Qt's for the PNGs other programs write.
#include "PictureFixtures.h"
#include "core/AlphaRules.h"
#include "core/Bitmap32.h"
#include "core/PictureFile.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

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

// A PNG of the given kind made here, chunk by chunk: rows with filter 0, extra chunks
// (a transparent colour, say) before the image data.
QByteArray Chunk(const char* type, const QByteArray& data)
{
    QByteArray c(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), c.data());
    c += QByteArray(type, 4) + data + QByteArray(4, '\0');
    qToBigEndian<quint32>(Fixture::Crc32(QByteArrayView(c).sliced(4, 4 + data.size())),
                          c.data() + c.size() - 4);
    return c;
}

QByteArray MadePng(quint32 width, int depth, int colorType, const QList<QByteArray>& rows,
                   const QByteArray& extra)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(quint32(rows.size()), header.data() + 4);
    header[8] = char(depth);
    header[9] = char(colorType);
    QByteArray raw;
    for (const QByteArray& row : rows)
        raw += '\0' + row;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + extra +
           Chunk("IDAT", qCompress(raw).mid(4)) + Chunk("IEND", {});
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
        // Bands of 4 MiB, listed in the private chunk behind the image data, which
        // libpng under Qt's reader passes over.
        QTest::newRow("three bands, transparency at their ends")
            << 1024 << 2100 << PixelOf([](int x, int y) {
                   const TColor32 p = Flat(x, y);
                   return y % 1023 > 1019 ? (p & 0xFFFFFFu) | TColor32(x % 256) << 24 : p;
               });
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
        QTest::newRow("RGBA, 16 bits") << int(QImage::Format_RGBA64) << 50 << gradient;
        QTest::newRow("RGB, 16 bits") << int(QImage::Format_RGBX64) << 50 << PixelOf(Noise);
        QTest::newRow("grey") << int(QImage::Format_Grayscale8) << 50 << PixelOf(Noise);
        QTest::newRow("grey, 16 bits") << int(QImage::Format_Grayscale16) << 50 << gradient;
    }

    void otherWritersFilesRead()
    {
        constexpr int rgbFormat = QImage::Format_RGB32;
        QFETCH(int, format);
        QFETCH(int, quality);
        QFETCH(PixelOf, pixelOf);
        const TBitmap32 picture = Make(257, 131, pixelOf);
        const bool eightBits = format == rgbFormat || format == QImage::Format_ARGB32;
        const QImage image = QImage(reinterpret_cast<const uchar*>(picture.Bits()), picture.Width(),
                                    picture.Height(), picture.Width() * 4,
                                    eightBits ? QImage::Format(format) : QImage::Format_ARGB32)
                                 .convertToFormat(QImage::Format(format));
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

    // A transparent colour is compared at the file's depth: at 16 bits a pixel that
    // differs from the key in its low byte only stays opaque, the key's own pixels are
    // laid over white like every other transparency.
    void colourKeyAtSixteenBits_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QList<TColor32>>("expected");
        const QByteArray white("\xFF\xFF\xFF\xFF\xFF\xFF", 6);
        const QByteArray blue("\x00\x00\x80\x00\xFF\xFF", 6);
        const QByteArray almostBlue("\x00\x00\x80\x01\xFF\xFF", 6);
        QTest::newRow("white key")
            << white << white + almostBlue << QList<TColor32>{0xFFFFFFFFu, 0xFF0080FFu};
        QTest::newRow("blue key") << blue << blue + almostBlue + white
                                  << QList<TColor32>{0xFFFFFFFFu, 0xFF0080FFu, 0xFFFFFFFFu};
    }

    void colourKeyAtSixteenBits()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, row);
        QFETCH(QList<TColor32>, expected);
        const QString path = Path(QStringLiteral("key16.png"));
        Fixture::WriteFile(path,
                           MadePng(quint32(expected.size()), 16, 2, {row}, Chunk("tRNS", key)));
        TBitmap32 read;
        LoadPicture(read, path);
        QCOMPARE(read.Width(), int(expected.size()));
        for (int x = 0; x < read.Width(); ++x)
            QCOMPARE(read.PixelS(x, 0), expected[x]);
    }

    // libpng refuses rows wider than 16,777,216 pixels; ours reads what our writer wrote.
    void widestPictureReadsBack()
    {
        const TBitmap32 picture = Make(16777217, 1, [](int x, int) {
            return 0xFF000000u | TColor32(x / 4099) * 0x010307u; // areas: a small file
        });
        const QString path = Path(QStringLiteral("wide.png"));
        SavePicture(picture, path);
        TBitmap32 read;
        LoadPicture(read, path);
        QVERIFY(read.SamePixels(picture));
    }

    // A chunk whose length reaches beyond the end of the file is damage, found before
    // anything of that size is read or allocated; an ancillary chunk is passed over.
    void chunkLengthsAreCheckedAgainstTheFile()
    {
        const QByteArray row("\x10\x20\x30", 3);
        const QByteArray text = Chunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(5000, 'x'));
        const QString path = Path(QStringLiteral("text.png"));
        Fixture::WriteFile(path, MadePng(1, 8, 2, {row}, text));
        TBitmap32 read;
        LoadPicture(read, path);
        QCOMPARE(read.PixelS(0, 0), TColor32(0xFF102030u));

        QByteArray huge = MadePng(1, 8, 2, {row}, text);
        qToBigEndian<quint32>(0x7FFFFFF0u, huge.data() + 33); // the tEXt chunk's length
        Fixture::WriteFile(path, huge);
        try {
            LoadPicture(read, path);
            QFAIL("a chunk longer than its file must fail");
        } catch (const PictureError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("beschädigt")), qPrintable(e.message()));
        }
    }

    // A damaged PNG of a kind that goes to Qt's reader (a palette) is refused before
    // libpng sees it, which would write its own complaint on standard error.
    void damagedPngOfQtsKindFailsQuietly_data()
    {
        QTest::addColumn<int>("cut");  // bytes cut from the end
        QTest::addColumn<int>("flip"); // a byte of the image data flipped, from its start
        QTest::newRow("cut short") << 30 << -1;
        QTest::newRow("image data broken") << 0 << 10;
    }

    void damagedPngOfQtsKindFailsQuietly()
    {
        QFETCH(int, cut);
        QFETCH(int, flip);
        QImage palette(64, 64, QImage::Format_Indexed8);
        palette.setColorTable({0xFFFF0000u, 0xFF00FF00u});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                palette.setPixel(x, y, uint(x * y % 3 == 0));
        QByteArray bytes = Fixture::Encoded(palette, "png");
        bytes.chop(cut);
        if (flip >= 0)
            bytes[bytes.indexOf("IDAT") + 4 + flip] ^= char(0xFF);
        const QString path = Path(QStringLiteral("damaged.png"));
        Fixture::WriteFile(path, bytes);
        const QString errors = Path(QStringLiteral("stderr.txt"));
        std::fflush(stderr);
        const int saved = ::dup(STDERR_FILENO);
        const int file = ::open(QFile::encodeName(errors).constData(), O_WRONLY | O_CREAT, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
        TBitmap32 read;
        bool failed = false;
        try {
            LoadPicture(read, path);
        } catch (const PictureError&) {
            failed = true;
        }
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        QVERIFY(failed);
        QCOMPARE(Fixture::ReadFile(errors), QByteArray());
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
