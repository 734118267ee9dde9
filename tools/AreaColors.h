#pragma once

#include "core/Color.h"
#include "core/ZeroedMemory.h"

#include <cstdint>
#include <optional>
#include <vector>

// The colours of a flat fill's areas: a walk round the hue circle by the golden angle
// over a few rings of saturation and lightness (none dark, none pale), so colours
// handed out one after the other lie far apart. A colour too near one in use is
// skipped; only when the walk keeps failing does "near" get narrower, down to "not
// equal". The same reservations in the same order always give the same colours.
class AreaColorWalk
{
public:
    AreaColorWalk();

    // A colour in use (alpha does not count). Pictures repeat a few colours many
    // times over, so the last one is let through at once.
    void Reserve(TColor32 colour)
    {
        if ((colour & 0x00FFFFFFu) != m_lastReserved)
            ReserveNew(colour);
    }
    bool Reserved(TColor32 colour) const;
    // The next colour, reserved from now on; alpha 255. None once every colour is in use.
    std::optional<TColor32> Next();

private:
    void ReserveNew(TColor32 colour);
    bool Fits(TColor32 rgb) const;
    TColor32 Candidate(std::uint64_t step) const;

    ZeroedArray<std::uint64_t> m_exact;  // one bit per RGB colour: 2 MiB, in huge pages
    std::vector<std::uint16_t> m_coarse; // colours per cell of 16 x 16 x 16 values
    std::vector<std::uint16_t> m_fine;   // colours per cell of 8 x 8 x 8 values
    std::uint64_t m_step = 0;
    std::uint32_t m_scan = 0; // the last resort: every colour in a scrambled order
    std::uint32_t m_reserved = 0;
    std::uint32_t m_lastReserved = 0xFFFFFFFFu; // no colour: above every RGB value
    int m_strictness = 0;
};
