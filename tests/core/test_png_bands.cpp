// The PNG writer's zlib stream, made in bands side by side: zlib inflates it whole,
// its checksum holds, and the rows undo to the picture's pixels, whatever the band
// height, the filters chosen and the matches found.
#include "core/Bitmap32.h"
#include "core/PngBands.h"
#include "core/PngFilters.h"

#include <QTest>
#include <functional>
#include <zlib.h>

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

std::uint32_t Hash(std::uint32_t h)
{
    h *= 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    return h ^ h >> 13;
}

// Areas parted by black lines three pixels wide, straight and slanted both ways: the
// edges move sideways from row to row, the colour pairs repeat far apart.
TColor32 Comic(int x, int y)
{
    const int a = (x + 2 * y) % 89, b = (3 * x - y + 3000) % 127, c = (x * x / 40 + y) % 61;
    if (a < 3 || b < 3 || c < 3)
        return 0xFF000000u;
    return 0xFF000000u | (Hash(std::uint32_t((x + 2 * y) / 89 * 31 + (3 * x - y + 3000) / 127 * 7 +
                                             (x * x / 40 + y) / 61)) &
                          0xFFFFFFu);
}

// Runs of random length and colour, some noise among them, any alpha.
TColor32 RunsNoiseAlpha(int x, int y)
{
    const std::uint32_t run = Hash(std::uint32_t(y * 7 + x / 37));
    if (run % 5 == 0)
        return Hash(std::uint32_t(y * 100003 + x));
    return run | (x % 11 == 0 ? 0u : 0xFF000000u);
}

// Smooth with a little noise: rows that take Paeth, Average or Sub.
TColor32 Photo(int x, int y)
{
    const std::uint32_t h = Hash(std::uint32_t(y * 65599 + x));
    return 0xFF000000u | TColor32((x + int(h & 3)) & 0xFF) << 16 |
           TColor32((y + int(h >> 2 & 3)) & 0xFF) << 8 | TColor32((x + y) & 0xFF);
}

// The whole zlib stream the writer makes, band by band.
QByteArray Stream(const TBitmap32& picture, int bandRows)
{
    QByteArray stream;
    const bool done = png_detail::DeflateRows(picture, bandRows, [&](const auto& piece) {
        stream.append(reinterpret_cast<const char*>(piece.data()), qsizetype(piece.size()));
        return true;
    });
    return done ? stream : QByteArray();
}

// zlib's inflate of the whole stream (checksum included); empty when it refuses it.
QByteArray Inflated(const QByteArray& stream, std::size_t expected)
{
    QByteArray out(qsizetype(expected + 1), '\0');
    uLongf size = uLongf(out.size());
    const int status =
        uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size()));
    return status == Z_OK ? out.left(qsizetype(size)) : QByteArray();
}

// The filtered rows undone by the reader's own filter code, back to the bitmap's pixels.
bool UndoesTo(QByteArray rows, const TBitmap32& picture)
{
    const std::size_t rowBytes = 1 + 4 * std::size_t(picture.Width());
    std::vector<std::uint8_t> prior(rowBytes, 0);
    for (int y = 0; y < picture.Height(); ++y) {
        auto* row = reinterpret_cast<std::uint8_t*>(rows.data()) + std::size_t(y) * rowBytes;
        if (!png_detail::Unfilter(row[0], row + 1, prior.data() + 1, rowBytes - 1, 4))
            return false;
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint8_t* p = row + 1 + 4 * std::size_t(x);
            if (PixelFromRGBA(p[0], p[1], p[2], p[3]) != picture.ScanLine(y)[x])
                return false;
        }
        std::memcpy(prior.data(), row, rowBytes);
    }
    return true;
}

} // namespace

class TestPngBands : public QObject
{
    Q_OBJECT

private slots:
    void streamInflatesToThePixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<PixelOf>("pixelOf");
        QTest::addColumn<int>("bandRows");
        const PixelOf black = [](int, int) { return 0xFF000000u; };
        QTest::newRow("1 x 1, bands of 1") << 1 << 1 << black << 1;
        QTest::newRow("1 x 1, bands of 7") << 1 << 1 << PixelOf(RunsNoiseAlpha) << 7;
        QTest::newRow("one column, bands of 7") << 1 << 500 << PixelOf(RunsNoiseAlpha) << 7;
        QTest::newRow("comic, bands of 1") << 211 << 50 << PixelOf(Comic) << 1;
        QTest::newRow("comic 601 x 403, bands of 7") << 601 << 403 << PixelOf(Comic) << 7;
        QTest::newRow("comic 601 x 403, bands of 64") << 601 << 403 << PixelOf(Comic) << 64;
        QTest::newRow("comic 1500 x 1800, bands of 4 MiB") << 1500 << 1800 << PixelOf(Comic) << 0;
        QTest::newRow("runs, noise, alpha, bands of 3")
            << 333 << 100 << PixelOf(RunsNoiseAlpha) << 3;
        QTest::newRow("photo-like, bands of 5") << 257 << 123 << PixelOf(Photo) << 5;
        // Rows longer than the deflate window: the row above is out of reach.
        QTest::newRow("very wide, bands of 2") << 20000 << 5 << PixelOf(Comic) << 2;
        QTest::newRow("very wide noise, one band") << 9000 << 3 << PixelOf(RunsNoiseAlpha) << 0;
    }

    void streamInflatesToThePixels()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(PixelOf, pixelOf);
        QFETCH(int, bandRows);
        const TBitmap32 picture = Make(width, height, pixelOf);
        const QByteArray stream = Stream(picture, bandRows);
        const std::size_t rowBytes = 1 + 4 * std::size_t(width);
        const QByteArray rows = Inflated(stream, rowBytes * std::size_t(height));
        QCOMPARE(std::size_t(rows.size()), rowBytes * std::size_t(height));
        QVERIFY(UndoesTo(rows, picture));
    }

    // Matches at the row above and along the hash chains make a flat picture as small
    // as zlib's default level makes the same filtered rows. Bands cost the few bytes
    // each band's end adds and their first rows, coded without the row above and the
    // band before: at most half a row's bytes each.
    void flatPictureAsSmallAsZlib()
    {
        const TBitmap32 picture = Make(800, 600, Comic);
        const QByteArray whole = Stream(picture, 600);
        const QByteArray banded = Stream(picture, 50);
        const QByteArray rows = Inflated(banded, std::size_t(801 * 4) * 600);
        uLongf zlibSize = compressBound(uLong(rows.size()));
        std::vector<Bytef> zlibStream(zlibSize);
        QCOMPARE(compress2(zlibStream.data(), &zlibSize,
                           reinterpret_cast<const Bytef*>(rows.constData()), uLong(rows.size()), 6),
                 Z_OK);
        const QString sizes =
            QStringLiteral("%1 %2 %3").arg(whole.size()).arg(banded.size()).arg(zlibSize);
        QVERIFY2(double(banded.size()) <= 1.05 * double(zlibSize), qPrintable(sizes));
        QVERIFY2(banded.size() < whole.size() + 12 * (801 * 4 / 2), qPrintable(sizes));
    }

    // A sink that refuses ends the stream there.
    void refusedPieceStops()
    {
        const TBitmap32 picture = Make(300, 300, Comic);
        int pieces = 0;
        const bool done =
            png_detail::DeflateRows(picture, 10, [&](const auto&) { return ++pieces < 3; });
        QVERIFY(!done);
        QCOMPARE(pieces, 3);
    }
};

QTEST_GUILESS_MAIN(TestPngBands)
#include "test_png_bands.moc"
