/*
 * Builds a small picture from text, one letter for each pixel: the strings set the height, kWidth
 * the width, and ColorOf turns each letter into an opaque colour.
 */
#include "AntiEscapePattern.h"

#include <array>

namespace {

// G grey frame, W white background, K line pixel, B filled pixel.
constexpr std::array<const char*, 17> kRows{
    "GGGGGWGGGGGWGGGGGWGGGGG", "GKBKGWGKWWGWGKWWGWGWWKG", "GWWWGWGBWWGWGWBWGWGWBWG",
    "GWWWGWGKWWGWGWWKGWGKWWG", "GGGGGWGGGGGWGGGGGWGGGGG", "WWWWWWWWWWWWWWWWWWWWWWW",
    "GGGGGWGGGGGWGGGGGWGGGGG", "GWWWGWGWKWGWGWKWGWGWKWG", "GKWKGWGKWKGWGKWWGWGWWKG",
    "GWKWGWGWWWGWGWKWGWGWKWG", "GGGGGWGGGGGWGGGGGWGGGGG", "WWWWWWWWWWWWWWWWWWWWWWW",
    "GGGGGWGGGGGWGGGGWWGGGGW", "GKBWGWGWWKGWGKWGWWGWKGW", "GWWKGWGKBWGWGBWGWWGWBGW",
    "GGGGGWGGGGGWGWKGWWGKWGW", "WWWWWWWWWWWWGGGGWWGGGGW",
};
// Must match the length of each string in kRows, because the copying loop reads this many letters
// without a check.
constexpr int kWidth = 23;

QRgb ColorOf(char code)
{
    // W has no case of its own: it falls through to white, as does any unknown letter.
    switch (code) {
    case 'G':
        return qRgb(128, 128, 128);
    case 'K':
        return qRgb(0, 0, 0);
    case 'B':
        return qRgb(0, 0, 255);
    default:
        return qRgb(255, 255, 255);
    }
}

} // namespace

QImage AntiEscapePatternImage()
{
    QImage image(kWidth, int(kRows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            line[x] = ColorOf(kRows[std::size_t(y)][x]);
    }
    return image;
}
