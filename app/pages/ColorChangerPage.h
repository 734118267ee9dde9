/*
 * Declares a page whose two buttons share one run method and differ only in the function that
 * builds the step.
 */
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
    using MakeStep = ToolStep (*)(TColor32 source, TColor32 dest);
    // Static, like MakeSwapStep, because MakeStep is a plain function pointer and could not hold a
    // member function that needs an object.
    static ToolStep MakeReplaceStep(TColor32 from, TColor32 to);
    static ToolStep MakeSwapStep(TColor32 first, TColor32 second);
    void RunChange(const QString& name, MakeStep make);

    ColorSwatch* ColorChangerSource;
    ColorSwatch* ColorChangerDest;
    QPushButton* BtnColorReplace;
    QPushButton* BtnColorSwap;
};
