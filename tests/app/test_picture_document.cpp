// The picture document without any window: what opening, writing passes and
// saving do to its state and which signals they send.
#include "../core/AddressSpace.h"
#include "app/PictureDocument.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <vector>
#endif

namespace {

// A w x h picture file, every pixel colour.
QString WriteFlat(const QString& path, int w, int h, TColor32 colour)
{
    TBitmap32 picture(w, h);
    picture.Fill(colour);
    picture.SaveToFile(path);
    return path;
}

} // namespace

// The tests share one temporary folder and nothing else. Documents are created afresh inside each
// test, and the tests give their picture files different names so that none reads what another
// wrote.
class TestPictureDocument : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString& name) { return m_dir.filePath(name); }

private slots:
    void startsEmpty()
    {
        PictureDocument document;
        QVERIFY(!document.Loaded());
        QVERIFY(!document.Modified());
        QVERIFY(!document.CensusStale());
        QVERIFY(document.Bitmap().Empty());
    }

    void openReplacesThePicture()
    {
        PictureDocument document;
        QSignalSpy replaced(&document, &PictureDocument::replaced);
        const QString path = WriteFlat(Path("flat.bmp"), 5, 3, 0xFF102030);
        document.Open(path);
        QCOMPARE(replaced.count(), 1);
        QVERIFY(document.Loaded());
        QCOMPARE(document.Path(), path);
        QVERIFY(document.CensusStale());
        QVERIFY(!document.Modified());
        QCOMPARE(document.Bitmap().Width(), 5);
        // Column 4 of row 2 is the last pixel of the 5 x 3 picture, so a picture read short or
        // shifted would show here.
        QCOMPARE(document.Bitmap().PixelS(4, 2), 0xFF102030u);
        // The frame is two pixels wider on every side, and cleared.
        QCOMPARE(document.Frame().Width(), 9);
        // Two extra pixels above and two below: 3 + 2 * 2 = 7 rows, as 5 + 2 * 2 = 9 columns. The
        // pixel at (8, 6) is thus the frame's far corner.
        QCOMPARE(document.Frame().Height(), 7);
        QCOMPARE(document.Frame().PixelS(8, 6), 0xFF000000u);
    }

    // The picture read before stays as it was, and so does the path that
    // names it.
    void failedOpenKeepsThePicture()
    {
        PictureDocument document;
        document.Open(WriteFlat(Path("kept.bmp"), 2, 2, 0xFFABCDEF));
        // The first opening left the census stale. Clearing that here lets the check at the end
        // show that the failed opening did not set it again.
        document.SetCensusCurrent();
        // Attached after the good opening, so the expected count of 0 concerns the failed one
        // alone.
        QSignalSpy replaced(&document, &PictureDocument::replaced);
        const QString broken = Path("broken.png");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        QVERIFY_THROWS_EXCEPTION(PictureError, document.Open(broken));
        QCOMPARE(replaced.count(), 0);
        QCOMPARE(document.Path(), Path("kept.bmp"));
        QVERIFY(document.Loaded());
        QVERIFY(!document.CensusStale());
        QCOMPARE(document.Bitmap().PixelS(1, 1), 0xFFABCDEFu);
    }

#ifdef Q_OS_LINUX
    // With room for the new picture but not for its frame, opening fails
    // before anything changes, and says why.
    void pictureWithoutRoomForItsFrameLeavesTheOldOne()
    {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("an address-space limit does not mix with the sanitizer's shadow memory");
#endif
        PictureDocument document;
        document.Open(WriteFlat(Path("small.bmp"), 2, 2, 0xFF445566));
        const int side = 2048; // 16 MiB of pixels
        const QString big = WriteFlat(Path("big.bmp"), side, side, 0xFF000000);
        QSignalSpy replaced(&document, &PictureDocument::replaced);

        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_AS, &saved) == 0);
        rlimit tight = saved;
        const rlim_t picture = rlim_t(side) * side * 4;
        // Leaves 24 MiB beyond the size the process has now: the 16 MiB picture fits, but the 8
        // MiB or so that remain cannot hold its frame. Just the soft limit is lowered, so the
        // process may raise it again afterwards.
        tight.rlim_cur = VirtualSize() + picture + picture / 2;
        QVERIFY(setrlimit(RLIMIT_AS, &tight) == 0);
        QString message;
        bool tooBig = false;
        // QVERIFY returns from the test at once when it fails, which would leave the tight limit
        // in force for the tests that follow. The outcome is therefore kept in variables, and
        // anything thrown is caught, until the old limit is back.
        try {
            document.Open(big);
        } catch (const PictureTooBig& error) {
            tooBig = true;
            message = error.message();
        } catch (...) {
        }
        setrlimit(RLIMIT_AS, &saved);

        // 2052 * 2052 * 4 bytes are 16842816, a little over 16 MiB, which the message gives
        // rounded up as 17.
        QVERIFY(tooBig);
        // The frame of 2052 x 2052 pixels needs 17 MiB.
        QVERIFY2(message.startsWith(QStringLiteral(
                     "Das Bild braucht 17 MiB Arbeitsspeicher, verfügbar sind nur ")),
                 qPrintable(message));
        QCOMPARE(replaced.count(), 0);
        QCOMPARE(document.Path(), Path("small.bmp"));
        QCOMPARE(document.Bitmap().Width(), 2);
        QCOMPARE(document.Bitmap().PixelS(1, 1), 0xFF445566u);
        // The old frame is still there too: 2 + 2 * 2 = 6 pixels wide, not 2052.
        QCOMPARE(document.Frame().Width(), 6);
    }
#endif

    void writtenRowsMakeItChanged()
    {
        PictureDocument document;
        document.Open(WriteFlat(Path("rows.bmp"), 4, 4, 0xFF000000));
        document.SetCensusCurrent();
        QSignalSpy modified(&document, &PictureDocument::modifiedChanged);
        QSignalSpy rows(&document, &PictureDocument::rowsChanged);
        document.RowsWritten(1, 2);
        document.RowsWritten(3, 3);
        QVERIFY(document.Modified());
        QVERIFY(document.CensusStale());
        QCOMPARE(modified.count(), 1); // only when the state changes
        QCOMPARE(modified.front().front().toBool(), true);
        QCOMPARE(rows.count(), 2);
        // The signal carries the first and last row as they were passed to RowsWritten, both
        // inclusive: the second call names row 3 alone as 3, 3.
        QCOMPARE(rows.front(), (QList<QVariant>{1, 2}));
    }

    void savingOrOpeningClearsTheChange()
    {
        PictureDocument document;
        const QString path = WriteFlat(Path("saved.bmp"), 3, 3, 0xFF000000);
        document.Open(path);
        document.Bitmap().SetPixelS(0, 0, 0xFFFFFFFF);
        document.RowsWritten(0, 0);
        // Attached when the picture is already marked as changed, so the count of 1 after saving
        // is the change back to unmodified.
        QSignalSpy modified(&document, &PictureDocument::modifiedChanged);
        const QString copy = Path("copy.bmp");
        document.Save(copy);
        QVERIFY(!document.Modified());
        QCOMPARE(modified.count(), 1);
        TBitmap32 written;
        // Reads the copy from disk, which shows that the pixel written into the bitmap reached the
        // file and not just that the mark was cleared.
        written.LoadFromFile(copy);
        QCOMPARE(written.PixelS(0, 0), 0xFFFFFFFFu);

        document.RowsWritten(0, 0);
        document.Open(path);
        QVERIFY(!document.Modified());
        // Three changes since the spy was attached: cleared by saving, set by RowsWritten, cleared
        // by opening.
        QCOMPARE(modified.count(), 3);
    }

    // However a step declares its writes, its pixels come back with undo
    // and go again with redo; the declaration alone picks the recording.
    void stepsRecordAsTheyDeclare_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("rows") << int(StepWrites::Kind::Rows);
        QTest::newRow("only colour") << int(StepWrites::Kind::OnlyColour);
        QTest::newRow("named pixels") << int(StepWrites::Kind::NamedPixels);
    }

    void stepsRecordAsTheyDeclare()
    {
        QFETCH(int, kind);
        constexpr TColor32 kLine = 0xFF000000, kPaper = 0xFFFFFFFF;
        PictureDocument document;
        document.Open(WriteFlat(Path("steps.bmp"), 4, 3, kPaper));
        // Gives the step a single pixel of kLine to change, as the colour-bound kinds need. Undo
        // has to bring back this black pixel and not the white one from the file.
        document.Bitmap().SetPixelS(1, 1, kLine); // outside a step: no history yet
        document.RowsWritten(1, 1);
        TBitmap32 before;
        before.Assign(document.Bitmap());
        document.BeginStep(QStringLiteral("Schritt"), {StepWrites::Kind(kind), kLine});
        // The calls for recording by rows and the one for naming pixels are all made whatever the
        // kind, so the three data rows differ in nothing but the declaration passed to BeginStep.
        document.BatchStarts(3);
        document.Bitmap().SetPixelS(1, 1, 0xFF00FF00); // the one line pixel
        const std::uint32_t offset = 0;
        // A place is the first index plus an offset, counted row by row: pixel (1, 1) in a picture
        // 4 wide is 1 * 4 + 1 = 5, here with offset 0.
        document.LogWritten(std::size_t(1 * 4 + 1), &offset, 1);
        document.BatchEnded(3);
        document.RowsWritten(1, 1);
        document.EndStep();
        QVERIFY(!document.InStep());
        QCOMPARE(document.UndoName(), QStringLiteral("Schritt"));
        TBitmap32 after;
        after.Assign(document.Bitmap());
        document.Undo();
        QVERIFY(document.Bitmap().SamePixels(before));
        document.Redo();
        QVERIFY(document.Bitmap().SamePixels(after));
    }

    // A step that names its pixels tells just those as its passes write
    // them, each only once; its undo and redo tell them again. A step
    // recorded by rows tells rows.
    void namedPixelsAreToldAsPlaces()
    {
        constexpr TColor32 kLine = 0xFF000000, kPaper = 0xFFFFFFFF;
        PictureDocument document;
        document.Open(WriteFlat(Path("places.bmp"), 5, 4, kLine));
        std::vector<std::uint32_t> told;
        int rowsTold = 0;
        connect(&document, &PictureDocument::placesChanged, this,
                [&](const ChangedPlaces& changed) {
                    told.insert(told.end(), changed.places, changed.places + changed.count);
                });
        connect(&document, &PictureDocument::rowsChanged, this, [&] { ++rowsTold; });
        // Writes one pixel and names it, with the row's start as first index and x as offset. The
        // picture is filled with kLine, so the pixel held the declared colour before.
        const auto write = [&](int x, int y) {
            document.Bitmap().SetPixelS(x, y, kPaper);
            const std::uint32_t offset = std::uint32_t(x);
            document.LogWritten(std::size_t(y) * 5, &offset, 1);
        };
        document.BeginStep(QStringLiteral("AUTO A"), {StepWrites::Kind::NamedPixels, kLine});
        write(1, 0);
        write(3, 2);
        // The places told are indexes into the whole picture: (1, 0) is 0 * 5 + 1 = 1 and (3, 2)
        // is 2 * 5 + 3 = 13.
        document.NamedPixelsWritten();
        QCOMPARE(told, (std::vector<std::uint32_t>{1, 13}));
        write(4, 3);
        // The list keeps growing, so telling the earlier places again would give 1, 13, 1, 13, 19.
        // Just (4, 3), place 3 * 5 + 4 = 19, may be added.
        document.NamedPixelsWritten();
        QCOMPARE(told, (std::vector<std::uint32_t>{1, 13, 19}));
        QVERIFY(document.Modified());
        document.EndStep();
        told.clear();
        document.Undo();
        QCOMPARE(told, (std::vector<std::uint32_t>{1, 13, 19}));
        QCOMPARE(document.Bitmap().PixelS(3, 2), kLine);
        told.clear();
        document.Redo();
        QCOMPARE(told, (std::vector<std::uint32_t>{1, 13, 19}));
        QCOMPARE(rowsTold, 0);

        document.BeginStep(QStringLiteral("Schwarzweiß"), {});
        document.BatchStarts(4);
        document.Bitmap().SetPixelS(0, 0, kPaper);
        document.BatchEnded(4);
        document.RowsWritten(0, 3);
        document.EndStep();
        document.Undo();
        // One signal from RowsWritten and one from the undo. The three places still in the list
        // are those of the redo above, so this step told none.
        QCOMPARE(rowsTold, 2);
        QCOMPARE(told.size(), std::size_t(3));
    }

    // A fill's runs are told as runs, holding the fill colour; its undo tells
    // them holding what they held before, and the odd pixel among them, and
    // its redo the fill again. No rows are told.
    void filledRunsAreToldAsRuns()
    {
        // kOdd has the same colour channels as kPaper but alpha 0, so a fill that restored its
        // runs with kPaper alone would lose it.
        constexpr TColor32 kPaper = 0xFFFFFFFF, kFill = 0xFF3366CC, kOdd = 0x00FFFFFF;
        PictureDocument document;
        document.Open(WriteFlat(Path("runs.bmp"), 5, 4, kPaper));
        document.Bitmap().SetPixelS(2, 1, kOdd);
        std::vector<FilledRun> told;
        std::vector<OddPixel> odd;
        int rowsTold = 0;
        bool undone = false;
        connect(&document, &PictureDocument::runsFilled, this,
                [&](const FilledRuns& filled, bool back) {
                    told = filled.runs;
                    odd = filled.odd;
                    undone = back;
                });
        connect(&document, &PictureDocument::rowsChanged, this, [&] { ++rowsTold; });
        document.BeginStep(QStringLiteral("Füllen"), {StepWrites::Kind::Runs});
        FilledRuns filled;
        filled.before = kPaper;
        // A run is row, left, right and colour, with right exclusive: the first covers columns 0
        // to 3 of row 1, the second columns 1 and 2 of row 2.
        filled.runs = {{1, 0, 4, kFill}, {2, 1, 3, kFill}};
        // Place 1 * 5 + 2 = 7 lies inside the first run.
        filled.odd = {{1 * 5 + 2, kOdd}};
        for (const FilledRun& run : filled.runs)
            for (int x = run.left; x < run.right; ++x)
                document.Bitmap().SetPixelS(x, run.y, kFill);
        // The bitmap already holds the fill at this point, so the old pixels have to come from the
        // report itself: the common colour in before, the exceptions in odd.
        document.RunsFilled(filled);
        QVERIFY(document.Modified());
        QCOMPARE(told.size(), std::size_t(2));
        document.EndStep();
        TBitmap32 after;
        after.Assign(document.Bitmap());
        document.Undo();
        QCOMPARE(told.size(), std::size_t(2));
        QVERIFY(undone); // the runs hold kPaper again
        QCOMPARE(told[1].right, 3);
        QCOMPARE(odd.size(), std::size_t(1));
        QCOMPARE(document.Bitmap().PixelS(2, 1), kOdd);
        QCOMPARE(document.Bitmap().PixelS(0, 1), kPaper);
        // Undoing the one step returns to the state that was opened, so the picture no longer
        // counts as changed.
        QVERIFY(!document.Modified());
        document.Redo();
        QVERIFY(!undone);
        QCOMPARE(told[1].colour, kFill);
        QVERIFY(document.Bitmap().SamePixels(after));
        QCOMPARE(rowsTold, 0);
    }

    // A save that fails keeps the picture marked as changed.
    void failedSaveKeepsTheChange()
    {
        PictureDocument document;
        document.Open(WriteFlat(Path("unsaved.bmp"), 2, 2, 0xFF000000));
        // Sets the mark without touching a pixel; the save then fails because its folder does not
        // exist.
        document.RowsWritten(0, 1);
        QVERIFY_THROWS_EXCEPTION(PictureError, document.Save(Path("missing/folder/x.bmp")));
        QVERIFY(document.Modified());
    }
};

QTEST_GUILESS_MAIN(TestPictureDocument)
#include "test_picture_document.moc"
