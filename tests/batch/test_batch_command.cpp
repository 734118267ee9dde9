// The batch program's command line: the steps in the order given, the colour forms,
// and every wrong use named.
#include "batch/BatchCommand.h"
#include "batch/ColorArgument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Tests how colour texts and argument lists are parsed, without working on a picture. The Describe
// functions turn the parsed steps into short texts, so one list comparison covers their kind,
// order and values. A slot whose name ends in _data fills the table for the slot of the same name
// without that ending, which then runs once per row. An accepted command line is judged by its
// command, a refused one by its error text, and whether there is a command is checked first.
QString Hex(TColor32 p)
{
    // The number is not padded: an opaque pixel fills eight digits, as FF000000 does for black,
    // but a pixel with alpha 0 would give a shorter text.
    return QString::number(p, 16).toUpper();
}

// A step as text, so that a failing comparison shows the whole list.
QString Describe(const BatchStep& step)
{
    // The return type is spelled out because std::visit needs the same type from the lambda for
    // every kind of step.
    return std::visit(
        [&](const auto& s) -> QString {
            using S = std::decay_t<decltype(s)>;
            // if constexpr compiles just the branch that fits the type, which is needed because
            // the step types have different members. The last branch takes whatever type is left
            // and reads the picture from the step, not from its tool. A new step type needs its
            // own branch before it, or it would be described as multiply.
            if constexpr (std::is_same_v<S, ReplaceColorStep>)
                return QStringLiteral("replace %1 %2").arg(Hex(s.from), Hex(s.to));
            else if constexpr (std::is_same_v<S, SwapColorsStep>)
                return QStringLiteral("swap %1 %2").arg(Hex(s.first), Hex(s.second));
            else if constexpr (std::is_same_v<S, BlackWhiteStep>)
                return QStringLiteral("sw %1").arg(s.threshold);
            else if constexpr (std::is_same_v<S, AntiEscapeStep>)
                return QStringLiteral("antiescape %1 %2").arg(Hex(s.line), Hex(s.escape));
            else if constexpr (std::is_same_v<S, AntiLinePassStep>)
                return QStringLiteral("pass %1 %2").arg(int(s.direction)).arg(Hex(s.line));
            else if constexpr (std::is_same_v<S, AutoAntiLineStep>)
                return QStringLiteral("auto %1 %2")
                    .arg(s.mode == AutoAntiLineMode::A ? QStringLiteral("A") : QStringLiteral("B"))
                    .arg(Hex(s.line));
            else
                return QStringLiteral("multiply ") + step.secondPicture;
        },
        step.tool);
}

QStringList Describe(const std::vector<BatchStep>& steps)
{
    QStringList list;
    for (const BatchStep& step : steps)
        list << Describe(step);
    return list;
}

// Appended to a row's arguments to supply the output folder and the picture, so that the row's own
// arguments decide whether the command is accepted.
const QStringList kOut = {"-o", "out", "a.png"};

} // namespace

class TestBatchCommand : public QObject
{
    Q_OBJECT

private slots:
    void colours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("color"); // -1: no colour
        QTest::newRow("web red") << "#FF0000" << int(clRed);
        // The web form runs red, green, blue, while a TColor holds red in its lowest byte: 00, ff,
        // 80 becomes 0x80FF00.
        QTest::newRow("web, lower case") << "#00ff80" << 0x80FF00;
        QTest::newRow("stored form") << "16711680" << 0xFF0000; // blue
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("five digits") << "#FF000" << -1;
        // Six characters follow the #, as in a valid colour, so a check of the length alone would
        // let this through.
        QTest::newRow("sign inside") << "#+FF000" << -1;
        QTest::newRow("not hex") << "#GG0000" << -1;
        QTest::newRow("a name") << "rot" << -1;
        // This is 2 to the power of 32, one more than 32 bits can hold.
        QTest::newRow("beyond 32 bits") << "4294967296" << -1;
    }
    void colours()
    {
        QFETCH(QString, text);
        QFETCH(int, color);
        const std::optional<TColor> parsed = ParseColorArgument(text);
        // Since a negative number means "no colour" in this table, a valid negative colour cannot
        // be a row here. The system colour therefore has its own test.
        QCOMPARE(parsed.has_value(), color >= 0);
        if (parsed)
            QCOMPARE(*parsed, TColor(color));
    }

    // A system colour of the stored form is resolved as the window resolves a swatch's.
    void systemColourAsTheWindowResolvesIt()
    {
        const std::optional<TColor> parsed = ParseColorArgument(QStringLiteral("-16777201"));
        QVERIFY(parsed);
        QCOMPARE(*parsed, TColor(-16777201));
        // The value starts with a minus sign and must still be taken as the value of --replace,
        // not as another option.
        const ParsedCommand command =
            ParseBatchCommand(QStringList{"--replace", "-16777201,0"} + kOut);
        QVERIFY(command.command);
        // The expected pixel is computed with WinColorToPixel instead of being written as a
        // number, which ties the parsed step to that function. The plain colour 0 becomes opaque
        // black.
        QCOMPARE(Describe(command.command->steps),
                 QStringList{"replace " + Hex(WinColorToPixel(-16777201)) + " FF000000"});
    }

    void stepsInTheirOrder_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("steps");
        // Web and stored forms may be mixed in one pair: 255 is red in the stored form, so
        // #FF0000,255 gives FFFF0000 twice. The second --sw must add a step of its own, not change
        // the first.
        QTest::newRow("all kinds")
            << QStringList{"--sw",       "100",       "--replace",    "#FF0000,255",
                           "--swap",     "0,#0000FF", "--antiescape", "#000000,#FF0000",
                           "--multiply", "m.png",     "--sw",         "7"}
            << QStringList{"sw 100",
                           "replace FFFF0000 FFFF0000",
                           "swap FF000000 FF0000FF",
                           "antiescape FF000000 FFFF0000",
                           "multiply m.png",
                           "sw 7"};
        // A --line may follow its --antiline or precede it. The first pair gives the auto step
        // with red, the second gives pass 7 with black, and the --sw between them keeps its place.
        QTest::newRow("line after, line before")
            << QStringList{"--antiline", "auto-a", "--line", "#FF0000",    "--sw",
                           "1",          "--line", "0",      "--antiline", "up-left"}
            << QStringList{"auto A FFFF0000", "sw 1", "pass 7 FF000000"};
        // Describe prints the direction as its enum number, so this row also pins the numbering:
        // down-right is 0 and up is 6. The missing up-left, 7, is in the row above. Here each
        // --line belongs to the --antiline just before it.
        QTest::newRow("every direction")
            << QStringList{"--antiline", "down-right", "--line",     "0",          "--antiline",
                           "down",       "--line",     "0",          "--antiline", "down-left",
                           "--line",     "0",          "--antiline", "right",      "--line",
                           "0",          "--antiline", "left",       "--line",     "0",
                           "--antiline", "up-right",   "--line",     "0",          "--antiline",
                           "up",         "--line",     "0",          "--antiline", "auto-b",
                           "--line",     "0"}
            << QStringList{"pass 0 FF000000", "pass 1 FF000000", "pass 2 FF000000",
                           "pass 3 FF000000", "pass 4 FF000000", "pass 5 FF000000",
                           "pass 6 FF000000", "auto B FF000000"};
        // A command without steps is accepted and gives an empty list.
        QTest::newRow("no step") << QStringList{} << QStringList{};
    }
    void stepsInTheirOrder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, steps);
        const ParsedCommand parsed = ParseBatchCommand(arguments + kOut);
        // On failure the parser's own complaint is shown, and the slot ends before the missing
        // command is dereferenced.
        QVERIFY2(parsed.command, qPrintable(parsed.error));
        QCOMPARE(Describe(parsed.command->steps), steps);
    }

    void options()
    {
        const ParsedCommand parsed = ParseBatchCommand(
            {"--census", "--overwrite", "--format", "bmp", "-j", "3", "-o", "out", "a", "b"});
        QVERIFY2(parsed.command, qPrintable(parsed.error));
        const BatchCommand& c = *parsed.command;
        QVERIFY(c.census && c.overwrite && !c.inPlace);
        QCOMPARE(c.format, OutputFormat::Bmp);
        QCOMPARE(c.jobs, 3);
        QCOMPARE(c.outputDir, QStringLiteral("out"));
        // The extra parentheses keep the macro from reading the comma inside the braces as one
        // between its arguments.
        QCOMPARE(c.files, (QStringList{"a", "b"}));

        const ParsedCommand inPlace = ParseBatchCommand({"--in-place", "a"});
        QVERIFY(inPlace.command && inPlace.command->inPlace);
        // Nothing was said about format or jobs here, so these are the defaults: the format of the
        // input and 0 jobs.
        QCOMPARE(inPlace.command->format, OutputFormat::Input);
        QCOMPARE(inPlace.command->jobs, 0);
        // Help needs neither a picture nor a place for the results.
        QVERIFY(ParseBatchCommand({"--help"}).help);
    }

    // A folder stands for the picture files directly in it, in name order; with
    // --recursive for those below it too. Other files, hidden ones and an empty
    // folder's lack of pictures are told apart.
    void foldersStandForTheirPictures_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("directly in it")
            << QStringList{} << QStringList{"a.png", "b.JPG", "c.tif", "seite-10.bmp"};
        // Pictures from subfolders are sorted in by their path, not put at the end: kapitel/a.png
        // comes after c.tif and before seite-10.bmp.
        QTest::newRow("recursive")
            << QStringList{"--recursive"}
            << QStringList{"a.png",       "b.JPG", "c.tif", "kapitel/a.png", "kapitel/tief/z.webp",
                           "seite-10.bmp"};
    }
    void foldersStandForTheirPictures()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, files);
        QTemporaryDir dir;
        const QDir pages(dir.filePath("seiten"));
        for (const char* name : {"seite-10.bmp", "b.JPG", "a.png", "c.tif", "notizen.txt",
                                 ".versteckt.png", "kapitel/a.png", "kapitel/tief/z.webp"}) {
            // Creates the subfolders a name such as kapitel/tief/z.webp needs, since opening a
            // file for writing does not create them.
            QVERIFY(pages.mkpath(QFileInfo(pages.filePath(name)).path()));
            // Nothing is written, so the files stay empty, and the parser can tell pictures from
            // other files only by name. The capitals in b.JPG must not matter.
            QFile file(pages.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // This folder lies inside the one given below, so the recursive row also shows that an
        // empty subfolder does no harm as long as pictures are found elsewhere.
        QVERIFY(pages.mkpath("leer"));
        const ParsedCommand parsed = ParseBatchCommand(
            options + QStringList{"--sw", "9", "-o", "out", "x.png", pages.path()});
        QVERIFY2(parsed.command, qPrintable(parsed.error));
        // x.png is not created by this test and is still expected in the list, in the place where
        // it was given, before the folder's pictures.
        QStringList expected{"x.png"};
        for (const QString& file : std::as_const(files))
            expected << pages.filePath(file);
        QCOMPARE(parsed.command->files, expected);

        // Given by itself, the empty folder is an error, with and without --recursive, rather than
        // a command with no files.
        const ParsedCommand empty =
            ParseBatchCommand(options + QStringList{"-o", "out", pages.filePath("leer")});
        QVERIFY(!empty.command);
        QCOMPARE(
            empty.error,
            QStringLiteral("Im Ordner „%1“ liegt keine Bilddatei.").arg(pages.filePath("leer")));
    }

    void wrongUse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("no file") << QStringList{"-o", "out"} << "Keine Bilddatei angegeben.";
        QTest::newRow("nowhere") << QStringList{"a.png"} << "Wohin? -o ORDNER oder --in-place";
        QTest::newRow("both places")
            << QStringList{"--in-place", "-o", "out", "a.png"} << "schließen einander aus";
        QTest::newRow("in place with format")
            << QStringList{"--in-place", "--format", "png", "a.png"} << "--format geht damit nicht";
        QTest::newRow("unknown option") << QStringList{"--blur", "3"} + kOut << "blur";
        // One above 255, the largest value a byte can hold. The complaint must repeat the option
        // together with its value.
        QTest::newRow("threshold too big") << QStringList{"--sw", "256"} + kOut << "--sw 256";
        QTest::newRow("threshold no number") << QStringList{"--sw", "x"} + kOut << "--sw x";
        QTest::newRow("one colour for two")
            << QStringList{"--replace", "#FF0000"} + kOut << "zwei Farben";
        // The first colour is good, so this shows that the second is checked as well.
        QTest::newRow("bad colour")
            << QStringList{"--swap", "#FF0000,blau"} + kOut << "zwei Farben";
        QTest::newRow("unknown anti-line mode")
            << QStringList{"--antiline", "sideways", "--line", "0"} + kOut << "unbekannte Art";
        QTest::newRow("anti line without line")
            << QStringList{"--antiline", "auto-a"} + kOut << "braucht eine Linienfarbe";
        // The one --line goes to the --antiline next to it, up, which leaves auto-a without a
        // colour. The complaint must name auto-a, not up.
        QTest::newRow("two anti lines, one line")
            << QStringList{"--antiline", "auto-a", "--antiline", "up", "--line", "0"} + kOut
            << "--antiline auto-a braucht eine Linienfarbe";
        QTest::newRow("line alone")
            << QStringList{"--line", "0"} + kOut << "--line ohne --antiline";
        QTest::newRow("bad line") << QStringList{"--antiline", "up", "--line", "#12"} + kOut
                                  << "--line #12";
        QTest::newRow("unknown format") << QStringList{"--format", "gif"} + kOut << "--format gif";
        QTest::newRow("no workers") << QStringList{"-j", "0"} + kOut << "-j 0: eine ganze Zahl";
        QTest::newRow("value missing") << QStringList{"-o"} << "-o";
    }
    void wrongUse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, complaint);
        const ParsedCommand parsed = ParseBatchCommand(arguments);
        QVERIFY(!parsed.command);
        // A wrong command line must not pass for a request for help, which has no command either.
        QVERIFY(!parsed.help);
        QVERIFY2(parsed.error.contains(complaint), qPrintable(parsed.error));
        // An option is named as it is written: "-j", not "--j".
        QVERIFY2(!parsed.error.contains(u'-' + complaint), qPrintable(parsed.error));
    }
};

// Runs with a QCoreApplication only, so the tests here cannot create widgets.
QTEST_GUILESS_MAIN(TestBatchCommand)
#include "test_batch_command.moc"
