#include "PictureFixtures.h"
#include "core/Bitmap32.h"
#include "core/PictureFile.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using Fixture::Bmp;
using Fixture::Le32;
using Pixels = QList<TColor32>;

namespace {

// BGRA bytes of 32-bit pixels as the file stores them.
QByteArray Words(std::initializer_list<quint32> values)
{
    return Le32(values);
}

TBitmap32 Sentinel()
{
    TBitmap32 b(1, 1);
    b.SetPixelS(0, 0, 0xFF010203);
    return b;
}

Pixels PixelsOf(const TBitmap32& b)
{
    return Pixels(b.Pixels().begin(), b.Pixels().end());
}

QByteArray Cut(const QByteArray& bytes, qsizetype keep)
{
    return bytes.left(keep);
}

} // namespace

class TestPictureReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Store(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_dir.filePath(name);
        Fixture::WriteFile(path, bytes);
        return path;
    }

private slots:
    // Handmade BMPs through our own reader (and the 8-bit one through the
    // general reader). Pixels: file rows bottom-up unless the height is negative.
    void bmpRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<Pixels>("expected"); // top row first

        QTest::newRow("32 bit, 40-byte header, all alpha 0 -> 255")
            << Bmp{40, 2, 2, 32, 0, {}, {}, Words({0x000000AA, 0x0000BB00, 0x00CC0000, 0x00DDDDDD})}
                   .Bytes()
            << 2 << 2 << Pixels{0xFFCC0000, 0xFFDDDDDD, 0xFF0000AA, 0xFF00BB00};
        QTest::newRow("32 bit, 40-byte header, one alpha set -> as stored")
            << Bmp{40, 2, 1, 32, 0, {}, {}, Words({0x000000AA, 0x0100BB00})}.Bytes() << 2 << 1
            << Pixels{0x000000AA, 0x0100BB00};
        QTest::newRow("32 bit, 52-byte header, all alpha 0 -> 255")
            << Bmp{52, 1, 1, 32, 0, {}, {}, Words({0x00123456})}.Bytes() << 1 << 1
            << Pixels{0xFF123456};
        QTest::newRow("32 bit, unknown 100-byte header reads like 40")
            << Bmp{100, 1, 1, 32, 0, {}, {}, Words({0x00123456})}.Bytes() << 1 << 1
            << Pixels{0xFF123456};
        QTest::newRow("32 bit, 108-byte header, alpha 0 stays")
            << Bmp{108, 1, 1, 32, 0, {}, {}, Words({0x00123456})}.Bytes() << 1 << 1
            << Pixels{0x00123456};
        QTest::newRow("top-down")
            << Bmp{40, 1, -2, 32, 0, {}, {}, Words({0x80000001, 0x80000002})}.Bytes() << 1 << 2
            << Pixels{0x80000001, 0x80000002};
        QTest::newRow("24 bit with row padding")
            << Bmp{40,
                   3,
                   2,
                   24,
                   0,
                   {},
                   {},
                   QByteArray::fromHex("010203 040506 070809 000000"
                                       "0a0b0c 0d0e0f 101112 000000")}
                   .Bytes()
            << 3 << 2
            << Pixels{0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110, 0xFF030201, 0xFF060504, 0xFF090807};
        QTest::newRow("bit fields, 40-byte header: channels moved, alpha 255")
            << Bmp{40, 2,
                   1,  32,
                   3,  {0x000000FF, 0x0000FF00, 0x00FF0000, 0},
                   {}, Words({0x7F563412, 0x00CCBBAA})}
                   .Bytes()
            << 2 << 1 << Pixels{0xFF123456, 0xFFAABBCC};
        QTest::newRow("bit fields, 52-byte header: alpha 255")
            << Bmp{52, 1,
                   1,  32,
                   3,  {0x00FF0000, 0x0000FF00, 0x000000FF, 0},
                   {}, Words({0x00123456})}
                   .Bytes()
            << 1 << 1 << Pixels{0xFF123456};
        QTest::newRow("bit fields, 108-byte header: alpha through its mask")
            << Bmp{108, 2,
                   1,   32,
                   3,   {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
                   {},  Words({0x11223344, 0xAABBCC00})}
                   .Bytes()
            << 2 << 1 << Pixels{0x44112233, 0x00AABBCC};
        QTest::newRow("bit fields, 124-byte header, 5-bit channels scaled")
            << Bmp{124, 1, 1, 32, 3, {0x7C00, 0x03E0, 0x001F, 0x8000}, {}, Words({0xFC1F})}.Bytes()
            << 1 << 1 << Pixels{0xFFFF00FF};
        QTest::newRow("8 bit through the general reader, alpha 255")
            << Bmp{40,
                   2,
                   1,
                   8,
                   0,
                   {},
                   Words({0x00112233, 0x00445566}),
                   QByteArray::fromHex("01000000")}
                   .Bytes()
            << 2 << 1 << Pixels{0xFF445566, 0xFF112233};
    }

    void bmpRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(Pixels, expected);
        TBitmap32 b;
        b.LoadFromFile(Store("rule.bmp", file));
        QCOMPARE(b.Width(), width);
        QCOMPARE(b.Height(), height);
        QCOMPARE(PixelsOf(b), expected);
        QCOMPARE(b.ClipRect(), (TRect{0, 0, width, height}));
    }

    // Contents that the extension does not name, and formats only the
    // general reader knows.
    void formats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("width");
        QTest::addColumn<Pixels>("firstRow");

        const QByteArray bmp =
            Bmp{40, 2, 1, 24, 0, {}, {}, QByteArray::fromHex("112233445566 0000")}.Bytes();
        QTest::newRow("BMP in .png") << "bmp.png" << bmp << 2 << Pixels{0xFF332211, 0xFF665544};
        QTest::newRow("BMP in .txt") << "bmp.txt" << bmp << 2 << Pixels{0xFF332211, 0xFF665544};
        QTest::newRow("PNG in .bmp")
            << "png.bmp" << Fixture::Png() << 3 << Pixels{0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF};
        QTest::newRow("GIF, transparent index lies on white")
            << "a.gif" << Fixture::Gif() << 2 << Pixels{0xFFFF0000, 0xFFFFFFFF};
        QTest::newRow("ICO without alpha, mask paints both")
            << "a.ico" << Fixture::Icon() << 2 << Pixels{0xFF112233, 0xFF445566};
        QTest::newRow("ICO without alpha, mask leaves the right pixel")
            << "b.ico" << Fixture::Icon(0x40) << 2 << Pixels{0xFF112233, 0x00FFFFFF};
        for (const quint16 bits : {1, 4, 8, 24}) {
            const QByteArray depth = QByteArray::number(bits) + " bit";
            QTest::newRow("ICO " + depth + ", mask paints both")
                << "d.ico" << Fixture::IconOfDepth(bits) << 2 << Pixels{0xFF112233, 0xFF445566};
            QTest::newRow("ICO " + depth + ", mask leaves the right pixel")
                << "e.ico" << Fixture::IconOfDepth(bits, 0x40) << 2
                << Pixels{0xFF112233, 0x00FFFFFF};
            QTest::newRow("ICO " + depth + ", mask leaves the left pixel")
                << "f.ico" << Fixture::IconOfDepth(bits, 0x80) << 2
                << Pixels{0x00FFFFFF, 0xFF445566};
        }
        QTest::newRow("TIFF in .dat")
            << "tiff.dat" << Fixture::Tiff(2, 1, QByteArray::fromHex("102030405060")) << 2
            << Pixels{0xFF102030, 0xFF405060};
    }

    void formats()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(int, width);
        QFETCH(Pixels, firstRow);
        TBitmap32 b;
        b.LoadFromFile(Store(name, file));
        QCOMPARE(b.Width(), width);
        QCOMPARE(Pixels(b.ScanLine(0), b.ScanLine(0) + width), firstRow);
    }

    // Transparency read through Qt's plugins is laid over white paper,
    // "over" rounded to nearest; opaque pixels stay as they are.
    void transparencyLiesOnWhite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("partial"); // the format keeps partial alpha
        QTest::newRow("png") << "over.png" << true;
        QTest::newRow("tiff") << "over.tif" << true;
        QTest::newRow("webp") << "over.webp" << false;
    }
    void transparencyLiesOnWhite()
    {
        QFETCH(QString, name);
        QFETCH(bool, partial);
        const QList<QRgb> written{0xFF112233, 0x00445566, 0x80000000, 0x40336699, 0x80FF0000};
        QImage picture(written.size(), 1, QImage::Format_ARGB32);
        for (int x = 0; x < written.size(); ++x)
            picture.setPixel(x, 0, partial || qAlpha(written[x]) % 255 == 0 ? written[x] : 0);
        const QString path = m_dir.filePath(name);
        if (!picture.save(path, nullptr, 100))
            QSKIP("this Qt writes no such file");
        TBitmap32 b;
        b.LoadFromFile(path);
        const Pixels read(b.ScanLine(0), b.ScanLine(0) + b.Width());
        const Pixels expected =
            partial ? Pixels{0xFF112233, 0xFFFFFFFF, 0xFF7F7F7F, 0xFFCCD9E5, 0xFFFF7F7F}
                    : Pixels{0xFF112233, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        QCOMPARE(read, expected);
    }

    // JPEG colours may differ in the last bit between decoders.
    void jpegInBmpOpensOpaque()
    {
        TBitmap32 b;
        b.LoadFromFile(Store("jpeg.bmp", Fixture::Jpeg()));
        QCOMPARE(b.Width(), 8);
        QCOMPARE(b.Height(), 8);
        for (const TColor32 p : b.Pixels()) {
            QCOMPARE(AlphaOf(p), 255);
            QVERIFY(qAbs(RedOf(p) - 0x20) <= 2 && qAbs(GreenOf(p) - 0x60) <= 2 &&
                    qAbs(BlueOf(p) - 0xA0) <= 2);
        }
    }

    void failures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");

        const QByteArray bmp32 = Bmp{40, 4, 4, 32, 0, {}, {}, QByteArray(64, '\x40')}.Bytes();
        const QByteArray bmp8 =
            Bmp{40, 4, 4, 8, 0, {}, Words({0, 0xFFFFFF}), QByteArray(16, '\x01')}.Bytes();
        QByteArray huge = Bmp{40, 100000, 100000, 32, 0, {}, {}, {}}.Bytes();
        huge.resize(200, '\0');
        QTest::newRow("BMP truncated") << "a.bmp" << Cut(bmp32, bmp32.size() - 5);
        QTest::newRow("BMP 100000 x 100000 in 200 bytes") << "b.bmp" << huge;
        QTest::newRow("BMP negative width")
            << "c.bmp" << Bmp{40, -4, 4, 32, 0, {}, {}, QByteArray(64, '\0')}.Bytes();
        QTest::newRow("BMP pixel offset beyond the file") << "d.bmp" << [&] {
            QByteArray b = bmp32;
            Fixture::Put32(b, 10, 5000);
            return b;
        }();
        QTest::newRow("8-bit BMP truncated") << "e.bmp" << Cut(bmp8, bmp8.size() - 3);

        const QByteArray png = Fixture::Png();
        QTest::newRow("PNG truncated") << "a.png" << Cut(png, png.size() - 20);
        QTest::newRow("PNG header only") << "b.png" << Cut(png, 33);
        QTest::newRow("PNG 100000 x 100000") << "c.png" << Fixture::PngWithSize(100000, 100000);
        QTest::newRow("PNG damaged data") << "d.png" << [&] {
            QByteArray b = png;
            b[b.indexOf("IDAT") + 8] = char(b[b.indexOf("IDAT") + 8] ^ 0x55);
            return b;
        }();

        const QByteArray jpeg = Fixture::Jpeg();
        QTest::newRow("JPEG truncated") << "a.jpg" << Cut(jpeg, jpeg.size() - 10);
        QTest::newRow("JPEG cut in its headers") << "b.jpg" << Cut(jpeg, 40);
        QTest::newRow("JPEG 65000 x 65000") << "c.jpg" << Fixture::JpegWithSize(65000, 65000);

        const QByteArray gif = Fixture::Gif();
        QTest::newRow("GIF without trailer") << "a.gif" << Cut(gif, gif.size() - 1);
        QTest::newRow("GIF cut in its data") << "b.gif" << Cut(gif, gif.size() - 4);
        QTest::newRow("GIF 65535 x 65535") << "c.gif" << Fixture::Gif(65535, 65535);

        const QByteArray ico = Fixture::Icon();
        QTest::newRow("ICO truncated") << "a.ico" << Cut(ico, ico.size() - 8);
        QTest::newRow("ICO directory only") << "b.ico" << Cut(ico, 22);
        QTest::newRow("ICO image beyond the file") << "c.ico" << [&] {
            QByteArray b = ico;
            Fixture::Put32(b, 18, 5000);
            return b;
        }();

        const QByteArray tiff = Fixture::Tiff(2, 1, QByteArray::fromHex("102030405060"));
        QTest::newRow("TIFF truncated") << "a.tif" << Cut(tiff, tiff.size() - 3);
        QTest::newRow("TIFF cut in its directory") << "b.tif" << Cut(tiff, 40);
        QTest::newRow("TIFF 100000 x 100000")
            << "c.tif" << Fixture::Tiff(100000, 100000, QByteArray::fromHex("102030405060"));

        // Qt's MNG decoder reports success with no picture for this one.
        QTest::newRow("MNG with a damaged chunk")
            << "a.mng" << QByteArray::fromHex("8a4d4e470d0a1a0a00000000000000180000000000000000");
    }

    // Each file is recognised by a reader, so the error is that reader's
    // own, not the end of a fruitless search.
    void failures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        TBitmap32 target = Sentinel();
        try {
            target.LoadFromFile(Store(name, file));
            QFAIL("a damaged file must not open");
        } catch (const PictureError& e) {
            QVERIFY2(e.message() != "Unknown image format", qPrintable(e.message()));
        }
        QVERIFY(target.SamePixels(Sentinel()));
    }

    void unknownFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("text file") << "notes.txt";
        QTest::newRow("metafile name, no decoder") << "picture.wmf";
        QTest::newRow("empty file named .bmp") << "empty.bmp";
    }

    void unknownFormat()
    {
        QFETCH(QString, name);
        TBitmap32 target = Sentinel();
        try {
            const QByteArray text = name.startsWith("empty") ? "" : "Just some text, no picture.\n";
            target.LoadFromFile(Store(name, text));
            QFAIL("a text file must not open");
        } catch (const PictureError& e) {
            QCOMPARE(e.message(), "Unknown image format");
        }
        QVERIFY(target.SamePixels(Sentinel()));
    }

    void missingFileNamesIt()
    {
        const QString path = m_dir.filePath("absent.bmp");
        try {
            TBitmap32().LoadFromFile(path);
            QFAIL("a missing file must not open");
        } catch (const PictureError& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestPictureReader)
#include "test_picture_reader.moc"
