/*
 * Lends one dialog to many swatches: Attach ties a click to Choose, which seeds the dialog with
 * the swatch's colour, runs it modally and copies an accepted colour back.
 */
#include "SwatchChooser.h"

#include "chooser/ColorForm.h"
#include "widgets/ColorSwatch.h"

SwatchChooser::SwatchChooser(QWidget* window, std::function<const ColorListModel&()> imageColors)
    : QObject(window), m_form(new TColorForm(window))
{
    // The chooser offers the picture's colours as they are now.
    m_form->imageColors = std::move(imageColors);
}

void SwatchChooser::Attach(ColorSwatch* swatch, std::function<void()> chosen)
{
    // With this as context, the connection ends with either object, so the captured pointers are
    // not used after that.
    connect(swatch, &ColorSwatch::clicked, this,
            [this, swatch, chosen = std::move(chosen)] { Choose(swatch, chosen); });
}

void SwatchChooser::Choose(ColorSwatch* swatch, const std::function<void()>& chosen)
{
    m_form->FColorChoose = swatch->color();
    if (m_form->exec() != QDialog::Accepted)
        return;
    const TColor color = m_form->FColorChoose;
    swatch->setColor(color);
    swatch->setTextColor(ContrastTextColor(color));
    if (chosen)
        chosen();
}

void SwatchChooser::LoadConfiguration()
{
    m_form->LoadConfiguration();
}

void SwatchChooser::SaveConfiguration()
{
    m_form->SaveConfiguration();
}
