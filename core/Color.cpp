/*
 * Formats colours as text and converts hue, saturation and lightness to pixels in integer
 * arithmetic. ColorToRGBText pads each channel through ZeroPad3 to keep its width fixed, while
 * HslToPixel works alone. Nothing here keeps state, so calls may come in any order.
 */
#include "Color.h"

QString ZeroPad2(int n)
{
    const QString text = QString::number(n);
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}

QString ZeroPad3(int n)
{
    const QString text = QString::number(n);
    switch (text.size()) {
    case 1:
        return QLatin1String("00") + text;
    case 2:
        return QLatin1Char('0') + text;
    default:
        return text;
    }
}

QString ColorToRGBText(TColor c)
{
    const auto u = std::uint32_t(c);
    return QLatin1String("R=") + ZeroPad3(int(u & 0xFF)) + QLatin1String(" G=") +
           ZeroPad3(int(u >> 8 & 0xFF)) + QLatin1String(" B=") + ZeroPad3(int(u >> 16 & 0xFF));
}

TColor32 HslToPixel(int hue, int saturation, int lightness, int alpha)
{
    const int l = lightness;
    const int s = saturation;
    // v is the largest channel and m the smallest, mirrored about the lightness: hue 0, saturation
    // 255, lightness 127 give v = 253, m = 1 and red 253, green 1, blue 1.
    const int v =
        l <= 127 ? int(std::uint32_t(l * (256 + s)) >> 8) : l + s - ((l * s) & 0xFFFF) / 255;
    if (v <= 0)
        return std::uint32_t(alpha & 0xFF) << 24 | std::uint32_t(l & 0xFF) * 0x010101u;

    const int m = 2 * l - v;
    // Six sectors of 256 steps: hue 43 gives 258, which is sector 1 with f = 2.
    const std::uint32_t h6 = std::uint32_t(hue) * 6u;
    const std::uint32_t f = h6 & 0xFF;
    const int vsf = int(std::uint32_t(v - m) * f >> 8);
    const int m1 = m + vsf;
    const int m2 = v - vsf;

    switch (h6 >> 8) {
    case 0:
        return PixelFromRGBA(v, m1, m, alpha);
    case 1:
        return PixelFromRGBA(m2, v, m, alpha);
    case 2:
        return PixelFromRGBA(m, v, m1, alpha);
    case 3:
        return PixelFromRGBA(m, m2, v, alpha);
    case 4:
        return PixelFromRGBA(m1, m, v, alpha);
    case 5:
        return PixelFromRGBA(v, m, m2, alpha);
    default:
        return 0;
    }
}
