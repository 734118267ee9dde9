/*
 * Builds a page with a source and a target swatch and two buttons, one to replace and one to swap.
 * Both buttons end in RunChange, which reads the swatches, lets the given factory function turn
 * the two colours into a step, and passes that step to RunStep. The button's caption serves as the
 * step's name.
 */
#include "ColorChangerPage.h"

#include "app/OptionFields.h"
#include "app/PassRunner.h"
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
    // The name is read from the button at the click, so a changed caption changes the step's name
    // with it.
    connect(BtnColorReplace, &QPushButton::clicked, this,
            [this] { RunChange(BtnColorReplace->text(), MakeReplaceStep); });
    connect(BtnColorSwap, &QPushButton::clicked, this,
            [this] { RunChange(BtnColorSwap->text(), MakeSwapStep); });
    context.runner.AddLockable(
        {BtnColorReplace, BtnColorSwap, ColorChangerDest, ColorChangerSource});
}

// Returns the common ToolStep type, as MakeSwapStep does, so that both functions fit the one
// MakeStep pointer although they build different steps.
ToolStep ColorChangerPage::MakeReplaceStep(TColor32 from, TColor32 to)
{
    return ReplaceColorStep{from, to};
}

ToolStep ColorChangerPage::MakeSwapStep(TColor32 first, TColor32 second)
{
    return SwapColorsStep{first, second};
}

// Both tools take the source and the target colour as they are now; the
// step is the only difference.
void ColorChangerPage::RunChange(const QString& name, MakeStep make)
{
    // Source first, target second, for both factories: with A in the source swatch and B in the
    // target swatch, replacing gets {A, B} as from and to. Both steps run under the ColorReplace
    // variant.
    RunStep(name, PassVariants::ColorReplace,
            make(WinColorToPixel(ColorChangerSource->color()),
                 WinColorToPixel(ColorChangerDest->color())));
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
