/*
 * Checks that a ToolStep, the stored form of a tool with its inputs, gives the same picture as a
 * direct call of the tool's function. Each data row pairs a step with such a call; the test runs
 * the call on one copy of the fixture, the step whole on a second and the step by row ranges on a
 * third, then compares the rows. A last test pins how many rows a step reports.
 */
#include "ToolFixtures.h"
#include "tools/AntiEscape.h"
#include "tools/AntiLine.h"
#include "tools/AntiLineAuto.h"
#include "tools/BlackWhite.h"
#include "tools/ColorChanger.h"
#include "tools/Multiply.h"
#include "tools/ToolStep.h"

#include <QTest>
#include <functional>

// QTest can hold these types in data columns only once they are declared as metatypes, and the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ToolStep)
Q_DECLARE_METATYPE(std::function<void(TBitmap32&)>)

namespace {

using Kernel = std::function<void(TBitmap32&)>;

// Lines with a gap, areas and a ghost of the line colour: every tool finds work.
TBitmap32 Fixture()
{
    return Picture({
        "AAALAAABBB",
        "AAAL.ABBBB",
        "LLL.LLLLgL",
        "BBBLCCCCCC",
        "BBBL.CCCAA",
        "BBBLCCCCAA",
        "LL.LLLLLLL",
        "AAAABBBBCC",
    });
}

std::shared_ptr<const TBitmap32> SecondPicture()
{
    auto second = std::make_shared<TBitmap32>(7, 5);
    // With x up to 6 and y up to 4 both products end at 240, so red and blue stay within their
    // bytes.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            second->ScanLine(y)[x] = 0xFF000000u | TColor32(x * 40) << 16 | TColor32(y * 60);
    return second;
}

} // namespace

// A step runs the tool's own kernel with its inputs, whole or in batches of rows as the
// window's runner feeds it.
class TestToolStep : public QObject
{
    Q_OBJECT

private slots:
    void stepRunsItsKernel_data()
    {
        QTest::addColumn<ToolStep>("step");
        QTest::addColumn<Kernel>("kernel");
        QTest::addColumn<bool>("wholePicture"); // an anti-line pass or AUTO
        const auto second = SecondPicture();
        // A data column takes only its exact type. Passing through these parameters turns each
        // step struct into a ToolStep and each lambda into a Kernel.
        const auto row = [](const char* name, ToolStep step, Kernel kernel, bool whole) {
            QTest::newRow(name) << step << kernel << whole;
        };
        row(
            "replace", ReplaceColorStep{kLine, kEscape},
            [](TBitmap32& b) { ReplaceColor(b, kLine, kEscape); }, false);
        row(
            "swap", SwapColorsStep{kA, kB}, [](TBitmap32& b) { SwapColors(b, kA, kB); }, false);
        row(
            "black and white", BlackWhiteStep{100}, [](TBitmap32& b) { MakeBlackWhite(b, 100); },
            false);
        row(
            "anti escape", AntiEscapeStep{kLine, kEscape},
            [](TBitmap32& b) { AntiEscape(b, kLine, kEscape); }, false);
        // The step and the lambda each hold the shared pointer, so the second picture outlives
        // this function and is still there when the test runs.
        row(
            "multiply", MultiplyStep{second},
            [second](TBitmap32& b) { MultiplyImages(b, *second); }, false);
        row(
            "anti-line pass", AntiLinePassStep{AntiLineDirection::LeftUp, kLine},
            [](TBitmap32& b) { AntiLineStep(b, kLine, AntiLineDirection::LeftUp); }, true);
        row(
            "AUTO A", AutoAntiLineStep{AutoAntiLineMode::A, kLine},
            [](TBitmap32& b) { AutoAntiLine(b, kLine, AutoAntiLineMode::A); }, true);
        row(
            "AUTO B", AutoAntiLineStep{AutoAntiLineMode::B, kLine},
            [](TBitmap32& b) { AutoAntiLine(b, kLine, AutoAntiLineMode::B); }, true);
    }

    void stepRunsItsKernel()
    {
        QFETCH(ToolStep, step);
        QFETCH(Kernel, kernel);
        QFETCH(bool, wholePicture);
        TBitmap32 expected = Fixture();
        kernel(expected);
        // A kernel that changed nothing would let a step that does nothing pass.
        QVERIFY(!expected.SamePixels(Fixture()));

        TBitmap32 whole = Fixture();
        RunStep(step, whole);
        QCOMPARE(Rows(whole), Rows(expected));

        // Batches of three rows, as the runner's refresh points cut them; a step on the
        // whole picture runs whole from any range.
        TBitmap32 batched = Fixture();
        if (wholePicture) {
            RunStepRows(step, batched, 0, 1);
        } else {
            // The row end is exclusive. Eight rows run as 0 to 3, 3 to 6 and 6 to 8; multiply has
            // only five and runs as 0 to 3 and 3 to 5.
            const int rows = StepRowCount(step, batched);
            for (int y = 0; y < rows; y += 3)
                RunStepRows(step, batched, y, std::min(y + 3, rows));
        }
        QCOMPARE(Rows(batched), Rows(expected));
    }

    void multiplyCoversTheSharedRows()
    {
        const TBitmap32 image = Fixture();
        // The fixture has 8 rows and the second picture 5, so the smaller height counts.
        QCOMPARE(StepRowCount(MultiplyStep{SecondPicture()}, image), 5);
        QCOMPARE(StepRowCount(BlackWhiteStep{128}, image), image.Height());
    }
};

QTEST_GUILESS_MAIN(TestToolStep)
#include "test_tool_step.moc"
