#pragma once

#include "ToolPage.h"
#include "core/Color.h"

class QPushButton;
enum class AntiLineDirection;
enum class AutoAntiLineMode;

// Peels the lines of one colour away, one pixel wide per arrow pass, or all
// of them at once (AUTO A: straight, AUTO B: diagonal). The line swatch shows
// a check mark once no pixel of its colour is left.
class AntiLinePage : public ToolPage
{
    Q_OBJECT

public:
    AntiLinePage(const PageContext& context, DockPanel* dock);

    void Enter() override;
    void AfterOpening() override;
    void PictureRestored() override;
    void LoadOptions(const SettingsStore& store) override;
    void SaveOptions(SettingsStore& store) const override;

private:
    QPushButton* NewArrowButton(const char* name, int left, int top, char16_t arrow,
                                AntiLineDirection direction);
    void AntiLinesClicks(AntiLineDirection direction, QChar arrow);
    void RunAutoAntiLine(AutoAntiLineMode mode);
    TColor32 LineColor() const;
    bool LineColorPresent() const;
    void UpdateLineColorMark(bool done);
    void ShowLineColorMark() { UpdateLineColorMark(!LineColorPresent()); }

    ColorSwatch* ColorAntiLine;
};
