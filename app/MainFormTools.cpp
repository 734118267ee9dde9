// Image tool handlers of the main window. The pixel kernels live in tools/;
// each handler runs its rows through RunPass.
#include "BitmapView.h"
#include "ColorSwatch.h"
#include "Fonts.h"
#include "MainForm.h"

namespace {

// Rows y0 .. y1 - 1: every pixel equal to from becomes to; whole pixels are
// compared, alpha included.
bool ReplaceRows(TBitmap32& bitmap, TColor32 from, TColor32 to, int y0, int y1)
{
    bool wrote = false;
    for (int y = y0; y < y1; ++y) {
        TColor32* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x)
            if (row[x] == from) {
                row[x] = to;
                wrote = true;
            }
    }
    return wrote;
}

// Each pixel is decided on the value it has when reached, so the two colours
// are exchanged in one pass.
bool SwapRows(TBitmap32& bitmap, TColor32 a, TColor32 b, int y0, int y1)
{
    bool wrote = false;
    for (int y = y0; y < y1; ++y) {
        TColor32* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (row[x] == a)
                row[x] = b;
            else if (row[x] == b)
                row[x] = a;
            else
                continue;
            wrote = true;
        }
    }
    return wrote;
}

} // namespace

void TMainForm::BtnColorReplaceClick()
{
    const TColor32 from = WinColorToPixel(ColorChangerSource->color());
    const TColor32 to = WinColorToPixel(ColorChangerDest->color());
    TBitmap32& bitmap = image->Bitmap();
    RunPass(PassVariants::ColorReplace, bitmap.Height(), [&](int y0, int y1) {
        if (ReplaceRows(bitmap, from, to, y0, y1))
            ColorReanalyzingNecessary = true;
    });
}

void TMainForm::BtnColorSwapClick()
{
    const TColor32 from = WinColorToPixel(ColorChangerSource->color());
    const TColor32 to = WinColorToPixel(ColorChangerDest->color());
    TBitmap32& bitmap = image->Bitmap();
    RunPass(PassVariants::ColorReplace, bitmap.Height(), [&](int y0, int y1) {
        if (SwapRows(bitmap, from, to, y0, y1))
            ColorReanalyzingNecessary = true;
    });
}

void TMainForm::AntiLineStep(int, int) {}

int TMainForm::CountLineColorPixels() const
{
    const TColor32 line = WinColorToPixel(ColorAntiLine->color());
    int count = 0;
    for (TColor32 p : image->Bitmap().Pixels())
        count += p == line;
    return count;
}

bool TMainForm::LineColorPresent() const
{
    const TColor32 line = WinColorToPixel(ColorAntiLine->color());
    for (TColor32 p : image->Bitmap().Pixels())
        if (p == line)
            return true;
    return false;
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

void TMainForm::AntiLinesClicks(QObject*) {}

void TMainForm::AutoBtnAClick() {}

void TMainForm::AutoBtnBClick() {}

void TMainForm::AntiEscape() {}

void TMainForm::BtnAntiEscapeStartClick() {}

void TMainForm::MakeSWClick() {}

void TMainForm::BtnLetMultiplyClick() {}
