#pragma once

#include <array>
#include <cstdint>

// How large a picture is shown: Num() / Den() screen pixels per picture
// pixel along each axis. At 1 every picture pixel is one screen pixel; above
// it a picture pixel is a square of screen pixels; below it a screen pixel
// stands for a box of picture pixels.
//
// Below 1/4 the picture goes to the screen in aligned blocks of Block()
// pixels (4 … 64, a power of two): each block lands on the screen pixel of
// its first pixel. The view keeps copies reduced by exactly those blocks, so
// a reduced screen pixel is made from whole blocks, and what a position maps
// to here is always what is drawn there.
class ViewScale
{
public:
    constexpr ViewScale() = default;
    // num and den above 0; kept in lowest terms.
    ViewScale(std::int64_t num, std::int64_t den);

    std::int64_t Num() const { return m_num; }
    std::int64_t Den() const { return m_den; }
    bool Enlarges() const { return m_num > m_den; }
    bool Reduces() const { return m_num < m_den; }
    double Factor() const { return double(m_num) / double(m_den); }
    int Block() const { return m_block; }

    // The zoom levels, smallest first: 1/16, 1/8, 1/4, 1/3, 1/2, 2/3, 1, 2, 3, 4, 8, 16.
    static const std::array<ViewScale, 12>& Levels();
    // The next level above or below this scale; this scale when there is none.
    ViewScale Larger() const;
    ViewScale Smaller() const;
    // The largest scale at which a picture of width x height fits into
    // areaWidth x areaHeight: a whole number up to 16 when the picture is
    // enlarged (its pixels stay squares), any fraction when it is reduced.
    static ViewScale Fitting(int width, int height, int areaWidth, int areaHeight);

    // Along one axis: screen pixels for a picture of `pixels` pixels.
    int ViewLength(int pixels) const;
    // The screen pixels [ViewStart, ViewEnd) that show picture pixel `pixel`.
    int ViewStart(int pixel) const;
    int ViewEnd(int pixel) const;
    // The picture pixels [PixelAt, BoxEnd) shown at screen pixel `view`: one
    // when enlarging, the screen pixel's box when reducing.
    int PixelAt(int view) const;
    int BoxEnd(int view) const;

    friend bool operator==(const ViewScale& a, const ViewScale& b)
    {
        return a.m_num == b.m_num && a.m_den == b.m_den;
    }
    friend bool operator<(const ViewScale& a, const ViewScale& b)
    {
        return a.m_num * b.m_den < b.m_num * a.m_den;
    }

private:
    std::int64_t m_num = 1;
    std::int64_t m_den = 1;
    int m_block = 1;
};

// The reductions the view keeps copies of: blocks of 4, 8, 16, 32 and 64.
inline constexpr std::array<int, 5> kReducedBlocks = {4, 8, 16, 32, 64};

// One axis of a view whose bitmap has `margin` pixels at either end shown at
// scale 1 (the frame around the picture) and the rest, the picture's length,
// at the view's scale. Positions outside the bitmap continue the nearest
// part, so a pointer beyond the picture still maps to a pixel.
struct ViewAxis
{
    ViewScale scale;
    int length = 0; // the bitmap's pixels along this axis
    int margin = 0;

    int ViewLength() const;
    int PixelAt(int view) const;
    int BoxEnd(int view) const;
    int ViewStart(int pixel) const;
    int ViewEnd(int pixel) const;
    // Whether the screen pixel shows the scaled part, not a margin.
    bool InScaledPart(int view) const;

private:
    int Inner() const { return length - 2 * margin; }
    // The margins only count when there is a picture between them.
    bool Framed() const { return margin > 0 && Inner() > 0; }
};
