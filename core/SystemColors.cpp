// Negative TColor values carry a classic Windows system colour number in their
// low byte. They only come from stored settings, so each number maps onto the
// closest role of the application palette; without an application the classic
// Windows defaults stand in.

#include "Color.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace {

struct SystemColor
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    TColor classic; // $00BBGGRR of the classic Windows scheme
};

constexpr auto A = QPalette::Active;
constexpr auto I = QPalette::Inactive;
constexpr auto D = QPalette::Disabled;

// Index = system colour number (COLOR_SCROLLBAR = 0 … COLOR_MENUBAR = 30).
constexpr std::array<SystemColor, 31> kSystemColors{{
    {A, QPalette::Button, 0xC8C8C8},          //  0 scroll bar
    {A, QPalette::Window, 0x000000},          //  1 desktop background
    {A, QPalette::Highlight, 0xD1B499},       //  2 active caption
    {I, QPalette::Highlight, 0xDBCDBF},       //  3 inactive caption
    {A, QPalette::Window, 0xF0F0F0},          //  4 menu
    {A, QPalette::Base, 0xFFFFFF},            //  5 window
    {A, QPalette::Shadow, 0x646464},          //  6 window frame
    {A, QPalette::WindowText, 0x000000},      //  7 menu text
    {A, QPalette::Text, 0x000000},            //  8 window text
    {A, QPalette::HighlightedText, 0x000000}, //  9 caption text
    {A, QPalette::Mid, 0xB4B4B4},             // 10 active border
    {I, QPalette::Mid, 0xFCF7F4},             // 11 inactive border
    {A, QPalette::Dark, 0xABABAB},            // 12 application workspace
    {A, QPalette::Highlight, 0xFF9933},       // 13 highlight
    {A, QPalette::HighlightedText, 0xFFFFFF}, // 14 highlighted text
    {A, QPalette::Button, 0xF0F0F0},          // 15 button face
    {A, QPalette::Dark, 0xA0A0A0},            // 16 button shadow
    {D, QPalette::Text, 0x6D6D6D},            // 17 grey text
    {A, QPalette::ButtonText, 0x000000},      // 18 button text
    {I, QPalette::HighlightedText, 0x544E43}, // 19 inactive caption text
    {A, QPalette::Light, 0xFFFFFF},           // 20 button highlight
    {A, QPalette::Shadow, 0x696969},          // 21 3D dark shadow
    {A, QPalette::Midlight, 0xE3E3E3},        // 22 3D light
    {A, QPalette::ToolTipText, 0x000000},     // 23 tooltip text
    {A, QPalette::ToolTipBase, 0xE1FFFF},     // 24 tooltip background
    {A, QPalette::Window, 0x000000},          // 25 unused
    {A, QPalette::Link, 0xCC6600},            // 26 hot-tracked item
    {A, QPalette::Highlight, 0xEAD1B9},       // 27 gradient active caption
    {I, QPalette::Highlight, 0xF2E4D7},       // 28 gradient inactive caption
    {A, QPalette::Highlight, 0xFF9933},       // 29 menu highlight
    {A, QPalette::Window, 0xF0F0F0},          // 30 menu bar
}};

} // namespace

TColor SystemColorReference(int number)
{
    if (number < 0 || number >= int(kSystemColors.size()))
        return clBlack; // the platform answers unknown numbers with black
    const SystemColor& entry = kSystemColors[std::size_t(number)];
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return entry.classic;
    const QColor c = QGuiApplication::palette().color(entry.group, entry.role);
    return TColor(c.red() | c.green() << 8 | c.blue() << 16);
}
