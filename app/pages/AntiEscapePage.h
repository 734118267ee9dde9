#pragma once

#include "ToolPage.h"
#include "app/EntryWarning.h"

// Closes one-pixel gaps in the lines with the escape colour, by the eight
// patterns the page shows.
class AntiEscapePage : public ToolPage
{
    Q_OBJECT

public:
    AntiEscapePage(const PageContext& context, DockPanel* dock);

    void Enter() override;
    // Its warning on entry, switched on "Sonstiges".
    EntryWarning& Warning() { return m_warning; }
    void LoadOptions(const SettingsStore& store) override;
    void SaveOptions(SettingsStore& store) const override;

private:
    EntryWarning m_warning;
    void BtnAntiEscapeStartClick();

    ColorSwatch* ColorEscapeLinie;
    ColorSwatch* ColorEscapeColor;
};
