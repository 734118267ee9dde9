#pragma once

// Finding bytes in a row of a fill's mask, 16 bytes at a time; internal to the tools
// library. Areas are long runs of alike bytes, so most of a row is passed over a block
// at a time and only the few bytes where something changes are looked at one by one.

#include <cstdint>
#include <cstring>

namespace tools_detail {

using MaskBytes16 = std::uint8_t __attribute__((vector_size(16)));

inline MaskBytes16 LoadMaskBytes(const std::uint8_t* p)
{
    MaskBytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline bool AnyLane(MaskBytes16 lanes)
{
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// First column in [from, to) whose byte under bits is (Equal) or is not (!Equal)
// value, or to.
template <bool Equal>
inline int FirstMaskByte(const std::uint8_t* row, int from, int to, std::uint8_t bits,
                         std::uint8_t value)
{
    const MaskBytes16 b = bits - MaskBytes16{};
    const MaskBytes16 v = value - MaskBytes16{};
    int x = from;
    for (; x + 16 <= to; x += 16) {
        const MaskBytes16 m = LoadMaskBytes(row + x) & b;
        if (AnyLane(MaskBytes16(Equal ? m == v : m != v)))
            break;
    }
    while (x < to && ((row[x] & bits) == value) != Equal)
        ++x;
    return x;
}

// Last column in [from, to) whose byte under bits is not value, or from - 1.
inline int LastMaskByteNot(const std::uint8_t* row, int from, int to, std::uint8_t bits,
                           std::uint8_t value)
{
    const MaskBytes16 b = bits - MaskBytes16{};
    const MaskBytes16 v = value - MaskBytes16{};
    int x = to;
    for (; x - 16 >= from; x -= 16) {
        if (AnyLane(MaskBytes16((LoadMaskBytes(row + x - 16) & b) != v)))
            break;
    }
    while (x > from && (row[x - 1] & bits) == value)
        --x;
    return x - 1;
}

} // namespace tools_detail
