/*
 * Checks the text of a colour table, its Windows-1252 bytes and how it is written to disk. The
 * layout tests build the expected file from a heading block plus one line per colour and compare
 * whole byte arrays, so line ends, tabs and character codes all count. Headings are compared both
 * as characters and as encoded bytes, because the width of the underline follows the characters.
 * The writing tests each work in a temporary folder of their own and look at the returned flag,
 * the error text and what is left on disk.
 */
#include "../core/FileSizeLimit.h"
#include "analyzer/ColorTable.h"
#include "analyzer/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The dashed rule has a fixed width of 64, while the "=" line above it grows with the heading.
const QByteArray kTitles = "Dezimale Farbwerte\t\tBedeutung\r\n" + QByteArray(64, '-') + "\r\n";

// The heading is copied byte for byte, so callers pass it already encoded. They also state the
// underline's width themselves, which keeps the expected count independent of the bytes given
// here.
QByteArray Heading(const QByteArray& heading, int equalsCount)
{
    return heading + "\r\n" + QByteArray(equalsCount, '=') + "\r\n\r\n" + kTitles;
}

} // namespace

class TestColorTable : public QObject
{
    Q_OBJECT

private slots:
    void worksExampleBytes()
    {
        const std::vector<ColorEntry> entries{{QStringLiteral("Hintergrund"), clWhite},
                                              UnnamedColorEntry(clBlack)};
        // The width 27 is 16 for "FARBTABELLE FÜR " with its closing space plus 11 for
        // MATRIX1.BMP; the folder part of the path does not count.
        const QByteArray expected = Heading("FARBTABELLE F\xDCR MATRIX1.BMP", 27) +
                                    "R=255 G=255 B=255\t\tHintergrund\r\n"
                                    "R=000 G=000 B=000\t\t\r\n";
        QCOMPARE(ColorTableBytes(QStringLiteral("/Bilder/Matrix1.bmp"), entries), expected);
    }

    void emptyListWritesHeadOnly()
    {
        // With no colours the file still has its column titles and dashed rule: 16 + 5 for B.PNG
        // gives 21.
        QCOMPARE(ColorTableBytes(QStringLiteral("/a/b.png"), {}),
                 Heading("FARBTABELLE F\xDCR B.PNG", 21));
    }

    void entryLines_data()
    {
        QTest::addColumn<ColorEntry>("entry");
        QTest::addColumn<QByteArray>("line");
        // A name equal to the entry's own colour text leaves nothing after the two tabs. The next
        // row gives black the text of white, which differs from its own and is therefore kept.
        QTest::newRow("own colour text counts as unnamed")
            << ColorEntry{QStringLiteral("R=000 G=000 B=000"), clBlack}
            << QByteArray("R=000 G=000 B=000\t\t\r\n");
        QTest::newRow("another colour's text is a name")
            << ColorEntry{QStringLiteral("R=255 G=255 B=255"), clBlack}
            << QByteArray("R=000 G=000 B=000\t\tR=255 G=255 B=255\r\n");
        QTest::newRow("umlaut") << ColorEntry{QStringLiteral("Gelbgrün"), clYellow}
                                << QByteArray("R=255 G=255 B=000\t\tGelbgr\xFCn\r\n");
        QTest::newRow("euro is in the code page") << ColorEntry{QStringLiteral("5 €"), clRed}
                                                  << QByteArray("R=255 G=000 B=000\t\t5 \x80\r\n");
        // The code page has no ő, so the plain o stands in. Where no similar letter exists, as in
        // the next row, each character turns into one "?".
        QTest::newRow("similar character") << ColorEntry{QStringLiteral("Erdős"), clLime}
                                           << QByteArray("R=000 G=255 B=000\t\tErdos\r\n");
        QTest::newRow("chinese becomes ?") << ColorEntry{QStringLiteral("红色"), clRed}
                                           << QByteArray("R=255 G=000 B=000\t\t??\r\n");
    }
    void entryLines()
    {
        QFETCH(ColorEntry, entry);
        QFETCH(QByteArray, line);
        const std::vector<ColorEntry> entries{entry};
        QCOMPARE(ColorTableBytes(QStringLiteral("x"), entries),
                 Heading("FARBTABELLE F\xDCR X", 17) + line);
    }

    void headings_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("umlaut stays lower case")
            << QStringLiteral("/home/u/grün.bmp") << QStringLiteral("FARBTABELLE FÜR GRüN.BMP")
            << QByteArray("FARBTABELLE F\xDCR GR\xFCN.BMP");
        // The expected bytes are split after \xDF because E is a hex digit and would otherwise be
        // read as part of the escape.
        QTest::newRow("sharp s stays")
            << QStringLiteral("Straße 1.PNG") << QStringLiteral("FARBTABELLE FÜR STRAßE 1.PNG")
            << QByteArray("FARBTABELLE F\xDCR STRA\xDF"
                          "E 1.PNG");
        QTest::newRow("chinese file name")
            << QStringLiteral("/p/图.bmp") << QStringLiteral("FARBTABELLE FÜR 图.BMP")
            << QByteArray("FARBTABELLE F\xDCR ?.BMP");
    }
    void headings()
    {
        QFETCH(QString, path);
        QFETCH(QString, heading);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ColorTableHeading(path), heading);
        // One "=" per character of the heading as typed, before encoding.
        QCOMPARE(ColorTableBytes(path, {}), Heading(bytes, int(heading.size())));
    }

    void characterOutsideBasicPlaneIsOneCharacter()
    {
        const QString heading = ColorTableHeading(QStringLiteral("a\U0001F600.bmp"));
        const QString text = ColorTableText(heading, {});
        // The emoji takes two UTF-16 units, so the heading's size() is 23, yet the underline must
        // be 22: 16 for the fixed part, then A, the emoji and .BMP. The line breaks on both sides
        // keep a longer run from matching.
        QVERIFY(text.contains(QStringLiteral("\r\n") + QString(22, u'=') + QStringLiteral("\r\n")));
        QVERIFY(EncodeWindows1252(heading).endsWith("A?.BMP"));
    }

    void writeReplacesFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tabelle.txt"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // These 33 bytes are longer than the 7 written below, so a write that did not shorten the
        // file would leave a visible tail.
        old.write("a longer old content that must go");
        old.close();
        // A preset text shows that a successful write leaves the error string alone.
        QString error = QStringLiteral("untouched");
        QVERIFY(WriteColorTable(path, "R=000\r\n", &error));
        QCOMPARE(error, QStringLiteral("untouched"));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("R=000\r\n"));
    }

#ifdef Q_OS_UNIX
    // A table small enough to sit in the write buffer whole fails only at its
    // last flush, as on a full disk: the old file stays and the reason is
    // named in German.
    void failedLastFlushKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tabelle.txt"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QString error;
        bool written = true;
        {
            // The 200 bytes written exceed the limit of 10. The inner scope destroys the limit
            // object before the checks, so only the outcome is carried out of it.
            FileSizeLimit limited(10);
            QVERIFY(limited.active());
            written = WriteColorTable(path, QByteArray(200, 'x'), &error);
        }
        QVERIFY(!written);
        QCOMPARE(error, QStringLiteral("Die Datei ist zu groß"));
        // Opening by name again reads whatever file now stands at the path, so a replaced or
        // emptied one would be noticed.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        // Hidden files are listed too, so a leftover temporary file with a dotted name also fails
        // the test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("tabelle.txt")});
    }
#endif

    void failedWriteReportsError_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << QStringLiteral("fehlt/tabelle.txt");
        QTest::newRow("target is a folder") << QStringLiteral("ordner");
    }
    void failedWriteReportsError()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner")));
        QString error;
        QVERIFY(!WriteColorTable(dir.filePath(name), "x", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("ordner"))).isDir());
        // Nothing left behind beside the folder, no half-written temporary file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("ordner")});
        // Nothing may have been written inside the folder that was given as the target either.
        QVERIFY(QDir(dir.filePath(QStringLiteral("ordner"))).isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestColorTable)
#include "test_color_table.moc"
