/*
 * Keeps the columns of all pixels of the line colour, so that peeling visits just those instead of
 * the whole picture. Row y owns the entries [m_begin[y], m_end[y]) of m_columns, in ascending
 * order. The constructor gathers them; each Peel then gives listed pixels the colour of their
 * neighbour where that is not the line colour, and shrinks the row's range to the pixels left. The
 * list is not read again from the picture, so each Peel needs the same picture and line colour,
 * with its line pixels otherwise unchanged.
 */
#include "LinePixelList.h"

#include "RowBands.h"
#include "RowScan.h"

#include <algorithm>

LinePixelList::LinePixelList(const TBitmap32& image, TColor32 lineColor, std::size_t expected,
                             bool allCores)
    : m_begin(std::size_t(image.Height())), m_end(std::size_t(image.Height()))
{
    using namespace tools_detail;
    const int height = image.Height();
    const int bands = allCores ? BandCount(image.Width(), height) : 1;
    if (bands == 1) {
        m_columns.reserve(expected);
        CollectRows(image, lineColor, 0, height, m_columns);
        m_size = m_columns.size();
        return;
    }
    // Each band collects its own rows; the parts are then put together in order,
    // each band's indices moved past the parts before it.
    const auto bandCount = static_cast<std::size_t>(bands);
    std::vector<std::vector<std::uint32_t>> parts(bandCount);
    RunBands(bands, [&](int b) {
        parts[std::size_t(b)].reserve(expected / bandCount);
        CollectRows(image, lineColor, BandStart(height, bands, b), BandStart(height, bands, b + 1),
                    parts[std::size_t(b)]);
    });
    std::vector<std::size_t> offsets(bandCount, 0);
    // Parts of 5, 3 and 4 entries get offsets 0, 5 and 8, and m_columns gets 12 entries. It is
    // sized before the bands copy, so each writes to a range of its own that does not move.
    for (std::size_t b = 1; b < bandCount; ++b)
        offsets[b] = offsets[b - 1] + parts[b - 1].size();
    m_columns.resize(offsets.back() + parts.back().size());
    RunBands(bands, [&](int b) {
        const std::vector<std::uint32_t>& part = parts[std::size_t(b)];
        const auto offset = std::uint32_t(offsets[std::size_t(b)]);
        std::copy(part.begin(), part.end(), m_columns.begin() + std::ptrdiff_t(offset));
        for (int y = BandStart(height, bands, b); y < BandStart(height, bands, b + 1); ++y) {
            m_begin[std::size_t(y)] += offset;
            m_end[std::size_t(y)] += offset;
        }
    });
    m_size = m_columns.size();
}

void LinePixelList::CollectRows(const TBitmap32& image, TColor32 lineColor, int yBegin, int yEnd,
                                std::vector<std::uint32_t>& columns)
{
    const int width = image.Width();
    for (int y = yBegin; y < yEnd; ++y) {
        const TColor32* row = image.ScanLine(y);
        // Counts from the start of the vector passed in, which for a band is its own part; the
        // constructor adds the band's offset afterwards.
        m_begin[std::size_t(y)] = std::uint32_t(columns.size());
        for (int x = tools_detail::FindPixel(row, 0, width, lineColor); x < width;
             x = tools_detail::FindPixel(row, x + 1, width, lineColor))
            columns.push_back(std::uint32_t(x));
        m_end[std::size_t(y)] = std::uint32_t(columns.size());
    }
}

std::size_t LinePixelList::Peel(TBitmap32& image, TColor32 lineColor, NeighbourOffset offset,
                                const WrittenPixels& writtenAt)
{
    const auto [dx, dy] = offset;
    const int height = image.Height();
    const auto width = std::size_t(image.Width());
    // A row has at most width pixels to report. The next row reuses the same buffer, so writtenAt
    // must take what it needs before it returns.
    if (writtenAt)
        m_log.resize(width);
    std::uint32_t* log = writtenAt ? m_log.data() : nullptr;
    // Rows against dy, as in the full pass: the neighbour row is read before it changes.
    const int yFirst = dy < 0 ? height - 1 : 0;
    const int yStep = dy < 0 ? -1 : 1;
    std::size_t written = 0;
    for (int i = 0; i < height; ++i) {
        const int y = yFirst + i * yStep;
        const int ny = y + dy;
        // When the neighbour row lies outside the picture, the row keeps all its line pixels.
        if (m_begin[y] == m_end[y] || ny < 0 || ny >= height)
            continue;
        TColor32* row = image.ScanLine(y);
        const TColor32* nb = image.ScanLine(ny);
        // Columns against dx too, so a neighbour in the same row is read before it changes.
        const std::size_t rowWritten =
            dx < 0 ? PeelRowBackward(row, nb, y, dx, lineColor, log)
                   : PeelRowForward(row, nb, y, dx, image.Width(), lineColor, log);
        written += rowWritten;
        if (log && rowWritten > 0) {
            if (dx < 0)
                std::reverse(log, log + rowWritten); // reported ascending
            writtenAt(std::size_t(y) * width, log, unsigned(rowWritten));
        }
    }
    m_size -= written;
    return written;
}

// Ascending columns; survivors are packed towards the front of the row's entries.
std::size_t LinePixelList::PeelRowForward(TColor32* row, const TColor32* nb, int y, int dx,
                                          int width, TColor32 lineColor, std::uint32_t* log)
{
    std::uint32_t* columns = m_columns.data();
    std::uint32_t kept = m_begin[y];
    std::uint32_t logged = 0;
    // With dx = 1, dy = 0, line pixels at 3, 4 and 5 and another colour at 6, columns 3 and 4
    // still see line colour beside them and only 5 is written. Walking the other way would peel
    // all three in one call.
    for (std::uint32_t i = m_begin[y]; i < m_end[y]; ++i) {
        const int x = int(columns[i]);
        const int nx = x + dx;
        const TColor32 q = nx < width ? nb[nx] : lineColor;
        if (q == lineColor) {
            // kept never passes i, so no entry is overwritten before it is read.
            columns[kept++] = std::uint32_t(x);
        } else {
            row[x] = q;
            if (log)
                log[logged++] = std::uint32_t(x);
        }
    }
    const std::size_t written = m_end[y] - kept;
    m_end[y] = kept;
    return written;
}

// Descending columns (dx = -1); survivors are packed towards the back.
std::size_t LinePixelList::PeelRowBackward(TColor32* row, const TColor32* nb, int y, int dx,
                                           TColor32 lineColor, std::uint32_t* log)
{
    std::uint32_t* columns = m_columns.data();
    std::uint32_t kept = m_end[y];
    std::uint32_t logged = 0;
    for (std::uint32_t i = m_end[y]; i-- > m_begin[y];) {
        const int x = int(columns[i]);
        const int nx = x + dx;
        // Beyond the left edge counts as line colour, so a pixel in column 0 stays.
        const TColor32 q = nx >= 0 ? nb[nx] : lineColor;
        if (q == lineColor) {
            columns[--kept] = std::uint32_t(x);
        } else {
            row[x] = q;
            if (log)
                log[logged++] = std::uint32_t(x);
        }
    }
    // With entries 10 to 14 and two pixels written, kept ends at 12; the row then begins there,
    // and entries 10 and 11 stay behind unused.
    const std::size_t written = kept - m_begin[y];
    m_begin[y] = kept;
    return written;
}
