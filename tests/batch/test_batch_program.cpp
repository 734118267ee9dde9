// farbkorn-batch as a user runs it: what it writes where, what it refuses, what it
// says on standard error, and its exit status.
#include "BatchProcess.h"
#include "analyzer/ColorCensus.h"
#include "analyzer/ColorTable.h"
#include "core/PictureFile.h"
#include "tests/app/TestPictures.h"
#include "tests/core/PictureFixtures.h"
#include "tools/BlackWhite.h"
#include "tools/ColorChanger.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Black lines run down the columns 4, 13, 22 and so on and along the rows 3, 10, 17 and so on. The
// colour changes at multiples of 9 and 7, so between two lines and not on them: (10, 8) gives red
// 40, green 200, blue 30. Green stays at 200, so no area is ever black or white by itself.
QRgb Page(int x, int y)
{
    if (x % 9 == 4 || y % 7 == 3)
        return 0xFF000000;
    return qRgb(40 * (x / 9) % 256, 200, 30 * (y / 7) % 256);
}

// The page as the batch must leave it after --sw 128, written by the program's writer.
QByteArray ThresholdedBytes(const QString& input, const QString& scratch)
{
    // The expected bytes come from the same loading, threshold and saving functions that the tools
    // offer, so a comparison with them checks what the program does around those functions and not
    // the threshold formula. The scratch file stays on disk, which is why callers keep it out of
    // any folder they list afterwards.
    TBitmap32 picture;
    LoadPicture(picture, input);
    MakeBlackWhite(picture, 128);
    SavePicture(picture, scratch);
    return ReadAll(scratch);
}

// farbkorn-batch run in folder with arguments given as printf %b would print them, so
// that a name can hold bytes that are no UTF-8 (QProcess would pass UTF-8 only).
BatchRun RunInFolderWithBytes(const QString& folder, const QStringList& escapedArguments)
{
    // Each round of the loop takes the first argument off and appends its decoded form, so after n
    // rounds all are decoded and back in their order: a b becomes b A, then A B. The count is
    // taken before the loop because $# stays the same within it. exec puts the program in the
    // shell's place, so the exit status read below is the program's own.
    const QString script = QStringLiteral(
        "cd \"$1\" && shift && bin=$1 && shift && n=$# && i=0 && "
        "while [ $i -lt $n ]; do a=$1; shift; set -- \"$@\" \"$(printf '%b' \"$a\")\"; "
        "i=$((i+1)); done; exec \"$bin\" \"$@\"");
    QProcess program;
    // The word after the script becomes $0, which makes the folder $1 and the program $2; without
    // it everything would move by one place.
    program.start(QStringLiteral("/bin/sh"),
                  QStringList{QStringLiteral("-c"), script, QStringLiteral("sh"), folder,
                              QStringLiteral(FARBKORN_BATCH_BIN)} +
                      escapedArguments);
    // A run that lasts over a minute or crashes yields a default BatchRun. The second wait lets
    // the killed process end before the QProcess is destroyed.
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    // Decoding turns bytes that are no UTF-8 into U+FFFD, so a row whose file has such a name
    // cannot look for the exact name in these texts.
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

// The names are sorted, so they can be compared with a literal list. A folder that does not exist
// gives an empty list, the same as an empty one; hidden files and subfolders are not listed.
QStringList Files(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

} // namespace

// The tests share one temporary directory, which goes away with the object, so each takes names of
// its own: a result left by another test would turn up in its listing or be refused as already
// there. Only expected.png is used by several, and it is written anew before each reading.
class TestBatchProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // A fresh folder of its own for each test.
    QString Folder(const QString& name) const
    {
        // mkpath also succeeds for a folder that exists, so every row of a data-driven test may
        // ask for the same name; what the folder holds is kept.
        QDir(m_dir.path()).mkpath(name);
        return Path(name);
    }

    // At 40 by 30 pixels the page has four black columns and four black rows, and no colour value
    // reaches the wrap at 256: the largest are red 160 and blue 120.
    QString PageFile(const QString& path) const { return WritePicture(path, 40, 30, Page); }

private slots:
    // The complaint column holds only the beginning of the message, since the usage text follows
    // it.
    void wrongUseExitsWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("nothing") << QStringList{} << "Keine Bilddatei angegeben.";
        QTest::newRow("unknown option")
            << QStringList{"--blur", "-o", "out", "a.png"} << "Unbekannte Option 'blur'.";
        // Only the first colour is wrong, with four hex digits where the other rows have six; the
        // plain 0 after it is a colour the program accepts elsewhere.
        QTest::newRow("bad colour")
            << QStringList{"--replace", "#FF00,0", "-o", "out", "a.png"} << "--replace #FF00,0";
        // The step itself is valid; what is missing is either -o or --in-place.
        QTest::newRow("no place for results") << QStringList{"--sw", "9", "a.png"} << "Wohin?";
    }
    void wrongUseExitsWithTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, complaint);
        const QString folder = Folder(QStringLiteral("usage"));
        // The relative names out and a.png then lie in this empty folder, where anything written
        // would show. a.png does not exist there, and a missing picture alone would end in status
        // 1, so status 2 also shows that the wrong use is what gets reported.
        QDir::setCurrent(folder);
        const BatchRun run = RunBatchProgram(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith(QStringLiteral("farbkorn-batch: ") + complaint),
                 qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral("Aufruf: farbkorn-batch [SCHRITTE]")));
        QCOMPARE(run.out, QString());
        QCOMPARE(Files(folder), QStringList());
        QVERIFY(!QDir(folder + QStringLiteral("/out")).exists());
    }

    // Inputs that are no plain picture by a plain name: a FIFO or a device is refused
    // (reading it would wait forever) and the other pages are written; a name with a byte
    // that is no UTF-8 reaches that very file, not the one whose name holds U+FFFD; an
    // output folder that links to the input folder is refused like the folder itself.
    void specialInputs_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("changed");     // the one input the run replaces, escaped
        QTest::addColumn<QStringList>("written"); // in out/
        const QString notAFile = QStringLiteral("ist keine gewöhnliche Datei");
        // The refused input comes first and good.png after it, so good.bmp can only appear if the
        // run goes on past the refusal.
        QTest::newRow("FIFO") << QStringList{"--format", "bmp", "-o", "out", "fifo.png", "good.png"}
                              << 1 << "„fifo.png“ " + notAFile << QString()
                              << QStringList{"good.bmp"};
        QTest::newRow("device") << QStringList{"--format", "bmp",       "-o",
                                               "out",      "/dev/zero", "good.png"}
                                << 1 << "„/dev/zero“ " + notAFile << QString()
                                << QStringList{"good.bmp"};
        // After C++ has read the literal, the argument is bad\0377.png, and printf %b turns the
        // octal escape into the single byte 0xFF.
        QTest::newRow("name that is no UTF-8")
            << QStringList{"--sw", "128", "--in-place", "bad\\0377.png"} << 0 << QString()
            << "bad\\0377.png" << QStringList{};
        // The result outlink/a.png would be in/a.png itself. --overwrite is given so that the
        // refusal cannot come from the rule about existing results.
        QTest::newRow("folder linked to the input folder")
            << QStringList{"--sw", "128", "--overwrite", "-o", "outlink", "in/a.png"} << 1
            << "es würde die Eingabedatei „in/a.png“ ersetzen" << QString() << QStringList{};
    }

    void specialInputs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, said);
        QFETCH(QString, changed);
        QFETCH(QStringList, written);
        // Each row gets a directory of its own, because the FIFO, the link and the inputs are
        // created anew and mkfifo and symlink fail on a name that exists.
        QTemporaryDir dir;
        // Paths are joined as bytes from here on, because a QString cannot carry the lone byte
        // 0xFF to the file system.
        const QByteArray root = QFile::encodeName(dir.path()) + '/';
        QDir(dir.path()).mkdir(QStringLiteral("in"));
        const QByteArray page = ReadAll(PageFile(dir.filePath(QStringLiteral("good.png"))));
        // This picture differs from the page in size and colour, so a mix-up of the two changes
        // the bytes compared below.
        const QByteArray other = ReadAll(WritePicture(dir.filePath(QStringLiteral("in/a.png")), 20,
                                                      10, [](int, int) { return 0xFF777777u; }));
        // The byte 0xFF is never valid in UTF-8, and EF BF BD is the UTF-8 form of U+FFFD, which a
        // decoder puts in its place. A program that passed the name through a lossy decoding would
        // therefore open the third file in place of the second.
        const QList<QByteArray> inputs{"good.png", "bad\xff.png", "bad\xef\xbf\xbd.png",
                                       "in/a.png"};
        // The two look-alike names get different contents, the page and the grey picture, so it
        // shows which of them was read and which replaced.
        for (const QByteArray& name : {inputs[1], inputs[2]})
            QVERIFY(Fixture::WriteFileBytes(root + name, name == inputs[1] ? page : other));
        // Opening a FIFO for reading blocks until someone writes to it, and nobody does here.
        QCOMPARE(::mkfifo(root + "fifo.png", 0600), 0);
        // The relative target is resolved from the folder that holds the link, so it works
        // whatever the current directory is.
        QCOMPARE(::symlink("in", root + "outlink"), 0);
        // The FIFO is not among these inputs: reading it here would block the test itself.
        std::map<QByteArray, QByteArray> before;
        for (const QByteArray& name : inputs)
            before[name] = Fixture::ReadFileBytes(root + name);

        const BatchRun run = RunInFolderWithBytes(dir.path(), arguments);
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        // The changed column is only tested for being empty; any other value means bad\xff.png. A
        // row that replaces a different input needs its own mapping here.
        const QByteArray changedName = changed.isEmpty() ? QByteArray() : "bad\xff.png";
        for (const QByteArray& name : inputs) {
            const QByteArray now = Fixture::ReadFileBytes(root + name);
            // bad\xff.png began with the same bytes as good.png, so the expected result is worked
            // out from good.png, whose name a QString can hold.
            if (name == changedName)
                QCOMPARE(now, ThresholdedBytes(dir.filePath(QStringLiteral("good.png")),
                                               dir.filePath(QStringLiteral("expected.png"))));
            else
                QVERIFY2(now == before[name], name.constData());
        }
        // Where no result is expected, out/ need not exist: the listing is empty either way.
        QCOMPARE(Files(dir.filePath(QStringLiteral("out"))), written);
        // QTemporaryDir cannot remove names that are no UTF-8 either.
        for (const QByteArray& name : {inputs[1], inputs[2]})
            QCOMPARE(::unlink(root + name), 0);
    }

    void helpIsGerman()
    {
        // Help that was asked for goes to standard output with status 0, while wrong use puts the
        // usage text on standard error with status 2.
        const BatchRun run = RunBatchProgram({QStringLiteral("--help")});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains(QStringLiteral("Rückgabewert: 0 alle geschrieben, 1 einige "
                                                "fehlgeschlagen, 2 falscher Aufruf.")));
        QCOMPARE(run.err, QString());
    }

    // Each failing file is named with its reason; the good ones are written all the same.
    void failuresAreNamedAndOthersGoOn()
    {
        const QString in = Folder(QStringLiteral("mixed"));
        const QString good = PageFile(in + QStringLiteral("/good.png"));
        {
            // Sixty bytes take in the PNG signature of 8 bytes and the header chunk of 25, so the
            // file is still recognised as a PNG and breaks off after its size is known. The block
            // closes the file, and so flushes it, before the program reads it.
            QFile cut(in + QStringLiteral("/cut.png"));
            QVERIFY(cut.open(QIODevice::WriteOnly));
            cut.write(ReadAll(good).left(60));
        }
        {
            QFile text(in + QStringLiteral("/notes.xyz"));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("no picture here");
        }
        // 100000 by 100000 is ten thousand million pixels, 40 GB at four bytes each, so the size
        // in the header must be enough for the refusal.
        Fixture::WriteFile(in + QStringLiteral("/huge.png"), Fixture::PngWithSize(100000, 100000));
        const QString out = Path(QStringLiteral("mixed-out"));
        // The good page stands in the middle, with failing files before and after it.
        const BatchRun run =
            RunBatchProgram({"--sw", "128", "-o", out, in + QStringLiteral("/missing.png"),
                             in + QStringLiteral("/cut.png"), good,
                             in + QStringLiteral("/notes.xyz"), in + QStringLiteral("/huge.png")});
        QCOMPARE(run.status, 1);
        // Four failures and the closing summary make five lines; the empty piece after the last
        // line break is dropped.
        const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        // The name and the reason must be on the same line. No order is assumed among the
        // failures; only the summary has a fixed place, the last.
        const auto named = [&](const QString& file, const QString& reason) {
            return std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
                return line.contains(QStringLiteral("„%1/%2“").arg(in, file)) &&
                       line.contains(reason);
            });
        };
        QVERIFY2(named("missing.png", "kann nicht geöffnet werden"), qPrintable(run.err));
        QVERIFY2(named("cut.png", "ist beschädigt oder unvollständig"), qPrintable(run.err));
        QVERIFY2(named("notes.xyz", "ist unbekannt oder wird nicht unterstützt"),
                 qPrintable(run.err));
        QVERIFY2(named("huge.png", "zu groß"), qPrintable(run.err));
        QCOMPARE(lines.last(),
                 QStringLiteral("farbkorn-batch: 4 von 5 Bildern nicht geschrieben."));
        QCOMPARE(Files(out), QStringList{"good.png"});
        QVERIFY(ReadAll(out + QStringLiteral("/good.png")) ==
                ThresholdedBytes(good, Path(QStringLiteral("expected.png"))));
    }

    void existingResultNeedsOverwrite()
    {
        const QString in = PageFile(Path(QStringLiteral("keep.png")));
        const QString out = Folder(QStringLiteral("keep-out"));
        const QString result = out + QStringLiteral("/keep.png");
        {
            // The old content is no picture, so its three bytes can only survive if the refused
            // run leaves the file alone.
            QFile old(result);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        const BatchRun refused = RunBatchProgram({"--sw", "128", "-o", out, in});
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(
                     QStringLiteral("„%1“ gibt es schon; --overwrite ersetzt sie.").arg(result)),
                 qPrintable(refused.err));
        QCOMPARE(ReadAll(result), QByteArray("old"));

        // The same command with only --overwrite added, so the difference in outcome is due to
        // that option.
        const BatchRun replaced = RunBatchProgram({"--sw", "128", "--overwrite", "-o", out, in});
        QCOMPARE(replaced.status, 0);
        QVERIFY(ReadAll(result) == ThresholdedBytes(in, Path(QStringLiteral("expected.png"))));
        QCOMPARE(Files(out), QStringList{"keep.png"}); // nothing left beside it
    }

    // Without --in-place an input is never touched; with it, it is replaced by the
    // result, through the same safe write as the window's.
    void inPlaceReplacesOnlyWhenAsked()
    {
        const QString folder = Folder(QStringLiteral("inplace"));
        const QString page = PageFile(folder + QStringLiteral("/page.png"));
        const QByteArray original = ReadAll(page);
        // This first run has two uses: it shows that the input stays as it was, and its result is
        // what the in-place run is compared with.
        const BatchRun toFolder =
            RunBatchProgram({"--sw", "128", "-o", Path(QStringLiteral("inplace-out")), page});
        QCOMPARE(toFolder.status, 0);
        QCOMPARE(ReadAll(page), original);

        const BatchRun inPlace = RunBatchProgram({"--sw", "128", "--in-place", page});
        QCOMPARE(inPlace.status, 0);
        QCOMPARE(inPlace.err, QString());
        QVERIFY(ReadAll(page) == ReadAll(Path(QStringLiteral("inplace-out/page.png"))));
        // Without this check a step that changed nothing would pass the comparison above.
        QVERIFY(ReadAll(page) != original);
        QCOMPARE(Files(folder), QStringList{"page.png"});
    }

    // The table of the result, as the analyser exports it: headed by the result's name,
    // every colour in order of first occurrence, Windows-1252 and CR LF.
    void censusWritesTheColourTable()
    {
        const QString in = PageFile(Path(QStringLiteral("seite.png")));
        const QString out = Path(QStringLiteral("census-out"));
        // The page has black lines and no white, so the swap turns the lines white. A table made
        // from the input would still list black and would not match.
        const BatchRun run =
            RunBatchProgram({"--swap", "#000000,#FFFFFF", "--census", "-o", out, in});
        QCOMPARE(run.status, 0);
        // The expected table is built from the result file as read back, with its colours in the
        // order the census met them.
        TBitmap32 result;
        LoadPicture(result, out + QStringLiteral("/seite.png"));
        ColorCensus census;
        census.AddRows(result, 0, result.Height());
        std::vector<ColorEntry> entries;
        for (const TColor color : census.Colors())
            entries.push_back(UnnamedColorEntry(color));
        const QByteArray table = ReadAll(out + QStringLiteral("/seite.txt"));
        QCOMPARE(table, ColorTableBytes(out + QStringLiteral("/seite.png"), entries));
        // 0xDC is the letter Ü in Windows-1252, a single byte where UTF-8 has two. The R after it
        // is no hex digit, so the escape ends there.
        QVERIFY(table.startsWith("FARBTABELLE F\xDCR SEITE.PNG\r\n"));
        QVERIFY(census.Count() > 2);

        // --in-place allows the picture to be replaced but not the table beside it, which the
        // first run left and which needs --overwrite.
        const BatchRun again =
            RunBatchProgram({"--census", "--in-place", out + QStringLiteral("/seite.png")});
        QCOMPARE(again.status, 1); // the table is there already
        QVERIFY(again.err.contains(QStringLiteral("seite.txt“ gibt es schon")));
    }

    void formatOfTheResults()
    {
        const QString folder = Folder(QStringLiteral("formats"));
        const QString png = PageFile(folder + QStringLiteral("/a.png"));
        // An icon comes out as a BMP when no format is asked for, while the PNG stays a PNG.
        const QString icon = WritePicture(folder + QStringLiteral("/b.ico"), 16, 16, Page);
        QVERIFY(!icon.isEmpty());
        const QString out = Path(QStringLiteral("formats-out"));
        QCOMPARE(RunBatchProgram({"-o", out, png, icon}).status, 0);
        QCOMPARE(Files(out), (QStringList{"a.png", "b.bmp"}));
        // The first two bytes show that the content is a BMP too, and not only the extension.
        QVERIFY(ReadAll(out + QStringLiteral("/b.bmp")).startsWith("BM"));

        const QString bmpOut = Path(QStringLiteral("formats-bmp"));
        QCOMPARE(RunBatchProgram({"--format", "bmp", "-o", bmpOut, png}).status, 0);
        QCOMPARE(Files(bmpOut), QStringList{"a.bmp"});
        // The files differ in bytes, so the pixels are compared after loading both.
        TBitmap32 fromPng, fromBmp;
        LoadPicture(fromPng, out + QStringLiteral("/a.png"));
        LoadPicture(fromBmp, bmpOut + QStringLiteral("/a.bmp"));
        QVERIFY(fromPng.SamePixels(fromBmp));
    }

    // A folder given as input is worked on as its picture files; a JPEG's result is a
    // PNG of the same pixels unless --format says otherwise.
    void folderInputAndJpegResults()
    {
        const QString folder = Folder(QStringLiteral("folder-in"));
        PageFile(folder + QStringLiteral("/a.png"));
        const QString jpeg = PageFile(folder + QStringLiteral("/b.jpg"));
        {
            // Within a folder a file that is no picture is passed over in silence, with status 0
            // and nothing on standard error. Named directly as an input, such a file counts as a
            // failure, as failuresAreNamedAndOthersGoOn shows.
            QFile notes(folder + QStringLiteral("/notizen.txt"));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("keine Seite");
        }
        const QString out = Path(QStringLiteral("folder-out"));
        const BatchRun run = RunBatchProgram({"--swap", "#000000,#FFFFFF", "-o", out, folder});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QString());
        QCOMPARE(Files(out), (QStringList{"a.png", "b.png"}));
        QVERIFY(ReadAll(out + QStringLiteral("/b.png")).startsWith("\x89PNG"));
        // JPEG is lossy, so the expectation starts from the decoded file and not from Page, whose
        // exact colours the file may no longer hold.
        TBitmap32 expected, written;
        LoadPicture(expected, jpeg);
        SwapColors(expected, 0xFF000000, 0xFFFFFFFF);
        LoadPicture(written, out + QStringLiteral("/b.png"));
        QVERIFY(written.SamePixels(expected));

        const QString bmp = Path(QStringLiteral("folder-bmp"));
        QCOMPARE(RunBatchProgram({"--format", "bmp", "-o", bmp, jpeg}).status, 0);
        QCOMPARE(Files(bmp), QStringList{"b.bmp"});
    }

    void unreadableSecondPictureWritesNothing()
    {
        // The page itself is fine, so the failure comes from the second picture alone. It ends the
        // run with status 1 and before the output folder is made.
        const QString in = PageFile(Path(QStringLiteral("m.png")));
        const QString out = Path(QStringLiteral("multiply-out"));
        const QString second = Path(QStringLiteral("nowhere.png"));
        const BatchRun run = RunBatchProgram({"--multiply", second, "-o", out, in});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("„%1“ kann nicht geöffnet werden").arg(second)),
                 qPrintable(run.err));
        QVERIFY(!QDir(out).exists());
    }

    // Many pages on several workers give what one worker gives, and with no terminal
    // to draw on, nothing is printed.
    void pagesInParallel()
    {
        const QString in = Folder(QStringLiteral("stack"));
        QStringList pages;
        // Every page has its own width, 30 to 41, and its pattern is shifted by i, so two results
        // written under each other's names would be noticed. The padded numbers run from p00 to
        // p11.
        for (int i = 0; i < 12; ++i)
            pages << WritePicture(in + QStringLiteral("/p%1.png").arg(i, 2, 10, QLatin1Char('0')),
                                  30 + i, 20, [i](int x, int y) { return Page(x + i, y); });
        const QStringList steps = {"--antiline", "auto-a", "--line", "0", "--sw", "90"};
        const BatchRun parallel =
            RunBatchProgram(steps + QStringList{"-j", "3", "-o", Path("stack-3")} + pages);
        const BatchRun single =
            RunBatchProgram(steps + QStringList{"-j", "1", "-o", Path("stack-1")} + pages);
        QCOMPARE(parallel.status, 0);
        // The program writes to pipes here and not to a terminal, so a progress line on either
        // stream would be caught.
        QCOMPARE(parallel.err, QString());
        QCOMPARE(parallel.out, QString());
        QCOMPARE(single.status, 0);
        QCOMPARE(Files(Path("stack-3")).size(), 12);
        for (const QString& name : Files(Path("stack-1")))
            QVERIFY(ReadAll(Path("stack-3/") + name) == ReadAll(Path("stack-1/") + name));
    }

    // On a terminal the progress line counts the pages.
    void progressLineOnATerminal()
    {
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty())
            QSKIP("no script(1) here to give the program a terminal");
        const QString in = PageFile(Path(QStringLiteral("t.png")));
        QProcess program;
        // script runs the command on a pseudo-terminal: q drops its own messages, e passes on the
        // command's exit status, and c must come last as it takes the command. The command is one
        // string split by a shell, so the paths in it must hold no blanks. The typescript goes to
        // /dev/null.
        program.start(script, {"-qec",
                               QStringLiteral("%1 --sw 128 -o %2 %3")
                                   .arg(QStringLiteral(FARBKORN_BATCH_BIN),
                                        Path(QStringLiteral("terminal-out")), in),
                               "/dev/null"});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        // The pseudo-terminal joins both output streams, so the progress line is found here
        // whichever of them it was written to.
        const QString shown = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(shown.contains(QStringLiteral("1 von 1 Bildern")), qPrintable(shown));
    }
};

// A core application is enough for these tests, so they run without a display.
QTEST_GUILESS_MAIN(TestBatchProgram)
#include "test_batch_program.moc"
