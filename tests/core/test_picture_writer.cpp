/*
 * Tests the picture writers from outside: each test builds a small bitmap, saves it into a
 * temporary folder, and checks the raw bytes, the pixels read back or the error thrown. The BMP
 * checks build on each other, since one test pins the header bytes literally and the others then
 * compare against the header function. The failure tests share one pattern: place an old file,
 * make the save fail, then check that the old contents are intact. Rows of test data come from the
 * function of the same name ending in _data.
 */
#include "FileSizeLimit.h"
#include "PictureFixtures.h"
#include "core/Bitmap32.h"
#include "core/BmpFormat.h"
#include "core/PendingFile.h"
#include "core/PictureFile.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Copies the list straight into the bitmap's pixel memory, so pixels are given row by row from the
// top left. Nothing checks the count: the list must not hold more than width * height values, or
// the copy runs past the bitmap.
TBitmap32 FromPixels(int width, int height, std::initializer_list<TColor32> pixels)
{
    TBitmap32 b(width, height);
    std::copy(pixels.begin(), pixels.end(), b.Bits());
    return b;
}

} // namespace

// Qt Test runs the private slots on one object, so all tests that use m_dir share that folder and
// its files stay from one data row to the next. A test that checks for a file's absence needs a
// name no other test writes, and one that lists the folder's contents makes a QTemporaryDir of its
// own.
class TestPictureWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void headerBytes()
    {
        // The sizes are unequal so that swapped width and height would show. Worked through for 3
        // x 2: the pixels take 3 * 2 * 4 = 24 bytes (0x18), they begin after 14 + 108 = 122 bytes
        // (0x7a), and the whole file is 146 bytes (0x92). The height is stored positive, which in
        // BMP means the bottom row comes first.
        const QByteArray h = BmpFileHeader(3, 2);
        QByteArray expected = QByteArray::fromHex("424d"
                                                  "92000000"
                                                  "00000000"
                                                  "7a000000" // file
                                                  "6c000000"
                                                  "03000000"
                                                  "02000000"
                                                  "0100"
                                                  "2000"
                                                  "03000000"
                                                  "18000000"
                                                  "00000000"
                                                  "00000000"
                                                  "00000000"
                                                  "00000000"
                                                  "0000ff00"
                                                  "00ff0000"
                                                  "ff000000"
                                                  "000000ff"
                                                  "42475273");
        // The 48 zero bytes complete the 108-byte information header: 36 for the colour end points
        // and 12 for the three gamma values.
        expected += QByteArray(48, '\0'); // end points and gamma
        QCOMPARE(h.toHex(), expected.toHex());
    }

    void bmpFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<TColor32>>("pixels"); // top row first
        QTest::addColumn<QByteArray>("pixelBytes");  // as the file must hold them
        QTest::newRow("3x2") << "a.bmp" << 3 << 2
                             << QList<TColor32>{0xFF000001, 0xFF000002, 0xFF000003,
                                                0x00000004, 0x00000005, 0x80000006}
                             << Fixture::Le32({0x00000004, 0x00000005, 0x80000006, 0xFF000001,
                                               0xFF000002, 0xFF000003});
        // The expected bytes are spelled out here instead of going through Le32, so this row also
        // fixes the byte order: 0x80112233 is stored as blue 33, green 22, red 11, alpha 80.
        QTest::newRow("1x1 alpha kept")
            << "b.bmp" << 1 << 1 << QList<TColor32>{0x80112233} << QByteArray::fromHex("33221180");
        QTest::newRow("1x2 bottom row first")
            << "c.BMP" << 1 << 2 << QList<TColor32>{0xFFAAAAAA, 0xFFBBBBBB}
            << Fixture::Le32({0xFFBBBBBB, 0xFFAAAAAA});
        // A name without an extension is written as BMP, not refused.
        QTest::newRow("no extension")
            << "noext" << 1 << 1 << QList<TColor32>{0x01020304} << Fixture::Le32({0x01020304});
        QTest::newRow("device-independent bitmap")
            << "d.dib" << 1 << 1 << QList<TColor32>{0x00FF0000} << Fixture::Le32({0x00FF0000});
    }

    void bmpFile()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QList<TColor32>, pixels);
        QFETCH(QByteArray, pixelBytes);
        TBitmap32 b(width, height);
        std::copy(pixels.begin(), pixels.end(), b.Bits());
        b.SaveToFile(Path(name));
        const QByteArray file = Fixture::ReadFile(Path(name));
        // Four-byte pixels need no padding at the end of a row, so the size is exact: 146 bytes
        // for the 3x2 row. It also shows that nothing follows the pixels.
        QCOMPARE(file.size(), 122 + 4 * width * height);
        QCOMPARE(file.left(122), BmpFileHeader(width, height));
        QCOMPARE(file.mid(122).toHex(), pixelBytes.toHex());
    }

    // A file takes its rows straight from the bitmap in batches of at most
    // IOV_MAX rows; any other device through a buffer. Both give the same bytes.
    void manyRowsReachFileAndOtherDevicesBottomUp_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The heights sit around a batch size of 1024, the IOV_MAX of Linux. Counted in rows, 1024
        // fills one batch, 2500 makes two batches and 452 rows over, and 4097 makes four batches
        // and a single last row.
        QTest::newRow("one batch") << 3 << 1024;
        QTest::newRow("batches and a rest") << 3 << 2500;
        QTest::newRow("one column") << 1 << 4097;
    }

    void manyRowsReachFileAndOtherDevicesBottomUp()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        TBitmap32 b(width, height);
        // The multiplier is odd, so modulo 2^32 different indices give different colours. With no
        // two pixels alike, a row that is lost, repeated or out of place at a batch border changes
        // the comparison.
        for (std::size_t i = 0; i < b.PixelCount(); ++i)
            b.Bits()[i] = TColor32(i * 2654435761u);
        QByteArray rows;
        for (int y = height - 1; y >= 0; --y)
            rows.append(reinterpret_cast<const char*>(b.ScanLine(y)), 4 * width);
        const QByteArray expected = BmpFileHeader(width, height) + rows;

        b.SaveToFile(Path("many.bmp"));
        QCOMPARE(Fixture::ReadFile(Path("many.bmp")), expected);
        // WriteBmp gets a device that is already open, and reports failure by its return value and
        // the reason text, where SaveToFile throws.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString reason;
        QVERIFY(WriteBmp(b, buffer, reason));
        QCOMPARE(buffer.data(), expected);
    }

#ifdef Q_OS_UNIX
    // A file size limit makes a write fail as a full disk would: on the rows'
    // way half-through a big BMP, or at the last flush of a file small enough
    // to sit in the write buffer whole. The error names the reason in German
    // and the old file stays, with nothing left beside it.
    void failedWriteNamesReasonAndKeepsOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("limit");
        // The whole file would be 122 + 256 * 256 * 4 = 262266 bytes, so the 65536-byte limit is
        // hit while rows are still being written. The 10 x 10 picture below needs only 522 bytes,
        // yet still more than its limit of 100.
        QTest::newRow("big BMP, rows") << "rows.bmp" << 256 << 64 * 1024;
        QTest::newRow("small BMP, last flush") << "small.bmp" << 10 << 100;
        QTest::newRow("flat PNG, last flush") << "flat.png" << 200 << 100;
        // Three random bytes for each of 1024 * 1024 pixels make about 3 MiB that hardly
        // compresses, so the limit of 1200 KiB falls inside the image data.
        QTest::newRow("PNG, part-way") << "noise.png" << 1024 << 1200 * 1024;
        QTest::newRow("TIFF, rows") << "rows.tif" << 256 << 64 * 1024;
        QTest::newRow("JPEG, part-way") << "cut.jpg" << 256 << 1000;
        QTest::newRow("WebP, part-way") << "cut.webp" << 256 << 30;
    }

    void failedWriteNamesReasonAndKeepsOldFile()
    {
        QFETCH(QString, name);
        QFETCH(int, side);
        QFETCH(int, limit);
        // A folder of its own, because the last check expects the complete file listing to be this
        // one name.
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const QByteArray old("old contents");
        Fixture::WriteFile(path, old);
        // Noise, so that every writer writes a file of about the picture's size.
        TBitmap32 picture(side, side);
        // A fixed start value gives the same noise on every run. The shift binds tighter than the
        // or, so the upper 24 bits of h become the colour and alpha stays 0xFF; the upper bits are
        // used because the low bits of such a generator repeat after short periods.
        std::uint32_t h = 0x12345678u;
        for (std::size_t i = 0; i < picture.PixelCount(); ++i) {
            h = h * 1664525u + 1013904223u;
            picture.Bits()[i] = 0xFF000000u | h >> 8;
        }
        QString message;
        {
            // The limit is set only after the old file is written, and the block keeps it around
            // the save alone. The message is carried out of the block for the checks; if nothing
            // is thrown it stays empty and the first check below fails.
            const FileSizeLimit limited{rlim_t(limit)};
            QVERIFY(limited.active());
            try {
                picture.SaveToFile(path);
            } catch (const PictureError& e) {
                message = e.message();
            }
        }
        QVERIFY2(message.contains(QStringLiteral("Die Datei ist zu groß")), qPrintable(message));
        QCOMPARE(Fixture::ReadFile(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    }
#endif

    // A result found in place when the written file is to be put there exclusively (a
    // second run into the same folder): the other file stays and nothing is left beside
    // it; without exclusiveness the written file replaces it.
    void exclusiveCommitKeepsAFileFoundThere()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.png"));
        // Both colours are opaque, so laying the picture on white when it is loaded leaves them
        // unchanged and the comparison further down can be exact.
        const TBitmap32 picture = FromPixels(2, 1, {0xFF102030u, 0xFF405060u});
        Fixture::WriteFile(path, "the other run's page");
        // Writing and putting in place are separate steps: the picture is written first, and only
        // Commit touches the target name. With true it returns false when the name is taken; the
        // same call with false replaces the file.
        QVERIFY(!WritePendingPicture(picture, path)->Commit(true));
        QCOMPARE(Fixture::ReadFile(path), QByteArray("the other run's page"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.png"});

        QVERIFY(WritePendingPicture(picture, path)->Commit(false));
        TBitmap32 read;
        LoadPicture(read, path);
        QVERIFY(read.SamePixels(picture));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.png"});
    }

    void pngKeepsTransparentColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("lower case") << "p.png";
        QTest::newRow("capitals") << "P.PNG";
    }

    // The file holds every pixel as it was, alpha-0 colours included; our own
    // reading then lays it on white paper.
    void pngKeepsTransparentColours()
    {
        QFETCH(QString, name);
        const TBitmap32 b = FromPixels(3, 1, {0x00FF0000, 0x7F00FF00, 0xFF0000FF});
        b.SaveToFile(Path(name));
        QVERIFY(Fixture::ReadFile(Path(name)).startsWith("\x89PNG"));
        // Qt decodes the file here, independently of the program's own loader. The target format
        // is the one without premultiplied alpha; premultiplying would turn the colour of the
        // alpha-0 pixel into 0.
        const QImage decoded = QImage(Path(name), "png").convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(decoded.pixel(0, 0), 0x00FF0000u);
        QCOMPARE(decoded.pixel(1, 0), 0x7F00FF00u);
        QCOMPARE(decoded.pixel(2, 0), 0xFF0000FFu);
        TBitmap32 loaded;
        loaded.LoadFromFile(Path(name));
        // On white, alpha 0 gives plain white whatever the colour was. For 0x7F00FF00, alpha is
        // 127 of 255, so red and blue become 255 - 127 = 128 (0x80) and green stays 255, hence
        // 0xFF80FF80.
        QVERIFY(loaded.SamePixels(FromPixels(3, 1, {0xFFFFFFFF, 0xFF80FF80, 0xFF0000FF})));
    }

    // An extension nothing here can write is refused in German, naming it,
    // and nothing is written.
    void unwritableExtensionIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("icon") << "x.ico"
                              << "ico";
        QTest::newRow("icon, capitals") << "y.ICO"
                                        << "ico";
        QTest::newRow("metafile") << "m.wmf"
                                  << "wmf";
        QTest::newRow("enhanced metafile") << "e.emf"
                                           << "emf";
        QTest::newRow("GIF") << "g.gif"
                             << "gif";
        QTest::newRow("anything else") << "t.txt"
                                       << "txt";
    }
    void unwritableExtensionIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        const TBitmap32 b = FromPixels(1, 1, {0xFF000000});
        try {
            b.SaveToFile(Path(name));
            QFAIL("an unwritable extension must fail");
        } catch (const PictureError& e) {
            // The whole text is compared, so the list of formats in the message has to change here
            // when a writer is added or dropped. The extension is expected in lower case, even for
            // y.ICO.
            QCOMPARE(e.message(), QStringLiteral("Bilder mit der Endung „.%1“ kann Farbkorn Studio "
                                                 "nicht schreiben. Möglich sind .bmp, .png, .jpg, "
                                                 ".jpeg, .tif, .tiff und .webp.")
                                      .arg(extension));
        }
        QVERIFY(!QFile::exists(Path(name)));
    }

    // What SavePicture takes, asked before writing (the batch program picks
    // its output names by it).
    void writableNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("writable");
        QTest::newRow("bmp") << "a.bmp" << true;
        // The dot belongs to the folder, not to the file name, so this counts as having no
        // extension and is writable as BMP.
        QTest::newRow("no extension") << "folder.d/plain" << true;
        QTest::newRow("png, capitals") << "A.PNG" << true;
        QTest::newRow("jpeg") << "a.jpeg" << true;
        QTest::newRow("tiff") << "a.tif" << true;
        QTest::newRow("webp") << "a.webp" << true;
        QTest::newRow("gif") << "a.gif" << false;
        QTest::newRow("icon") << "a.ico" << false;
        QTest::newRow("run-length BMP") << "a.rle" << false;
    }
    void writableNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, writable);
        QCOMPARE(PictureWritable(name), writable);
    }

    // Each name gets the format it asks for: its signature, and the pixels
    // back (JPEG within its loss).
    void formatFollowsTheExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<bool>("exact");
        QTest::newRow("bmp") << "f.bmp" << QByteArray("BM") << true;
        QTest::newRow("no extension") << "plain" << QByteArray("BM") << true;
        QTest::newRow("png") << "f.png" << QByteArray("\x89PNG") << true;
        QTest::newRow("jpg") << "f.jpg" << QByteArray("\xFF\xD8") << false;
        QTest::newRow("jpeg") << "f.JPEG" << QByteArray("\xFF\xD8") << false;
        // "II*" marks a little-endian TIFF; a big-endian one begins with "MM" and would fail here,
        // though it is valid.
        QTest::newRow("tif") << "f.tif" << QByteArray("II*") << true;
        QTest::newRow("tiff") << "f.tiff" << QByteArray("II*") << true;
        QTest::newRow("webp, lossless") << "f.webp" << QByteArray("RIFF") << true;
    }
    void formatFollowsTheExtension()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, signature);
        QFETCH(bool, exact);
        TBitmap32 b(16, 16);
        // Two flat halves meeting at x = 8, the border of a JPEG block. The pixel at (2, 2) lies
        // well inside the left half, so a lossy file can be held to within 3 per channel there.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                b.SetPixelS(x, y, x < 8 ? 0xFF3060A0 : 0xFFE0C020);
        b.SaveToFile(Path(name));
        QVERIFY(Fixture::ReadFile(Path(name)).startsWith(signature));
        TBitmap32 loaded;
        loaded.LoadFromFile(Path(name));
        QCOMPARE(loaded.Width(), 16);
        if (exact) {
            QVERIFY(loaded.SamePixels(b));
        } else {
            const TColor32 p = loaded.PixelS(2, 2);
            QVERIFY2(qAbs(RedOf(p) - 0x30) <= 3 && qAbs(GreenOf(p) - 0x60) <= 3 &&
                         qAbs(BlueOf(p) - 0xA0) <= 3,
                     qPrintable(QString::number(p, 16)));
        }
    }

    void missingFolderNamesFileAndReason()
    {
        const QString path = Path("missing/x.bmp");
        try {
            FromPixels(1, 1, {0}).SaveToFile(path);
            QFAIL("saving into a missing folder must fail");
        } catch (const PictureError& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
            QVERIFY2(
                e.message().contains(QStringLiteral("Die Datei oder der Ordner existiert nicht")),
                qPrintable(e.message()));
        }
    }

    // The file name uses the whole name length the file system allows, so
    // the temporary sibling that is renamed over it cannot be created; this
    // fails even for root, unlike permission bits.
    void failedSaveKeepsOldFile_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("bmp") << ".bmp";
        QTest::newRow("png") << ".png";
    }

    void failedSaveKeepsOldFile()
    {
        QFETCH(QString, extension);
        // For .bmp this is 251 letters and 4 characters of extension, 255 in all. The old file
        // itself can still be created under that name, while anything longer is refused.
        const QString path = Path(QString(255 - extension.size(), 'n') + extension);
        const QByteArray old("old contents");
        Fixture::WriteFile(path, old);
        QVERIFY_THROWS_EXCEPTION(PictureError, FromPixels(2, 2, {1, 2, 3, 4}).SaveToFile(path));
        QCOMPARE(Fixture::ReadFile(path), old);
    }
};

// No GUI application is started, so the tests run without a display; QImage does not need one. The
// moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file gets its
// generated code that way.
QTEST_GUILESS_MAIN(TestPictureWriter)
#include "test_picture_writer.moc"
