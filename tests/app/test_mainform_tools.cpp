/*
 * Runs the picture tools through their pages in a real main window and compares the outcome with
 * the same operation called directly on a copy of the picture. Small pictures are written to a
 * temporary folder, opened in the window and changed by pressing the tool's button. Most checks of
 * the colour count follow one path: count once, run the tool, go back to the analyser page and see
 * whether a new pass runs. Signals sent at the end of a pass let the tests look at locks and the
 * progress marker while a tool is still busy. The check mark on the line colour swatch is tested
 * on entering its page, after single steps and after AUTO runs.
 */
#include "TestPictures.h"
#include "WindowDriver.h"
#include "core/PictureFile.h"
#include "resources/AntiEscapePattern.h"
#include "tools/AntiEscape.h"
#include "tools/AntiLine.h"
#include "tools/AntiLineAuto.h"
#include "tools/BlackWhite.h"
#include "tools/ColorChanger.h"
#include "tools/Multiply.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"
#include "widgets/RectangleShape.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <set>

namespace {

// Pixels carry alpha in the top byte, then red, green and blue; all of these are opaque.
constexpr QRgb kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// A small matrix: red and green areas parted by black lines, the horizontal
// line thick and with a one-pixel gap, the vertical one thin.
QRgb Matrix(int x, int y)
{
    // Row 3 is black from edge to edge except at x = 2, which falls through to red and forms the
    // gap.
    if (y == 3 && x != 2)
        return kBlack;
    // A second black row under x = 3 to 5 makes this part of the line two pixels thick.
    if (y == 4 && x >= 3 && x < 6)
        return kBlack;
    if (x == 6)
        return kBlack;
    // Right of the vertical line every third row is grey. Row 3 is already black there, so in a
    // picture 9 high only rows 0 and 6 show it.
    return x < 6 ? kRed : (y % 3 ? kGreen : 0xFF808080);
}

// Each tool case: the page, the swatches and fields it sets, the button it
// presses, and the kernel that must give the same picture.
struct ToolCase
{
    const char* page;
    // Runs after the page is shown and before the button is pressed.
    std::function<void(TMainForm&)> setUp;
    const char* button;
    // Gets a fresh copy of the picture, never the window's own, so the two results come about
    // independently.
    std::function<void(TBitmap32&)> kernel;
    bool marker; // the pass shows the progress marker
};

// The list is captured by value because the returned function runs long after this call has ended.
// The names are plain pointers, so pass string literals, which stay valid.
std::function<void(TMainForm&)> Swatches(QList<std::pair<const char*, TColor>> colors)
{
    return [colors](TMainForm& form) {
        for (const auto& [name, color] : colors)
            Swatch(form, name).setColor(color);
    };
}

// Built anew on each call. The test rows keep only an index into this list, so the order must be
// the same every time.
QList<std::pair<QString, ToolCase>> ToolCases()
{
    const TColor32 black = WinColorToPixel(clBlack);
    // Swatch colours and pixels order their bytes differently: the swatch value 0xFF0000 has its
    // full byte in blue, so the matching opaque pixel is 0xFF0000FF. Mixing them up would turn
    // blue into red.
    QList<std::pair<QString, ToolCase>> cases = {
        {"replace",
         {"BtnToolCC", Swatches({{"ColorChangerSource", clBlack}, {"ColorChangerDest", 0xFF0000}}),
          "BtnColorReplace", [=](TBitmap32& b) { ReplaceColor(b, black, 0xFF0000FF); }, true}},
        {"swap",
         {"BtnToolCC", Swatches({{"ColorChangerSource", clRed}, {"ColorChangerDest", clLime}}),
          "BtnColorSwap", [](TBitmap32& b) { SwapColors(b, 0xFFFF0000, 0xFF00FF00); }, true}},
        {"anti escape",
         {"BtnToolAE", Swatches({{"ColorEscapeLinie", clBlack}, {"ColorEscapeColor", 0xFF0000}}),
          "BtnAntiEscapeStart", [=](TBitmap32& b) { AntiEscape(b, black, 0xFF0000FF); }, true}},
        {"black and white",
         {"BtnToolSW", [](TMainForm& f) { Control<QSpinBox>(f, "SWGrenze").setValue(100); },
          "MakeSW", [](TBitmap32& b) { MakeBlackWhite(b, 100); }, true}},
        {"AUTO A",
         {"BtnToolAL", Swatches({{"ColorAntiLine", clBlack}}), "AutoBtnA",
          [=](TBitmap32& b) { AutoAntiLine(b, black, AutoAntiLineMode::A); }, false}},
        {"AUTO B",
         {"BtnToolAL", Swatches({{"ColorAntiLine", clBlack}}), "AutoBtnB",
          [=](TBitmap32& b) { AutoAntiLine(b, black, AutoAntiLineMode::B); }, false}},
    };
    // Every arrow button is tied to its own direction, so a button wired to a wrong neighbour
    // gives another picture than the kernel.
    const std::pair<const char*, AntiLineDirection> arrows[] = {
        {"RightDownBtn", AntiLineDirection::RightDown},
        {"DownBtn", AntiLineDirection::Down},
        {"LeftDownBtn", AntiLineDirection::LeftDown},
        {"RightBtn", AntiLineDirection::Right},
        {"LeftBtn", AntiLineDirection::Left},
        {"RightTopBtn", AntiLineDirection::RightTop},
        {"UpBtn", AntiLineDirection::Up},
        {"LeftUpBtn", AntiLineDirection::LeftUp},
    };
    // The direction is copied by name: clang 14 cannot capture a structured binding.
    for (const auto& [button, direction] : arrows)
        cases.append(
            {button,
             {"BtnToolAL", Swatches({{"ColorAntiLine", clBlack}}), button,
              [=, direction = direction](TBitmap32& b) { AntiLineStep(b, black, direction); },
              false}});
    return cases;
}

// The colours the analyser lists: alpha is not looked at.
int DistinctColors(const TBitmap32& bitmap)
{
    std::set<TColor32> colors;
    // The mask drops the alpha byte, so 0xFF000000 and 0x00000000 count as one colour; the set
    // drops repeats.
    for (TColor32 p : bitmap.Pixels())
        colors.insert(p & 0xFFFFFF);
    return int(colors.size());
}

// This text is also the start of the longer hint below, so tests compare whole strings; a search
// for the beginning would accept both.
const QString kHint = QStringLiteral("Linienfarbe zum Entfernen");
const QString kDoneHint = QStringLiteral("Linienfarbe zum Entfernen (Keine weiteren Vorkommnisse)");
const QString kCheck = QStringLiteral("\u2713");

} // namespace

// Each test builds its own window, but the folder is shared by all of them. A picture name used
// again is simply written again, as with matrix.png.
class TestMainFormTools : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const QString& name) { return m_dir.filePath(name); }

    static ColorSwatch& LineSwatch(TMainForm& form) { return Swatch(form, "ColorAntiLine"); }

    // A one-row picture of the given colours.
    QString Row(const QString& name, QList<QRgb> colors)
    {
        // A single row leaves a line pixel no neighbours above or below, so the expected result
        // can be worked out by hand.
        return WritePicture(Path(name), int(colors.size()), 1,
                            [&](int x, int) { return colors[x]; });
    }

    TBitmap32 Load(const QString& path)
    {
        // An unreadable file makes this throw PictureError; the test with the broken picture
        // relies on that to learn the message.
        TBitmap32 bitmap;
        bitmap.LoadFromFile(path);
        return bitmap;
    }

    // Opens the matrix and lets the analyser count it, so the stale flag is
    // clear before the tool runs.
    void OpenCounted(TMainForm& form)
    {
        Open(form, WritePicture(Path("matrix.png"), 12, 9, Matrix));
        // Another page comes first, so that the analyser page is really entered, which is what
        // starts a count.
        ShowPage(form, "BtnToolCC");
        ShowPage(form, "BtnToolCA");
    }

    // Whether going back from the tool page to Color Analyzer counts the
    // colours again.
    bool RecountsOnReentry(TMainForm& form)
    {
        // The spy is set up just before the page change, so only passes ended by entering the page
        // are seen. Call this from another page, or nothing is entered and the answer is false.
        QSignalSpy census(&Passes(form), &PassSource::passEnded);
        ShowPage(form, "BtnToolCA");
        return census.count() > 0;
    }

private slots:
    // The rows carry an index because a ToolCase holds functions and is not a type known to Qt's
    // test data.
    void toolGivesTheKernelsResult_data()
    {
        QTest::addColumn<int>("index");
        const auto cases = ToolCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].first.toUtf8()) << i;
    }

    // Lets the kernel work on the file's picture and the button on the window's, then compares
    // pixel by pixel. The rest checks what surrounds the tool: lock, marker, button and the count
    // that has become stale.
    void toolGivesTheKernelsResult()
    {
        QFETCH(int, index);
        const ToolCase tool = ToolCases()[index].second;
        TMainForm form;
        OpenCounted(form);
        TBitmap32 expected = Load(Path("matrix.png"));
        tool.kernel(expected);
        QVERIFY(!expected.SamePixels(Image(form))); // the case does change something

        // The page is shown before its swatches and fields are set, as a user would do it.
        ShowPage(form, tool.page);
        tool.setUp(form);
        // Starts as true and is only ever lowered, so one pass that ends unlocked is enough to
        // fail. The marker flag works the other way: being seen once is enough.
        bool lockedDuring = true;
        bool markerShown = false;
        // Takes its samples when a pass ends but the action still runs. After Press() returns,
        // lock and marker are already gone.
        connect(&Passes(form), &PassSource::passEnded, this, [&] {
            lockedDuring = lockedDuring && Passes(form).ActionRunning();
            markerShown = markerShown || !Widget(form, "shape").isHidden();
        });
        Press(form, tool.button);
        // Cuts the connection made with this object as context. The count started further down
        // also ends passes, and they must not touch these local flags.
        Passes(form).disconnect(this);

        QVERIFY(Image(form).SamePixels(expected));
        QVERIFY(lockedDuring);
        QCOMPARE(markerShown, tool.marker);
        QVERIFY(Widget(form, "shape").isHidden());
        QVERIFY(Widget(form, tool.button).isEnabled());
        QVERIFY(RecountsOnReentry(form));
        // Relies on the line before: going back to the analyser page has just refreshed the number
        // shown.
        QCOMPARE(Count(form), QString::number(DistinctColors(expected)));
    }

    // Yellow does not occur in the matrix, so nothing is replaced and the earlier count has to
    // stay valid. Counting again here would cost time for the same answer.
    void toolThatWritesNothingLeavesTheCountValid()
    {
        TMainForm form;
        OpenCounted(form);
        ShowPage(form, "BtnToolCC");
        Swatch(form, "ColorChangerSource").setColor(clYellow); // not in the picture
        Press(form, "BtnColorReplace");
        QVERIFY(!RecountsOnReentry(form));
    }

    // Black occurs in the matrix and yellow does not, so the same page shows an empty swatch in
    // one row and the mark in the other.
    void enteringAntiLineShowsTheMark_data()
    {
        QTest::addColumn<TColor>("lineColor");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::newRow("present") << TColor(clBlack) << QString() << kHint;
        QTest::newRow("absent") << TColor(clYellow) << kCheck << kDoneHint;
    }

    void enteringAntiLineShowsTheMark()
    {
        QFETCH(TColor, lineColor);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        TMainForm form;
        Open(form, WritePicture(Path("matrix.png"), 12, 9, Matrix));
        // Has to come before the page is shown, because the search for the colour happens on
        // entry.
        Swatch(form, "ColorAntiLine").setColor(lineColor);
        ShowPage(form, "BtnToolAL");
        QCOMPARE(LineSwatch(form).caption(), caption);
        QCOMPARE(LineSwatch(form).toolTip(), hint);
    }

    // The mark is drawn from a font that has the check mark itself.
    void checkMarkComesFromItsOwnFont()
    {
        TMainForm form;
        const QFont font = LineSwatch(form).font();
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
        QVERIFY(QFontMetrics(font).inFont(QChar(0x2713)));
        QCOMPARE(LineSwatch(form).textColor(), TColor(clWhite));
    }

    // Both rows start with line pixels and take one step to the right. A line one pixel wide is
    // gone after it, while one three pixels wide still has black left.
    void passUpdatesTheMark_data()
    {
        QTest::addColumn<QList<QRgb>>("row");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::newRow("last line pixel gone")
            << QList<QRgb>{kRed, kBlack, kGreen} << kCheck << kDoneHint;
        QTest::newRow("line pixels left")
            << QList<QRgb>{kRed, kBlack, kBlack, kBlack, kGreen} << QString() << kHint;
    }

    // Grey line art with a one-pixel gap: black and white gives opaque
    // pixels the line and escape swatches match, so Anti Escape closes the
    // gap and AUTO A takes every line away.
    void blackWhiteFeedsTheOtherTools()
    {
        TMainForm form;
        // The line is grey 0x50, or 80, on a ground of 0xF0, or 240. They lie on either side of
        // the black and white limit, which is left at its default, so the line turns black and the
        // rest white.
        Open(form, WritePicture(Path("inks.png"), 20, 12, [](int x, int y) {
                 return y == 5 && x != 10 ? 0xFF505050 : 0xFFF0F0F0;
             }));
        ShowPage(form, "BtnToolSW");
        Press(form, "MakeSW");
        QCOMPARE(Image(form).PixelS(0, 5), 0xFF000000u);
        // The gap must still be open at this point, or the next tool would have nothing to close.
        QCOMPARE(Image(form).PixelS(10, 5), 0xFFFFFFFFu);

        ShowPage(form, "BtnToolAE");
        Swatch(form, "ColorEscapeLinie").setColor(clBlack);
        Swatch(form, "ColorEscapeColor").setColor(clRed);
        Press(form, "BtnAntiEscapeStart");
        // The gap now has the escape colour, which joins the two halves of the line.
        QCOMPARE(Image(form).PixelS(10, 5), 0xFFFF0000u);

        ShowPage(form, "BtnToolAL");
        Swatch(form, "ColorAntiLine").setColor(clBlack);
        Press(form, "AutoBtnA");
        QCOMPARE(LineSwatch(form).toolTip(), kDoneHint);
        const auto pixels = Image(form).Pixels();
        QCOMPARE(std::count(pixels.begin(), pixels.end(), 0xFF000000u), 0);
        // The line's place takes the colours beside it: white, and red by the gap.
        const auto white = std::count(pixels.begin(), pixels.end(), 0xFFFFFFFFu);
        const auto red = std::count(pixels.begin(), pixels.end(), 0xFFFF0000u);
        // How many line pixels turn red depends on which neighbour they take their colour from, so
        // only a minimum is fixed.
        QVERIFY(red >= 1);
        // White and red together have to fill all 240 pixels, so no third or mixed colour can have
        // crept in.
        QCOMPARE(white + red, 20 * 12);
    }

    void passUpdatesTheMark()
    {
        QFETCH(QList<QRgb>, row);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        TMainForm form;
        Open(form, Row("row.png", row));
        ShowPage(form, "BtnToolAL");
        // Line pixels are present on entry in both rows, so a mark seen afterwards can only come
        // from the step.
        QCOMPARE(LineSwatch(form).caption(), QString());
        Press(form, "RightBtn");
        QCOMPARE(LineSwatch(form).caption(), caption);
        QCOMPARE(LineSwatch(form).toolTip(), hint);
    }

    // AUTO only ever shows the mark: a run that leaves line pixels keeps
    // whatever the mark said before.
    void autoShowsTheMarkOnlyWhenDone_data()
    {
        QTest::addColumn<QList<QRgb>>("row");
        QTest::addColumn<TColor>("colorOnEntry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QList<QRgb>>("result");
        const QList<QRgb> line{kRed, kBlack, kBlack, kBlack, kGreen};
        // Without a single pixel of another colour there is nothing to fill the line from, so AUTO
        // has to leave the row as it is.
        const QList<QRgb> onlyLine{kBlack, kBlack, kBlack};
        // The three black pixels are filled from both ends: two become red and one green.
        QTest::newRow("done") << line << TColor(clBlack) << kCheck << kDoneHint
                              << QList<QRgb>{kRed, kRed, kRed, kGreen, kGreen};
        QTest::newRow("not done, no mark")
            << onlyLine << TColor(clBlack) << QString() << kHint << onlyLine;
        // Differs from the row above only in the colour on entry. Yellow is not in the picture, so
        // the mark is already there, and a run that leaves black pixels must not take it away.
        QTest::newRow("not done, mark kept")
            << onlyLine << TColor(clYellow) << kCheck << kDoneHint << onlyLine;
    }

    void autoShowsTheMarkOnlyWhenDone()
    {
        QFETCH(QList<QRgb>, row);
        QFETCH(TColor, colorOnEntry);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QList<QRgb>, result);
        TMainForm form;
        Open(form, Row("row.png", row));
        Swatch(form, "ColorAntiLine").setColor(colorOnEntry);
        ShowPage(form, "BtnToolAL");
        // The page has searched for the entry colour by now. Setting the swatch from code leaves
        // the mark alone, which lets a mark for yellow meet a run for black.
        Swatch(form, "ColorAntiLine").setColor(clBlack);
        Press(form, "AutoBtnA");
        QCOMPARE(LineSwatch(form).caption(), caption);
        QCOMPARE(LineSwatch(form).toolTip(), hint);
        for (int x = 0; x < result.size(); ++x)
            QCOMPARE(Image(form).PixelS(x, 0), TColor32(result[x]));
    }

    // The first picture is 12 x 9. Any difference has to raise the question, also when one side is
    // longer and the other shorter, as with 15 x 3.
    void multiplierWarnsAboutSizes_data()
    {
        QTest::addColumn<QSize>("secondSize");
        QTest::addColumn<bool>("warns");
        QTest::newRow("same size") << QSize(12, 9) << false;
        QTest::newRow("smaller") << QSize(5, 4) << true;
        QTest::newRow("larger") << QSize(20, 11) << true;
        QTest::newRow("wider, lower") << QSize(15, 3) << true;
    }

    void multiplierWarnsAboutSizes()
    {
        QFETCH(QSize, secondSize);
        QFETCH(bool, warns);
        TMainForm form;
        TakeEveryRefreshPoint(form);
        OpenCounted(form);
        // The remainder keeps the channels between 0 and 255: x = 7 gives 280, which wraps to 24.
        // The changing values make a shifted or stretched second picture show up.
        const QString second =
            WritePicture(Path("second.png"), secondSize.width(), secondSize.height(),
                         [](int x, int y) { return qRgb(40 * x % 256, 200, 30 * y % 256); });
        TBitmap32 expected = Load(Path("matrix.png"));
        MultiplyImages(expected, Load(second));
        ShowPage(form, "BtnToolMultiply");

        SeenBox box;
        QStringList buttons;
        bool censusColors = false;
        bool locked = false;
        // Looks while the multiplication is still running: the marker has its other colours and
        // both buttons are off. After Press() red and maroon have to be back.
        connect(&Passes(form), &PassSource::passEnded, this, [&] {
            auto& shape = Control<RectangleShape>(form, "shape");
            censusColors = shape.BrushColor() == clYellow && shape.PenColor() == clOlive;
            locked = !Widget(form, "BtnLetMultiply").isEnabled() &&
                     !Widget(form, "BtnToolMultiply").isEnabled();
        });
        // The second step is listed only when a question is expected. With equal sizes the box
        // text and the button list stay empty, which the checks below compare.
        Press(form, "BtnLetMultiply",
              warns ? Dialogs{ChooseFile(second), AnswerWith("Multiplizieren", &box, &buttons)}
                    : Dialogs{ChooseFile(second)});
        Passes(form).disconnect(this);

        QCOMPARE(box.text, warns ? QStringLiteral("Warnung! Die Bilder sind unterschiedlich groß. "
                                                  "Das Ergebnis könnte unerwünscht sein.")
                                 : QString());
        QCOMPARE(buttons, warns ? (QStringList{"Multiplizieren", "Abbrechen"}) : QStringList());
        QVERIFY(Image(form).SamePixels(expected));
        QVERIFY(censusColors);
        QVERIFY(locked);
        QVERIFY(Widget(form, "BtnLetMultiply").isEnabled());
        auto& shape = Control<RectangleShape>(form, "shape");
        QCOMPARE(shape.BrushColor(), TColor(clRed));
        QCOMPARE(shape.PenColor(), TColor(clMaroon));
        QVERIFY(RecountsOnReentry(form));
    }

    // "Abbrechen" in the size question leaves the picture as it was; the
    // dialog says what to choose.
    void multiplierSizeQuestionCancels()
    {
        TMainForm form;
        OpenCounted(form);
        const QString second =
            WritePicture(Path("small.png"), 5, 4, [](int, int) { return qRgb(128, 128, 128); });
        ShowPage(form, "BtnToolMultiply");
        QString title;
        // Notes the title while the dialog is open and then hands over to the usual step that
        // picks the file.
        const ModalDriver::Step choose = [&](QWidget* w) {
            title = w->windowTitle();
            ChooseFile(second)(w);
        };
        // Created after the first count, so the passes of that count are not included and 0 means
        // the multiplier never began.
        QSignalSpy passes(&Passes(form), &PassSource::passEnded);
        Press(form, "BtnLetMultiply", {choose, AnswerWith("Abbrechen")});
        QCOMPARE(title, QStringLiteral("Bild zum Multiplizieren öffnen"));
        QCOMPARE(passes.count(), 0);
        QVERIFY(Image(form).SamePixels(Load(Path("matrix.png"))));
        QVERIFY(!form.isWindowModified());
        QVERIFY(!RecountsOnReentry(form));
    }

    void unreadableSecondPictureChangesNothing()
    {
        TMainForm form;
        OpenCounted(form);
        QFile broken(Path("broken.bmp"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // Starts with the two letters of a bitmap file but has no valid header behind them, so it
        // fails while being read and not because it is missing.
        broken.write("BM this is no picture at all");
        // Closing writes the bytes to disk; both the loader below and the window read the file
        // afterwards.
        broken.close();
        QString loaderMessage;
        // The expected text is taken from the loader itself, so the test checks that the window
        // passes the message on and does not depend on its wording.
        try {
            Load(Path("broken.bmp"));
        } catch (const PictureError& error) {
            loaderMessage = error.message();
        }
        QVERIFY(!loaderMessage.isEmpty());
        ShowPage(form, "BtnToolMultiply");

        SeenBox box;
        QSignalSpy passes(&Passes(form), &PassSource::passEnded);
        Press(form, "BtnLetMultiply", {ChooseFile(Path("broken.bmp")), Answer(&box)});
        QCOMPARE(box.text, loaderMessage);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(passes.count(), 0);
        QVERIFY(Image(form).SamePixels(Load(Path("matrix.png"))));
        QVERIFY(Widget(form, "BtnLetMultiply").isEnabled());
        QVERIFY(!RecountsOnReentry(form));
    }

    // Leaving the file dialog without a choice ends the action before a pass starts: picture and
    // count stay as they were.
    void cancelledMultiplierChangesNothing()
    {
        TMainForm form;
        OpenCounted(form);
        ShowPage(form, "BtnToolMultiply");
        QString dialogName;
        QSignalSpy passes(&Passes(form), &PassSource::passEnded);
        Press(form, "BtnLetMultiply", {Cancel(&dialogName)});
        QCOMPARE(dialogName, QStringLiteral("dlg_open2"));
        QCOMPARE(passes.count(), 0);
        QVERIFY(Image(form).SamePixels(Load(Path("matrix.png"))));
        QVERIFY(!RecountsOnReentry(form));
    }

    void antiEscapePatternIsStretchedWithHardEdges()
    {
        TMainForm form;
        auto& label = Control<QLabel>(form, "ImgAntiEscapeMatrix");
        const QImage shown = label.pixmap().toImage();
        // Works out the largest size with the 23 to 17 shape that fits the label. A label of 92 x
        // 100 would give 92 x 68, four times the pattern.
        const QSize fitted = QSize(23, 17).scaled(label.size(), Qt::KeepAspectRatio);
        QCOMPARE(shown.size(), fitted);
        // Both images are brought to the same format, so equal colours also compare as equal
        // numbers.
        const QImage pattern = AntiEscapePatternImage().convertToFormat(QImage::Format_RGB32);
        const QImage plain = shown.convertToFormat(QImage::Format_RGB32);
        std::set<QRgb> patternColors, shownColors;
        for (int y = 0; y < pattern.height(); ++y)
            for (int x = 0; x < pattern.width(); ++x)
                patternColors.insert(pattern.pixel(x, y));
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                shownColors.insert(plain.pixel(x, y));
        // Smooth scaling would add in-between colours at the edges. Equal sets show that none were
        // added and that no pattern colour was lost.
        QVERIFY(shownColors == patternColors); // no blended colours
    }
};

QTEST_MAIN(TestMainFormTools)
#include "test_mainform_tools.moc"
