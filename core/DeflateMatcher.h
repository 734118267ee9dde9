#pragma once

// The matches of deflate for filtered PNG rows. Three places are looked at for each
// position: the byte before (runs, most of a flat-colour picture), the same place a row
// above (edges that go straight on) and a short hash chain of earlier positions with
// the same four bytes (edges that move sideways, repeated colour pairs). The longest of
// them wins, as zlib's default level would mostly find it, at a fraction of its time.
// Where nothing matches for long (noise, photos) positions are looked up ever more
// sparsely, so such pictures come out as well coded literals quickly.

#include "Deflate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class DeflateMatcher
{
public:
    // rowBytes: the distance of the row above in the data, filter byte included.
    explicit DeflateMatcher(std::size_t rowBytes);

    // Codes data[start, end) into the stream (a matcher may code many such pieces); matches may
    // reach back into data[0, start) (at most the deflate window), which must be the bytes coded
    // before.
    void Compress(const std::uint8_t* data, std::size_t start, std::size_t end,
                  DeflateStream& stream);

private:
    struct Found
    {
        std::size_t length = 0;
        std::size_t distance = 0;
    };

    Found Longest(const std::uint8_t* data, std::size_t low, std::size_t i, std::size_t most);
    void Insert(const std::uint8_t* data, std::size_t i);

    std::size_t m_rowBytes;
    std::vector<std::uint32_t> m_head;  // the latest position + 1 of each hash, 0 for none
    std::vector<std::uint32_t> m_chain; // the position + 1 before, by position in the window
};
