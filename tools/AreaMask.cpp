#include "AreaMask.h"

#include "AreaLinks.h"
#include "AreaMaskRows.h"
#include "RowBands.h"
#include "RowBits.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace {

using namespace AreaMaskBits;
using tools_detail::BandCount;
using tools_detail::BandStart;
using tools_detail::BitWord;
using tools_detail::BitWords;
using tools_detail::ClassifyRow;
using tools_detail::DilateSideways;
using tools_detail::RunBands;
using tools_detail::WriteMaskRow;

// Bit rows for the last few rows, row y at y % count.
class BitRing
{
public:
    BitRing(int count, std::size_t words)
        : m_count(count), m_words(words), m_bits(std::size_t(count) * words, 0)
    {}

    BitWord* Row(int y) { return m_bits.data() + std::size_t(y % m_count) * m_words; }

    void Clear(int y) { std::fill(Row(y), Row(y) + m_words, 0); }

private:
    int m_count;
    std::size_t m_words;
    std::vector<BitWord> m_bits;
};

// Whether a row has pixels of neither colour.
bool HasOthers(const BitWord* in, const BitWord* line, int w)
{
    BitWord others = 0;
    const int words = BitWords(w);
    for (int i = 0; i + 1 < words; ++i)
        others |= ~(in[i] | line[i]);
    const int tail = w - (words - 1) * 64;
    const BitWord tailBits = tail == 64 ? ~BitWord(0) : (BitWord(1) << tail) - 1;
    return (others | (~(in[words - 1] | line[words - 1]) & tailBits)) != 0;
}

// The in and line bytes of rows [first, end), their cores, and the links' first layer.
// The wall of row y is the line, dilated sideways, of rows y - before .. y + after: row
// after row, the line of row y joins a ring of the last gap + 1 rows, which then is the
// wall of row y - after. A row's first layer follows once the row below it is marked,
// so the bits of one row beyond the band on either side are found too (their bytes
// belong to the band beside and are not written).
void MarkBandCores(const TBitmap32& image, TColor32 area, TColor32 line, int gap, int first,
                   int end, std::uint8_t* mask, std::vector<std::uint8_t>* otherRows,
                   WallLinks& links, ScratchVector<std::uint32_t>& layer)
{
    const int w = image.Width();
    const int h = image.Height();
    const int before = gap / 2;
    const int after = gap - before;
    const auto words = std::size_t(BitWords(w));
    const int window = gap + 1;
    const int coresFrom = std::max(0, first - 1);
    const int coresTo = std::min(h, end + 1);
    BitRing covered(window, words);
    BitRing in(window, words);
    BitRing lines(window, words);
    BitRing core(3, words);
    BitRing under(3, words);
    std::vector<BitWord> wall(words);
    const auto linkRow = [&](int y) {
        links.LinkBesideCores(y, under.Row(y), y > 0 ? core.Row(y - 1) : nullptr, core.Row(y),
                              y + 1 < h ? core.Row(y + 1) : nullptr, layer);
    };
    for (int y = std::max(0, coresFrom - before); y < coresTo + after; ++y) {
        covered.Clear(y);
        if (y < h) {
            ClassifyRow(image.ScanLine(y), w, area, line, in.Row(y), lines.Row(y));
            DilateSideways(lines.Row(y), w, before, after, covered.Row(y));
        }
        const int r = y - after;
        if (r < coresFrom)
            continue;
        std::fill(wall.begin(), wall.end(), 0);
        for (int k = 0; k < window; ++k)
            for (std::size_t i = 0; i < words; ++i)
                wall[i] |= covered.Row(k)[i];
        const BitWord* inRow = in.Row(r);
        BitWord* coreRow = core.Row(r);
        BitWord* underRow = under.Row(r);
        std::size_t count = 0;
        for (std::size_t i = 0; i < words; ++i) {
            coreRow[i] = inRow[i] & ~wall[i];
            underRow[i] = inRow[i] & wall[i];
            count += std::size_t(std::popcount(underRow[i]));
        }
        if (r >= first && r < end) {
            WriteMaskRow(mask + std::size_t(r) * std::size_t(w), w, inRow, coreRow, lines.Row(r));
            links.SetUnder(r, count);
            if (otherRows != nullptr)
                (*otherRows)[std::size_t(r)] = HasOthers(inRow, lines.Row(r), w);
        }
        if (r - 1 >= first && r - 1 < end)
            linkRow(r - 1);
    }
    if (end == h && end > first)
        linkRow(h - 1);
}

} // namespace

void MarkAreas(const TBitmap32& image, TColor32 area, TColor32 line, int gap, std::uint8_t* mask,
               std::vector<std::uint8_t>* otherRows, int bands)
{
    const int w = image.Width();
    const int h = image.Height();
    if (otherRows != nullptr)
        otherRows->assign(std::size_t(h), 0);
    if (w == 0 || h == 0)
        return;
    if (gap <= 0) {
        std::vector<BitWord> inBits(std::size_t(BitWords(w)));
        std::vector<BitWord> lineBits(std::size_t(BitWords(w)));
        for (int y = 0; y < h; ++y) {
            ClassifyRow(image.ScanLine(y), w, area, line, inBits.data(), lineBits.data());
            WriteMaskRow(mask + std::size_t(y) * std::size_t(w), w, inBits.data(), inBits.data(),
                         lineBits.data());
            if (otherRows != nullptr)
                (*otherRows)[std::size_t(y)] = HasOthers(inBits.data(), lineBits.data(), w);
        }
        return;
    }
    WallLinks links(w, h, mask);
    const int count = std::clamp(bands > 0 ? bands : BandCount(w, h), 1, h);
    std::vector<ScratchVector<std::uint32_t>> layers(static_cast<std::size_t>(count));
    RunBands(count, [&](int b) {
        MarkBandCores(image, area, line, gap, BandStart(h, count, b), BandStart(h, count, b + 1),
                      mask, otherRows, links, layers[std::size_t(b)]);
    });
    links.Spread(layers);
}
