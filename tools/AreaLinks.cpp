/*
 * Links each area pixel under the wall to a neighbour nearer a core, so that following the links
 * leads to that core. LinkBesideCores works on bit rows and starts the search with the pixels that
 * touch a core; Spread then runs one queue over the mask bytes and ends with MarkUnreached. A byte
 * equal to In means "not linked yet", and m_open counts those bytes by row, so SetUnder must come
 * before a row is linked and the first layers before Spread.
 */
#include "AreaLinks.h"

#include "AreaMask.h"
#include "MaskRows.h"

#include <bit>

namespace {

using namespace AreaMaskBits;
using tools_detail::BitWord;
using tools_detail::BitWords;
using tools_detail::FirstMaskByte;

// Index to row and column without a division: a multiply by a 64-bit reciprocal of
// the width, exact for every 32-bit index.
class RowsOf
{
public:
    // Rounds 2^64 / width up. For width 1 that would wrap to 0, so Row returns the index itself
    // there.
    explicit RowsOf(std::uint32_t width)
        : m_width(width), m_reciprocal(width > 1 ? ~0ull / width + 1 : 0)
    {}

    std::uint32_t Row(std::uint32_t p) const
    {
        return m_width > 1 ? std::uint32_t((unsigned __int128)(p)*m_reciprocal >> 64) : p;
    }

    std::uint32_t width() const { return m_width; }

private:
    std::uint32_t m_width;
    std::uint64_t m_reciprocal;
};

} // namespace

WallLinks::WallLinks(int width, int height, std::uint8_t* mask)
    : m_width(width), m_height(height), m_mask(mask), m_open(std::size_t(height), 0)
{}

// A word at a time: the core bits beside each pixel come from shifted words.
void WallLinks::LinkBesideCores(int y, const BitWord* under, const BitWord* coreAbove,
                                const BitWord* core, const BitWord* coreBelow,
                                ScratchVector<std::uint32_t>& layer)
{
    if (m_open[std::size_t(y)] == 0)
        return;
    const int words = BitWords(m_width);
    const std::size_t rowStart = std::size_t(y) * std::size_t(m_width);
    std::uint32_t linked = 0;
    for (int i = 0; i < words; ++i) {
        if (under[i] == 0)
            continue;
        // Bit x of left: the pixel left of x is a core; of right: the one right of it.
        const BitWord left = core[i] << 1 | (i > 0 ? core[i - 1] >> 63 : 0);
        // The right neighbour of bit 63 is bit 0 of the next word, so with x = 63 the core bit of
        // x = 64 moves down into this word.
        const BitWord right = core[i] >> 1 | (i + 1 < words ? core[i + 1] << 63 : 0);
        const BitWord up = coreAbove != nullptr ? coreAbove[i] : 0;
        const BitWord down = coreBelow != nullptr ? coreBelow[i] : 0;
        // Clearing the lowest set bit each time visits the pixels left to right, the order the
        // layer needs.
        for (BitWord beside = under[i] & (left | right | up | down); beside != 0;
             beside &= beside - 1) {
            const int bit = std::countr_zero(beside);
            const BitWord one = BitWord(1) << bit;
            const LinkDirection to = (left & one) != 0    ? LinkDirection::Left
                                     : (right & one) != 0 ? LinkDirection::Right
                                     : (up & one) != 0    ? LinkDirection::Up
                                                          : LinkDirection::Down;
            const std::size_t p = rowStart + std::size_t(i) * 64 + std::size_t(bit);
            m_mask[p] = LinkedTo(to);
            layer.push_back(std::uint32_t(p));
            ++linked;
        }
    }
    // Only row y's bytes and counter are written here, so bands working on different rows do not
    // collide.
    m_open[std::size_t(y)] -= linked;
}

void WallLinks::Spread(std::vector<ScratchVector<std::uint32_t>>& firstLayer)
{
    ScratchVector<std::uint32_t> queue = std::move(firstLayer.front());
    for (std::size_t b = 1; b < firstLayer.size(); ++b)
        for (const std::uint32_t p : firstLayer[b])
            queue.push_back(p);
    const auto sw = std::size_t(m_width);
    const std::size_t n = sw * std::size_t(m_height);
    const RowsOf rowsOf{std::uint32_t(m_width)};
    // Marking a pixel as it is queued, not as it is read, keeps a second neighbour from queueing
    // it again. row is the row of q, whose count drops.
    const auto offer = [&](std::size_t q, std::uint32_t row, LinkDirection back) {
        if (m_mask[q] == In) {
            m_mask[q] = LinkedTo(back);
            queue.push_back(std::uint32_t(q));
            --m_open[row];
        }
    };
    // The queue grows while it is read: index, not iterators.
    constexpr std::size_t kAhead = 16;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        if (head + kAhead < queue.size()) {
            // The layers sweep the whole picture: fetch the rows of a pixel to come.
            const std::size_t ahead = queue[head + kAhead];
            __builtin_prefetch(m_mask + ahead);
            if (ahead >= sw)
                __builtin_prefetch(m_mask + ahead - sw);
            if (ahead + sw < n)
                __builtin_prefetch(m_mask + ahead + sw);
        }
        const std::uint32_t p = queue[head];
        const std::uint32_t y = rowsOf.Row(p);
        // With width 10, p = 37 gives y = 3 and x = 7. The edge tests below need x: at x = 0, p -
        // 1 would be the last pixel of the row above.
        const std::uint32_t x = p - y * rowsOf.width();
        if (x > 0)
            offer(p - 1, y, LinkDirection::Right);
        if (x + 1 < std::uint32_t(m_width))
            offer(p + 1, y, LinkDirection::Left);
        if (y > 0)
            offer(p - sw, y - 1, LinkDirection::Down);
        if (y + 1 < std::uint32_t(m_height))
            offer(p + sw, y + 1, LinkDirection::Up);
    }
    queue = {};
    MarkUnreached();
}

// Must run once the queue is used up. A pixel still In then has no core or linked neighbour, as
// either would have linked it, so turning it into a core joins it only to other unreached pixels.
void WallLinks::MarkUnreached()
{
    for (int y = 0; y < m_height; ++y) {
        if (m_open[std::size_t(y)] == 0)
            continue;
        std::uint8_t* m = m_mask + std::size_t(y) * std::size_t(m_width);
        for (int x = FirstMaskByte<true>(m, 0, m_width, 0xFF, In); x < m_width;
             x = FirstMaskByte<true>(m, x + 1, m_width, 0xFF, In))
            m[x] = CorePixel;
    }
}
