#pragma once

// A raw deflate stream (RFC 1951) of literals and matches, each block with Huffman codes
// made for its own symbols. The matches are found by DeflateMatcher.h; this part only
// codes them. A stream may end at a whole byte without ending (Flush), so that streams
// made side by side join into one, as parallel gzip joins its pieces.

#include <cstddef>
#include <cstdint>
#include <vector>

class DeflateStream
{
public:
    static constexpr std::size_t kMaxLength = 258;
    static constexpr std::size_t kWindow = 32768;

    // Whole bytes are appended to out as they are made; the caller may take them away
    // between calls (out.clear()), the bits not yet filling a byte stay here.
    explicit DeflateStream(std::vector<std::uint8_t>& out) : m_out(out)
    {
        m_symbols.reserve(kBlockSymbols + 1);
    }

    void Literal(std::uint8_t byte) { m_symbols.push_back(byte); }

    // A copy of `length` bytes (3..258) from `distance` bytes back (1..32768).
    void Match(std::size_t length, std::size_t distance)
    {
        m_symbols.push_back(std::uint32_t(length) << 16 | std::uint32_t(distance - 1));
    }

    // Ends the block when it holds enough symbols; called between matches.
    void EndBlockIfFull()
    {
        if (m_symbols.size() >= kBlockSymbols)
            EndBlock(false);
    }

    // Ends the block and pads the stream to a whole byte with an empty stored block
    // (zlib's sync flush): another stream's blocks may follow.
    void Flush();

    // The last block, and the stream padded to a whole byte.
    void Finish();

private:
    static constexpr std::size_t kBlockSymbols = std::size_t(1) << 16;

    void EndBlock(bool last);
    void Put(std::uint32_t bits, int count)
    {
        m_bits |= std::uint64_t(bits) << m_count;
        m_count += count;
        while (m_count >= 8) {
            m_out.push_back(std::uint8_t(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    std::vector<std::uint8_t>& m_out;
    // Below 256 a literal; a match as its length above bit 16 and its distance less one
    // below.
    std::vector<std::uint32_t> m_symbols;
    std::uint64_t m_bits = 0;
    int m_count = 0;
};
