#include "FlatFill.h"

#include "AreaColors.h"
#include "AreaMask.h"

#include <algorithm>
#include <stdexcept>

namespace {

using namespace AreaMaskBits;

// The union-find of a plan: labels start at 1, a root is the smallest label of its
// area, so roots come in the order the areas start, row after row.
class LabelUnion
{
public:
    explicit LabelUnion(std::vector<std::uint32_t>& parent) : m_parent(parent)
    {
        m_parent.assign(1, 0);
    }

    std::uint32_t New()
    {
        const auto label = std::uint32_t(m_parent.size());
        m_parent.push_back(label);
        return label;
    }

    std::uint32_t Find(std::uint32_t label)
    {
        while (m_parent[label] != label) {
            m_parent[label] = m_parent[m_parent[label]];
            label = m_parent[label];
        }
        return label;
    }

    void Join(std::uint32_t a, std::uint32_t b)
    {
        if (a == m_lastA && b == m_lastB)
            return;
        m_lastA = a;
        m_lastB = b;
        a = Find(a);
        b = Find(b);
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::uint32_t>& m_parent;
    std::uint32_t m_lastA = 0;
    std::uint32_t m_lastB = 0;
};

// While writing, labels are only counted again, never joined.
struct NoUnion
{
    std::uint32_t& next;
    std::uint32_t New() { return ++next; }
    void Join(std::uint32_t, std::uint32_t) {}
};

// The labels of one row of mask bytes from the labels of the row above: a pixel takes
// the label of its left neighbour when they join, else that of the one above, else a
// new one; a join with the one above under another label joins the two labels.
// Without a gap every pixel in joins its neighbours in.
template <bool kGap, class Union>
void LabelRow(const std::uint8_t* above, const std::uint8_t* row, int w,
              const std::uint32_t* aboveLabels, std::uint32_t* labels, Union& unite)
{
    for (int x = 0; x < w; ++x) {
        const std::uint8_t m = row[x];
        if ((m & In) == 0) {
            labels[x] = 0;
            continue;
        }
        const bool left =
            x > 0 && (row[x - 1] & In) != 0 &&
            (!kGap || AreaJoins(row[x - 1], m, LinkDirection::Right));
        const std::uint32_t up = aboveLabels[x];
        const bool joinsUp = up != 0 && (!kGap || AreaJoins(above[x], m, LinkDirection::Down));
        const std::uint32_t label = left ? labels[x - 1] : joinsUp ? up : unite.New();
        labels[x] = label;
        if (joinsUp && up != label)
            unite.Join(label, up);
    }
}

// The in bytes of a picture row without a gap; the colours of the other pixels are
// reserved, so no area gets one of them.
void WhiteRow(const TColor32* pixels, int w, std::uint8_t* in, AreaColorWalk* walk)
{
    TColor32 last = kFlatFillWhite;
    for (int x = 0; x < w; ++x) {
        const TColor32 p = pixels[x];
        const bool white = SameColor(p, kFlatFillWhite);
        in[x] = white ? std::uint8_t(In | Core) : std::uint8_t(0);
        if (walk != nullptr && !white && p != last) {
            walk->Reserve(p);
            last = p;
        }
    }
}

void ReserveRow(const TColor32* pixels, int w, AreaColorWalk& walk)
{
    TColor32 last = kFlatFillWhite;
    for (int x = 0; x < w; ++x) {
        if (pixels[x] != last) {
            walk.Reserve(pixels[x]);
            last = pixels[x];
        }
    }
}

} // namespace

bool HasWhiteArea(const TBitmap32& image)
{
    for (int y = 0; y < image.Height(); ++y) {
        const TColor32* row = image.ScanLine(y);
        for (int x = 0; x < image.Width(); ++x) {
            if (SameColor(row[x], kFlatFillWhite))
                return true;
        }
    }
    return false;
}

FlatFillPlan::FlatFillPlan(const TBitmap32& image, TColor32 line, int gap, int minArea)
    : m_gap(std::max(0, gap)), m_above(std::size_t(image.Width()), 0),
      m_row(std::size_t(image.Width()), 0)
{
    const int w = image.Width();
    AreaColorWalk walk;
    walk.Reserve(kFlatFillWhite);
    walk.Reserve(line);
    if (m_gap > 0) {
        m_mask = AllocateZeroed<std::uint8_t>(AreaMaskBytes(image));
        MarkAreas(image, kFlatFillWhite, line, m_gap, m_mask.get());
    }
    LabelUnion unite(m_parent);
    std::vector<std::uint8_t> in(std::size_t(w), 0);
    std::vector<std::uint32_t> pixels(1, 0); // by label
    for (int y = 0; y < image.Height(); ++y) {
        const TColor32* row = image.ScanLine(y);
        if (m_gap > 0) {
            ReserveRow(row, w, walk);
            const std::uint8_t* m = m_mask.get() + std::size_t(y) * std::size_t(w);
            LabelRow<true>(m - (y > 0 ? w : 0), m, w, m_above.data(), m_row.data(), unite);
        } else {
            WhiteRow(row, w, in.data(), &walk);
            LabelRow<false>(nullptr, in.data(), w, m_above.data(), m_row.data(), unite);
        }
        pixels.resize(m_parent.size(), 0);
        std::uint32_t run = 0;
        std::uint32_t runLength = 0;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t label = m_row[std::size_t(x)];
            if (label != run) {
                pixels[run] += runLength;
                run = label;
                runLength = 0;
            }
            ++runLength;
        }
        pixels[run] += runLength;
        m_above.swap(m_row);
    }
    ChooseColors(walk, line, minArea, std::move(pixels));
}

FlatFillPlan::~FlatFillPlan() = default;

// Roots in the order their areas start; every other label takes its root's colour.
// A label's parent is never above it, so one pass upwards flattens every chain.
void FlatFillPlan::ChooseColors(AreaColorWalk& walk, TColor32 line, int minArea,
                                std::vector<std::uint32_t> pixels)
{
    const std::size_t n = m_parent.size();
    for (std::size_t label = 1; label < n; ++label) {
        const std::uint32_t root = m_parent[m_parent[label]];
        m_parent[label] = root;
        if (root != label)
            pixels[root] += pixels[label];
    }
    m_colour.assign(n, line);
    for (std::size_t label = 1; label < n; ++label) {
        const std::uint32_t root = m_parent[label];
        if (root != label) {
            m_colour[label] = m_colour[root];
            continue;
        }
        ++m_areas;
        if (pixels[label] >= std::uint32_t(std::max(0, minArea)))
            m_colour[label] = walk.Next().value_or(line);
    }
    m_parent = {};
}

std::size_t FlatFillPlan::WriteRows(TBitmap32& image, int yBegin, int yEnd)
{
    if (yBegin == 0) {
        std::fill(m_above.begin(), m_above.end(), 0);
        m_nextLabel = 0;
    } else if (yBegin != m_nextRow) {
        throw std::logic_error("FlatFillPlan::WriteRows: rows out of order");
    }
    const int w = image.Width();
    std::vector<std::uint8_t> in(m_gap > 0 ? 0 : std::size_t(w), 0);
    NoUnion count{m_nextLabel};
    std::size_t written = 0;
    for (int y = yBegin; y < yEnd; ++y) {
        TColor32* row = image.ScanLine(y);
        if (m_gap > 0) {
            const std::uint8_t* m = m_mask.get() + std::size_t(y) * std::size_t(w);
            LabelRow<true>(m - (y > 0 ? w : 0), m, w, m_above.data(), m_row.data(), count);
        } else {
            WhiteRow(row, w, in.data(), nullptr);
            LabelRow<false>(nullptr, in.data(), w, m_above.data(), m_row.data(), count);
        }
        for (int x = 0; x < w; ++x) {
            const std::uint32_t label = m_row[std::size_t(x)];
            if (label != 0) {
                row[x] = m_colour[label];
                ++written;
            }
        }
        m_above.swap(m_row);
    }
    m_nextRow = yEnd;
    return written;
}
