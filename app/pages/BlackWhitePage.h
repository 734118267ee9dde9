#pragma once

#include "ToolPage.h"

class QSpinBox;

// Thresholds the picture to black and white at the "Weißgrenze".
class BlackWhitePage : public ToolPage
{
    Q_OBJECT

public:
    BlackWhitePage(const PageContext& context, DockPanel* dock);

    void Enter() override;
    void LoadOptions(const SettingsStore& store) override;
    void SaveOptions(SettingsStore& store) const override;

private:
    void MakeSWClick();

    QSpinBox* SWGrenze;
};
