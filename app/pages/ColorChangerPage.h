#pragma once

#include "ToolPage.h"

class QPushButton;

// Replaces one colour with another, or swaps two colours, in the whole picture.
class ColorChangerPage : public ToolPage
{
    Q_OBJECT

public:
    ColorChangerPage(const PageContext& context, DockPanel* dock);

    void LoadOptions(const SettingsStore& store) override;
    void SaveOptions(SettingsStore& store) const override;

private:
    void BtnColorReplaceClick();
    void BtnColorSwapClick();

    ColorSwatch* ColorChangerSource;
    ColorSwatch* ColorChangerDest;
    QPushButton* BtnColorReplace;
    QPushButton* BtnColorSwap;
};
