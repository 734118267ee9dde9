// The swatch click protocol: every colour swatch hands its colour to the
// colour chooser and takes the chosen one back on OK.
#include "MainForm.h"
#include "chooser/ColorForm.h"
#include "widgets/ColorSwatch.h"

void TMainForm::CreateColorForm()
{
    ColorForm = new TColorForm(this);
    // The chooser offers the picture's colours as they are now.
    ColorForm->imageColors = [this]() -> const ColorListModel& {
        AnalyzeColors();
        return ColorList();
    };
}

void TMainForm::ColorSelect(QObject* Sender)
{
    auto* swatch = qobject_cast<ColorSwatch*>(Sender);
    if (!swatch)
        return;
    ColorForm->FColorChoose = swatch->color();
    if (ColorForm->exec() != QDialog::Accepted)
        return;
    const TColor chosen = ColorForm->FColorChoose;
    swatch->setColor(chosen);
    swatch->setTextColor(ContrastTextColor(chosen));
    if (swatch == ColorAntiLine)
        UpdateLineColorMark(!LineColorPresent());
}
