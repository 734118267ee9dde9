#include "Palette.h"

#include "core/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>
#include <array>

namespace {

// Where a system colour number is taken from in the application palette.
struct PaletteRole
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr auto A = QPalette::Active;
constexpr auto I = QPalette::Inactive;
constexpr auto D = QPalette::Disabled;

// Index = system colour number, as in SystemColorTable.
constexpr std::array<PaletteRole, kSystemColorCount> kPaletteRoles{{
    {A, QPalette::Button},          //  0 scroll bar
    {A, QPalette::Window},          //  1 desktop background
    {A, QPalette::Highlight},       //  2 active caption
    {I, QPalette::Highlight},       //  3 inactive caption
    {A, QPalette::Window},          //  4 menu
    {A, QPalette::Base},            //  5 window
    {A, QPalette::Shadow},          //  6 window frame
    {A, QPalette::WindowText},      //  7 menu text
    {A, QPalette::Text},            //  8 window text
    {A, QPalette::HighlightedText}, //  9 caption text
    {A, QPalette::Mid},             // 10 active border
    {I, QPalette::Mid},             // 11 inactive border
    {A, QPalette::Dark},            // 12 application workspace
    {A, QPalette::Highlight},       // 13 highlight
    {A, QPalette::HighlightedText}, // 14 highlighted text
    {A, QPalette::Button},          // 15 button face
    {A, QPalette::Dark},            // 16 button shadow
    {D, QPalette::Text},            // 17 grey text
    {A, QPalette::ButtonText},      // 18 button text
    {I, QPalette::HighlightedText}, // 19 inactive caption text
    {A, QPalette::Light},           // 20 button highlight
    {A, QPalette::Shadow},          // 21 3D dark shadow
    {A, QPalette::Midlight},        // 22 3D light
    {A, QPalette::ToolTipText},     // 23 tooltip text
    {A, QPalette::ToolTipBase},     // 24 tooltip background
    {A, QPalette::Window},          // 25 unused
    {A, QPalette::Link},            // 26 hot-tracked item
    {A, QPalette::Highlight},       // 27 gradient active caption
    {I, QPalette::Highlight},       // 28 gradient inactive caption
    {A, QPalette::Highlight},       // 29 menu highlight
    {A, QPalette::Window},          // 30 menu bar
}};

} // namespace

void SetBackground(QWidget* widget, TColor color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void MakeBlack(QWidget* widget)
{
    SetBackground(widget, clBlack);
}

void MakeWhiteText(QWidget* widget)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    widget->setPalette(p);
}

void CaptureSystemColors()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        SetSystemColorTable(ClassicSystemColors());
        return;
    }
    const QPalette palette = QGuiApplication::palette();
    SystemColorTable colors;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const QColor c = palette.color(kPaletteRoles[i].group, kPaletteRoles[i].role);
        colors[i] = TColor(c.red() | c.green() << 8 | c.blue() << 16);
    }
    SetSystemColorTable(colors);
}
