/*
 * Builds a page with two links and the program's settings: the progress display and its refresh
 * rate, the crosshair pulse, and the switches for the entry warnings of two other pages. Other
 * parts don't get copies of these settings but ask for them: the runner calls Progress through the
 * source set in the constructor, and CrossPulse returns the field's current value. The refresh
 * rate field depends on two things, the progress check box and the runner's lock, which
 * ProgressPanelClick and ControlsEnabledChanged bring together. The warning switches are loaded
 * and saved here, not by the pages that show the warnings.
 */
#include "MiscPage.h"

#include "app/GuideLocation.h"
#include "app/OptionFields.h"
#include "app/WebAddresses.h"
#include "widgets/Controls.h"
#include "widgets/DockPanel.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>

namespace {

// The box carries the option's name as its object name and starts from the option's initial value,
// where 0 means unchecked and anything else checked.
QCheckBox* NewOptionCheck(QWidget* parent, const StoredOption& option, QRect geometry,
                          const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(option.name));
    box->setGeometry(geometry);
    box->setChecked(option.initial != 0);
    return box;
}

} // namespace

MiscPage::MiscPage(const PageContext& context, DockPanel* dock)
    : ToolPage(context, dock, "pnl_misc", "TitleMisc", QStringLiteral("Sonstiges"))
{
    QWidget* page = Panel();
    const QFont font = UiFont(11);
    NewLabel(page, "LblVersion", {24, 56}, QStringLiteral("Version 1.1.0.0"), font);
    QPushButton* update = NewButton(page, "BtnUpdate", {8, 88, 169, 33},
                                    QStringLiteral("Kelvorn (Web)"), ButtonFont());
    QPushButton* tutorial = NewButton(page, "BtnTutorial", {8, 136, 169, 33},
                                      QStringLiteral("Farbkorn Tutorial (Web-PDF)"), ButtonFont());
    // Whether anything opens the address is not examined, as on the platform
    // the program comes from. The tutorial is the guide shipped with the
    // program, opened by the desktop's handler for local pages.
    connect(update, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(WebAddresses::MakerSite())); });
    connect(tutorial, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(TutorialUrl()); });

    auto* config = new QGroupBox(QStringLiteral("Konfiguration"), page);
    config->setObjectName(QStringLiteral("Grp_Config"));
    // The group's place is given in page coordinates, but the controls in it count from the
    // group's own corner: the check box at 16, 24 sits at 24, 224 on the page.
    config->setGeometry(8, 200, 169, 161);
    config->setFont(font);
    MakeWhiteText(config);

    ProgressPanel = new QCheckBox(QStringLiteral("Fortschrittslaufbalken"), config);
    ProgressPanel->setObjectName(QLatin1String(Options::ProgressPanel.name));
    ProgressPanel->setGeometry(16, 24, 145, 17);
    ProgressPanel->setChecked(Options::ProgressPanel.initial != 0);
    // Connected only after the initial setChecked, because the slot uses LblActRate and ActRate,
    // which are created just below.
    connect(ProgressPanel, &QCheckBox::toggled, this, &MiscPage::ProgressPanelClick);
    LblActRate =
        NewLabel(config, "LblActRate", {16, 48}, QStringLiteral("Aktualisierungsrate"), font);
    ActRate = NewOptionSpin(config, Options::ActRate, {16, 64, 89, 22});
    NewLabel(config, "LblCrossPuls", {16, 104}, QStringLiteral("Fadenkreuzpuls"), font);
    CrossPuls = NewOptionSpin(config, Options::CrossPuls, {16, 120, 89, 22});

    // Has to run before AddLockable, which takes the two warning boxes that are created in here.
    BuildWarningSwitches(page);

    // ActRate is left out on purpose of this list: the end of a lock must not enable it while the
    // progress box is unchecked. ControlsEnabledChanged looks after it instead.
    context.runner.AddLockable(
        {update, tutorial, CrossPuls, ProgressPanel, m_antiEscapeWarning, m_swWarning});
    // The runner gets a function and not values, so a change to the box or the rate is seen the
    // next time it asks.
    context.runner.SetProgressSource([this] { return Progress(); });
    connect(&context.runner, &PassRunner::controlsEnabledChanged, this,
            &MiscPage::ControlsEnabledChanged);
}

// A warning turned off with "Nicht mehr anzeigen" is turned on again here.
void MiscPage::BuildWarningSwitches(QWidget* page)
{
    auto* hints = new QGroupBox(QStringLiteral("Hinweise zeigen"), page);
    hints->setObjectName(QStringLiteral("Grp_Hints"));
    hints->setGeometry(8, 368, 169, 65);
    hints->setFont(UiFont(11));
    MakeWhiteText(hints);
    m_antiEscapeWarning = NewOptionCheck(hints, Options::AntiEscapeWarning, {16, 20, 145, 17},
                                         QStringLiteral("Anti Escape"));
    m_swWarning =
        NewOptionCheck(hints, Options::SWWarning, {16, 40, 145, 17}, QStringLiteral("S/W Maker"));
}

PassRunner::Progress MiscPage::Progress() const
{
    return {ProgressPanel->isChecked(), ActRate->value()};
}

int MiscPage::CrossPulse() const
{
    return CrossPuls->value();
}

void MiscPage::ProgressPanelClick()
{
    // Label and field follow the check box together, as the rate has a meaning only while progress
    // is shown.
    LblActRate->setEnabled(ProgressPanel->isChecked());
    ActRate->setEnabled(ProgressPanel->isChecked());
}

// The rate follows the check box once the lock ends.
void MiscPage::ControlsEnabledChanged(bool enabled)
{
    // At the end of a lock the check box decides: checked enables the rate again, unchecked leaves
    // it grey. At the start of a lock the rate is disabled in either case.
    if (enabled)
        ProgressPanelClick();
    else
        ActRate->setEnabled(false);
}

void MiscPage::LoadOptions(const SettingsStore& store)
{
    // Called directly, because toggled is sent only when the state changes: a stored "on" loaded
    // into a box that is already checked would send nothing.
    if (ReadOption(store, Options::ProgressPanel, ProgressPanel))
        ProgressPanelClick();
    ReadOption(store, Options::ActRate, ActRate);
    ReadOption(store, Options::CrossPuls, CrossPuls);
    ReadOption(store, Options::AntiEscapeWarning, m_antiEscapeWarning);
    ReadOption(store, Options::SWWarning, m_swWarning);
}

void MiscPage::SaveOptions(SettingsStore& store) const
{
    WriteOption(store, Options::ProgressPanel, ProgressPanel);
    WriteOption(store, Options::ActRate, ActRate);
    WriteOption(store, Options::CrossPuls, CrossPuls);
    WriteOption(store, Options::AntiEscapeWarning, m_antiEscapeWarning);
    WriteOption(store, Options::SWWarning, m_swWarning);
}
