/*
 * Hands out opaque colours that differ from the ones already reserved, keeping them well apart
 * while there is room. Reservations live in a bitmap with one bit per RGB value and in two grids
 * that count the used colours per cell. The walk steps through hues on four rings of saturation
 * and lightness, and takes the first candidate that passes the current strictness. Strictness only
 * loosens as candidates run out; after its last level a plain scan finds whatever is still free.
 */
#include "AreaColors.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::uint32_t kRgb = 0x00FFFFFFu;
constexpr std::uint32_t kColours = std::uint32_t(1) << 24;
// Failed candidates in a row before "near" narrows.
constexpr int kPatience = 4096;
constexpr double kGoldenTurn = 0.38196601125010515; // 137.5 degrees

struct Ring
{
    double saturation;
    double lightness;
};
constexpr std::array<Ring, 4> kRings{{{0.80, 0.55}, {0.65, 0.72}, {0.90, 0.45}, {0.55, 0.64}}};

// The top four bits of each channel, so a cell spans 16 values per channel: 0xE83030 falls in cell
// 0xE33.
int CoarseCell(std::uint32_t rgb)
{
    return int((rgb >> 20 & 0xF) << 8 | (rgb >> 12 & 0xF) << 4 | (rgb >> 4 & 0xF));
}

int FineCell(std::uint32_t rgb)
{
    return int((rgb >> 19 & 0x1F) << 10 | (rgb >> 11 & 0x1F) << 5 | (rgb >> 3 & 0x1F));
}

double HueChannel(double p, double q, double t)
{
    // Wraps the hue into [0, 1), as the red and blue channels come in a third of a turn ahead or
    // behind.
    t -= std::floor(t);
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// Hue 0 on the first ring gives q = 0.91 and p = 0.19, hence red 232, green and blue 48.
TColor32 FromHsl(double hue, Ring ring)
{
    const double l = ring.lightness;
    const double q =
        l < 0.5 ? l * (1 + ring.saturation) : l + ring.saturation - l * ring.saturation;
    const double p = 2 * l - q;
    const auto channel = [&](double t) { return int(std::lround(HueChannel(p, q, t) * 255)); };
    return PixelFromRGBA(channel(hue + 1.0 / 3), channel(hue), channel(hue - 1.0 / 3), 255);
}

} // namespace

AreaColorWalk::AreaColorWalk()
    : m_exact(AllocateZeroedScratch<std::uint64_t>((std::size_t(1) << 24) / 64)),
      m_coarse(std::size_t(1) << 12, 0), m_fine(std::size_t(1) << 15, 0)
{}

void AreaColorWalk::ReserveNew(TColor32 colour)
{
    const std::uint32_t rgb = colour & kRgb;
    m_lastReserved = rgb;
    std::uint64_t& word = m_exact[rgb >> 6];
    const std::uint64_t bit = std::uint64_t(1) << (rgb & 63);
    // A repeat must not count again: Next relies on m_reserved being the number of distinct
    // colours.
    if ((word & bit) != 0)
        return;
    word |= bit;
    ++m_reserved;
    std::uint16_t& coarse = m_coarse[std::size_t(CoarseCell(rgb))];
    coarse = std::uint16_t(std::min(0xFFFF, coarse + 1));
    std::uint16_t& fine = m_fine[std::size_t(FineCell(rgb))];
    fine = std::uint16_t(std::min(0xFFFF, fine + 1));
}

bool AreaColorWalk::Reserved(TColor32 colour) const
{
    const std::uint32_t rgb = colour & kRgb;
    return (m_exact[rgb >> 6] >> (rgb & 63) & 1) != 0;
}

// Strictness 0: no colour in use in the coarse cell or any cell around it; 1: none in
// its coarse cell; 2: none in its fine cell; 3: not itself in use.
bool AreaColorWalk::Fits(TColor32 rgb) const
{
    if (Reserved(rgb))
        return false;
    if (m_strictness == 0) {
        const int r = int(rgb >> 20 & 0xF), g = int(rgb >> 12 & 0xF), b = int(rgb >> 4 & 0xF);
        // The bounds stop at the edge of the grid, since an index of -1 or 16 would spill into
        // another channel's bits.
        for (int dr = std::max(0, r - 1); dr <= std::min(15, r + 1); ++dr)
            for (int dg = std::max(0, g - 1); dg <= std::min(15, g + 1); ++dg)
                for (int db = std::max(0, b - 1); db <= std::min(15, b + 1); ++db)
                    if (m_coarse[std::size_t(dr << 8 | dg << 4 | db)] != 0)
                        return false;
        return true;
    }
    if (m_strictness == 1)
        return m_coarse[std::size_t(CoarseCell(rgb))] == 0;
    if (m_strictness == 2)
        return m_fine[std::size_t(FineCell(rgb))] == 0;
    return true;
}

TColor32 AreaColorWalk::Candidate(std::uint64_t step) const
{
    const double hue = double(step) * kGoldenTurn;
    return FromHsl(hue - std::floor(hue), kRings[step % kRings.size()]);
}

std::optional<TColor32> AreaColorWalk::Next()
{
    // Step and strictness carry over between calls, so rejected candidates are not tried again.
    while (m_strictness <= 3) {
        for (int tries = 0; tries < kPatience; ++tries) {
            const TColor32 colour = Candidate(m_step++);
            if (Fits(colour)) {
                Reserve(colour);
                return colour;
            }
        }
        ++m_strictness;
    }
    // The walk's own colours are used up: any colour not in use, in an order that
    // spreads them (an odd multiplier permutes the 2^24 colours).
    if (m_reserved == kColours)
        return std::nullopt;
    // Ends because at least one colour is free and 2^24 steps visit them all.
    for (;;) {
        m_scan = (m_scan + 1) & kRgb;
        const TColor32 colour = 0xFF000000u | ((m_scan * 0x9E3779u) & kRgb);
        if (!Reserved(colour)) {
            Reserve(colour);
            return colour;
        }
    }
}
