// Every step of farbkorn-batch against the same tool in the real window: the same
// picture, the same settings, and the saved files byte for byte the same.
#include "BatchProcess.h"
#include "tests/app/TestPictures.h"
#include "tests/app/WindowDriver.h"
#include "widgets/ColorSwatch.h"

#include <QFileInfo>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// A matrix with something for every tool: grey and coloured areas, black lines one and
// two pixels wide with one-pixel gaps, a slanted line, and a red and a lime area.
QRgb Matrix(int x, int y)
{
    // The double line has its gap at (9, 6) and (9, 7), the upright line has its gap at (14, 3),
    // and the slanted line runs from (21, 9) to (29, 17) on the 30 by 20 picture.
    if ((y == 6 || y == 7) && x != 9)
        return 0xFF000000;
    if (x == 14 && y != 3)
        return 0xFF000000;
    if (x - y == 12 && y > 8)
        return 0xFF000000;
    // Each column of the lower left area has a grey of its own, from 808080 at x = 0 to C1C1C1 at
    // x = 13. Up to there no channel carries into the next, so the greys stay neutral.
    if (x < 14)
        return y < 6 ? 0xFFFF0000 : 0xFF808080 + QRgb(x * 0x050505);
    return y < 6 ? 0xFF00FF00 : 0xFF4060A0;
}

// Line art for the fills: white areas parted by the matrix's lines and gaps, a red
// area filled by hand and a white speck of one pixel.
QRgb LineArt(int x, int y)
{
    // All black pixels of the matrix are kept, and of its red area only the corner of 4 by 3
    // pixels; the rest turns white.
    const QRgb matrix = Matrix(x, y);
    if (matrix == 0xFF000000 || (x < 4 && y < 3))
        return matrix;
    // Together with the next test this draws a black ring around (23, 14), the speck of one white
    // pixel, which is below the minimum area of 2 in the flat fill row.
    if ((x == 22 || x == 24) && y >= 13 && y <= 15)
        return 0xFF000000;
    if (x == 23 && (y == 13 || y == 15))
        return 0xFF000000;
    return 0xFFFFFFFF;
}

// What the window does for a case: the page, its settings, the button and the answers
// to the dialogs the button brings up (no button: setUp acts itself).
struct WindowSteps
{
    // The names are bare pointers that are read only when the row runs, so they have to be string
    // literals or otherwise outlive the data function.
    const char* page;
    // May be empty, as for multiply, where the page has nothing to set.
    std::function<void(TMainForm&)> setUp;
    const char* button;
    Dialogs dialogs;
};

// The returned function runs later, in the test itself, so it captures its values by copy. It
// always sets the line colour to black; rows that give no --line therefore require the batch to
// use black by default.
std::function<void(TMainForm&)> FillSettings(int gap, int minArea)
{
    return [gap, minArea](TMainForm& form) {
        Swatch(form, "ColorFillLine").setColor(clBlack);
        Control<QSpinBox>(form, "FillGap").setValue(gap);
        Control<QSpinBox>(form, "FillMinArea").setValue(minArea);
    };
}

// The settings come before the click, because the click itself does the filling and no button
// follows. The colour is a TColor with red in the lowest byte: 0xFFAA00 here is #00AAFF on the
// command line.
std::function<void(TMainForm&)> FillClick(int x, int y, TColor color, int gap)
{
    return [=](TMainForm& form) {
        FillSettings(gap, 0)(form);
        Swatch(form, "ColorFill").setColor(color);
        ClickPicture(form, x, y);
    };
}

// The list is captured by copy, since the caller's temporary is gone by the time the form exists.
std::function<void(TMainForm&)> Swatches(QList<std::pair<const char*, TColor>> colors)
{
    return [colors](TMainForm& form) {
        for (const auto& [name, color] : colors)
            Swatch(form, name).setColor(color);
    };
}

WindowSteps AntiLine(const char* button)
{
    return {"BtnToolAL", Swatches({{"ColorAntiLine", clBlack}}), button, {}};
}

} // namespace

// Lets QTest store a list of steps as a data column and fetch it back.
Q_DECLARE_METATYPE(QList<WindowSteps>)

class TestBatchWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        // This runs before the rows are used, and they all need these files. A picture that could
        // not be written stops the test here and not in every row.
        QVERIFY(m_dir.isValid());
        QVERIFY(!WritePicture(Path("matrix.png"), 30, 20, Matrix).isEmpty());
        QVERIFY(!WritePicture(Path("lines.png"), 30, 20, LineArt).isEmpty());
        // Red falls from 255 to 52 and blue rises from 0 to 228, so no channel leaves its range
        // and the factor differs from pixel to pixel.
        QVERIFY(!WritePicture(Path("second.png"), 30, 20, [](int x, int y) {
                     return qRgb(255 - 7 * x, 200, 12 * y);
                 }).isEmpty());
    }

    void batchStepEqualsWindowTool_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QList<WindowSteps>>("window");
        const auto row = [](const char* name, QStringList arguments, QList<WindowSteps> window) {
            QTest::newRow(name) << arguments << window;
        };
        row("black and white", {"--sw", "100"},
            {{"BtnToolSW",
              [](TMainForm& f) { Control<QSpinBox>(f, "SWGrenze").setValue(100); },
              "MakeSW",
              {}}});
        // The same blue is written #0000FF for the batch and 0xFF0000 as a TColor, whose highest
        // colour byte is blue.
        row("anti escape", {"--antiescape", "#000000,#0000FF"},
            {{"BtnToolAE",
              Swatches({{"ColorEscapeLinie", clBlack}, {"ColorEscapeColor", 0xFF0000}}),
              "BtnAntiEscapeStart",
              {}}});
        // Here --line follows the step it belongs to and in the next row it comes first; both must
        // give the window's result, so its place does not matter.
        row("AUTO A", {"--antiline", "auto-a", "--line", "0"}, {AntiLine("AutoBtnA")});
        row("AUTO B, line first", {"--line", "#000000", "--antiline", "auto-b"},
            {AntiLine("AutoBtnB")});
        // Pairs each --antiline direction with the arrow button that has to give the same result.
        const std::pair<const char*, const char*> arrows[] = {
            {"down-right", "RightDownBtn"},
            {"down", "DownBtn"},
            {"down-left", "LeftDownBtn"},
            {"right", "RightBtn"},
            {"left", "LeftBtn"},
            {"up-right", "RightTopBtn"},
            {"up", "UpBtn"},
            {"up-left", "LeftUpBtn"},
        };
        for (const auto& [mode, button] : arrows)
            row(mode, {"--antiline", mode, "--line", "0"}, {AntiLine(button)});
        row("replace", {"--replace", "0,#FF8000"},
            {{"BtnToolCC",
              Swatches({{"ColorChangerSource", clBlack}, {"ColorChangerDest", 0x0080FF}}),
              "BtnColorReplace",
              {}}});
        // A plain number is read as a TColor, with red in the low byte, so 255 is red; the form
        // with # has red first, so #00FF00 is lime.
        row("swap", {"--swap", "255,#00FF00"},
            {{"BtnToolCC",
              Swatches({{"ColorChangerSource", clRed}, {"ColorChangerDest", clLime}}),
              "BtnColorSwap",
              {}}});
        row("multiply", {"--multiply", Path("second.png")},
            {{"BtnToolMultiply", {}, "BtnLetMultiply", {ChooseFile(Path("second.png"))}}});
        // The picture's name at the end is no part of the step: the test takes it off and uses it
        // as the input.
        row("flat fill", {"--flat", "--gap", "1", "--min-area", "2", Path("lines.png")},
            {{"BtnToolFill", FillSettings(1, 2), "BtnFillAll", {}}});
        // The click at (20, 3) lands in the white area at the upper right, whose border has the
        // one-pixel gap at (14, 3); the gap setting of 1 is there for such openings.
        row("click fill", {"--fill", "20,3,#00AAFF", "--gap", "1", Path("lines.png")},
            {{"BtnToolFill", FillClick(20, 3, 0xFFAA00, 1), nullptr, {}}});
        // The click works on the areas the flat fill has just coloured, so both sides must carry
        // the state of the first step into the second.
        row("flat fill, then merge by click",
            {"--line", "#000000", "--flat", "--fill", "2,12,#FF0000", Path("lines.png")},
            {{"BtnToolFill", FillSettings(0, 0), "BtnFillAll", {}},
             {"BtnToolFill", FillClick(2, 12, 0x0000FF, 0), nullptr, {}}});
        // Each step takes the result of the one before: the blue that the first step puts in is
        // what the last one turns white, so another order would give another picture.
        row("steps in their order",
            {"--antiescape", "0,#0000FF", "--antiline", "auto-a", "--line", "0", "--replace",
             "#0000FF,#FFFFFF"},
            {{"BtnToolAE",
              Swatches({{"ColorEscapeLinie", clBlack}, {"ColorEscapeColor", 0xFF0000}}),
              "BtnAntiEscapeStart",
              {}},
             AntiLine("AutoBtnA"),
             {"BtnToolCC",
              Swatches({{"ColorChangerSource", 0xFF0000}, {"ColorChangerDest", clWhite}}),
              "BtnColorReplace",
              {}}});
    }

    void batchStepEqualsWindowTool()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QList<WindowSteps>, window);
        // The row's name becomes a file and a folder name in the shared directory, with hyphens
        // for blanks. Row names must therefore differ, or the batch would find its result already
        // there.
        const QString tag = QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-');
        const QString windowResult = Path(tag + QStringLiteral("-window.png"));
        const QString batchDir = Path(tag);
        // The fills' rows name their picture last; the others work on the matrix.
        QString input = Path("matrix.png");
        // In the multiply row the last argument is also a PNG, but it belongs to --multiply and
        // must stay; the input is then the matrix.
        if (arguments.last().endsWith(u".png") &&
            arguments.value(arguments.size() - 2) != u"--multiply")
            input = arguments.takeLast();
        {
            // Every row opens a form of its own, and the block destroys it before the batch runs,
            // with the window's result already saved.
            TMainForm form;
            QVERIFY(Open(form, input));
            for (const WindowSteps& steps : window) {
                QVERIFY(ShowPage(form, steps.page));
                if (steps.setUp)
                    steps.setUp(form);
                if (steps.button)
                    QVERIFY(Press(form, steps.button, steps.dialogs));
            }
            QVERIFY(Save(form, windowResult));
        }
        const BatchRun run = RunBatchProgram(arguments + QStringList{"-o", batchDir, input});
        // Standard error is compared before the status, so a failing run shows its message and not
        // just a number.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);

        const QByteArray batchBytes = ReadAll(batchDir + u'/' + QFileInfo(input).fileName());
        // Two empty readings would count as equal below, so a missing result has to be caught
        // first.
        QVERIFY(!batchBytes.isEmpty());
        QVERIFY(batchBytes != ReadAll(input)); // the step did change something
        QVERIFY(batchBytes == ReadAll(windowResult));
    }
};

// The forms are widgets and need a full GUI application, unlike the tests that only start the
// program.
QTEST_MAIN(TestBatchWindow)
#include "test_batch_window.moc"
