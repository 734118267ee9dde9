#pragma once

#include "core/Bitmap32.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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

// Directions of a link, from a pixel to its neighbour nearer the core.
enum class LinkDirection : std::uint8_t { Left, Right, Up, Down };

namespace AreaMaskBits {
inline constexpr std::uint8_t In = 1;     // the pixel has the area colour
inline constexpr std::uint8_t Core = 2;   // in, outside the wall (or in an unreached part)
inline constexpr std::uint8_t Linked = 4; // in, under the wall, linked towards its core
inline constexpr int LinkShift = 3;       // two bits: the link's direction
inline constexpr std::uint8_t LinkBits = 3 << LinkShift;
inline constexpr std::uint8_t Filled = 32; // the click fill reached it
inline constexpr std::uint8_t Line = 64;   // not in, of the line colour
// The whole byte of an area pixel without its Filled bit: a core, or linked one way.
inline constexpr std::uint8_t AreaBits = In | Core | Linked | LinkBits;
inline constexpr std::uint8_t CorePixel = In | Core;
inline constexpr std::uint8_t LinkedTo(LinkDirection d)
{
    return std::uint8_t(In | Linked | std::uint8_t(d) << LinkShift);
}
} // namespace AreaMaskBits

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
// after row, and is overwritten. otherRows, when given, tells for every row whether it
// holds pixels of neither colour. The work is shared out in bands of rows (0: one per
// core); the mask never depends on their number.
void MarkAreas(const TBitmap32& image, TColor32 area, TColor32 line, int gap, std::uint8_t* mask,
               std::vector<std::uint8_t>* otherRows = nullptr, int bands = 0);

// Whether the mask bytes a and b, a left of b, are neighbours in one area; false
// when either is not in. The Filled bit does not count.
inline bool JoinsRight(std::uint8_t a, std::uint8_t b)
{
    using namespace AreaMaskBits;
    return (a & b & Core) != 0 || (a & AreaBits) == LinkedTo(LinkDirection::Right) ||
           (b & AreaBits) == LinkedTo(LinkDirection::Left);
}

// The same for a above b.
inline bool JoinsDown(std::uint8_t a, std::uint8_t b)
{
    using namespace AreaMaskBits;
    return (a & b & Core) != 0 || (a & AreaBits) == LinkedTo(LinkDirection::Down) ||
           (b & AreaBits) == LinkedTo(LinkDirection::Up);
}
