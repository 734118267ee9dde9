/*
 * Combines runs of pixels by XOR, and packs such a result into compressed blocks that can be
 * applied later. The PackedDelta constructor cuts the run into blocks of kBlockPixels, drops those
 * that AllZeroPixels finds unchanged, and keeps each of the others as LZ4 data or, where that is
 * no smaller, as raw bytes. ApplyTo unpacks one block at a time and hands it to XorPixels, so
 * applying the same delta twice restores the pixels.
 */
#include "PixelDelta.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <lz4.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void XorPixels(TColor32* target, const TColor32* source, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        target[i] ^= source[i];
}

void XorPixelsStreaming(TColor32* target, const TColor32* a, const TColor32* b, std::size_t count)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // The streaming store needs a target on a 16-byte boundary, so single pixels go first: an
    // address ending in hex 8 takes two. The sources may be aligned differently from the target,
    // hence their unaligned loads.
    for (; i < count && reinterpret_cast<std::uintptr_t>(target + i) % 16 != 0; ++i)
        target[i] = a[i] ^ b[i];
    for (; i + 4 <= count; i += 4) {
        const __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
        _mm_stream_si128(reinterpret_cast<__m128i*>(target + i), x);
    }
    _mm_sfence(); // the streamed stores are seen before whatever follows
#endif
    for (; i < count; ++i)
        target[i] = a[i] ^ b[i];
}

bool AllZeroPixels(const TColor32* pixels, std::size_t count)
{
    // Whole chunks without an early exit vectorise; the exit is per chunk.
    constexpr std::size_t kChunk = 256;
    std::size_t i = 0;
    for (; i + kChunk <= count; i += kChunk) {
        TColor32 any = 0;
        for (std::size_t k = 0; k < kChunk; ++k)
            any |= pixels[i + k];
        if (any != 0)
            return false;
    }
    TColor32 any = 0;
    for (; i < count; ++i)
        any |= pixels[i];
    return any == 0;
}

void AppendPlacesOf(const TColor32* pixels, std::size_t count, TColor32 colour,
                    std::vector<std::uint32_t>& places)
{
    using Vec = TColor32 __attribute__((vector_size(16)));
    constexpr std::size_t kBlock = 16;
    const Vec wanted = {colour, colour, colour, colour};
    const auto load = [](const TColor32* p) {
        Vec v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    std::size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        const TColor32* p = pixels + i;
        // A lane that matches is all ones, so the OR is nonzero when at least one of the 16 pixels
        // has the colour. It no longer tells which one, so a block with a hit is gone through
        // again pixel by pixel.
        const Vec hits = (load(p) == wanted) | (load(p + 4) == wanted) | (load(p + 8) == wanted) |
                         (load(p + 12) == wanted);
        std::uint64_t halves[2];
        std::memcpy(halves, &hits, sizeof halves);
        if ((halves[0] | halves[1]) == 0)
            continue;
        for (std::size_t k = i; k < i + kBlock; ++k)
            if (p[k - i] == colour)
                places.push_back(std::uint32_t(k));
    }
    for (; i < count; ++i)
        if (pixels[i] == colour)
            places.push_back(std::uint32_t(i));
}

PackedDelta::PackedDelta(const TColor32* xorPixels, std::size_t count) : m_count(count)
{
    const int bound = LZ4_compressBound(int(kBlockPixels * sizeof(TColor32)));
    std::unique_ptr<char[]> scratch(new char[std::size_t(bound)]);
    for (std::size_t first = 0; first < count; first += kBlockPixels) {
        // Only the last block can be short: 70000 pixels make one block of 65536 and one of 4464.
        const std::size_t pixels = std::min(kBlockPixels, count - first);
        const TColor32* source = xorPixels + first;
        if (AllZeroPixels(source, pixels))
            continue;
        const int rawSize = int(pixels * sizeof(TColor32));
        const int packed = LZ4_compress_default(reinterpret_cast<const char*>(source),
                                                scratch.get(), rawSize, bound);
        Block block;
        block.first = first;
        // LZ4 returns 0 when it fails; the raw bytes are kept then, just as when packing gains
        // nothing.
        block.raw = packed <= 0 || packed >= rawSize;
        block.size = block.raw ? rawSize : packed;
        block.data.reset(new char[std::size_t(block.size)]);
        std::memcpy(block.data.get(),
                    block.raw ? reinterpret_cast<const char*>(source) : scratch.get(),
                    std::size_t(block.size));
        m_blocks.push_back(std::move(block));
    }
    // Bytes() counts the vector's capacity, so room left over from its growth would be counted
    // too.
    m_blocks.shrink_to_fit();
}

void PackedDelta::ApplyTo(TColor32* pixels) const
{
    std::unique_ptr<TColor32[]> buffer;
    for (const Block& block : m_blocks) {
        // A block does not store its pixel count; it is worked out here just as in the
        // constructor, and the two must stay in step.
        const std::size_t count = std::min(kBlockPixels, m_count - block.first);
        if (block.raw) {
            XorPixels(pixels + block.first, reinterpret_cast<const TColor32*>(block.data.get()),
                      count);
            continue;
        }
        // Allocated at the first compressed block and reused for the rest; a delta of raw blocks
        // alone needs no buffer.
        if (!buffer)
            buffer.reset(new TColor32[kBlockPixels]);
        LZ4_decompress_safe(block.data.get(), reinterpret_cast<char*>(buffer.get()), block.size,
                            int(count * sizeof(TColor32)));
        XorPixels(pixels + block.first, buffer.get(), count);
    }
}

std::size_t PackedDelta::Bytes() const
{
    std::size_t bytes = sizeof(*this) + m_blocks.capacity() * sizeof(Block);
    for (const Block& block : m_blocks)
        bytes += std::size_t(block.size);
    return bytes;
}
