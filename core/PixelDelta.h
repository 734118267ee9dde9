#pragma once

#include "core/Color.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The difference between two states of a picture, kept as the XOR of their
// pixels: XOR-ing it into either state gives the other, so one delta serves
// both to undo and to redo a step.

// target[i] ^= source[i] for count pixels.
void XorPixels(TColor32* target, const TColor32* source, std::size_t count);
// target[i] = a[i] ^ b[i] for count pixels, stored past the cache: a delta
// is not read again soon, and such stores need not fetch its memory first.
void XorPixelsStreaming(TColor32* target, const TColor32* a, const TColor32* b, std::size_t count);
// Whether all count pixels are zero.
bool AllZeroPixels(const TColor32* pixels, std::size_t count);

// Appends to places the index of every pixel of pixels[0, count) equal to
// colour, in ascending order (count below 2^32). Blocks of 16 pixels are
// tested with vector compares, so a picture with few such pixels costs about
// one read of it.
void AppendPlacesOf(const TColor32* pixels, std::size_t count, TColor32 colour,
                    std::vector<std::uint32_t>& places);

// An XOR delta compressed (LZ4) block by block; a block without a change
// takes no room, so a step that changed a few pixels costs about those.
class PackedDelta
{
public:
    static constexpr std::size_t kBlockPixels = std::size_t(1) << 16;

    PackedDelta() = default;
    // Packs the XOR of count pixels.
    PackedDelta(const TColor32* xorPixels, std::size_t count);

    // pixels[i] ^= delta[i] for the PixelCount() pixels it was packed from.
    void ApplyTo(TColor32* pixels) const;
    std::size_t PixelCount() const { return m_count; }
    // Memory held, bookkeeping included.
    std::size_t Bytes() const;
    // No pixel differs.
    bool Empty() const { return m_blocks.empty(); }

private:
    struct Block
    {
        std::size_t first = 0; // first pixel of the block
        int size = 0;          // bytes held
        bool raw = false;      // stored as is: compression would not save room
        std::unique_ptr<char[]> data;
    };
    std::vector<Block> m_blocks;
    std::size_t m_count = 0;
};
