/*
 * Builds a page that shows the available patterns as a picture and takes a line colour and an
 * escape colour from two swatches. The start button packs both colours, as they stand at the
 * click, into one AntiEscapeStep and passes it to RunStep. Entering the page shows the warning
 * that the constructor took from PageWarnings. The swatches are the only place the colours live:
 * the options are read into them and written from them.
 */
#include "AntiEscapePage.h"

#include "app/OptionFields.h"
#include "app/PageWarnings.h"
#include "app/PassRunner.h"
#include "resources/AntiEscapePattern.h"
#include "widgets/ColorSwatch.h"
#include "widgets/Controls.h"
#include "widgets/DockPanel.h"
#include "widgets/Fonts.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

AntiEscapePage::AntiEscapePage(const PageContext& context, DockPanel* dock)
    : ToolPage(context, dock, "pnl_antiescape", "TitleAntiEscape", QStringLiteral("Anti Escape")),
      m_warning(PageWarnings::AntiEscape())
{
    QWidget* page = Panel();
    auto* matrix = new QLabel(page);
    matrix->setObjectName(QStringLiteral("ImgAntiEscapeMatrix"));
    // Has to come before the scaling below, which takes its target from matrix->size(). A square
    // pattern picture would become 107 by 107 pixels, centred in the 145 wide label.
    matrix->setGeometry(20, 56, 145, 107);
    matrix->setToolTip(QStringLiteral("Verfügbare Matrizen"));
    matrix->setAlignment(Qt::AlignCenter);
    // Stretched keeping its proportions; hard pixel edges keep the cells readable.
    matrix->setPixmap(QPixmap::fromImage(AntiEscapePatternImage().scaled(
        matrix->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));

    const QFont font = UiFont(11);
    NewLabel(page, "LblLinienfarbe", {16, 184}, QStringLiteral("Linienfarbe"), font);
    QLabel* escape =
        NewLabel(page, "LblEscapeFarbe", {113, 184}, QStringLiteral("Escapefarbe"), font);
    escape->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ColorEscapeLinie =
        NewSwatch(Options::ColorEscapeLinie, {16, 208, 41, 41}, QStringLiteral("Linienfarbe"));
    ColorEscapeColor =
        NewSwatch(Options::ColorEscapeColor, {128, 208, 41, 41}, QStringLiteral("Escapefarbe"));
    QPushButton* start = NewButton(page, "BtnAntiEscapeStart", {16, 272, 153, 41},
                                   QStringLiteral("Anti Escape"), ButtonFont());
    connect(start, &QPushButton::clicked, this, &AntiEscapePage::BtnAntiEscapeStartClick);
    // Comes after both NewSwatch calls, because the list copies the member pointers as they are
    // now.
    context.runner.AddLockable({start, ColorEscapeColor, ColorEscapeLinie});
}

void AntiEscapePage::Enter()
{
    m_warning.Show(m_context.window);
}

void AntiEscapePage::BtnAntiEscapeStartClick()
{
    // The swatches hold window colours and the step wants pixel values, hence the conversions.
    // Both have the same type, so the compiler would not notice if line and escape colour changed
    // places.
    RunStep(QStringLiteral("Anti Escape"), PassVariants::AntiEscape,
            AntiEscapeStep{WinColorToPixel(ColorEscapeLinie->color()),
                           WinColorToPixel(ColorEscapeColor->color())});
}

void AntiEscapePage::LoadOptions(const SettingsStore& store)
{
    ReadOption(store, Options::ColorEscapeColor, ColorEscapeColor);
    ReadOption(store, Options::ColorEscapeLinie, ColorEscapeLinie);
}

void AntiEscapePage::SaveOptions(SettingsStore& store) const
{
    WriteOption(store, Options::ColorEscapeColor, ColorEscapeColor);
    WriteOption(store, Options::ColorEscapeLinie, ColorEscapeLinie);
}
