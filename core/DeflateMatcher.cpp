#include "DeflateMatcher.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kHashBits = 15;
constexpr std::size_t kWindowMask = DeflateStream::kWindow - 1;
// Chain entries looked at, at most; zlib's default level looks at up to 128.
constexpr int kChainDepth = 8;
// A match this long ends the search; longer ones gain little.
constexpr std::size_t kGoodEnough = 64;
// Matches up to this long have their inner positions hashed too.
constexpr std::size_t kHashInside = 16;
// Positions looked up after this many misses in a row grow sparser, one more step
// each time as many misses again follow.
constexpr int kMissesPerStep = 64;
constexpr int kMostSkipped = 8;

std::uint32_t Load32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint32_t Hash4(const std::uint8_t* p)
{
    return (Load32(p) * 2654435761u) >> (32 - kHashBits);
}

// How many bytes at a equal those at b, at most `most`, eight at a time.
std::size_t CommonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t most)
{
    std::size_t n = 0;
    for (std::uint64_t x, y; n + 8 <= most; n += 8) {
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y)
            return n + std::size_t(__builtin_ctzll(x ^ y) / 8);
    }
    while (n < most && a[n] == b[n])
        ++n;
    return n;
}

} // namespace

DeflateMatcher::DeflateMatcher(std::size_t rowBytes)
    : m_rowBytes(rowBytes), m_head(std::size_t(1) << kHashBits, 0),
      m_chain(DeflateStream::kWindow, 0)
{}

void DeflateMatcher::Insert(const std::uint8_t* data, std::size_t i)
{
    std::uint32_t& head = m_head[Hash4(data + i)];
    m_chain[i & kWindowMask] = head;
    head = std::uint32_t(i + 1);
}

// The longest match at i among the byte before, the row above and the hash chain, of
// at most `most` bytes, reaching no further back than low.
DeflateMatcher::Found DeflateMatcher::Longest(const std::uint8_t* data, std::size_t low,
                                              std::size_t i, std::size_t most)
{
    Found best;
    auto offer = [&](std::size_t distance) {
        const std::uint8_t* from = data + i - distance;
        if (from[best.length] != data[i + best.length] || from[0] != data[i])
            return;
        const std::size_t length = CommonLength(data + i, from, most);
        if (length > best.length)
            best = {length, distance};
    };
    if (i > low)
        offer(1);
    if (m_rowBytes > 1 && m_rowBytes <= DeflateStream::kWindow && i >= low + m_rowBytes &&
        best.length < most)
        offer(m_rowBytes);
    if (best.length >= kGoodEnough || best.length >= most || most < 4)
        return best;
    std::uint32_t candidate = m_head[Hash4(data + i)];
    for (int depth = 0; candidate != 0 && depth < kChainDepth; ++depth) {
        const std::size_t at = candidate - 1;
        if (at < low || i - at > DeflateStream::kWindow)
            break;
        if (i - at != 1 && i - at != m_rowBytes)
            offer(i - at);
        if (best.length >= kGoodEnough || best.length >= most)
            break;
        const std::uint32_t before = m_chain[at & kWindowMask];
        if (before >= candidate)
            break; // the slot was taken by a newer position
        candidate = before;
    }
    return best;
}

void DeflateMatcher::Compress(const std::uint8_t* data, std::size_t start, std::size_t end,
                              DeflateStream& stream)
{
    // Chains are only ever reached through the heads, so the heads alone start afresh.
    std::fill(m_head.begin(), m_head.end(), 0u);
    const std::size_t low = start > DeflateStream::kWindow ? start - DeflateStream::kWindow : 0;
    for (std::size_t p = low; p < start && p + 4 <= end; ++p)
        Insert(data, p);
    int misses = 0;
    for (std::size_t i = start; i < end;) {
        stream.EndBlockIfFull();
        const std::size_t most = std::min(end - i, DeflateStream::kMaxLength);
        const std::size_t reach = i > DeflateStream::kWindow ? i - DeflateStream::kWindow : 0;
        const Found found = most >= 3 ? Longest(data, reach, i, most) : Found{};
        // A three-byte match far back costs more than its literals (zlib's rule too).
        const bool worth = found.length > 3 || (found.length == 3 && found.distance <= 4096);
        if (!worth) {
            if (i + 4 <= end)
                Insert(data, i);
            stream.Literal(data[i++]);
            // Past many misses, the next few positions go out unlooked-at.
            misses = std::min(misses + 1, kMissesPerStep * kMostSkipped);
            for (int skip = misses / kMissesPerStep; skip > 0 && i < end; --skip)
                stream.Literal(data[i++]);
            continue;
        }
        misses = 0;
        stream.Match(found.length, found.distance);
        const std::size_t next = i + found.length;
        if (found.length <= kHashInside) {
            for (const std::size_t last = std::min(next, end - std::min(end, std::size_t(3)));
                 i < last; ++i)
                Insert(data, i);
        } else if (i + 4 <= end) {
            Insert(data, i);
        }
        i = next;
    }
}
