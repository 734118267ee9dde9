// Where the batch program puts each page, which pages it refuses before working, and
// what its progress line says.
#include "batch/PagePlan.h"
#include "batch/ProgressLine.h"

#include <QDir>
#include <QTest>

namespace {

// Tests the planning of a batch run and the text that reports its progress, without reading or
// writing a picture. Command builds the input for PlanPages, and the tests compare the planned
// result, table and problem of each page, which keep the order of the files. The expected problems
// are only parts of the German messages, so the wording around them may change. The progress tests
// hand in their own points in time and never wait.
BatchCommand Command(QStringList files, QString outputDir = QStringLiteral("out"))
{
    BatchCommand command;
    command.files = std::move(files);
    command.outputDir = std::move(outputDir);
    // Must come after the move, because it reads the member and not the emptied parameter. A
    // caller asks for in-place work by passing an empty folder.
    command.inPlace = command.outputDir.isEmpty();
    return command;
}

} // namespace

class TestBatchPlan : public QObject
{
    Q_OBJECT

private slots:
    void resultNames_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("result");
        // The formats travel through the table as int, matching the column's type, and are cast
        // back in resultNames.
        const int input = int(OutputFormat::Input), png = int(OutputFormat::Png),
                  bmp = int(OutputFormat::Bmp);
        QTest::newRow("png stays") << "a.png" << input << "a.png";
        // A replaced extension is written in small letters, whereas A.PNG further down keeps its
        // capitals because its extension already fits.
        QTest::newRow("jpeg becomes png") << "a.JPG" << input << "a.png";
        QTest::newRow("jpeg to bmp when asked") << "s.1.jpeg" << bmp << "s.1.bmp";
        QTest::newRow("no extension stays") << "plain" << input << "plain";
        QTest::newRow("gif becomes bmp") << "a.gif" << input << "a.bmp";
        // Only the part after the last dot is replaced, so the page number in s.01 survives.
        QTest::newRow("icon becomes bmp") << "s.01.ico" << input << "s.01.bmp";
        QTest::newRow("to png") << "a.bmp" << png << "a.png";
        QTest::newRow("to png, capitals kept") << "A.PNG" << png << "A.PNG";
        QTest::newRow("to bmp") << "seite.07.tif" << bmp << "seite.07.bmp";
        // With a format asked for, a name without an extension gains one; with the input's format
        // it stays bare, as above.
        QTest::newRow("no extension to bmp") << "plain" << bmp << "plain.bmp";
    }
    void resultNames()
    {
        QFETCH(QString, input);
        QFETCH(int, format);
        QFETCH(QString, result);
        QCOMPARE(ResultName(input, OutputFormat(format)), result);
    }

    void tablesBesideResults()
    {
        QCOMPARE(TablePath(QStringLiteral("out/seite.01.png")), QStringLiteral("out/seite.01.txt"));
        // A bare file name comes back with ./ before it, so code that compares table paths must
        // expect that form.
        QCOMPARE(TablePath(QStringLiteral("plain")), QStringLiteral("./plain.txt"));
    }

    void plansNameResultsAndTables()
    {
        BatchCommand command = Command({"in/a.png", "b.gif"});
        command.census = true;
        const std::vector<PagePlan> plans = PlanPages(command);
        QCOMPARE(plans.size(), std::size_t(2));
        QCOMPARE(plans[0].output, QStringLiteral("out/a.png"));
        QCOMPARE(plans[0].table, QStringLiteral("out/a.txt"));
        QCOMPARE(plans[1].output, QStringLiteral("out/b.bmp"));
        QVERIFY(plans[0].problem.isEmpty() && plans[1].problem.isEmpty());
    }

    // The later of two pages with one result is refused, a result that would replace an
    // input too, and in place a picture that cannot be written under its name.
    void refusedPages_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("outputDir");
        QTest::addColumn<bool>("census");
        QTest::addColumn<QStringList>("problems"); // a part of each page's problem
        // Both a.png files lead to out/a.png, and only the later one is refused. The third page
        // has the same base name but ends in .bmp, so it does not collide.
        QTest::newRow("one result, two inputs")
            << QStringList{"x/a.png", "y/a.png", "a.bmp"} << "out" << false
            << QStringList{"", "ist schon das Ergebnis von „x/a.png“", ""};
        // The two spellings name one file and lead to the same out/a.png.
        QTest::newRow("same file twice") << QStringList{"a.png", "./a.png"} << "out" << false
                                         << QStringList{"", "ist schon das Ergebnis"};
        // With the census on, both pages need out/a.txt for their tables, so a clash is found even
        // where the pictures themselves would differ in name.
        QTest::newRow("table over a result")
            << QStringList{"a.png", "a.txt"} << "out" << true
            << QStringList{"", "ist schon das Ergebnis von „a.png“"};
        // The first page would replace itself and the second would replace the first page's input.
        // Both are refused, since out/a.png is an input whichever page writes it.
        QTest::newRow("result over an input")
            << QStringList{"out/a.png", "a.png"} << "out" << false
            << QStringList{"würde die Eingabedatei „out/a.png“ ersetzen",
                           "würde die Eingabedatei „out/a.png“ ersetzen"};
        // In place the result must keep the input's name, so the change from .gif to .bmp used for
        // an output folder is no way out here.
        QTest::newRow("in place, unwritable")
            << QStringList{"a.gif", "b.png"} << "" << false
            << QStringList{"Endung „.gif“ kann Farbkorn Studio nicht schreiben", ""};
        // Replacing a.png by its own result is the point of working in place and is no problem.
        // The page is refused because its table, a.txt, is the other input.
        QTest::newRow("in place, table over an input")
            << QStringList{"a.png", "a.txt"} << "" << true
            << QStringList{"würde die Eingabedatei „a.txt“ ersetzen",
                           "Endung „.txt“ kann Farbkorn Studio nicht schreiben"};
    }
    void refusedPages()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, outputDir);
        QFETCH(bool, census);
        QFETCH(QStringList, problems);
        BatchCommand command = Command(files, outputDir);
        command.census = census;
        const std::vector<PagePlan> plans = PlanPages(command);
        // Ends the slot if the counts differ, so the loop below cannot index past the plans.
        QCOMPARE(int(plans.size()), problems.size());
        for (int i = 0; i < problems.size(); ++i) {
            const QString& problem = plans[std::size_t(i)].problem;
            // An empty text is contained in every text, so a page expected to have no problem
            // needs this check of its own.
            if (problems[i].isEmpty())
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
            else
                QVERIFY2(problem.contains(problems[i]), qPrintable(problem));
        }
    }

    void multiplyPictureIsAnInput()
    {
        BatchCommand command = Command({"a.png"});
        // The second picture of a multiply step is read during the run, so it counts as an input
        // although it is not in the file list. Here a.png would be written to out/a.png, over that
        // picture.
        command.steps.push_back({MultiplyStep{}, QStringLiteral("out/a.png")});
        QVERIFY(PlanPages(command)[0].problem.contains(QStringLiteral("Eingabedatei")));
    }

    void progressTexts_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("text");
        QTest::newRow("no rate yet") << 0 << 0.0 << "0 von 16 Bildern";
        // 12 files remain, and at 3 per second they take 4 seconds.
        QTest::newRow("seconds left") << 4 << 3.0 << "4 von 16 Bildern · 3,0 Bilder/s · noch 0:04";
        // 15 files at 0.1 per second take 150 seconds, which is 2:30.
        QTest::newRow("minutes left") << 1 << 0.1 << "1 von 16 Bildern · 0,1 Bilder/s · noch 2:30";
        // 16 files at 0.004 per second take 4000 seconds, or 1:06:40. The rate is shown as 0,0,
        // yet the time left must come from the unrounded value.
        QTest::newRow("hours left")
            << 0 << 0.004 << "0 von 16 Bildern · 0,0 Bilder/s · noch 1:06:40";
        QTest::newRow("all done") << 16 << 2.5 << "16 von 16 Bildern · 2,5 Bilder/s · noch 0:00";
    }
    void progressTexts()
    {
        QFETCH(int, done);
        QFETCH(double, rate);
        QFETCH(QString, text);
        QCOMPARE(ProgressText(done, 16, rate), text);
    }

    // The rate is that of the last eight files, measured up to now.
    void progressRateFollowsTheLastFiles()
    {
        using namespace std::chrono_literals;
        const ProgressLine::Clock::time_point start{};
        ProgressLine line(20, start);
        // No file is done yet, so there is no rate, and neither rate nor time left is shown.
        QCOMPARE(line.Text(start + 1s), QStringLiteral("0 von 20 Bildern"));
        line.FileDone(start + 2s);
        line.FileDone(start + 4s);
        QCOMPARE(line.Text(start + 4s), ProgressText(2, 20, 0.5));
        for (int i = 0; i < 8; ++i)
            line.FileDone(start + 10s + i * 100ms); // ten done, eight of them fast
        // Eight files finished between 10.0 and 10.7 seconds span seven intervals, hence 7 / 0.7,
        // or 10 files per second. The two early files no longer count towards the rate but still
        // count among the ten done.
        QCOMPARE(line.Text(start + 10s + 700ms), ProgressText(10, 20, 7 / 0.7));
        // No further file was finished, but the span now reaches to 11.4 seconds, so the rate
        // drops to 5 per second instead of standing still.
        QCOMPARE(line.Text(start + 11s + 400ms), ProgressText(10, 20, 7 / 1.4));
    }
};

QTEST_GUILESS_MAIN(TestBatchPlan)
#include "test_batch_plan.moc"
