/*
 * Builds a page that fills a clicked area or colours all areas, and takes the fill colour from the
 * picture on a right click. Presses come from the shared image area through ImageMouseDown, which
 * sorts them by button. Before a run, FillAt and BtnFillAllClick first check whether there is
 * something to fill and then whether the memory is there; a refusal ends as text in the message
 * label. The line colour is shared with the Anti Line page: Enter fetches it from there, and a
 * change here is written back.
 */
#include "FillPage.h"

#include "app/ImageArea.h"
#include "app/OptionFields.h"
#include "app/PassRunner.h"
#include "app/PictureDocument.h"
#include "core/MemoryBudget.h"
#include "core/PictureFile.h"
#include "tools/AreaMask.h"
#include "tools/FillMessages.h"
#include "tools/FlatFill.h"
#include "widgets/ColorSwatch.h"
#include "widgets/Controls.h"
#include "widgets/DockPanel.h"
#include "widgets/Fonts.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

FillPage::FillPage(const PageContext& context, DockPanel* dock)
    : ToolPage(context, dock, "pnl_fill", "TitleFill", QStringLiteral("Füllen"))
{
    QWidget* page = Panel();
    const QFont font = UiFont(11);
    NewLabel(page, "LblFuellfarbe", {16, 48}, QStringLiteral("Füllfarbe"), font);
    QLabel* line = NewLabel(page, "LblFillLinie", {100, 48}, QStringLiteral("Linienfarbe"), font);
    line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ColorFill = NewSwatch(Options::ColorFill, {16, 72, 41, 41}, QStringLiteral("Füllfarbe"));
    // Built on Anti Line's option, since both swatches stand for one stored colour. A change is
    // passed to the other swatch; the callback there only refreshes its check mark, so nothing
    // comes back to this one.
    ColorFillLine =
        NewSwatch(Options::ColorAntiLine, {128, 72, 41, 41}, QStringLiteral("Linienfarbe"), [this] {
            if (ColorSwatch* other = AntiLineSwatch())
                other->setColor(ColorFillLine->color());
        });
    // Gives this swatch a name of its own, because AntiLineSwatch searches the window by the
    // option's name and must find the other page's swatch, not this one.
    ColorFillLine->setObjectName(QStringLiteral("ColorFillLine"));
    NewLabel(page, "LblLueckenbreite", {16, 128}, QStringLiteral("Lückenbreite (0..16)"), font);
    FillGap = NewOptionSpin(page, Options::FillGap, {16, 146, 121, 22});
    NewLabel(page, "LblKleinsteFlaeche", {16, 178}, QStringLiteral("Kleinste Fläche (Pixel)"),
             font);
    FillMinArea = NewOptionSpin(page, Options::FillMinArea, {16, 196, 121, 22});
    QPushButton* fillAll = NewButton(page, "BtnFillAll", {16, 234, 153, 33},
                                     QStringLiteral("Alle Flächen färben"), ButtonFont());
    NewLabel(page, "LblFillLinks", {16, 280}, QStringLiteral("Linksklick: Fläche füllen"), font);
    NewLabel(page, "LblFillRechts", {16, 298}, QStringLiteral("Rechtsklick: Farbe aufnehmen"),
             font);
    LblFillMessage = NewLabel(page, "LblFillMessage", {16, 326}, {}, font);
    LblFillMessage->setWordWrap(true);
    LblFillMessage->setFixedWidth(153);
    LblFillMessage->setMinimumHeight(60);
    LblFillMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(fillAll, &QPushButton::clicked, this, &FillPage::BtnFillAllClick);
    // The image area is shared with the other pages, so presses arrive here even while another
    // page is shown; ImageMouseDown sorts those out.
    connect(&context.area, &ImageArea::picturePressed, this, &FillPage::ImageMouseDown);
    context.runner.AddLockable({fillAll, ColorFill, ColorFillLine, FillGap, FillMinArea});
}

void FillPage::Enter()
{
    // The colour may have been changed on the other page since the last visit. The empty text then
    // clears a message left from that visit.
    if (const ColorSwatch* other = AntiLineSwatch())
        ColorFillLine->setColor(other->color());
    Say({});
}

ColorSwatch* FillPage::AntiLineSwatch() const
{
    return m_context.window->findChild<ColorSwatch*>(QLatin1String(Options::ColorAntiLine.name));
}

TColor32 FillPage::LineColor() const
{
    return WinColorToPixel(ColorFillLine->color());
}

void FillPage::Say(const QString& text)
{
    LblFillMessage->setText(text);
}

void FillPage::ImageMouseDown(Qt::MouseButton button, int x, int y)
{
    // All three must hold: this page is the one shown, the image area takes input, and there is a
    // picture. Buttons other than left and right do nothing.
    if (!Shown() || !m_context.area.Enabled() || !m_context.document.Loaded())
        return;
    if (button == Qt::LeftButton)
        FillAt(x, y);
    else if (button == Qt::RightButton)
        PickAt(x, y);
}

void FillPage::PickAt(int x, int y)
{
    const TBitmap32& picture = m_context.document.Bitmap();
    // The pixel is read straight from the scan line, so the position has to lie inside: in a
    // picture 640 wide, x may run from 0 to 639.
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height())
        return;
    ColorFill->setColor(PixelToWinColor(picture.ScanLine(y)[x]));
    Say({});
}

bool FillPage::MemoryThere()
{
    try {
        // RequireMemory answers by throwing PictureTooBig; it is caught here so that callers get a
        // plain false and the user gets the reason on the page.
        RequireMemory(AreaMaskBytes(m_context.document.Bitmap()));
        return true;
    } catch (const PictureTooBig& tooBig) {
        Say(tooBig.message());
        return false;
    }
}

void FillPage::FillAt(int x, int y)
{
    const TBitmap32& picture = m_context.document.Bitmap();
    // The values are taken once into the step, so the check below judges the same colours that the
    // run then uses.
    const AreaFillStep step{x, y, WinColorToPixel(ColorFill->color()), LineColor(),
                            FillGap->value()};
    const AreaFillRefusal refusal = CheckAreaFill(picture, x, y, step.fill, step.line);
    if (refusal != AreaFillRefusal::None) {
        Say(FillMessages::Refusal(refusal, x, y, picture));
        return;
    }
    // The old message is cleared before the memory check, not after it, or the text MemoryThere
    // may have set would be lost.
    Say({});
    if (MemoryThere())
        RunStep(QStringLiteral("Füllen"), PassVariants::Fill, step);
}

void FillPage::BtnFillAllClick()
{
    // A button click does not pass through ImageMouseDown, so the test for a loaded picture is
    // repeated here.
    if (!m_context.document.Loaded())
        return;
    if (!HasWhiteArea(m_context.document.Bitmap())) {
        Say(FillMessages::NoWhiteArea());
        return;
    }
    Say({});
    // No fill colour goes into this step; it gets the line colour, the gap width and the smallest
    // area size from the page.
    if (MemoryThere())
        RunStep(QStringLiteral("Alle Flächen färben"), PassVariants::Fill,
                FlatFillStep{LineColor(), FillGap->value(), FillMinArea->value()});
}

void FillPage::LoadOptions(const SettingsStore& store)
{
    ReadOption(store, Options::ColorFill, ColorFill);
    // Read from Anti Line's option, so both pages start from the same stored colour.
    ReadOption(store, Options::ColorAntiLine, ColorFillLine);
    ReadOption(store, Options::FillGap, FillGap);
    ReadOption(store, Options::FillMinArea, FillMinArea);
}

// The line colour is written by Anti Line's page, which shows the same colour.
void FillPage::SaveOptions(SettingsStore& store) const
{
    WriteOption(store, Options::ColorFill, ColorFill);
    WriteOption(store, Options::FillGap, FillGap);
    WriteOption(store, Options::FillMinArea, FillMinArea);
}
