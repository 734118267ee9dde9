#pragma once

#include "ToolPage.h"
#include "app/EntryWarning.h"

class QSpinBox;

// Thresholds the picture to black and white at the "Weißgrenze".
class BlackWhitePage : public ToolPage
{
    Q_OBJECT

public:
    BlackWhitePage(const PageContext& context, DockPanel* dock);

    void Enter() override;
    // Its warning on entry, switched on "Sonstiges".
    EntryWarning& Warning() { return m_warning; }
    void LoadOptions(const SettingsStore& store) override;
    void SaveOptions(SettingsStore& store) const override;

private:
    EntryWarning m_warning;
    void MakeSWClick();

    QSpinBox* SWGrenze;
};
