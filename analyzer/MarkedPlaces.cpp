#include "MarkedPlaces.h"

#include "core/PixelKernels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Whether any of eight pixels has the colour: one vector compare.
inline bool AnyOf8(const TColor32* pixels, std::uint32_t rgb)
{
    Pixels8 p;
    std::memcpy(&p, pixels, sizeof p);
    const Pixels8 hit = (p & kRgbMask) == rgb;
    std::uint32_t any = 0;
    for (int k = 0; k < 8; ++k)
        any |= hit[k];
    return any != 0;
}

// The first index in [begin, end) with the colour, or end. Eight pixels at a
// time until one holds it, then that one pixel by pixel.
std::size_t FindForward(const TColor32* pixels, std::size_t begin, std::size_t end,
                        std::uint32_t rgb)
{
    std::size_t i = begin;
    while (i + 8 <= end && !AnyOf8(pixels + i, rgb))
        i += 8;
    for (; i < end; ++i)
        if ((pixels[i] & kRgbMask) == rgb)
            return i;
    return end;
}

// The last index in [begin, end) with the colour, or end.
std::size_t FindBackward(const TColor32* pixels, std::size_t begin, std::size_t end,
                         std::uint32_t rgb)
{
    std::size_t i = end;
    while (i >= begin + 8 && !AnyOf8(pixels + i - 8, rgb))
        i -= 8;
    for (; i > begin; --i)
        if ((pixels[i - 1] & kRgbMask) == rgb)
            return i - 1;
    return end;
}

// A place as an index into the rows, kept within [-1, count].
std::int64_t IndexOf(const TBitmap32& picture, PixelPlace place)
{
    const std::int64_t index = std::int64_t(place.y) * picture.Width() + place.x;
    return std::clamp<std::int64_t>(index, -1, std::int64_t(picture.PixelCount()));
}

PixelPlace PlaceOf(const TBitmap32& picture, std::size_t index)
{
    return {int(index % std::size_t(picture.Width())), int(index / std::size_t(picture.Width()))};
}

} // namespace

std::optional<PixelPlace> NextPlaceOf(const TBitmap32& picture, TColor32 rgb, PixelPlace after)
{
    if (picture.Empty())
        return std::nullopt;
    const std::size_t count = picture.PixelCount();
    const auto start = std::size_t(IndexOf(picture, after) + 1);
    std::size_t found = FindForward(picture.Bits(), std::min(start, count), count, rgb & kRgbMask);
    if (found == count) {
        found = FindForward(picture.Bits(), 0, std::min(start, count), rgb & kRgbMask);
        if (found == std::min(start, count))
            return std::nullopt;
    }
    return PlaceOf(picture, found);
}

std::optional<PixelPlace> PreviousPlaceOf(const TBitmap32& picture, TColor32 rgb, PixelPlace before)
{
    if (picture.Empty())
        return std::nullopt;
    const std::size_t count = picture.PixelCount();
    const auto end = std::size_t(std::max<std::int64_t>(IndexOf(picture, before), 0));
    std::size_t found = FindBackward(picture.Bits(), 0, end, rgb & kRgbMask);
    if (found == end) {
        found = FindBackward(picture.Bits(), end, count, rgb & kRgbMask);
        if (found == count)
            return std::nullopt;
    }
    return PlaceOf(picture, found);
}
