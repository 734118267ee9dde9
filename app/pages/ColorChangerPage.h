#pragma once

#include "ToolPage.h"
#include "core/Bitmap32.h"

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
    using ChangeRows = std::size_t (*)(TBitmap32&, TColor32, TColor32, int, int);
    void RunChange(const QString& step, ChangeRows kernel);

    ColorSwatch* ColorChangerSource;
    ColorSwatch* ColorChangerDest;
    QPushButton* BtnColorReplace;
    QPushButton* BtnColorSwap;
};
