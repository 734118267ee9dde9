#pragma once

#include "ToolPage.h"

// Closes one-pixel gaps in the lines with the escape colour, by the eight
// patterns the page shows.
class AntiEscapePage : public ToolPage
{
    Q_OBJECT

public:
    AntiEscapePage(const PageContext& context, DockPanel* dock);

    void Enter() override;
    void LoadOptions(const SettingsStore& store) override;
    void SaveOptions(SettingsStore& store) const override;

private:
    void BtnAntiEscapeStartClick();

    ColorSwatch* ColorEscapeLinie;
    ColorSwatch* ColorEscapeColor;
};
