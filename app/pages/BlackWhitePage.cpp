/*
 * Builds a page with one threshold field and one button that runs the black and white step on the
 * picture. The threshold is read from the field at the click, and the same field is what the
 * options are loaded into and saved from. Entering the page shows the warning taken from
 * PageWarnings.
 */
#include "BlackWhitePage.h"

#include "app/OptionFields.h"
#include "app/PageWarnings.h"
#include "app/PassRunner.h"
#include "widgets/Controls.h"
#include "widgets/DockPanel.h"
#include "widgets/Fonts.h"

#include <QPushButton>
#include <QSpinBox>

BlackWhitePage::BlackWhitePage(const PageContext& context, DockPanel* dock)
    : ToolPage(context, dock, "pnl_blackwhite", "TitleBlackWhite", QStringLiteral("S/W Maker")),
      m_warning(PageWarnings::BlackWhite())
{
    QWidget* page = Panel();
    const QFont font = UiFont(11);
    NewLabel(page, "LblWeissgrenze", {32, 48}, QStringLiteral("Weißgrenze (0..255)"), font);
    // Range and starting value are not set here but come with Options::SWGrenze; the 0..255 in the
    // label above is plain text and has to be kept in step by hand.
    SWGrenze = NewOptionSpin(page, Options::SWGrenze, {32, 64, 121, 22});
    QPushButton* makeSW = NewButton(page, "MakeSW", {16, 104, 153, 33},
                                    QStringLiteral("Schwarzweiß machen"), ButtonFont());
    NewLabel(page, "LblWarnDithering", {16, 152}, QStringLiteral("Achtung: Kein Dithering!"), font);
    connect(makeSW, &QPushButton::clicked, this, &BlackWhitePage::MakeSWClick);
    context.runner.AddLockable({makeSW, SWGrenze});
}

void BlackWhitePage::Enter()
{
    m_warning.Show(m_context.window);
}

void BlackWhitePage::MakeSWClick()
{
    RunStep(QStringLiteral("Schwarzweiß machen"), PassVariants::BlackWhite,
            BlackWhiteStep{SWGrenze->value()});
}

void BlackWhitePage::LoadOptions(const SettingsStore& store)
{
    ReadOption(store, Options::SWGrenze, SWGrenze);
}

void BlackWhitePage::SaveOptions(SettingsStore& store) const
{
    WriteOption(store, Options::SWGrenze, SWGrenze);
}
