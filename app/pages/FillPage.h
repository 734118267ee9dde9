#pragma once

#include "ToolPage.h"

class QLabel;
class QSpinBox;

// Fills areas by click, closing gaps up to the gap width, and gives every white area
// a colour of its own ("Alle Flächen färben"). A right click on the picture takes the
// colour under the pointer as the fill colour. The line colour is Anti Line's.
class FillPage : public ToolPage
{
    Q_OBJECT

public:
    FillPage(const PageContext& context, DockPanel* dock);

    void Enter() override;
    void LoadOptions(const SettingsStore& store) override;
    void SaveOptions(SettingsStore& store) const override;

private:
    void ImageMouseDown(Qt::MouseButton button, int x, int y);
    void FillAt(int x, int y);
    void PickAt(int x, int y);
    void BtnFillAllClick();
    // Whether the fill's memory is there; says so on the page when not.
    bool MemoryThere();
    TColor32 LineColor() const;
    // The line colour of Anti Line's page and of this one are one stored colour.
    ColorSwatch* AntiLineSwatch() const;
    void Say(const QString& text);

    ColorSwatch* ColorFill;
    ColorSwatch* ColorFillLine;
    QSpinBox* FillGap;
    QSpinBox* FillMinArea;
    QLabel* LblFillMessage;
};
