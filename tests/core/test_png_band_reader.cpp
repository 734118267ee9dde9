// The PNG reader's way through files that list their bands (the chunk fkBD behind the
// image data): our writer's files are read in bands and give the pixels back exactly;
// a list that lies is found out, and the file then reads, or is refused or reported
// damaged, just as it is without the list.
#include "PictureFixtures.h"
#include "core/AlphaRules.h"
#include "core/Bitmap32.h"
#include "core/PictureFile.h"
#include "core/PngBandReader.h"
#include "core/PngBands.h"
#include "core/PngFormat.h"
#include "core/PngStream.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <functional>
#include <zlib.h>

namespace {

struct Chunk
{
    QByteArray type;
    QByteArray data;
};
using Chunks = QList<Chunk>;

struct Band
{
    quint32 rows;
    quint32 bytes;
};
using Bands = QList<Band>;
using Lie = std::function<void(Bands&)>;

std::uint32_t Hash(std::uint32_t h)
{
    h *= 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    return h ^ h >> 13;
}

// Flat areas, noise in some places, and rows with transparency, among them the last
// rows of bands of 7 and the picture's last row.
TBitmap32 Picture(int width, int height)
{
    TBitmap32 b(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            TColor32 p = 0xFF000000u | (Hash(std::uint32_t(x / 13 + y / 9 * 31)) & 0xFFFFFFu);
            if ((x + y) % 23 == 0)
                p = Hash(std::uint32_t(y * 4099 + x)) | 0xFF000000u;
            if (y % 7 == 6 || y == height - 1 || (y == 20 && x % 3 == 0))
                p = (p & 0xFFFFFFu) | TColor32(x * 5 % 256) << 24;
            b.ScanLine(y)[x] = p;
        }
    }
    return b;
}

QByteArray Written(const TBitmap32& picture, int bandRows)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    if (!png_detail::WritePngInBands(picture, buffer, reason, bandRows))
        return {};
    return buffer.data();
}

Chunks Parse(const QByteArray& file)
{
    Chunks chunks;
    for (qsizetype at = 8; at + 12 <= file.size();) {
        const auto length = qFromBigEndian<quint32>(file.constData() + at);
        chunks.append({file.mid(at + 4, 4), file.mid(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

QByteArray Build(const Chunks& chunks)
{
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    for (const Chunk& chunk : chunks) {
        QByteArray c(4, '\0');
        qToBigEndian<quint32>(quint32(chunk.data.size()), c.data());
        c += chunk.type + chunk.data + QByteArray(4, '\0');
        qToBigEndian<quint32>(Fixture::Crc32(QByteArrayView(c).sliced(4, 4 + chunk.data.size())),
                              c.data() + c.size() - 4);
        file += c;
    }
    return file;
}

Bands BandsOf(const QByteArray& data)
{
    Bands bands;
    for (qsizetype at = 0; at + 8 <= data.size(); at += 8)
        bands.append({qFromBigEndian<quint32>(data.constData() + at),
                      qFromBigEndian<quint32>(data.constData() + at + 4)});
    return bands;
}

QByteArray BandData(const Bands& bands)
{
    QByteArray data(8 * bands.size(), '\0');
    for (qsizetype b = 0; b < bands.size(); ++b) {
        qToBigEndian<quint32>(bands[b].rows, data.data() + 8 * b);
        qToBigEndian<quint32>(bands[b].bytes, data.data() + 8 * b + 4);
    }
    return data;
}

// The file's bytes without its chunk of the given type, every other byte as it was.
QByteArray Without(const QByteArray& file, const char* type)
{
    for (qsizetype at = 8; at + 12 <= file.size();) {
        const qsizetype size = 12 + qFromBigEndian<quint32>(file.constData() + at);
        if (file.mid(at + 4, 4) == type)
            return file.left(at) + file.mid(at + size);
        at += size;
    }
    return file;
}

qsizetype IndexOf(const Chunks& chunks, const char* type)
{
    for (qsizetype i = 0; i < chunks.size(); ++i)
        if (chunks[i].type == type)
            return i;
    return -1;
}

// What ReadPng makes of a file: its pixels, a refusal, or damage.
QByteArray Outcome(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable";
    TBitmap32 read;
    try {
        if (!ReadPng(file, read))
            return "refused";
    } catch (const PictureError&) {
        return "damaged";
    }
    return "pixels " + QByteArray::number(read.Width()) + 'x' + QByteArray::number(read.Height()) +
           ' ' +
           QByteArray(reinterpret_cast<const char*>(read.Bits()), qsizetype(read.PixelCount() * 4));
}

// The band reader alone, on a file whose picture is width x height: whether it took
// the file; when it did not, the chunk reader must be back at the first IDAT chunk.
bool ReadInBands(const QString& path, TBitmap32& out, int width, int height)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    png_detail::ChunkReader chunks(file);
    chunks.Signature();
    while (chunks.Next() != "IDAT")
        chunks.Skip();
    const qint64 first = chunks.ChunkStart();
    const std::uint32_t firstLength = chunks.Left();
    out.SetSize(width, height);
    if (png_detail::ReadRgbaBands(chunks, out))
        return true;
    if (chunks.ChunkStart() != first || chunks.Left() != firstLength || file.pos() != first + 8)
        qFatal("the band reader did not go back to the first IDAT chunk");
    return false;
}

// RGBA rows Up-filtered, every one, the first of each band too.
QByteArray UpFiltered(const TBitmap32& picture)
{
    QByteArray rows;
    for (int y = 0; y < picture.Height(); ++y) {
        rows += '\x02';
        for (int x = 0; x < picture.Width(); ++x) {
            const TColor32 p = picture.ScanLine(y)[x];
            const TColor32 above = y > 0 ? picture.ScanLine(y - 1)[x] : 0;
            for (int shift : {16, 8, 0, 24})
                rows += char((p >> shift) - (above >> shift));
        }
    }
    return rows;
}

// A file of zlib's deflate, not ours: bands of bandRows rows ended with the given
// flush, Up on every row, and the band chunk that tells where they lie.
QByteArray ZlibBanded(const TBitmap32& picture, int bandRows, int flush)
{
    const QByteArray rows = UpFiltered(picture);
    const qsizetype rowBytes = 1 + 4 * qsizetype(picture.Width());
    z_stream z{};
    deflateInit(&z, 6);
    QByteArray stream(qsizetype(deflateBound(&z, uLong(rows.size()))) + 64 * picture.Height(),
                      '\0');
    z.next_out = reinterpret_cast<Bytef*>(stream.data());
    z.avail_out = uInt(stream.size());
    Bands bands;
    uLong bandStart = 2; // past the zlib header
    for (int first = 0; first < picture.Height(); first += bandRows) {
        const int count = std::min(bandRows, picture.Height() - first);
        z.next_in =
            reinterpret_cast<Bytef*>(const_cast<char*>(rows.constData())) + first * rowBytes;
        z.avail_in = uInt(count * rowBytes);
        const bool last = first + count == picture.Height();
        deflate(&z, last ? Z_FINISH : flush);
        const uLong end = last ? z.total_out - 4 : z.total_out;
        bands.append({quint32(count), quint32(end - bandStart)});
        bandStart = end;
    }
    stream.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(picture.Width()), header.data());
    qToBigEndian<quint32>(quint32(picture.Height()), header.data() + 4);
    header[8] = 8;
    header[9] = 6;
    return Build({{"IHDR", header}, {"IDAT", stream}, {"fkBD", BandData(bands)}, {"IEND", {}}});
}

} // namespace

class TestPngBandReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // The file with the band chunk and without: the same outcome.
    void CompareWithoutBands(const QByteArray& file)
    {
        QVERIFY(Without(file, "fkBD") != file);
        Fixture::WriteFile(Path(QStringLiteral("with.png")), file);
        Fixture::WriteFile(Path(QStringLiteral("without.png")), Without(file, "fkBD"));
        const QByteArray with = Outcome(Path(QStringLiteral("with.png")));
        const QByteArray without = Outcome(Path(QStringLiteral("without.png")));
        QVERIFY2(with == without, (with.left(20) + " / " + without.left(20)).constData());
    }

private slots:
    // Our writer's file, in bands of any height, read in bands: the pixels exactly, laid
    // over white, also where a band's last row has transparency.
    void ownFilesReadInBands_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bandRows");
        QTest::newRow("bands of 7") << 97 << 61 << 7;
        QTest::newRow("bands of 1") << 40 << 9 << 1;
        QTest::newRow("one band") << 50 << 30 << 0;
        QTest::newRow("the writer's own, three bands") << 1024 << 2100 << 0;
    }

    void ownFilesReadInBands()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bandRows);
        const TBitmap32 picture = Picture(width, height);
        const QByteArray file = Written(picture, bandRows);
        const Chunks chunks = Parse(file);
        const qsizetype bandChunk = IndexOf(chunks, "fkBD");
        QCOMPARE(chunks.size(), bandChunk + 2); // behind the image data, before IEND
        QCOMPARE(chunks[bandChunk - 1].type, QByteArray("IDAT"));
        const Bands bands = BandsOf(chunks[bandChunk].data);
        // Bands of about 4 MiB unless told: whole rows, at least one.
        const int rows = bandRows > 0 ? bandRows : std::max(1, (4 << 20) / (4 * width + 1));
        const int expectedBands = (height + rows - 1) / rows;
        QCOMPARE(bands.size(), expectedBands);

        const QString path = Path(QStringLiteral("own.png"));
        Fixture::WriteFile(path, file);
        TBitmap32 expected;
        expected.Assign(picture);
        CompositeOverWhite(expected);
        TBitmap32 read;
        QVERIFY(ReadInBands(path, read, width, height));
        QVERIFY(read.SamePixels(expected));
        LoadPicture(read, path);
        QVERIFY(read.SamePixels(expected));
    }

    // Another encoder's bands (zlib's): ended with a full flush they stand alone and are
    // read in bands, each band's first row waiting for the band above (Up); ended with
    // a sync flush their matches may reach into the band above, and the file is read in
    // order. Either way the pixels come exactly.
    void otherEncodersBands_data()
    {
        QTest::addColumn<int>("flush");
        QTest::addColumn<bool>("inBands");
        QTest::newRow("full flush") << int(Z_FULL_FLUSH) << true;
        QTest::newRow("sync flush") << int(Z_SYNC_FLUSH) << false;
    }

    void otherEncodersBands()
    {
        QFETCH(int, flush);
        QFETCH(bool, inBands);
        const TBitmap32 picture = Picture(90, 64);
        const QString path = Path(QStringLiteral("zlib.png"));
        Fixture::WriteFile(path, ZlibBanded(picture, 5, flush));
        TBitmap32 expected;
        expected.Assign(picture);
        CompositeOverWhite(expected);
        TBitmap32 read;
        if (inBands) {
            QVERIFY(ReadInBands(path, read, picture.Width(), picture.Height()));
            QVERIFY(read.SamePixels(expected));
        }
        LoadPicture(read, path);
        QVERIFY(read.SamePixels(expected));
    }

    // A band list that lies, alone or with damage besides: the band reader does not take
    // what does not add up, and the file comes out as it does without the list.
    void lyingBandsReadAsWithout_data()
    {
        QTest::addColumn<Lie>("lie");
        QTest::addColumn<bool>("inBands");
        QTest::newRow("true") << Lie([](Bands&) {}) << true;
        QTest::newRow("a row too many") << Lie([](Bands& b) { ++b[2].rows; }) << false;
        QTest::newRow("a row moved down") << Lie([](Bands& b) {
            --b[1].rows;
            ++b[2].rows;
        }) << false;
        QTest::newRow("bytes moved down") << Lie([](Bands& b) {
            b[1].bytes -= 3;
            b[2].bytes += 3;
        }) << false;
        QTest::newRow("a byte too few") << Lie([](Bands& b) { --b.last().bytes; }) << false;
        QTest::newRow("bands swapped") << Lie([](Bands& b) { std::swap(b[0], b[3]); }) << false;
        QTest::newRow("an empty band") << Lie([](Bands& b) { b.insert(1, {0, 0}); }) << false;
        QTest::newRow("a band of no bytes") << Lie([](Bands& b) {
            b[1].bytes += b[2].bytes;
            b[2].bytes = 0;
        }) << false;
        // True in substance: two bands of ours are one band that stands alone.
        QTest::newRow("two bands as one") << Lie([](Bands& b) {
            b[1].rows += b[2].rows;
            b[1].bytes += b[2].bytes;
            b.removeAt(2);
        }) << true;
    }

    void lyingBandsReadAsWithout()
    {
        QFETCH(Lie, lie);
        QFETCH(bool, inBands);
        const TBitmap32 picture = Picture(97, 61);
        Chunks chunks = Parse(Written(picture, 7));
        const qsizetype at = IndexOf(chunks, "fkBD");
        Bands bands = BandsOf(chunks[at].data);
        lie(bands);
        chunks[at].data = BandData(bands);
        const QString path = Path(QStringLiteral("lie.png"));
        Fixture::WriteFile(path, Build(chunks));
        TBitmap32 read;
        QCOMPARE(ReadInBands(path, read, picture.Width(), picture.Height()), inBands);
        CompareWithoutBands(Build(chunks));
    }

    // Files that are not whole, or hold more than their picture, with a true band list:
    // damaged or refused exactly as without it.
    void damageJudgedAsWithout_data()
    {
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<QByteArray>("outcome");
        QTest::newRow("a byte of the image data flipped")
            << QByteArray("flip") << QByteArray("damaged");
        QTest::newRow("the checksum wrong") << QByteArray("checksum") << QByteArray("damaged");
        QTest::newRow("an IDAT's CRC wrong") << QByteArray("crc") << QByteArray("damaged");
        QTest::newRow("image data after the list")
            << QByteArray("more data") << QByteArray("refused");
        QTest::newRow("junk after the stream") << QByteArray("junk") << QByteArray("refused");
        // Far more bytes listed than deflate makes of the band's rows.
        QTest::newRow("junk counted in the list")
            << QByteArray("listed junk") << QByteArray("refused");
        QTest::newRow("the list's CRC wrong") << QByteArray("list crc") << QByteArray("pixels");
        QTest::newRow("the list before the image data")
            << QByteArray("list first") << QByteArray("pixels");
    }

    void damageJudgedAsWithout()
    {
        QFETCH(QByteArray, change);
        QFETCH(QByteArray, outcome);
        Chunks chunks = Parse(Written(Picture(97, 61), 7));
        const qsizetype idat = IndexOf(chunks, "IDAT");
        const qsizetype list = IndexOf(chunks, "fkBD");
        QByteArray& data = chunks[idat].data;
        if (change == "flip")
            data[data.size() / 2] = char(data[data.size() / 2] ^ 0x10);
        else if (change == "checksum")
            data[data.size() - 1] = char(data[data.size() - 1] ^ 0x01);
        else if (change == "more data")
            chunks.insert(list + 1, {"IDAT", QByteArray(10, 'x')});
        else if (change == "junk" || change == "listed junk")
            data += QByteArray(100000, '\0');
        if (change == "listed junk") {
            Bands bands = BandsOf(chunks[list].data);
            bands.last().bytes += 100000;
            chunks[list].data = BandData(bands);
        } else if (change == "list first")
            chunks.move(list, idat);
        QByteArray file = Build(chunks);
        if (change == "crc" || change == "list crc") {
            const qsizetype type = file.indexOf(change == "crc" ? "IDAT" : "fkBD");
            const qsizetype crc = type + 4 + qFromBigEndian<quint32>(file.constData() + type - 4);
            file[crc] = char(file[crc] ^ 0x01);
        }
        const QString path = Path(QStringLiteral("damage.png"));
        Fixture::WriteFile(path, file);
        QVERIFY(Outcome(path).startsWith(outcome));
        TBitmap32 read;
        QVERIFY(!ReadInBands(path, read, 97, 61));
        CompareWithoutBands(file);
    }
};

QTEST_GUILESS_MAIN(TestPngBandReader)
#include "test_png_band_reader.moc"
