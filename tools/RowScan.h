#pragma once

// Small row kernels shared by the tools; internal to the tools library.

#include "core/Bitmap32.h"
#include "core/PixelKernels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tools_detail {

// First column c in [from, width) whose pixel equals value, or width when none does.
// Blocks of 16 pixels are tested with vector compares (GCC/Clang vector extensions).
inline int FindPixel(const TColor32* row, int from, int width, TColor32 value)
{
    using Vec = TColor32 __attribute__((vector_size(16)));
    constexpr int kLanes = 4;
    constexpr int kBlock = 4 * kLanes;
    const Vec wanted = {value, value, value, value};
    auto load = [](const TColor32* p) {
        Vec v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    int x = from;
    for (; x + kBlock <= width; x += kBlock) {
        const TColor32* p = row + x;
        const Vec hits = (load(p) == wanted) | (load(p + 4) == wanted) | (load(p + 8) == wanted) |
                         (load(p + 12) == wanted);
        std::uint64_t halves[2];
        std::memcpy(halves, &hits, sizeof halves);
        if (halves[0] | halves[1])
            break;
    }
    for (; x < width; ++x) {
        if (row[x] == value)
            return x;
    }
    return width;
}

// Number of pixels in row[0, width) equal to value.
inline unsigned CountPixels(const TColor32* row, int width, TColor32 value)
{
    unsigned n = 0;
    for (int x = 0; x < width; ++x)
        n += unsigned(row[x] == value);
    return n;
}

// A row range cut to the image: [first, second) with 0 <= first <= second <= height.
inline std::pair<int, int> ClampRows(const TBitmap32& image, int yBegin, int yEnd)
{
    const int begin = std::clamp(yBegin, 0, image.Height());
    return {begin, std::clamp(yEnd, begin, image.Height())};
}

} // namespace tools_detail
