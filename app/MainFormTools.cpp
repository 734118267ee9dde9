// Image tool handlers of the main window. The pixel kernels live in tools/;
// each handler runs its rows through RunToolPass.
#include "ErrorReport.h"
#include "MainForm.h"
#include "PageWarnings.h"
#include "PictureDialogs.h"
#include "tools/AntiEscape.h"
#include "tools/AntiLine.h"
#include "tools/AntiLineAuto.h"
#include "tools/BlackWhite.h"
#include "tools/ColorChanger.h"
#include "tools/Multiply.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"
#include "widgets/Fonts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

// A tool pass: its row work reports the pixels it wrote, and any write makes
// the colour census stale.
void TMainForm::RunToolPass(const PassVariant& variant, int rowCount, const ToolRowWork& work)
{
    RunPass(variant, rowCount, [&](int yBegin, int yEnd) {
        if (work(yBegin, yEnd) > 0)
            ColorReanalyzingNecessary = true;
    });
}

void TMainForm::BtnColorReplaceClick()
{
    const TColor32 from = WinColorToPixel(ColorChangerSource->color());
    const TColor32 to = WinColorToPixel(ColorChangerDest->color());
    TBitmap32& bitmap = image->Bitmap();
    RunToolPass(PassVariants::ColorReplace, bitmap.Height(),
                [&](int y0, int y1) { return ReplaceColorRows(bitmap, from, to, y0, y1); });
}

void TMainForm::BtnColorSwapClick()
{
    const TColor32 from = WinColorToPixel(ColorChangerSource->color());
    const TColor32 to = WinColorToPixel(ColorChangerDest->color());
    TBitmap32& bitmap = image->Bitmap();
    RunToolPass(PassVariants::ColorReplace, bitmap.Height(),
                [&](int y0, int y1) { return SwapColorsRows(bitmap, from, to, y0, y1); });
}

// The variant has no refresh points, so the whole image is one batch and the
// kernel walks it in the order the direction needs.
void TMainForm::AntiLineStep(AntiLineDirection direction)
{
    const TColor32 line = WinColorToPixel(ColorAntiLine->color());
    TBitmap32& bitmap = image->Bitmap();
    RunToolPass(PassVariants::AntiLine, bitmap.Height(),
                [&](int, int) { return ::AntiLineStep(bitmap, line, direction); });
}

int TMainForm::CountLineColorPixels() const
{
    return int(::CountLineColorPixels(image->Bitmap(), WinColorToPixel(ColorAntiLine->color())));
}

bool TMainForm::LineColorPresent() const
{
    return ::LineColorPresent(image->Bitmap(), WinColorToPixel(ColorAntiLine->color()));
}

void TMainForm::UpdateLineColorMark(bool done)
{
    const QString hint = QStringLiteral("Linienfarbe zum Entfernen");
    if (done) {
        ColorAntiLine->setCaption(QString(QChar(Symbols::CheckMark)));
        ColorAntiLine->setToolTip(hint + QStringLiteral(" (Keine weiteren Vorkommnisse)"));
    } else {
        ColorAntiLine->setCaption({});
        ColorAntiLine->setToolTip(hint);
    }
}

void TMainForm::AntiLinesClicks(QObject* Sender)
{
    const QList<std::pair<QObject*, AntiLineDirection>> buttons = {
        {RightDownBtn, AntiLineDirection::RightDown},
        {DownBtn, AntiLineDirection::Down},
        {LeftDownBtn, AntiLineDirection::LeftDown},
        {RightBtn, AntiLineDirection::Right},
        {LeftBtn, AntiLineDirection::Left},
        {RightTopBtn, AntiLineDirection::RightTop},
        {UpBtn, AntiLineDirection::Up},
        {LeftUpBtn, AntiLineDirection::LeftUp},
    };
    for (const auto& [button, direction] : buttons) {
        if (Sender != button)
            continue;
        SetControlsEnabled(false);
        AntiLineStep(direction);
        UpdateLineColorMark(!LineColorPresent());
        SetControlsEnabled(true);
        return;
    }
}

// The loop's counts and checks are the kernel's; after every pass the window
// takes the end steps of an anti-line pass (an empty pass runs just those).
void TMainForm::RunAutoAntiLine(AutoAntiLineMode mode)
{
    SetControlsEnabled(false);
    AntiLineHooks hooks;
    hooks.afterPass = [this] { RunPass(PassVariants::AntiLine, 0, [](int, int) {}); };
    hooks.stopRequested = [this] { return Terminated(); };
    const AutoAntiLineResult result =
        AutoAntiLine(image->Bitmap(), WinColorToPixel(ColorAntiLine->color()), mode, hooks);
    if (result.written > 0)
        ColorReanalyzingNecessary = true;
    if (result.done)
        UpdateLineColorMark(true);
    SetControlsEnabled(true);
}

void TMainForm::AutoBtnAClick()
{
    RunAutoAntiLine(AutoAntiLineMode::A);
}

void TMainForm::AutoBtnBClick()
{
    RunAutoAntiLine(AutoAntiLineMode::B);
}

void TMainForm::AntiEscape()
{
    const TColor32 line = WinColorToPixel(ColorEscapeLinie->color());
    const TColor32 escape = WinColorToPixel(ColorEscapeColor->color());
    TBitmap32& bitmap = image->Bitmap();
    RunToolPass(PassVariants::AntiEscape, bitmap.Height(),
                [&](int y0, int y1) { return AntiEscapeRows(bitmap, line, escape, y0, y1); });
}

void TMainForm::BtnAntiEscapeStartClick()
{
    AntiEscape();
}

void TMainForm::MakeSWClick()
{
    const int threshold = SWGrenze->value();
    TBitmap32& bitmap = image->Bitmap();
    RunToolPass(PassVariants::BlackWhite, bitmap.Height(),
                [&](int y0, int y1) { return BlackWhiteRows(bitmap, threshold, y0, y1); });
}

// An unreadable second picture goes to the general error report with the
// loader's own message; nothing is locked or changed then.
void TMainForm::BtnLetMultiplyClick()
{
    const QString path = ExecFileDialog(dlg_open2);
    if (path.isEmpty())
        return;
    TBitmap32 second;
    if (!ReportingErrors(this, [&] { second.LoadFromFile(path); }))
        return;
    TBitmap32& bitmap = image->Bitmap();
    const QString warning = PageWarnings::MultiplySize(QSize(bitmap.Width(), bitmap.Height()),
                                                       QSize(second.Width(), second.Height()));
    if (!warning.isEmpty())
        ShowPageWarning(warning);
    RunToolPass(PassVariants::Multiply, MultiplyRowLimit(bitmap, second),
                [&](int y0, int y1) { return MultiplyRows(bitmap, second, y0, y1); });
}
