#pragma once

#include "core/Bitmap32.h"

#include <cstddef>
#include <cstdint>

// The one byte per pixel the two fills work in. For a gap width G > 0 the pixels
// of the area colour are parted into areas as if every gap in the line colour up
// to G pixels wide were closed:
// - a wall is the line dilated by a G+1 square (offsets -G/2 .. G - G/2), so any
//   gap of up to G pixels between line pixels, straight or diagonal, is under it,
//   while a channel G+1 wide keeps one open pixel;
// - the area pixels outside the wall are cores; two cores never touch;
// - the area pixels under the wall go, breadth first through area pixels, to the
//   core that reaches them first, so a gap's mouth is shared between its sides and
//   a narrow bay belongs to the core at its opening; each keeps the way back to
//   its core as a link;
// - area pixels under the wall that no core reaches form areas of their own.
// Two neighbours are in the same area when both are cores or one links to the other.
// With G == 0 there is no wall and every area pixel is a core.
namespace AreaMaskBits {
inline constexpr std::uint8_t In = 1;     // the pixel has the area colour
inline constexpr std::uint8_t Core = 2;   // in, outside the wall (or in an unreached part)
inline constexpr std::uint8_t Linked = 4; // in, under the wall, linked towards its core
inline constexpr int LinkShift = 3;       // two bits: the link's direction
inline constexpr std::uint8_t LinkBits = 3 << LinkShift;
inline constexpr std::uint8_t Filled = 32; // the click fill reached it
} // namespace AreaMaskBits

// Directions of a link, from a pixel to its neighbour nearer the core.
enum class LinkDirection : std::uint8_t { Left, Right, Up, Down };

// Equal colours as the colour list compares them: alpha does not count.
inline bool SameColor(TColor32 a, TColor32 b)
{
    return ((a ^ b) & 0x00FFFFFFu) == 0;
}

// The extra memory of a fill on a picture: one byte per pixel.
inline std::size_t AreaMaskBytes(const TBitmap32& image)
{
    return image.PixelCount();
}

// Marks the pixels of colour area and parts them into areas as gaps up to gap pixels
// wide in the colour line bound them (see above). mask holds one byte per pixel, row
// after row, and is overwritten.
void MarkAreas(const TBitmap32& image, TColor32 area, TColor32 line, int gap, std::uint8_t* mask);

// Whether the neighbouring pixels a and b of the mask, a left of or above b, are in
// the same area; both are in. toB is the direction from a to b (Right or Down).
inline bool AreaJoins(std::uint8_t a, std::uint8_t b, LinkDirection toB)
{
    using namespace AreaMaskBits;
    if ((a & b & Core) != 0)
        return true;
    const auto back = toB == LinkDirection::Right ? LinkDirection::Left : LinkDirection::Up;
    const auto linkOf = [](std::uint8_t m) { return LinkDirection((m & LinkBits) >> LinkShift); };
    return ((a & Linked) != 0 && linkOf(a) == toB) || ((b & Linked) != 0 && linkOf(b) == back);
}
