// Writes the small seed corpus of every fuzz target: tiny valid files and
// slightly broken ones. Run once and commit the result:
//   build-fuzz/fuzz/fuzz_make_seeds fuzz/corpus
// The test fixtures already build such files byte by byte.

#include "tests/core/PictureFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

using namespace Fixture;

namespace {

// Set by main before the first seed is written, as Seed builds each path from it.
QString g_root;

void Seed(const char* target, const char* name, const QByteArray& bytes)
{
    const QString folder = g_root + u'/' + QLatin1String(target);
    QDir().mkpath(folder);
    WriteFile(folder + u'/' + QLatin1String(name), bytes);
}

QByteArray Cut(const QByteArray& bytes, qsizetype size)
{
    // A size beyond the end keeps all the bytes; a negative one is not allowed, so callers must
    // cut less than the file holds.
    return bytes.first(qMin(size, bytes.size()));
}

// Takes the bytes by value, so one valid file can serve as the base of several broken ones.
QByteArray Patched32(QByteArray bytes, qsizetype at, quint32 value)
{
    Put32(bytes, at, value);
    return bytes;
}

// 3 x 2 pixels in the file's order, rows padded to four bytes.
Bmp Bmp24()
{
    Bmp b;
    b.width = 3;
    b.height = 2;
    b.bitCount = 24;
    b.pixels = QByteArray::fromHex("0000ff00ff00ff000000"
                                   "000000ffffff1020300000");
    return b;
}

// The height must be 2 or -2 to suit the four pixels; a negative one means the rows run from top
// to bottom.
Bmp Bmp32(quint32 infoSize, qint32 height, quint32 compression, std::array<quint32, 4> masks)
{
    Bmp b;
    b.infoSize = infoSize;
    b.width = 2;
    b.height = height;
    b.compression = compression;
    b.masks = masks;
    // The top bytes differ (80, 00, FF, 00), so a mask of 0xFF000000 yields partial, no and full
    // alpha.
    b.pixels = Le32({0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x00102030});
    return b;
}

Bmp Bmp8()
{
    Bmp b;
    b.width = 2;
    b.height = 2;
    b.bitCount = 8;
    b.palette = Le32({0x00112233, 0x00445566});
    // Two index bytes and two of padding per row.
    b.pixels = QByteArray::fromHex("00010000"
                                   "01000000");
    return b;
}

// Run-length 8 bits: two pixels of index 1, end of line, end of picture.
Bmp BmpRle8()
{
    // Depth and palette stay those of Bmp8, so index 1 has a colour.
    Bmp b = Bmp8();
    b.compression = 1;
    b.height = 1;
    b.pixels = QByteArray::fromHex("020100000001");
    return b;
}

void BmpSeeds(const char* target, const char* prefix)
{
    auto seed = [&](const char* name, const QByteArray& bytes) {
        // The joined name is a temporary that lives until Seed returns, so the pointer stays
        // valid.
        Seed(target, (QByteArray(prefix) + name).constData(), bytes);
    };
    const std::array<quint32, 4> standard{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // Fields of 5, 6 and 5 bits with alpha in bits 16 to 23, so colours cannot be read as whole
    // bytes.
    const std::array<quint32, 4> narrow{0x0000F800, 0x000007E0, 0x0000001F, 0x00FF0000};
    seed("24.bmp", Bmp24().Bytes());
    seed("32-top-down.bmp", Bmp32(40, -2, 0, {}).Bytes());
    // A 40-byte header has no room for masks, which follow it in the file; the longer headers
    // below contain them.
    seed("32-fields-40.bmp", Bmp32(40, 2, 3, standard).Bytes());
    seed("32-fields-56.bmp", Bmp32(56, 2, 3, standard).Bytes());
    seed("32-fields-108-narrow.bmp", Bmp32(108, 2, 3, narrow).Bytes());
    seed("32-fields-124.bmp", Bmp32(124, -2, 3, standard).Bytes());
    seed("8-palette.bmp", Bmp8().Bytes());
    seed("rle8.bmp", BmpRle8().Bytes());
    const QByteArray full = Bmp24().Bytes();
    seed("broken-cut.bmp", Cut(full, full.size() - 5));
    // Byte 10 holds the offset of the pixels; 20 lies inside the info header, which starts at 14.
    seed("broken-offset-in-header.bmp", Patched32(full, 10, 20));
    seed("broken-huge-width.bmp", Patched32(full, 18, 0x7FFFFFFF));
    // Byte 14 holds the info header's size, here declared larger than the 40 bytes written.
    seed("broken-info-64.bmp", Patched32(Bmp32(40, 2, 0, {}).Bytes(), 14, 64));
}

void IconSeeds(const char* target, const char* prefix)
{
    auto seed = [&](const char* name, const QByteArray& bytes) {
        Seed(target, (QByteArray(prefix) + name).constData(), bytes);
    };
    seed("32.ico", Icon(0x40));
    for (int bits : {1, 4, 8, 24})
        seed((QByteArray::number(bits) + ".ico").constData(), IconOfDepth(quint16(bits), 0x80));
    const QByteArray ico = Icon();
    seed("broken-cut.ico", Cut(ico, ico.size() - 8));
    // Leaves the 6-byte directory head and one 16-byte entry, whose image is gone. The target then
    // takes the picture's size from the length: 1 + 22 % 17 = 6 by 1 + 22 % 13 = 10.
    seed("broken-directory-only.ico", Cut(ico, 22));
    // Byte 18 holds the image's offset; adding 16 or more to this one wraps around in 32 bits.
    seed("broken-offset.ico", Patched32(ico, 18, 0xFFFFFFF0));
}

void PictureSeeds()
{
    // fuzz_load_picture: the first byte picks the extension, in its order
    // bmp, png, jpg, gif, tif, ico, webp and one the readers do not know.
    auto seed = [](char extension, const char* name, const QByteArray& bytes) {
        // The target strips this byte again and writes only the rest to its file.
        Seed("fuzz_load_picture", name, QByteArray(1, extension) + bytes);
    };
    // The values are indexes into kExtensions of the target, so both orders must change together.
    enum : char { kBmp, kPng, kJpg, kGif, kTif, kIco, kWebp, kOther };
    seed(kBmp, "24.bmp", Bmp24().Bytes());
    seed(kBmp, "8-palette.bmp", Bmp8().Bytes());
    seed(kBmp, "rle8.bmp", BmpRle8().Bytes());
    seed(kPng, "small.png", Png());
    seed(kOther, "png-by-content", Png());
    seed(kJpg, "small.jpg", Jpeg());
    seed(kGif, "small.gif", Gif());
    seed(kTif, "small.tif", Tiff(1, 1, QByteArray::fromHex("102030")));
    seed(kIco, "32.ico", Icon(0x40));
    seed(kIco, "8.ico", IconOfDepth(8));
    seed(kWebp, "small.webp", Encoded(SmallImage(), "webp"));
    const QByteArray png = Png();
    // The last 12 bytes of a PNG are its IEND chunk: length, type and checksum, with no data.
    seed(kPng, "broken-cut.png", Cut(png, png.size() - 12));
    // Ten billion pixels, far above the target's limit of 16,777,216, so this tries the check that
    // skips huge pictures.
    seed(kPng, "broken-huge.png", PngWithSize(100000, 100000));
    const QByteArray jpeg = Jpeg();
    seed(kJpg, "broken-cut.jpg", Cut(jpeg, jpeg.size() - 10));
    seed(kJpg, "broken-big.jpg", JpegWithSize(30000, 30000));
    const QByteArray gif = Gif();
    seed(kGif, "broken-cut.gif", Cut(gif, gif.size() - 3));
    // 40 bytes hold the 14-byte file header and only 26 bytes of the info header.
    seed(kBmp, "broken-cut.bmp", Cut(Bmp24().Bytes(), 40));
}

void SettingsSeeds()
{
    Seed("fuzz_settings", "valid.conf",
         "[Settings]\nProgressPanel=1\nActRate=10\nSWGrenze=128\nColorSave01=16711680\n"
         "ColorAntiLine=-16777216\n");
    // The largest and smallest 32-bit numbers, and a sign with white space around the value.
    Seed("fuzz_settings", "edges.conf",
         "[Settings]\nActRate=2147483647\nSWGrenze=-2147483648\nCrossPuls= +7 \n");
    // 4294967296 is 2 to the power of 32 and does not fit; the others are no plain numbers or
    // reach the store in another form.
    Seed("fuzz_settings", "broken-values.conf",
         "[Settings]\nActRate=4294967296\nSWGrenze=12abc\nCrossPuls=\nColorSave02=1, 2\n"
         "ColorSave03=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nColorWindows=\"42\"\n");
    Seed("fuzz_settings", "broken-file.conf", "[Settings\nActRate=3\n\xff\xfe=\n[]\n=5\n");
    // No settings file but bare text, since the target also hands the whole input to the number
    // parser.
    Seed("fuzz_settings", "number", "-2147483648");
    // Trimmed, this is 0042, which parses as 42.
    Seed("fuzz_settings", "number-spaces", "\t 0042 \n");
}

} // namespace

int main(int argc, char** argv)
{
    // Qt finds its image format plugins through the application object, so it comes before the
    // pictures are encoded.
    QCoreApplication app(argc, argv);
    // qFatal ends the program, so argv[1] is read only when it is there.
    if (argc != 2)
        qFatal("usage: %s <corpus folder>", argv[0]);
    g_root = QString::fromLocal8Bit(argv[1]);
    BmpSeeds("fuzz_bmp_reader", "");
    IconSeeds("fuzz_icon_mask", "");
    PictureSeeds();
    SettingsSeeds();
    return 0;
}
