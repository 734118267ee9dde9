#pragma once

#include "ToolPage.h"
#include "app/PassRunner.h"

class QCheckBox;
class QLabel;
class QSpinBox;

// Version, the two web buttons, the options of the progress display and the
// crosshair, and the switches of the warnings two pages show on entry.
class MiscPage : public ToolPage
{
    Q_OBJECT

public:
    MiscPage(const PageContext& context, DockPanel* dock);

    PassRunner::Progress Progress() const;
    int CrossPulse() const;
    QCheckBox* AntiEscapeWarning() const { return m_antiEscapeWarning; }
    QCheckBox* SWWarning() const { return m_swWarning; }

    void LoadOptions(const SettingsStore& store) override;
    void SaveOptions(SettingsStore& store) const override;

private:
    void ProgressPanelClick();
    void ControlsEnabledChanged(bool enabled);
    void BuildWarningSwitches(QWidget* page);

    QCheckBox* ProgressPanel;
    QLabel* LblActRate;
    QSpinBox* ActRate;
    QSpinBox* CrossPuls;
    QCheckBox* m_antiEscapeWarning;
    QCheckBox* m_swWarning;
};
