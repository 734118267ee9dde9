/*
 * Maps picture pixels to screen pixels and back in whole-number arithmetic. A scale is a fraction
 * plus a block size fixed at construction. Enlarging rounds starts up and looks pixels up rounding
 * down; reducing does the opposite on whole blocks, so both directions agree. ViewAxis adds
 * unscaled margins by shifting a position into the picture's own range, asking the scale and
 * shifting back.
 */
#include "ViewScale.h"

#include <algorithm>
#include <numeric>

namespace {

// Division rounding down and up, for any sign of a and b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    // C++ division drops the fraction toward zero, so a negative a needs its own branch: -7 by 2
    // gives -(8 / 2) = -4, not -3.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return -FloorDiv(-a, b);
}

} // namespace

ViewScale::ViewScale(std::int64_t num, std::int64_t den)
{
    num = std::max<std::int64_t>(num, 1);
    den = std::max<std::int64_t>(den, 1);
    const std::int64_t divisor = std::gcd(num, den);
    m_num = num / divisor;
    m_den = den / divisor;
    // Blocks ascend, so the last that fits wins: at 3/100, 32 * 3 = 96 fits and 64 * 3 does not.
    // Above 1/4 the block stays 1.
    for (int block : kReducedBlocks)
        if (block * m_num <= m_den)
            m_block = block;
}

const std::array<ViewScale, 12>& ViewScale::Levels()
{
    static const std::array<ViewScale, 12> levels = {
        ViewScale(1, 16), ViewScale(1, 8), ViewScale(1, 4), ViewScale(1, 3),
        ViewScale(1, 2),  ViewScale(2, 3), ViewScale(1, 1), ViewScale(2, 1),
        ViewScale(3, 1),  ViewScale(4, 1), ViewScale(8, 1), ViewScale(16, 1)};
    return levels;
}

ViewScale ViewScale::Larger() const
{
    // A fitted scale may lie between levels: 2/5 goes up to 1/2 here and down to 1/3 in Smaller().
    for (const ViewScale& level : Levels())
        if (*this < level)
            return level;
    return *this;
}

ViewScale ViewScale::Smaller() const
{
    const auto& levels = Levels();
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        if (*level < *this)
            return *level;
    return *this;
}

ViewScale ViewScale::Fitting(int width, int height, int areaWidth, int areaHeight)
{
    if (width <= 0 || height <= 0)
        return {};
    const std::int64_t w = width, h = height;
    const std::int64_t aw = std::max(areaWidth, 1), ah = std::max(areaHeight, 1);
    if (aw >= w && ah >= h)
        return ViewScale(std::min({aw / w, ah / h, std::int64_t(16)}), 1);
    // The narrower of the two ratios; its side then fills the area exactly.
    return aw * h <= ah * w ? ViewScale(aw, w) : ViewScale(ah, h);
}

int ViewScale::ViewLength(int pixels) const
{
    if (pixels <= 0)
        return 0;
    // When reducing, the last pixel's position decides, so a leftover still gets a screen pixel: 5
    // pixels at 1/2 take 2 + 1 = 3.
    return Reduces() ? ViewStart(pixels - 1) + 1 : int(CeilDiv(pixels * m_num, m_den));
}

int ViewScale::ViewStart(int pixel) const
{
    if (!Reduces())
        return int(CeilDiv(pixel * m_num, m_den));
    // At 3/100 with blocks of 32, pixel 70 goes back to 64 and lands on 192 / 100 = 1.
    const std::int64_t blockStart = FloorDiv(pixel, m_block) * m_block;
    return int(FloorDiv(blockStart * m_num, m_den));
}

int ViewScale::ViewEnd(int pixel) const
{
    return Reduces() ? ViewStart(pixel) + 1 : ViewStart(pixel + 1);
}

int ViewScale::PixelAt(int view) const
{
    if (!Reduces())
        return int(FloorDiv(view * m_den, m_num));
    // The first block whose first pixel lands on this screen pixel.
    return int(CeilDiv(view * m_den, m_block * m_num) * m_block);
}

int ViewScale::BoxEnd(int view) const
{
    return Reduces() ? PixelAt(view + 1) : PixelAt(view) + 1;
}

int ViewAxis::ViewLength() const
{
    // Margins with nothing between them leave the whole bitmap at scale 1.
    if (!Framed())
        return margin > 0 ? length : scale.ViewLength(length);
    return 2 * margin + scale.ViewLength(Inner());
}

int ViewAxis::PixelAt(int view) const
{
    if (!Framed())
        return margin > 0 ? view : scale.PixelAt(view);
    const int scaled = scale.ViewLength(Inner());
    if (view < margin)
        return view;
    if (view < margin + scaled)
        return margin + scale.PixelAt(view - margin);
    return margin + Inner() + (view - margin - scaled);
}

int ViewAxis::BoxEnd(int view) const
{
    if (!InScaledPart(view))
        return PixelAt(view) + 1;
    // The cap keeps the last box out of the far margin: with 5 inner pixels at 1/2, the third box
    // would end at 6.
    return margin + std::min(scale.BoxEnd(view - margin), Inner());
}

int ViewAxis::ViewStart(int pixel) const
{
    if (!Framed())
        return margin > 0 ? pixel : scale.ViewStart(pixel);
    if (pixel < margin)
        return pixel;
    if (pixel < margin + Inner())
        return margin + scale.ViewStart(pixel - margin);
    return margin + scale.ViewLength(Inner()) + (pixel - margin - Inner());
}

int ViewAxis::ViewEnd(int pixel) const
{
    if (!Framed())
        return margin > 0 ? pixel + 1 : scale.ViewEnd(pixel);
    if (pixel >= margin && pixel < margin + Inner())
        return margin + scale.ViewEnd(pixel - margin);
    return ViewStart(pixel) + 1;
}

bool ViewAxis::InScaledPart(int view) const
{
    if (!Framed())
        return margin == 0 && view >= 0 && view < scale.ViewLength(length);
    return view >= margin && view < margin + scale.ViewLength(Inner());
}
