#pragma once

#include <QString>
#include <cstdint>

// One pixel: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
// In memory the bytes run blue, green, red, alpha.
using TColor32 = std::uint32_t;

// A user-interface colour, $00BBGGRR. Negative values name a system colour
// whose number is the low byte.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr int RedOf(TColor32 p)
{
    return int(p >> 16 & 0xFF);
}
inline constexpr int GreenOf(TColor32 p)
{
    return int(p >> 8 & 0xFF);
}
inline constexpr int BlueOf(TColor32 p)
{
    return int(p & 0xFF);
}
inline constexpr int AlphaOf(TColor32 p)
{
    return int(p >> 24);
}

// The $00BBGGRR colour reference behind a system colour number: the table
// of SystemColors.h, black for numbers outside it.
TColor SystemColorReference(int number);

// Always alpha $FF; a system colour is resolved first.
inline TColor32 WinColorToPixel(TColor c)
{
    if (c < 0)
        c = SystemColorReference(c & 0xFF);
    const auto u = std::uint32_t(c);
    return 0xFF000000u | (u & 0xFF) << 16 | (u & 0xFF00) | (u >> 16 & 0xFF);
}

// Each argument is cut to its low byte, not clamped.
inline constexpr TColor32 PixelFromRGBA(int red, int green, int blue, int alpha)
{
    return std::uint32_t(alpha & 0xFF) << 24 | std::uint32_t(red & 0xFF) << 16 |
           std::uint32_t(green & 0xFF) << 8 | std::uint32_t(blue & 0xFF);
}

// Alpha is dropped; the result is never a system colour.
inline constexpr TColor PixelToWinColor(TColor32 p)
{
    return TColor((p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16);
}

// Weights 61, 174, 21 add up to 256, so the result stays in 0..255.
inline constexpr int GreyLevel(TColor32 p)
{
    return int((((p >> 16) & 0xFF) * 61 + ((p >> 8) & 0xFF) * 174 + (p & 0xFF) * 21) >> 8);
}

// White text on dark colours, black on light ones; bytes taken as they stand.
inline constexpr TColor ContrastTextColor(TColor c)
{
    const auto u = std::uint32_t(c);
    const int average = int(((u & 0xFF) + (u >> 8 & 0xFF) + (u >> 16 & 0xFF)) / 3);
    return average <= 128 ? clWhite : clBlack;
}

QString ZeroPad2(int n);
QString ZeroPad3(int n);

// "R=255 G=000 B=000": the colour's text wherever the user sees one.
QString ColorToRGBText(TColor c);

// Integer hue/saturation/lightness to a pixel; hues outside 0..255 give $00000000.
TColor32 HslToPixel(int hue, int saturation, int lightness, int alpha);
