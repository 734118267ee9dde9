/*
 * Generates the synthetic pictures the benchmarks run on: flat areas with thin outlines, a comic
 * page of panels, and a noisy gradient. Everything random comes from an integer hash of positions
 * and seeds, so the same arguments give the same picture on each run. Two helpers read a finished
 * picture, one for the share of a colour and one for a colour that fills an area.
 */
#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Each step can be inverted modulo 2^32, so different inputs give different results; 0 stays 0.
std::uint32_t Hash(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

struct Seed
{
    float x;
    float y;
    TColor32 colour;
};

// One seed per grid cell, kept within the middle of its cell so that the
// nearest two seeds of any pixel lie in its own or a neighbouring cell.
std::vector<Seed> MakeSeeds(int columns, int rows, int cellSize)
{
    std::vector<Seed> seeds;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Cell 0,0 hashes to 0, so with a cell size of 293 its seed sits at 0.2 * 293 = 58.6
            // on both axes.
            const std::uint32_t h = Hash(std::uint32_t(r * 7919 + c));
            const float jx = 0.2f + 0.6f * float(h & 0xFFFF) / 65535.0f;
            const float jy = 0.2f + 0.6f * float(h >> 16) / 65535.0f;
            // The last OR lifts each channel to at least 32, which keeps areas from coming out
            // black like the lines.
            const TColor32 colour = 0xFF000000u | (Hash(h) & 0xFFFFFF) | 0x202020u;
            seeds.push_back(
                {(float(c) + jx) * float(cellSize), (float(r) + jy) * float(cellSize), colour});
        }
    }
    return seeds;
}

struct Nearest
{
    const Seed* first = nullptr;
    const Seed* second = nullptr;
    float d1 = 1e30f;
    float d2 = 1e30f;

    // Distances stay squared, which is enough for comparing. On a tie the seed offered earlier
    // stays first. The pointers refer to the caller's seeds, which must outlive this object.
    void Offer(const Seed& s, float px, float py)
    {
        const float d = (s.x - px) * (s.x - px) + (s.y - py) * (s.y - py);
        if (d < d1) {
            // The old nearest moves down before it is overwritten; otherwise both places would
            // hold the same seed.
            second = first, d2 = d1;
            first = &s, d1 = d;
        } else if (d < d2) {
            second = &s, d2 = d;
        }
    }

    // Distance of the pixel from the border between its two nearest areas.
    float BorderDistance() const
    {
        // Needs both seeds. With seeds at x = 0 and x = 10 and a pixel at x = 4, d1 is 16 and d2
        // is 36, so (36 - 16) / (2 * 10) = 1, the distance to the border at x = 5.
        const float dx = first->x - second->x;
        const float dy = first->y - second->y;
        return (d2 - d1) / (2.0f * std::sqrt(dx * dx + dy * dy));
    }
};

} // namespace

TBitmap32 MakeFlatMatrix(int width, int height, int cellSize)
{
    constexpr float kHalfLine = 1.2f; // lines 2-3 pixels wide
    // Rounded up so that a partial cell at the edge has a seed too: 4125 pixels with cells of 260
    // need 16 columns.
    const int columns = (width + cellSize - 1) / cellSize;
    const int rows = (height + cellSize - 1) / cellSize;
    const std::vector<Seed> seeds = MakeSeeds(columns, rows, cellSize);
    TBitmap32 picture(width, height);
    for (int y = 0; y < height; ++y) {
        TColor32* line = picture.ScanLine(y);
        const int r = y / cellSize;
        for (int x = 0; x < width; ++x) {
            const int c = x / cellSize;
            Nearest nearest;
            for (int nr = std::max(r - 1, 0); nr <= std::min(r + 1, rows - 1); ++nr)
                for (int nc = std::max(c - 1, 0); nc <= std::min(c + 1, columns - 1); ++nc)
                    nearest.Offer(seeds[std::size_t(nr * columns + nc)], float(x), float(y));
            // A grid of a single cell offers no second seed, so there is no border to measure and
            // no line.
            const bool onLine = nearest.second && nearest.BorderDistance() < kHalfLine;
            line[x] = onLine ? kLineColor : nearest.first->colour;
        }
    }
    return picture;
}

namespace {

struct Circle
{
    float x;
    float y;
    float radius;
};

// One panel of the comic page: its frame, and areas coloured by which circles hold them.
void DrawPanel(TBitmap32& page, int x0, int y0, int x1, int y1, std::uint32_t seed)
{
    constexpr int kCircles = 6;
    constexpr float kHalfLine = 1.5f;
    const float w = float(x1 - x0), h = float(y1 - y0);
    std::vector<Circle> circles;
    for (int i = 0; i < kCircles; ++i) {
        // One hash supplies three bytes: centre x, centre y and radius. The centre falls within
        // the panel, but the circle may reach beyond it; the loops below clip it by visiting only
        // the panel's pixels.
        const std::uint32_t r = Hash(seed * 131u + std::uint32_t(i));
        circles.push_back({float(x0) + w * float(r & 0xFF) / 255.0f,
                           float(y0) + h * float(r >> 8 & 0xFF) / 255.0f,
                           40.0f + h * float(r >> 16 & 0xFF) / 400.0f});
    }
    for (int y = y0; y < y1; ++y) {
        TColor32* line = page.ScanLine(y);
        for (int x = x0; x < x1; ++x) {
            if (x < x0 + 3 || x >= x1 - 3 || y < y0 + 3 || y >= y1 - 3) {
                line[x] = kLineColor;
                continue;
            }
            // One bit per circle: a pixel inside circles 0 and 2 gets 1 + 4 = 5. Pixels with the
            // same mask share a colour within the panel, even where their areas do not touch.
            std::uint32_t inside = 0;
            bool onLine = false;
            for (int i = 0; i < kCircles; ++i) {
                const Circle& c = circles[std::size_t(i)];
                const float dx = float(x) - c.x, dy = float(y) - c.y;
                const float d = std::sqrt(dx * dx + dy * dy) - c.radius;
                onLine = onLine || std::fabs(d) < kHalfLine;
                inside |= d < 0 ? 1u << i : 0u;
            }
            line[x] = onLine ? kLineColor
                             : 0xFF000000u | (Hash(inside * 31u + seed) & 0xFFFFFF) | 0x202020u;
        }
    }
}

} // namespace

TBitmap32 MakeComicPage(int width, int height)
{
    constexpr int kColumns = 3, kRows = 4, kGutter = 40, kMargin = 80;
    TBitmap32 page(width, height);
    for (int y = 0; y < height; ++y)
        std::fill_n(page.ScanLine(y), width, 0xFFFFFFFFu);
    // A width of 4125 leaves 4125 - 160 - 80 = 3885, or 1295 per panel; the columns start at 80,
    // 1415 and 2750, and the last ends at 4045, one margin before the edge.
    const float panelWidth = float(width - 2 * kMargin - (kColumns - 1) * kGutter) / kColumns;
    const float panelHeight = float(height - 2 * kMargin - (kRows - 1) * kGutter) / kRows;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int x0 = int(float(kMargin) + float(c) * (panelWidth + kGutter));
            const int y0 = int(float(kMargin) + float(r) * (panelHeight + kGutter));
            DrawPanel(page, x0, y0, int(float(x0) + panelWidth), int(float(y0) + panelHeight),
                      std::uint32_t(r * kColumns + c + 1));
        }
    }
    return page;
}

TBitmap32 MakePhoto(int width, int height)
{
    TBitmap32 picture(width, height);
    for (int y = 0; y < height; ++y) {
        TColor32* line = picture.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t h = Hash(std::uint32_t(y) * 65599u + std::uint32_t(x));
            // Red grows to the right, green downwards and blue along the diagonal. The noise adds
            // -4 to 3 to red and green and -8 to 7 to blue, so values can leave 0 to 255 and need
            // the clamp below.
            const int r = x * 255 / width + int(h & 7) - 4;
            const int g = y * 255 / height + int(h >> 3 & 7) - 4;
            const int b = (x + y) * 255 / (width + height) + int(h >> 6 & 15) - 8;
            line[x] = PixelFromRGBA(std::clamp(r, 0, 255), std::clamp(g, 0, 255),
                                    std::clamp(b, 0, 255), 255);
        }
    }
    return picture;
}

// Compares whole 32-bit pixels, alpha included. The picture must not be empty, as its pixel count
// is the divisor.
double ShareOf(const TBitmap32& picture, TColor32 colour)
{
    const auto pixels = picture.Pixels();
    return double(std::count(pixels.begin(), pixels.end(), colour)) / double(pixels.size());
}

TColor32 AreaColor(const TBitmap32& flat)
{
    // Walks right from the centre, because the centre pixel itself may lie on a line. White is
    // returned if the walk meets nothing but line pixels.
    for (int x = flat.Width() / 2; x < flat.Width(); ++x) {
        const TColor32 p = flat.PixelS(x, flat.Height() / 2);
        if (p != kLineColor)
            return p;
    }
    return 0xFFFFFFFFu;
}
