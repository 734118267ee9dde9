#include "ColorChangerPage.h"

#include "app/OptionFields.h"
#include "app/PassRunner.h"
#include "app/PictureDocument.h"
#include "tools/ColorChanger.h"
#include "widgets/ColorSwatch.h"
#include "widgets/Controls.h"
#include "widgets/DockPanel.h"
#include "widgets/Fonts.h"

#include <QLabel>
#include <QPushButton>

ColorChangerPage::ColorChangerPage(const PageContext& context, DockPanel* dock)
    : ToolPage(context, dock, "pnl_colorchanger", "TitleColorChanger",
               QStringLiteral("Color Changer"))
{
    QWidget* page = Panel();
    const QFont font = UiFont(11);
    NewLabel(page, "LblQuellfarbe", {32, 56}, QStringLiteral("Quellfarbe"), font);
    QLabel* dest = NewLabel(page, "LblZielfarbe", {128, 56}, QStringLiteral("Zielfarbe"), font);
    dest->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ColorChangerSource =
        NewSwatch(Options::ColorChangerSource, {32, 80, 41, 41}, QStringLiteral("Quellfarbe"));
    ColorChangerDest =
        NewSwatch(Options::ColorChangerDest, {128, 80, 41, 41}, QStringLiteral("Zielfarbe"));
    BtnColorReplace = NewButton(page, "BtnColorReplace", {32, 152, 137, 33},
                                QStringLiteral("Farbe ersetzen"), ButtonFont());
    BtnColorSwap = NewButton(page, "BtnColorSwap", {32, 200, 137, 33},
                             QStringLiteral("Farbe tauschen"), ButtonFont());
    connect(BtnColorReplace, &QPushButton::clicked, this,
            [this] { RunChange(BtnColorReplace->text(), ReplaceColorRows); });
    connect(BtnColorSwap, &QPushButton::clicked, this,
            [this] { RunChange(BtnColorSwap->text(), SwapColorsRows); });
    context.runner.AddLockable(
        {BtnColorReplace, BtnColorSwap, ColorChangerDest, ColorChangerSource});
}

// Both tools take the source and the target colour as they are now; the
// kernel is the only difference.
void ColorChangerPage::RunChange(const QString& step, ChangeRows kernel)
{
    const TColor32 from = WinColorToPixel(ColorChangerSource->color());
    const TColor32 to = WinColorToPixel(ColorChangerDest->color());
    TBitmap32& bitmap = m_context.document.Bitmap();
    m_context.runner.RunToolPass(step, PassVariants::ColorReplace, bitmap.Height(),
                                 [&](int y0, int y1) { return kernel(bitmap, from, to, y0, y1); });
}

void ColorChangerPage::LoadOptions(const SettingsStore& store)
{
    ReadOption(store, Options::ColorChangerDest, ColorChangerDest);
    ReadOption(store, Options::ColorChangerSource, ColorChangerSource);
}

void ColorChangerPage::SaveOptions(SettingsStore& store) const
{
    WriteOption(store, Options::ColorChangerDest, ColorChangerDest);
    WriteOption(store, Options::ColorChangerSource, ColorChangerSource);
}
