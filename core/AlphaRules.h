#pragma once

#include "Bitmap32.h"

#include <cstddef>
#include <cstdint>

// The alpha rules of the picture readers, shared by our own BMP reader and
// the reader through Qt's plugins.

// True when no pixel has any alpha bit set.
inline bool AllAlphaZero(const TBitmap32& bitmap)
{
    TColor32 seen = 0;
    for (const TColor32 p : bitmap.Pixels())
        seen |= p;
    return (seen & 0xFF000000u) == 0;
}

// Every pixel's alpha becomes 255; the colours stay.
inline void MakeOpaque(TBitmap32& bitmap)
{
    for (TColor32& p : bitmap.Pixels())
        p |= 0xFF000000u;
}

// One channel c of alpha a laid over white, rounded to nearest:
// (c * a + 255 * (255 - a)) / 255. The sum stays below 65536, where
// (x + 128 + ((x + 128) >> 8)) >> 8 divides by 255 exactly, rounding halves up.
constexpr std::uint32_t ChannelOverWhite(std::uint32_t c, std::uint32_t a)
{
    const std::uint32_t x = c * a + 255 * (255 - a) + 128;
    return (x + (x >> 8)) >> 8;
}

// Pixels laid over opaque white paper: every pixel becomes opaque and what
// was transparent shows as white, as any paint program shows it.
inline void CompositeOverWhite(TColor32* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const TColor32 p = pixels[i];
        const std::uint32_t a = p >> 24;
        pixels[i] = 0xFF000000u | ChannelOverWhite(p >> 16 & 0xFF, a) << 16 |
                    ChannelOverWhite(p >> 8 & 0xFF, a) << 8 | ChannelOverWhite(p & 0xFF, a);
    }
}

// Whether every pixel of a row is opaque already, so laying it over white changes
// nothing.
inline bool AllOpaque(const TColor32* pixels, std::size_t count)
{
    TColor32 all = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i)
        all &= pixels[i];
    return all >> 24 == 0xFF;
}

inline void CompositeOverWhite(TBitmap32& bitmap)
{
    CompositeOverWhite(bitmap.Bits(), bitmap.PixelCount());
}
