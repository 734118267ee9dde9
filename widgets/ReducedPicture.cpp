#include "ReducedPicture.h"

#include "RowSplit.h"
#include "ViewScale.h"
#include "core/WorkerPool.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// Rows of a copy below which a refresh is not worth a second core.
constexpr int kRowsPerPart = 64;
// Places below which finding their rows is not worth a second core.
constexpr std::size_t kPlacesPerPart = std::size_t(1) << 16;
// Runs below which taking them into the copy is not worth a core more.
constexpr std::size_t kRunsPerPart = 128;

// The copy by 4 reduces the picture by 4 × 4, each further copy the one before by 2 × 2.
int StepOf(std::size_t index)
{
    return index == 0 ? 4 : 2;
}

} // namespace

void ReducedPicture::Reset()
{
    std::vector<Level>().swap(m_levels);
    m_width = m_height = 0;
}

void ReducedPicture::RowsChanged(int first, int last)
{
    for (Level& level : m_levels) {
        const int begin = std::max(first, 0) / level.block;
        const int end = std::min(last / level.block + 1, level.pixels.Height());
        if (begin < end)
            std::fill(level.stale.begin() + begin, level.stale.begin() + end, 1);
    }
}

// Places come row by row, each row's taken in a loop of their own; the
// further copies' rows from the first row named to the last go stale at the
// end (a few more, perhaps, than the places touch; those copies are small).
// AUTO's places are hundreds of thousands, and are cut among the cores.
void ReducedPicture::PlacesChanged(const ChangedPlaces& changed, Prominence prominence)
{
    if (m_levels.empty() || m_width <= 0 || changed.count == 0)
        return;
    // Four parts a core: a core woken late finds its share taken by the others.
    const int parts = changed.count < kPlacesPerPart ? 1 : 4 * PartWorkers();
    m_placeParts.resize(std::size_t(parts));
    RunParts(parts, [&](int part) {
        FindPlaceRows(changed, changed.count * std::size_t(part) / std::size_t(parts),
                      changed.count * std::size_t(part + 1) / std::size_t(parts),
                      m_placeParts[std::size_t(part)]);
    });
    if (changed.changes && prominence.mask == 0) {
        AddAllToSums(changed);
    } else {
        for (const PlaceRows& part : m_placeParts)
            for (const PlaceRow& row : part.rows)
                MarkPlaces(changed, row);
    }
    int first = m_height, last = -1;
    for (const PlaceRows& part : m_placeParts)
        if (!part.rows.empty()) {
            first = std::min(first, part.first);
            last = std::max(last, part.last);
        }
    FurtherRowsChanged(first, last);
}

// The rows of places [begin, end), each in one row of the picture.
void ReducedPicture::FindPlaceRows(const ChangedPlaces& changed, std::size_t begin, std::size_t end,
                                   PlaceRows& found) const
{
    const std::uint32_t* places = changed.places;
    const auto width = std::uint32_t(m_width);
    found.rows.clear();
    found.first = m_height;
    found.last = -1;
    for (std::size_t k = begin; k < end;) {
        const int y = int(places[k] / width);
        const std::uint32_t rowStart = std::uint32_t(y) * width;
        found.first = std::min(found.first, y);
        found.last = std::max(found.last, y);
        std::size_t rowEnd = k;
        while (rowEnd < end && places[rowEnd] - rowStart < width)
            ++rowEnd;
        found.rows.push_back({y, k, rowEnd});
        k = rowEnd;
    }
}

void ReducedPicture::MarkPlaces(const ChangedPlaces& changed, const PlaceRow& row)
{
    std::uint8_t* blocks = QuarterBlocksOfRow(row.y);
    if (!blocks)
        return;
    const std::uint32_t rowStart = std::uint32_t(row.y) * std::uint32_t(m_width);
    for (std::size_t k = row.begin; k < row.end; ++k)
        blocks[(changed.places[k] - rowStart) / 4] = 1;
}

// A pass's places come row by row, but the places of many passes go over the
// copy again and again, each time out of the cache, and the places of one
// row of blocks lie far apart: their changes are sorted into rows of blocks
// first, each part of the places into room of its own in each row of
// blocks, then taken row of blocks by row of blocks.
void ReducedPicture::AddAllToSums(const ChangedPlaces& changed)
{
    const auto blockRows = std::size_t(m_levels.front().pixels.Height());
    const std::size_t parts = m_placeParts.size();
    m_partRowStart.assign(parts * blockRows, 0); // per part and row of blocks, its count first
    for (std::size_t part = 0; part < parts; ++part)
        for (const PlaceRow& row : m_placeParts[part].rows)
            m_partRowStart[part * blockRows + std::size_t(row.y / 4)] += row.end - row.begin;
    m_blockRowStart.resize(blockRows + 1);
    std::size_t next = 0;
    for (std::size_t r = 0; r < blockRows; ++r) {
        m_blockRowStart[r] = next;
        for (std::size_t part = 0; part < parts; ++part)
            next += std::exchange(m_partRowStart[part * blockRows + r], next);
    }
    m_blockRowStart[blockRows] = next;
    m_blockChanges.resize(changed.count);
    RunParts(int(parts), [&](int part) {
        std::size_t* starts = m_partRowStart.data() + std::size_t(part) * blockRows;
        for (const PlaceRow& row : m_placeParts[std::size_t(part)].rows) {
            const std::uint32_t rowStart = std::uint32_t(row.y) * std::uint32_t(m_width);
            BlockChange* to = m_blockChanges.data() + starts[row.y / 4];
            for (std::size_t k = row.begin; k < row.end; ++k)
                *to++ = {(changed.places[k] - rowStart) / 4, changed.changes[k]};
            starts[row.y / 4] += row.end - row.begin;
        }
    });
    const int rowParts =
        int(std::clamp<std::size_t>(blockRows / 16, 1, 4 * std::size_t(PartWorkers())));
    RunParts(rowParts, [&](int part) {
        const int begin = int(blockRows * std::size_t(part) / std::size_t(rowParts));
        const int end = int(blockRows * std::size_t(part + 1) / std::size_t(rowParts));
        for (int row = begin; row < end; ++row) {
            const BlockChange* first = m_blockChanges.data() + m_blockRowStart[std::size_t(row)];
            const std::size_t count =
                m_blockRowStart[std::size_t(row) + 1] - m_blockRowStart[std::size_t(row)];
            if (count > 0 && !AddToSums(row, first, count, changed.colour, changed.undone))
                if (std::uint8_t* blocks = QuarterBlocksOfRow(4 * row))
                    for (std::size_t k = 0; k < count; ++k)
                        blocks[first[k].block] = 1;
        }
    });
}

// The changes of a row of blocks into their blocks' sums and pixels, where
// the row's sums hold; a block stale already, or short of 4 x 4, is marked
// to be made again. False when the row's sums do not hold.
bool ReducedPicture::AddToSums(int row, const BlockChange* changes, std::size_t count,
                               TColor32 colour, bool undone)
{
    Level& quarter = m_levels.front();
    if (4 * row < m_markedEnd || row >= m_height / 4 ||
        quarter.stale[std::size_t(row)] == kStaleRow)
        return false;
    BoxRest* rests = RestsOfRow(row, false);
    if (!rests)
        return false;
    std::uint8_t* blocks =
        quarter.staleBlock.data() + std::size_t(row) * std::size_t(quarter.pixels.Width());
    TColor32* out = quarter.pixels.ScanLine(row);
    const std::uint32_t wholeBlocks = std::uint32_t(m_width / 4);
    // A fresh row has no block marked stale: its marks are not read.
    const bool fresh = quarter.stale[std::size_t(row)] == kFresh;
    const BoxSums base = SpreadChannels(colour);
    bool marked = false;
    // The blocks are far apart in memory and out of the cache: asked for
    // well before they are changed.
    constexpr std::size_t kAhead = 16;
    const auto fetch = [&](std::size_t k) {
        __builtin_prefetch(rests + changes[k].block, 1);
        __builtin_prefetch(out + changes[k].block, 1);
    };
    for (std::size_t k = 0; k < std::min(count, kAhead); ++k)
        fetch(k);
    for (std::size_t k = 0; k < count; ++k) {
        if (k + kAhead < count)
            fetch(k + kAhead);
        const std::uint32_t x = changes[k].block;
        if (x >= wholeBlocks || (!fresh && blocks[x])) {
            blocks[x] = 1;
            marked = true;
            continue;
        }
        const BoxSums changed = SpreadChannels(colour ^ changes[k].change);
        ChangeBox(out[x], rests[x], undone ? base - changed : changed - base);
    }
    if (marked)
        quarter.stale[std::size_t(row)] = kStaleBlocks;
    return true;
}

// The rests of the copy by 4's row, null when it has none: when made is true
// the row's blocks are being made, and their rests hold from then on.
BoxRest* ReducedPicture::RestsOfRow(int row, bool made)
{
    Level& quarter = m_levels.front();
    if (quarter.rests.empty())
        return nullptr;
    std::uint8_t& summed = quarter.summed[std::size_t(row)];
    if (made)
        summed = 1;
    return summed ? quarter.rests.data() + std::size_t(row) * std::size_t(quarter.pixels.Width())
                  : nullptr;
}

// The runs are cut among the cores at rows of blocks: writing the blocks a
// fill covers waits on memory, which several cores do much faster.
void ReducedPicture::RunsFilled(const FilledRuns& filled, bool undone, Prominence prominence,
                                const TBitmap32& picture)
{
    if (m_levels.empty() || m_width <= 0)
        return;
    const std::vector<FilledRun>& runs = filled.runs;
    // Four parts a core: a core woken late finds its share taken by the others.
    const int parts =
        int(std::clamp<std::size_t>(runs.size() / kRunsPerPart, 1, 4 * std::size_t(PartWorkers())));
    m_runScratch.resize(std::size_t(parts));
    const auto cut = [&runs, parts](int part) {
        std::size_t k = runs.size() * std::size_t(part) / std::size_t(parts);
        while (k > 0 && k < runs.size() && runs[k].y / 4 == runs[k - 1].y / 4)
            ++k;
        return k;
    };
    RunParts(parts, [&](int part) {
        const std::size_t last = cut(part + 1);
        for (std::size_t k = cut(part); k < last;) {
            std::size_t end = k + 1;
            while (end < last && runs[end].y / 4 == runs[k].y / 4)
                ++end;
            FillBlockRow({runs.data() + k, end - k}, filled.before, undone, prominence, picture,
                         m_runScratch[std::size_t(part)]);
            k = end;
        }
    });
    if (!runs.empty())
        FurtherRowsChanged(runs.front().y, runs.back().y);
    const auto width = std::size_t(m_width);
    for (const OddPixel& odd : filled.odd)
        if (std::uint8_t* blocks = StaleBlocksOfRow(int(odd.place / width)))
            blocks[odd.place % width / 4] = 1;
}

// Where the runs of each row of [y, y + 4) are, merged where they touch in one colour,
// left to right; runs holds the runs of those rows only, rows ascending.
void ReducedPicture::RowsOfColumns(const FilledRun* runs, std::size_t count, int y,
                                   std::vector<Columns> (&rows)[4])
{
    for (auto& row : rows)
        row.clear();
    for (std::size_t k = 0; k < count; ++k)
        rows[runs[k].y - y].push_back({runs[k].left, runs[k].right, runs[k].colour});
    const auto byLeft = [](const Columns& a, const Columns& b) { return a.left < b.left; };
    for (auto& row : rows) {
        // A fill writes a row's runs left to right: they come in order.
        if (!std::is_sorted(row.begin(), row.end(), byLeft))
            std::sort(row.begin(), row.end(), byLeft);
        std::size_t kept = 0;
        for (const Columns& c : row) {
            if (kept > 0 && row[kept - 1].right == c.left && row[kept - 1].colour == c.colour)
                row[kept - 1].right = c.right;
            else
                row[kept++] = c;
        }
        row.resize(kept);
    }
}

// The columns both a and b hold in one colour, into out.
void ReducedPicture::Intersect(const std::vector<Columns>& a, const std::vector<Columns>& b,
                               std::vector<Columns>& out)
{
    out.clear();
    for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        const int left = std::max(a[i].left, b[j].left);
        const int right = std::min(a[i].right, b[j].right);
        if (left < right && a[i].colour == b[j].colour)
            out.push_back({left, right, a[i].colour});
        if (a[i].right < b[j].right)
            ++i;
        else
            ++j;
    }
}

// The columns all four rows [y, y + 4) of runs cover in one colour, into
// scratch.covered; a row of blocks inside one area is four runs of one colour.
void ReducedPicture::CoveredColumns(const FilledRun* runs, std::size_t count, int y,
                                    RunScratch& scratch)
{
    std::vector<Columns>& covered = scratch.covered;
    covered.clear();
    if (count == 4 && runs[0].y == y && runs[3].y == y + 3 && runs[1].y == y + 1 &&
        runs[2].y == y + 2) {
        Columns c{runs[0].left, runs[0].right, runs[0].colour};
        for (std::size_t k = 1; k < 4; ++k) {
            c.left = std::max(c.left, runs[k].left);
            c.right = std::min(c.right, runs[k].right);
            if (runs[k].colour != c.colour)
                return;
        }
        if (c.left < c.right)
            covered.push_back(c);
        return;
    }
    RowsOfColumns(runs, count, y, scratch.rowColumns);
    covered = scratch.rowColumns[0];
    for (int k = 1; k < 4; ++k) {
        Intersect(covered, scratch.rowColumns[k], scratch.meeting);
        std::swap(covered, scratch.meeting);
    }
}

// The runs of one row of blocks, rows ascending, filled from before, or
// back to it when undone. A block that all four rows cover whole with one
// colour is that colour's reduction, the same whatever the block held; a
// block the runs cover in part takes their pixels' change into its mean and
// rest, where its row's rests hold and nothing is prominent, and is made
// again from the picture otherwise; a narrow block at the right edge, which
// has no rest, is made from the picture at once, a few pixels. The further
// copies' rows are the caller's.
void ReducedPicture::FillBlockRow(std::span<const FilledRun> runs, TColor32 before, bool undone,
                                  Prominence prominence, const TBitmap32& picture,
                                  RunScratch& scratch)
{
    const int row = runs[0].y / 4;
    // A fresh row has no block marked stale: the covered ones need no unmarking.
    const bool fresh = m_levels.front().stale[std::size_t(row)] == kFresh;
    std::uint8_t* blocks = QuarterBlocksOfRow(runs[0].y);
    if (!blocks)
        return;                                 // made whole anyway
    const bool whole = 4 * row + 4 <= m_height; // the last blocks may be shorter
    TColor32* out = m_levels.front().pixels.ScanLine(row);
    BoxRest* rests = whole && prominence.mask == 0 ? RestsOfRow(row, false) : nullptr;
    std::vector<Columns>& taken = scratch.whole; // the blocks taken at once, left to right
    taken.clear();
    if (whole) {
        CoveredColumns(runs.data(), runs.size(), 4 * row, scratch);
        BoxRest* coveredRests = RestsOfRow(row, false);
        for (const Columns& covered : scratch.covered) {
            const int first = (covered.left + 3) / 4, end = covered.right / 4;
            if (first >= end)
                continue;
            const TColor32 now = undone ? before : covered.colour;
            std::fill(out + first, out + end, UniformBox(now, prominence));
            if (!fresh)
                std::fill(blocks + first, blocks + end, std::uint8_t(0));
            if (coveredRests)
                std::fill(coveredRests + first, coveredRests + end, kUniformRest);
            taken.push_back({first, end, covered.colour});
        }
    }
    // The other blocks a run touches, at its ends mostly; the whole ones are
    // disjoint and in order, so a run looks only at those it meets.
    bool marked = false; // a block of the row is to be made again
    bool edge = false;   // the narrow block at the right edge is to be made now
    const int wholeBlocks = m_width / 4;
    const auto partly = [&](const FilledRun& run, int from, int to) {
        if (!rests) {
            std::fill(blocks + from, blocks + to, std::uint8_t(1));
            marked = true;
            return;
        }
        const BoxSums was = SpreadChannels(undone ? run.colour : before);
        const BoxSums change = SpreadChannels(undone ? before : run.colour) - was;
        for (int x = from; x < to; ++x) {
            if (!fresh && blocks[x]) {
                marked = true;
                continue;
            }
            if (x >= wholeBlocks) {
                edge = true;
                continue;
            }
            const int pixels = std::min(run.right, 4 * x + 4) - std::max(run.left, 4 * x);
            ChangeBox(out[x], rests[x], BoxSums(pixels) * change);
        }
    };
    // The first block taken whole that ends past a run's first block: a row's
    // runs come left to right, so it only moves on, but for a new row or a
    // run out of order.
    auto first = taken.cbegin();
    int firstY = -1, firstFrom = 0;
    for (const FilledRun& run : runs) {
        int from = run.left / 4;
        const int to = (run.right + 3) / 4;
        if (run.y != firstY || from < firstFrom)
            first = taken.cbegin();
        firstY = run.y;
        firstFrom = from;
        while (first != taken.cend() && first->right <= from)
            ++first;
        for (auto next = first; next != taken.cend() && next->left < to; ++next) {
            partly(run, from, std::max(from, next->left));
            from = std::max(from, next->right);
        }
        if (from < to)
            partly(run, from, to);
    }
    if (edge) {
        const TColor32* rows[4];
        for (int k = 0; k < 4; ++k)
            rows[k] = picture.ScanLine(4 * row + k);
        const int left = 4 * wholeBlocks;
        ReduceBoxes({rows, 4, &left, &m_width, 1}, prominence, out + wholeBlocks);
    }
    if (fresh && !marked) // nothing to make again: the paint need not look
        m_levels.front().stale[std::size_t(row)] = kFresh;
}

// Marks row y of the picture written in places: the rows of the further
// copies that hold it go stale whole, the copy by 4 only in the blocks
// named. Null when the copy by 4's row is made whole anyway.
std::uint8_t* ReducedPicture::StaleBlocksOfRow(int y)
{
    FurtherRowsChanged(y, y);
    return QuarterBlocksOfRow(y);
}

void ReducedPicture::FurtherRowsChanged(int first, int last)
{
    for (std::size_t index = 1; index < m_levels.size(); ++index) {
        Level& level = m_levels[index];
        const int begin = std::max(first, 0) / level.block;
        const int end = std::min(last / level.block + 1, level.pixels.Height());
        if (begin < end)
            std::fill(level.stale.begin() + begin, level.stale.begin() + end, kStaleRow);
    }
}

// The copy by 4's blocks of row y, to be marked stale one by one; null when
// its row is made whole anyway.
std::uint8_t* ReducedPicture::QuarterBlocksOfRow(int y)
{
    Level& quarter = m_levels.front();
    const int row = y / 4;
    if (row >= quarter.pixels.Height())
        return nullptr;
    // Rows under a marking are read marked, which only a whole row does.
    if (y < m_markedEnd)
        quarter.stale[std::size_t(row)] = kStaleRow;
    if (quarter.stale[std::size_t(row)] == kStaleRow)
        return nullptr;
    quarter.stale[std::size_t(row)] = kStaleBlocks;
    return quarter.staleBlock.data() + std::size_t(row) * std::size_t(quarter.pixels.Width());
}

void ReducedPicture::RowsOfPlacesChanged(const std::uint32_t* places, std::size_t count)
{
    if (m_levels.empty() || m_width <= 0 || count == 0)
        return;
    const auto [low, high] = std::minmax_element(places, places + count);
    RowsChanged(int(*low / std::uint32_t(m_width)), int(*high / std::uint32_t(m_width)));
}

void ReducedPicture::AllChanged()
{
    for (Level& level : m_levels)
        std::fill(level.stale.begin(), level.stale.end(), 1);
}

const TBitmap32* ReducedPicture::Copy(const TBitmap32& picture, Prominence prominence, int block,
                                      int rowBegin, int rowEnd)
{
    if (picture.Width() != m_width || picture.Height() != m_height) {
        Reset();
        m_width = picture.Width();
        m_height = picture.Height();
    }
    const auto found = std::find(kReducedBlocks.begin(), kReducedBlocks.end(), block);
    if (picture.Empty() || found == kReducedBlocks.end())
        return nullptr;
    const auto index = std::size_t(found - kReducedBlocks.begin());
    if (m_levels.size() <= index && !Allocate(index + 1, picture))
        return nullptr;
    Refresh(index, picture, prominence, rowBegin, rowEnd);
    return &m_levels[index].pixels;
}

// A copy that cannot be had leaves the ones made so far; the view then reads the picture.
bool ReducedPicture::Allocate(std::size_t count, const TBitmap32& picture)
{
    try {
        while (m_levels.size() < count) {
            const std::size_t index = m_levels.size();
            const TBitmap32& below = index == 0 ? picture : m_levels.back().pixels;
            const int step = StepOf(index);
            Level level;
            level.block = kReducedBlocks[index];
            level.pixels.SetSize((below.Width() + step - 1) / step,
                                 (below.Height() + step - 1) / step);
            level.stale.assign(std::size_t(level.pixels.Height()), kStaleRow);
            if (index == 0) {
                level.staleBlock.assign(level.pixels.PixelCount(), 0);
                level.summed.assign(std::size_t(level.pixels.Height()), 0);
                try {
                    level.rests.resize(level.pixels.PixelCount());
                } catch (const std::bad_alloc&) {
                    level.rests = {}; // each change then makes its blocks again
                }
            }
            for (int x = 0; x < level.pixels.Width(); ++x) {
                level.begin.push_back(x * step);
                level.end.push_back(std::min(x * step + step, below.Width()));
            }
            m_levels.push_back(std::move(level));
        }
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

void ReducedPicture::Refresh(std::size_t index, const TBitmap32& picture, Prominence prominence,
                             int rowBegin, int rowEnd)
{
    Level& level = m_levels[index];
    rowBegin = std::max(rowBegin, 0);
    rowEnd = std::min(rowEnd, level.pixels.Height());
    const auto stale = level.stale.begin();
    const auto first =
        std::find_if(stale + rowBegin, stale + rowEnd, [](std::uint8_t s) { return s != kFresh; });
    if (first == stale + rowEnd)
        return;
    const int firstStale = int(first - stale);
    int lastStale = rowEnd - 1;
    while (!level.stale[std::size_t(lastStale)])
        --lastStale;
    if (index > 0)
        Refresh(index - 1, picture, prominence, 2 * firstStale, 2 * (lastStale + 1));
    SplitRows(firstStale, lastStale + 1, kRowsPerPart, [&](int first, int end) {
        std::vector<TColor32> markedRows; // each part marks rows of its own
        for (int row = first; row < end; ++row) {
            const std::uint8_t state = level.stale[std::size_t(row)];
            if (state == kStaleRow)
                MakeRow(index, picture, prominence, row, markedRows);
            else if (state == kStaleBlocks)
                MakeStaleBlocks(picture, prominence, row);
            level.stale[std::size_t(row)] = kFresh;
        }
    });
}

// Only the blocks of the copy by 4 whose pixels were written: a late AUTO
// pass writes a few pixels in many rows. Neighbouring stale blocks are made
// together, as a whole row is.
void ReducedPicture::MakeStaleBlocks(const TBitmap32& picture, Prominence prominence, int row)
{
    Level& level = m_levels.front();
    const int width = level.pixels.Width();
    std::uint8_t* blocks = level.staleBlock.data() + std::size_t(row) * std::size_t(width);
    const int firstRow = row * 4;
    const int rowCount = std::min(4, picture.Height() - firstRow);
    const TColor32* rows[4];
    for (int k = 0; k < rowCount; ++k)
        rows[k] = picture.ScanLine(firstRow + k);
    TColor32* out = level.pixels.ScanLine(row);
    // Sums are made without prominence only; the other blocks' hold still.
    if (prominence.mask && !level.rests.empty())
        level.summed[std::size_t(row)] = 0;
    BoxRest* rests = RestsOfRow(row, false);
    for (int x = 0;;) {
        x = int(std::find(blocks + x, blocks + width, std::uint8_t(1)) - blocks);
        if (x == width)
            return;
        const int end = int(std::find(blocks + x, blocks + width, std::uint8_t(0)) - blocks);
        std::fill(blocks + x, blocks + end, std::uint8_t(0));
        if (rowCount == 4) {
            const TColor32* from[4];
            for (int k = 0; k < 4; ++k)
                from[k] = rows[k] + 4 * x;
            ReduceQuarters(from, std::min(4 * end, picture.Width()) - 4 * x, prominence, out + x,
                           rests ? rests + x : nullptr);
        } else {
            const BoxRow boxes{rows, rowCount, &level.begin[std::size_t(x)],
                               &level.end[std::size_t(x)], end - x};
            ReduceBoxes(boxes, prominence, out + x);
        }
        x = end;
    }
}

void ReducedPicture::MakeRow(std::size_t index, const TBitmap32& picture, Prominence prominence,
                             int row, std::vector<TColor32>& markedRows)
{
    Level& level = m_levels[index];
    const TBitmap32& below = index == 0 ? picture : m_levels[index - 1].pixels;
    const int step = StepOf(index);
    if (index == 0) // the whole row is made: its blocks are too
        std::fill_n(level.staleBlock.begin() + std::ptrdiff_t(row) * level.pixels.Width(),
                    level.pixels.Width(), std::uint8_t(0));
    const int firstRow = row * step;
    const int rowCount = std::min(step, below.Height() - firstRow);
    const TColor32* rows[4];
    for (int k = 0; k < rowCount; ++k)
        rows[k] = below.ScanLine(firstRow + k);
    if (index == 0 && firstRow < m_markedEnd) {
        const auto width = std::size_t(below.Width());
        markedRows.resize(4 * width);
        for (int k = 0; k < rowCount && firstRow + k < m_markedEnd; ++k) {
            TColor32* marked = markedRows.data() + std::size_t(k) * width;
            MarkedPixels(rows[k], marked, int(width), m_marking);
            rows[k] = marked;
        }
    }
    if (index == 0 && !level.rests.empty())
        level.summed[std::size_t(row)] = 0;
    if (index == 0 && rowCount == 4) {
        const bool summing = prominence.mask == 0 && firstRow >= m_markedEnd;
        ReduceQuarters(rows, below.Width(), prominence, level.pixels.ScanLine(row),
                       summing ? RestsOfRow(row, true) : nullptr);
        return;
    }
    const BoxRow boxes{rows, rowCount, level.begin.data(), level.end.data(), level.pixels.Width()};
    ReduceBoxes(boxes, index == 0 ? prominence : kReducedProminence, level.pixels.ScanLine(row));
}
