#pragma once

#include "ToolPage.h"
#include "app/PassRunner.h"

class QCheckBox;
class QLabel;
class QSpinBox;

// Version, the two web buttons and the options of the progress display and
// the crosshair.
class MiscPage : public ToolPage
{
    Q_OBJECT

public:
    MiscPage(const PageContext& context, DockPanel* dock);

    PassRunner::Progress Progress() const;
    int CrossPulse() const;

    void LoadOptions(const SettingsStore& store) override;
    void SaveOptions(SettingsStore& store) const override;

private:
    void ProgressPanelClick();
    void ControlsEnabledChanged(bool enabled);

    QCheckBox* ProgressPanel;
    QLabel* LblActRate;
    QSpinBox* ActRate;
    QSpinBox* CrossPuls;
};
