#pragma once

// A raw deflate stream (RFC 1951) of literals and runs of the byte before, each block
// with Huffman codes made for its own symbols. Filtered rows of a flat-colour picture
// are long runs of zero bytes between few other bytes; runs at distance one take a
// fraction of a general matcher's time and code them nearly as tightly.

#include <cstddef>
#include <cstdint>
#include <vector>

class DeflateStream
{
public:
    // Whole bytes are appended to out as they are made; the caller may take them away
    // between calls (out.clear()), the bits not yet filling a byte stay here.
    explicit DeflateStream(std::vector<std::uint8_t>& out) : m_out(out)
    {
        m_symbols.reserve(kBlockSymbols + 258);
    }

    void Literal(std::uint8_t byte)
    {
        m_symbols.push_back(byte);
        m_last = byte;
        m_any = true;
    }

    // `length` more bytes equal to the last one (at least 3; none before is an error).
    void Run(std::size_t length);

    bool LastByteIs(std::uint8_t byte) const { return m_any && m_last == byte; }

    // Ends the block when it holds enough symbols; called between rows.
    void EndBlockIfFull()
    {
        if (m_symbols.size() >= kBlockSymbols)
            EndBlock(false);
    }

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
    // Below 256 a literal, from 256 on a run of (symbol - 256) bytes at distance one.
    std::vector<std::uint16_t> m_symbols;
    std::uint64_t m_bits = 0;
    int m_count = 0;
    std::uint8_t m_last = 0;
    bool m_any = false;
};
