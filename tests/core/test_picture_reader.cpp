/*
 * Writes small picture files to a temporary folder, loads them into TBitmap32 and compares size
 * and pixels, or the error that was thrown. Many tests are tables: a _data function lists files
 * and expectations, and the function of the same name runs once per row. The bytes come from the
 * Fixture helpers, Store() puts them on disk and PixelsOf() or ScanLine() reads the result. Tests
 * of failing files load into the one-pixel Sentinel() and check afterwards that it is unchanged.
 * Further tests cover memory limits, progress counting and stopping.
 */
#include "AddressSpace.h"
#include "PictureFixtures.h"
#include "core/Bitmap32.h"
#include "core/MemoryBudget.h"
#include "core/PictureFile.h"
#include "core/PictureMessages.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using Fixture::Bmp;
using Fixture::Le32;
using Pixels = QList<TColor32>;

namespace {

// BGRA bytes of 32-bit pixels as the file stores them.
QByteArray Words(std::initializer_list<quint32> values)
{
    // Little-endian storage puts 0x00112233 into the file as 33 22 11 00, which is blue, green,
    // red, alpha. The literals can therefore be read like TColor32 pixels.
    return Le32(values);
}

// Serves as the target of a load that must fail and, built anew, as the picture it is compared
// with afterwards.
TBitmap32 Sentinel()
{
    TBitmap32 b(1, 1);
    b.SetPixelS(0, 0, 0xFF010203);
    return b;
}

Pixels PixelsOf(const TBitmap32& b)
{
    // Pixels() is called twice, so begin and end belong together because it gives a view of the
    // bitmap's own memory. The list it is copied into can be compared and held in a test table.
    return Pixels(b.Pixels().begin(), b.Pixels().end());
}

QByteArray Cut(const QByteArray& bytes, qsizetype keep)
{
    // Callers that pass size() - n drop the last n bytes; callers that pass a plain number keep
    // that many from the start.
    return bytes.left(keep);
}

QByteArray Hex(const char* hex)
{
    // fromHex skips characters that are not hex digits, so the blanks in the literals just group
    // the bytes.
    return QByteArray::fromHex(hex);
}

// What a pixel no palette entry and no run-length code gives becomes.
constexpr TColor32 kUnset = 0xFF000000;

// 4 x 4, 8 bits run-length: two of index 1, end of line, a move of one
// right and one up, three indices as they are (padded), end of bitmap
// with the top row never reached.
QByteArray Rle8File()
{
    // Traced from the bottom row: 0201 sets two pixels of index 1, 0000 goes to the second row,
    // 0002 0101 moves to x = 1 in the third, 0003 writes the indices 2, 0, 1 followed by a pad
    // byte, and 0001 ends the picture.
    return Bmp{40,
               4,
               4,
               8,
               1,
               {},
               Words({0x111111, 0x222222, 0x333333}),
               Hex("0201 0000 0002 0101 0003 02000100 0001")}
        .Bytes();
}

// 8 x 2, 4 bits run-length: a run of three alternating indices, five
// indices as they are (padded), end of bitmap in the bottom row.
QByteArray Rle4File()
{
    // 0312 gives the indices 1, 2, 1. 0005 announces five single indices, 3 to 7, which take two
    // and a half bytes and are filled up to four. Together they make the eight pixels of the
    // bottom row; the top row stays unset.
    return Bmp{40,
               8,
               2,
               4,
               2,
               {},
               Words({0, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666, 0x777777}),
               Hex("0312 0005 34567000 0001")}
        .Bytes();
}

// 2 x 2, 8 bits, two palette entries for indices 0, 5, 1 and 255.
QByteArray ShortPaletteFile()
{
    // The first four pixel bytes are the bottom row with indices 1 and 5, the next four the top
    // row with 0 and 255. Indices 5 and 255 have no entry and must become opaque black instead of
    // being looked up past the palette.
    return Bmp{40, 2, 2, 8, 0, {}, Words({0x112233, 0x445566}), Hex("0105 0000 00ff 0000")}.Bytes();
}

} // namespace

// The folder lasts as long as the test object and is removed with it. Names repeat between rows,
// so a later row overwrites the file of an earlier one.
class TestPictureReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Store(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_dir.filePath(name);
        // WriteFile aborts the run if the file cannot be written in full, so the path returned
        // here names a complete fixture.
        Fixture::WriteFile(path, bytes);
        return path;
    }

private slots:
    // Handmade BMPs of every kind through our own reader. Pixels: file rows
    // bottom-up unless the height is negative.
    void bmpRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<Pixels>("expected"); // top row first

        // With this header, alpha that is 0 throughout is taken as not used and becomes 255. The
        // file's first two pixels are the bottom row, so they come last in the expected list.
        QTest::newRow("32 bit, 40-byte header, all alpha 0 -> 255")
            << Bmp{40, 2, 2, 32, 0, {}, {}, Words({0x000000AA, 0x0000BB00, 0x00CC0000, 0x00DDDDDD})}
                   .Bytes()
            << 2 << 2 << Pixels{0xFFCC0000, 0xFFDDDDDD, 0xFF0000AA, 0xFF00BB00};
        // A single alpha other than 0 makes the whole channel count: the first pixel then keeps
        // its alpha of 0 and is not raised to 255.
        QTest::newRow("32 bit, 40-byte header, one alpha set -> as stored")
            << Bmp{40, 2, 1, 32, 0, {}, {}, Words({0x000000AA, 0x0100BB00})}.Bytes() << 2 << 1
            << Pixels{0x000000AA, 0x0100BB00};
        QTest::newRow("32 bit, 52-byte header, all alpha 0 -> 255")
            << Bmp{52, 1, 1, 32, 0, {}, {}, Words({0x00123456})}.Bytes() << 1 << 1
            << Pixels{0xFF123456};
        QTest::newRow("32 bit, unknown 100-byte header reads like 40")
            << Bmp{100, 1, 1, 32, 0, {}, {}, Words({0x00123456})}.Bytes() << 1 << 1
            << Pixels{0xFF123456};
        // From 108 bytes on, the header has a field for an alpha mask, and a stored alpha of 0 is
        // taken at its word.
        QTest::newRow("32 bit, 108-byte header, alpha 0 stays")
            << Bmp{108, 1, 1, 32, 0, {}, {}, Words({0x00123456})}.Bytes() << 1 << 1
            << Pixels{0x00123456};
        // A negative height means that the first row in the file is the top row, so the order
        // stays as stored.
        QTest::newRow("top-down")
            << Bmp{40, 1, -2, 32, 0, {}, {}, Words({0x80000001, 0x80000002})}.Bytes() << 1 << 2
            << Pixels{0x80000001, 0x80000002};
        // Three pixels take nine bytes and each row is filled up to a multiple of four, here 12.
        // The bytes run blue, green, red: 0a0b0c becomes 0xFF0C0B0A.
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
        // The masks put red in the lowest byte: 0x7F563412 gives red 0x12, green 0x34 and blue
        // 0x56. No mask covers the byte 0x7F, so it does not become alpha.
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
        // 0x11223344 splits into red 0x11, green 0x22, blue 0x33 and alpha 0x44, which is
        // 0x44112233 as a pixel. The second pixel's alpha of 0 stays, since a mask names it.
        QTest::newRow("bit fields, 108-byte header: alpha through its mask")
            << Bmp{108, 2,
                   1,   32,
                   3,   {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
                   {},  Words({0x11223344, 0xAABBCC00})}
                   .Bytes()
            << 2 << 1 << Pixels{0x44112233, 0x00AABBCC};
        // 0xFC1F has the alpha bit, all five red bits and all five blue bits set and no green: 31
        // * 255 / 31 = 255 for red and blue, and the one alpha bit also scales to 255.
        QTest::newRow("bit fields, 124-byte header, 5-bit channels scaled")
            << Bmp{124, 1, 1, 32, 3, {0x7C00, 0x03E0, 0x001F, 0x8000}, {}, Words({0xFC1F})}.Bytes()
            << 1 << 1 << Pixels{0xFFFF00FF};
        QTest::newRow("8 bit, alpha 255") << Bmp{40,
                                                 2,
                                                 1,
                                                 8,
                                                 0,
                                                 {},
                                                 Words({0x00112233, 0x00445566}),
                                                 QByteArray::fromHex("01000000")}
                                                 .Bytes()
                                          << 2 << 1 << Pixels{0xFF445566, 0xFF112233};

        // 16 bits and bit fields: an n-bit value v becomes v * 255 / (2^n - 1),
        // rounded to nearest; below 24 bits alpha is always 255.
        QTest::newRow("16 bit 5-5-5: 7FFF is white, the unused top bit ignored")
            << Bmp{40, 2, 2, 16, 0, {}, {}, Hex("ff7f 1042 00fc e003")}.Bytes() << 2 << 2
            << Pixels{0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF, 0xFF848484};
        // The bytes 2004 are the value 0x0420, a green of 33: 33 * 255 / 63 = 133.6, rounded to
        // 0x86. 0x8001 has red 16, which gives 131.6 and so 0x84, and blue 1, which gives 8.2 and
        // so 0x08.
        QTest::newRow("16 bit 5-6-5 bit fields")
            << Bmp{40, 3, 1, 16, 3, {0xF800, 0x07E0, 0x001F, 0}, {}, Hex("ffff 2004 0180 0000")}
                   .Bytes()
            << 3 << 1 << Pixels{0xFFFFFFFF, 0xFF008600, 0xFF840008};
        // In 0x0F84 the four alpha bits are 0 and a mask names them, yet the pixel is opaque,
        // because pixels of 16 bits ignore stored alpha.
        QTest::newRow("16 bit 4-4-4-4, 56-byte header: alpha 255 all the same")
            << Bmp{56, 1, 1, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, {}, Hex("840f 0000")}.Bytes()
            << 1 << 1 << Pixels{0xFFFF8844};
        // Blue shows the rounding: 3 * 255 / 1023 = 0.75 becomes 1, where cutting off would give
        // 0. Green is 514, which gives 128.1 and so 0x80.
        QTest::newRow("32 bit 10-10-10 bit fields rounded to nearest")
            << Bmp{40, 1,
                   1,  32,
                   3,  {0x3FF00000, 0x000FFC00, 0x000003FF, 0},
                   {}, Words({0x3FF80803})}
                   .Bytes()
            << 1 << 1 << Pixels{0xFFFF8001};

        // Palettes: entries are opaque; an index beyond a short palette is
        // opaque black.
        const TColor32 red = 0xFFFF0000, green = 0xFF00FF00;
        // The highest bit is the leftmost pixel: a5 is 1 0 1 0 0 1 0 1, and the ninth pixel is the
        // top bit of 80.
        QTest::newRow("1 bit across a byte")
            << Bmp{40, 9, 1, 1, 0, {}, Words({0xFF0000, 0x00FF00}), Hex("a580 0000")}.Bytes() << 9
            << 1 << Pixels{green, red, green, red, red, green, red, green, green};
        // The high half of a byte comes first, so 12f0 holds the indices 1, 2 and 15; the last has
        // no entry among three.
        QTest::newRow("4 bit, short palette")
            << Bmp{40, 3, 1, 4, 0, {}, Words({0x102030, 0x405060, 0x708090}), Hex("12f0 0000")}
                   .Bytes()
            << 3 << 1 << Pixels{0xFF405060, 0xFF708090, kUnset};
        QTest::newRow("8 bit, short palette")
            << ShortPaletteFile() << 2 << 2 << Pixels{0xFF112233, kUnset, 0xFF445566, kUnset};
        QTest::newRow("8 bit, top-down")
            << Bmp{40, 2, -2, 8, 0, {}, Words({0x112233, 0x445566}), Hex("0001 0000 0100 0000")}
                   .Bytes()
            << 2 << 2 << Pixels{0xFF112233, 0xFF445566, 0xFF445566, 0xFF112233};

        // OS/2: 1.x has 16-bit sizes and 3-byte palette entries; 2.x headers
        // of 16 to 64 bytes. Without a count the palette ends at the pixels.
        QTest::newRow("OS/2 1.x, 1 bit")
            << Bmp{12, 2, 2, 1, 0, {}, Hex("112233 665544"), Hex("40000000 80000000")}.Bytes() << 2
            << 2 << Pixels{0xFF445566, 0xFF332211, 0xFF332211, 0xFF445566};
        QTest::newRow("OS/2 1.x, 24 bit") << Bmp{12, 1, 1, 24, 0, {}, {}, Hex("112233 00")}.Bytes()
                                          << 1 << 1 << Pixels{0xFF332211};
        // A header of 16 bytes ends after the bit count and holds neither compression nor a number
        // of colours. The palette size follows from the pixel offset: 38 - (14 + 16) = 8 bytes,
        // two entries of four.
        QTest::newRow("OS/2 2.x, 16-byte header, 8 bit")
            << Bmp{16, 2, 1, 8, 0, {}, Words({0x112233, 0x445566}), Hex("0100 0000")}.Bytes() << 2
            << 1 << Pixels{0xFF445566, 0xFF112233};
        QTest::newRow("OS/2 2.x, 64-byte header, 4 bit")
            << Bmp{64, 2, 1, 4, 0, {}, Words({0x112233, 0x445566}), Hex("1000 0000")}.Bytes() << 2
            << 1 << Pixels{0xFF445566, 0xFF112233};

        // Run-length data: pixels it never sets are opaque black.
        const TColor32 a = 0xFF111111, b = 0xFF222222, c = 0xFF333333;
        QTest::newRow("RLE8 with a move and an early end")
            << Rle8File() << 4 << 4
            << Pixels{kUnset, kUnset, kUnset, kUnset, kUnset, c, a,      b,
                      kUnset, kUnset, kUnset, kUnset, b,      b, kUnset, kUnset};
        // The run asks for three pixels in a row of two, and the third is dropped. The end code
        // may be absent here because the last row is already full.
        QTest::newRow("RLE8 run past the row end is cut, last codes left out")
            << Bmp{40, 2, 1, 8, 1, {}, Words({0x111111, 0x222222}), Hex("0301")}.Bytes() << 2 << 1
            << Pixels{b, b};
        QTest::newRow("RLE4") << Rle4File() << 8 << 2
                              << Pixels{kUnset,     kUnset,     kUnset,     kUnset,
                                        kUnset,     kUnset,     kUnset,     kUnset,
                                        a,          b,          a,          c,
                                        0xFF444444, 0xFF555555, 0xFF666666, 0xFF777777};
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
        // Loading has to reset the clip rectangle to the new picture, or later drawing would be
        // bound to the old size.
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

        // The same bytes are stored under two foreign names below, so the contents must decide
        // which reader is used.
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
        // Mask bits start at the left with the highest: 0x40 is binary 01000000 and marks the
        // second pixel. An unpainted pixel is stored as transparent white.
        QTest::newRow("ICO without alpha, mask leaves the right pixel")
            << "b.ico" << Fixture::Icon(0x40) << 2 << Pixels{0xFF112233, 0x00FFFFFF};
        // One loop covers the three palette depths and 24 bits, since they all have to follow the
        // same mask rule. 0x80 marks the left pixel, 0x40 the right.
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
        // Just the top row is compared, which is why the PNG fixture with its two rows is listed
        // with three pixels.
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
        // An alpha that leaves no remainder by 255 is either 0 or 255. For a format tested without
        // partial alpha, the other pixels are written as fully transparent and so are expected to
        // come back white.
        for (int x = 0; x < written.size(); ++x)
            picture.setPixel(x, 0, partial || qAlpha(written[x]) % 255 == 0 ? written[x] : 0);
        const QString path = m_dir.filePath(name);
        // Saving fails when this Qt has no writer for the extension; the row is then skipped
        // rather than counted as an error.
        if (!picture.save(path, nullptr, 100))
            QSKIP("this Qt writes no such file");
        TBitmap32 b;
        b.LoadFromFile(path);
        const Pixels read(b.ScanLine(0), b.ScanLine(0) + b.Width());
        // Half black over white gives 255 * 127 / 255 = 127, or 0x7F. For 0x40336699 the red is
        // (51 * 64 + 255 * 191) / 255 = 203.8, rounded to 0xCC; green and blue come out as 0xD9
        // and 0xE5 in the same way.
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
        // The header promises 100000 * 100000 * 4 = 40,000,000,000 bytes of pixels in a file of
        // 200, so the size has to be checked against what the file holds.
        QByteArray huge = Bmp{40, 100000, 100000, 32, 0, {}, {}, {}}.Bytes();
        huge.resize(200, '\0');
        QTest::newRow("BMP truncated") << "a.bmp" << Cut(bmp32, bmp32.size() - 5);
        QTest::newRow("BMP 100000 x 100000 in 200 bytes") << "b.bmp" << huge;
        // A negative height is a valid way to store rows, but a negative width has no such meaning
        // and must be refused.
        QTest::newRow("BMP negative width")
            << "c.bmp" << Bmp{40, -4, 4, 32, 0, {}, {}, QByteArray(64, '\0')}.Bytes();
        QTest::newRow("BMP pixel offset beyond the file") << "d.bmp" << [&] {
            QByteArray b = bmp32;
            // Byte 10 of the file header holds the position of the pixels.
            Fixture::Put32(b, 10, 5000);
            return b;
        }();
        QTest::newRow("8-bit BMP truncated") << "e.bmp" << Cut(bmp8, bmp8.size() - 3);

        const QByteArray png = Fixture::Png();
        // The closing IEND chunk takes 12 bytes, so this cut also removes the end of the picture
        // data before it.
        QTest::newRow("PNG truncated") << "a.png" << Cut(png, png.size() - 20);
        // 33 bytes are the signature of 8 and the complete IHDR chunk of 25: the size is readable,
        // but no pixel data follows.
        QTest::newRow("PNG header only") << "b.png" << Cut(png, 33);
        // The fixture recomputes the header's checksum, so the file fails for its size and not for
        // a damaged header.
        QTest::newRow("PNG 100000 x 100000") << "c.png" << Fixture::PngWithSize(100000, 100000);
        QTest::newRow("PNG damaged data") << "d.png" << [&] {
            QByteArray b = png;
            // Four bytes after the chunk's name the compressed data is already under way; flipping
            // bits there damages the data while the file keeps its length.
            b[b.indexOf("IDAT") + 8] = char(b[b.indexOf("IDAT") + 8] ^ 0x55);
            return b;
        }();

        const QByteArray jpeg = Fixture::Jpeg();
        QTest::newRow("JPEG truncated") << "a.jpg" << Cut(jpeg, jpeg.size() - 10);
        QTest::newRow("JPEG cut in its headers") << "b.jpg" << Cut(jpeg, 40);
        QTest::newRow("JPEG 65000 x 65000") << "c.jpg" << Fixture::JpegWithSize(65000, 65000);

        const QByteArray gif = Fixture::Gif();
        // The last byte is the trailer 3b. All pixels are present, and still the file counts as
        // damaged.
        QTest::newRow("GIF without trailer") << "a.gif" << Cut(gif, gif.size() - 1);
        // This leaves the length byte 02 of the data block without the two bytes it announces.
        QTest::newRow("GIF cut in its data") << "b.gif" << Cut(gif, gif.size() - 4);
        QTest::newRow("GIF 65535 x 65535") << "c.gif" << Fixture::Gif(65535, 65535);

        const QByteArray ico = Fixture::Icon();
        // The last eight bytes are the right pixel and the mask row, four bytes each.
        QTest::newRow("ICO truncated") << "a.ico" << Cut(ico, ico.size() - 8);
        // 22 bytes are the 6-byte header and the single 16-byte directory entry.
        QTest::newRow("ICO directory only") << "b.ico" << Cut(ico, 22);
        QTest::newRow("ICO image beyond the file") << "c.ico" << [&] {
            QByteArray b = ico;
            // Bytes 18 to 21 are the entry's position of the image, 22 in the intact file.
            Fixture::Put32(b, 18, 5000);
            return b;
        }();

        const QByteArray tiff = Fixture::Tiff(2, 1, QByteArray::fromHex("102030405060"));
        QTest::newRow("TIFF truncated") << "a.tif" << Cut(tiff, tiff.size() - 3);
        // The directory starts at byte 8 with a 2-byte count, and its entries take 12 bytes each,
        // so byte 40 lies inside the third of nine.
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
            // Reached when no exception came; QFAIL returns from the test. An exception of another
            // type is not caught here and fails the test as well.
            QFAIL("a damaged file must not open");
        } catch (const PictureError& e) {
            // The excluded beginning is that of the message for an unknown format, so meeting it
            // would mean that no reader had claimed the file.
            QVERIFY2(!e.message().startsWith("Das Format der Datei"), qPrintable(e.message()));
        }
        // A failed load must leave the target as it was, so the caller's picture survives the
        // error.
        QVERIFY(target.SamePixels(Sentinel()));
    }

    // Every file with the BMP signature is ours: what we cannot read fails
    // with our own text and never reaches another reader.
    void bmpFailuresSayWhy_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("damaged"); // else of a kind not read

        const QByteArray palette = Words({0x111111, 0x222222});
        // A row of 16384 one-bit pixels takes 2048 bytes, so the picture needs 32 MiB, while the
        // file holds 14 + 12 + 6 + 294 = 326 bytes in all.
        QTest::newRow("OS/2 1.x, 16384 x 16384 in 326 bytes")
            << Bmp{12, 16384, 16384, 1, 0, {}, Hex("000000 ffffff"), QByteArray(294, '\0')}.Bytes()
            << true;
        // Keeps both headers and six of the eight pixel bytes, so the second row is incomplete.
        QTest::newRow("16 bit cut short")
            << Cut(Bmp{40, 2, 2, 16, 0, {}, {}, QByteArray(8, '\x7f')}.Bytes(), 14 + 40 + 6)
            << true;
        QTest::newRow("4 bit cut short")
            << Cut(Bmp{40, 3, 2, 4, 0, {}, palette, QByteArray(8, '\x01')}.Bytes(), 14 + 40 + 8 + 5)
            << true;
        // The data stops after the first of four rows without an end code. That is damage, unlike
        // an early end code, which leaves the remaining pixels black.
        QTest::newRow("RLE8 ends before the picture does")
            << Bmp{40, 4, 4, 8, 1, {}, palette, Hex("0201 0000")}.Bytes() << true;
        // Five single indices are announced, but two bytes follow.
        QTest::newRow("RLE8 cut inside its indices")
            << Bmp{40, 4, 1, 8, 1, {}, palette, Hex("0005 0101")}.Bytes() << true;
        QTest::newRow("RLE4 16384 x 16384 in four bytes")
            << Bmp{40, 16384, 16384, 4, 2, {}, palette, Hex("0211 0000")}.Bytes() << true;
        // Byte 14 is the lowest byte of the header size, so 40 becomes 8, too short for width and
        // height.
        QTest::newRow("info header of 8 bytes")
            << Bmp{40, 1, 1, 24, 0, {}, {}, Hex("00000000")}.Bytes().replace(14, 1, "\x08") << true;
        QTest::newRow("signature and nothing else") << QByteArray("BM") << true;

        // From here on the files are whole but use a combination that is not read, so the message
        // must speak of an unknown kind and not of damage.
        QTest::newRow("RLE8 stored top-down")
            << Bmp{40, 2, -1, 8, 1, {}, palette, Hex("0201 0001")}.Bytes() << false;
        QTest::newRow("RLE8 on 4 bits")
            << Bmp{40, 2, 1, 4, 1, {}, palette, Hex("0201 0001")}.Bytes() << false;
        QTest::newRow("2 bits")
            << Bmp{40, 4, 1, 2, 0, {}, Words({0, 0, 0, 0}), Hex("00000000")}.Bytes() << false;
        QTest::newRow("JPEG inside")
            << Bmp{40, 8, 8, 0, 4, {}, {}, Fixture::Jpeg()}.Bytes() << false;
        // Bit fields are compression 3 in Windows headers; in a 64-byte OS/2 header the same
        // number stands for another method, so the header size has to be looked at first.
        QTest::newRow("OS/2 2.x compression 3 is not bit fields")
            << Bmp{64, 8, 1, 1, 3, {}, {}, Hex("00000000")}.Bytes() << false;
    }

    void bmpFailuresSayWhy()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, damaged);
        const QString path = Store("failing.bmp", file);
        TBitmap32 target = Sentinel();
        try {
            target.LoadFromFile(path);
            QFAIL("the file must not open");
        } catch (const PictureError& e) {
            // The whole text is compared, which also fixes which of the two messages is chosen and
            // that it is built from the path.
            QCOMPARE(e.message(), damaged ? PictureMessages::Damaged(path)
                                          : PictureMessages::UnknownBmpKind(path));
        }
        QVERIFY(target.SamePixels(Sentinel()));
    }

    // Every pixel comes from the file or a rule, so a second reading of
    // the same file gives the same pixels, all of them opaque (a pixel left
    // as allocated would be transparent).
    void sameBmpReadsTheSameTwice_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("RLE8") << Rle8File();
        QTest::newRow("RLE4") << Rle4File();
        QTest::newRow("short palette") << ShortPaletteFile();
    }

    void sameBmpReadsTheSameTwice()
    {
        QFETCH(QByteArray, file);
        const QString path = Store("twice.bmp", file);
        TBitmap32 first, second;
        first.LoadFromFile(path);
        second.LoadFromFile(path);
        // Two empty bitmaps would also be equal, so this makes sure that something was read.
        QVERIFY(!first.Empty());
        QVERIFY(first.SamePixels(second));
        for (const TColor32 p : first.Pixels())
            QCOMPARE(AlphaOf(p), 255);
    }

    void unknownFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // %1: the file
        const QString unknown =
            QStringLiteral("Das Format der Datei „%1“ ist unbekannt oder wird nicht unterstützt.");
        QTest::newRow("text file") << "notes.txt" << unknown;
        QTest::newRow("metafile name, no decoder") << "picture.wmf" << unknown;
        QTest::newRow("empty file named .bmp")
            << "empty.bmp" << QStringLiteral("Die Datei „%1“ ist leer.");
    }

    void unknownFormat()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        TBitmap32 target = Sentinel();
        const QString path = m_dir.filePath(name);
        try {
            // The empty file has its own message even though it is named .bmp; the others hold
            // text that fits no format whatever their name says.
            const QByteArray text = name.startsWith("empty") ? "" : "Just some text, no picture.\n";
            target.LoadFromFile(Store(name, text));
            QFAIL("a text file must not open");
        } catch (const PictureError& e) {
            QCOMPARE(e.message(), message.arg(QDir::toNativeSeparators(path)));
        }
        QVERIFY(target.SamePixels(Sentinel()));
    }

#ifdef Q_OS_UNIX
    // A FIFO or a folder is no picture file: refused at once with a German
    // text instead of a reading that waits for a writer forever.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO named .bmp") << "pipe.bmp" << true;
        QTest::newRow("folder named .png") << "folder.png" << false;
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, name);
        QFETCH(bool, fifo);
        const QString path = m_dir.filePath(name);
        const QByteArray native = QFile::encodeName(path);
        QVERIFY(fifo ? ::mkfifo(native.constData(), 0600) == 0 : QDir().mkdir(path));
        // The load runs in a thread of its own, so that a reading blocked on the FIFO cannot stop
        // the test from noticing it. Exceptions are turned into text there, and any error but
        // PictureRefused gets a prefix that makes the comparison fail visibly.
        auto reading = std::async(std::launch::async, [path]() -> QString {
            try {
                TBitmap32().LoadFromFile(path);
                return QStringLiteral("opened");
            } catch (const PictureRefused& e) {
                return e.message();
            } catch (const PictureError& e) {
                return QStringLiteral("other error: ") + e.message();
            }
        });
        // The future from std::async waits for its thread when it is destroyed, so returning at
        // once would hang. Opening the FIFO for writing releases a blocked open, closing it again
        // gives the reader the end of the file, and O_NONBLOCK keeps this side from waiting in
        // turn.
        if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Let the blocked reading go (again and again, it may read more
            // than once) before failing.
            while (reading.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
                ::close(::open(native.constData(), O_WRONLY | O_NONBLOCK));
            QFAIL("the reading waited for a writer");
        }
        QCOMPARE(reading.get(), QStringLiteral("„%1“ ist keine gewöhnliche Datei und kann nicht "
                                               "als Bild geöffnet werden.")
                                    .arg(QDir::toNativeSeparators(path)));
    }
#endif

#ifdef Q_OS_LINUX
    // Without a limit of the address space, the memory available is what the
    // system says is available (it moves a little meanwhile).
    void availableMemoryIsTheSystems()
    {
        rlimit limit{};
        QVERIFY(getrlimit(RLIMIT_AS, &limit) == 0);
        // Under such a limit the expected figure would be the room left below it and not the
        // system's, so there is nothing to compare.
        if (limit.rlim_cur != RLIM_INFINITY)
            QSKIP("the address space is limited here");
        QFile info(QStringLiteral("/proc/meminfo"));
        QVERIFY(info.open(QIODevice::ReadOnly));
        double kib = 0;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("MemAvailable:"))
                kib = line.mid(13).trimmed().split(' ').front().toDouble();
        QVERIFY(kib > 0);
        // The file gives KiB, hence the factor 1024. The wide band allows for memory that other
        // processes take or free between the two readings.
        const double ratio = double(AvailableMemory()) / (kib * 1024);
        QVERIFY2(ratio > 0.8 && ratio < 1.25, qPrintable(QString::number(ratio)));
    }

    // A small 1-bit PNG that declares 16384 x 16384 pixels needs 1056 MiB on
    // the way (the bitmap and the decoder's own picture): with less left, it
    // is refused before decoding, naming both figures.
    void pictureBeyondTheMemoryLeftIsRefused()
    {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("an address-space limit does not mix with the sanitizer's shadow memory");
#endif
        const QString path = m_dir.filePath("huge-mono.png");
        {
            // The block ends the picture's life before the limit is computed, so its 32 MiB do not
            // stay held as part of the fixture. A uniform fill compresses to a tiny file.
            QImage mono(16384, 16384, QImage::Format_Mono);
            mono.fill(1);
            QVERIFY(mono.save(path));
        }
        QVERIFY(QFileInfo(path).size() < 1 << 20);
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_AS, &saved) == 0);
        rlimit tight = saved;
        // The limit is set relative to what the process already holds, leaving 256 MiB. Just the
        // soft limit changes, so it can be raised again without privileges.
        tight.rlim_cur = VirtualSize() + (rlim_t(256) << 20);
        QVERIFY(setrlimit(RLIMIT_AS, &tight) == 0);
        QString message;
        try {
            TBitmap32().LoadFromFile(path);
        } catch (const PictureTooBig& e) {
            message = e.message();
        } catch (const std::exception& e) {
            // An allocation that fails on the way ends up here. Its text does not match the
            // prefix, so the check fails after the limit has been lifted instead of leaving the
            // test under it.
            message = QString::fromLocal8Bit(e.what());
        }
        // Restored before any check that might return, since later tests would otherwise run under
        // the tight limit.
        setrlimit(RLIMIT_AS, &saved);
        // The bitmap takes 16384 * 16384 * 4 bytes = 1024 MiB and the decoder's one-bit picture
        // 16384 * 16384 / 8 = 32 MiB, 1056 in all.
        const QString prefix =
            QStringLiteral("Das Bild braucht 1056 MiB Arbeitsspeicher, verfügbar sind nur ");
        QVERIFY2(message.startsWith(prefix), qPrintable(message));
        // What is left is read from the process's status: about the room the limit left.
        const int left = message.mid(prefix.size()).section(QLatin1Char(' '), 0, 0).toInt();
        // At most the 256 MiB granted can be left. The lower bound allows for memory the process
        // takes up between setting the limit and measuring.
        QVERIFY2(left > 128 && left <= 256, qPrintable(message));
    }
#endif

    // A reading counts every byte it takes, and stops at its next read once
    // asked to, as stopped, not as damaged.
    void readingReportsItsBytesAndStops_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("own BMP reader")
            << "count.bmp"
            << Bmp{40, 2, 1, 24, 0, {}, {}, QByteArray::fromHex("112233445566 0000")}.Bytes();
        QTest::newRow("through Qt") << "count.png" << Fixture::Png();
    }
    void readingReportsItsBytesAndStops()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        const QString path = Store(name, file);
        ReadingProgress progress;
        TBitmap32 b;
        LoadPicture(b, path, &progress);
        QCOMPARE(progress.fileSize.load(), qint64(file.size()));
        // The counter may pass the file's size, because bytes that are read a second time count
        // again.
        QVERIFY(progress.bytesRead >= file.size());

        ReadingProgress stopped;
        // Set before loading starts, so the first read already sees the request and the target
        // keeps its old size.
        stopped.stopRequested = true;
        TBitmap32 kept(1, 1);
        QVERIFY_THROWS_EXCEPTION(PictureReadingStopped, LoadPicture(kept, path, &stopped));
        QCOMPARE(kept.Width(), 1);
    }

    // Errors of a file that was opened name it too.
    void damagedFileNamesIt()
    {
        // 40 bytes reach seven bytes into the chunk after the header, so the file is recognised as
        // a PNG and then fails while being read.
        const QString path = Store("cut.png", Cut(Fixture::Png(), 40));
        try {
            TBitmap32().LoadFromFile(path);
            QFAIL("a damaged file must not open");
        } catch (const PictureError& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        }
    }

    void missingFileNamesIt()
    {
        // Nothing is stored under this name, so the error arises on opening; the message has to
        // carry the path in this case too.
        const QString path = m_dir.filePath("absent.bmp");
        try {
            TBitmap32().LoadFromFile(path);
            QFAIL("a missing file must not open");
        } catch (const PictureError& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        }
    }
};

// Images can be read without a window system, so a QCoreApplication is enough; it also lets Qt
// find its image format plugins.
QTEST_GUILESS_MAIN(TestPictureReader)
#include "test_picture_reader.moc"
