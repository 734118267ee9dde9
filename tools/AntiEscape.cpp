#include "AntiEscape.h"

#include "RowScan.h"

#include <algorithm>
#include <utility>

namespace {

// Names pixel (x, y) of a picture width wide, about to change from was to now, in log
// (when given): a run of its own and, being of another colour than log.before (the
// escape colour), an odd pixel. A pixel already of the escape colour does not change.
void NameWrite(FilledRuns* log, int x, int y, int width, TColor32 was, TColor32 now)
{
    if (log == nullptr || was == now)
        return;
    log->runs.push_back({y, x, x + 1, now});
    try {
        log->odd.push_back({std::size_t(y) * std::size_t(width) + std::size_t(x), was});
    } catch (...) {
        log->runs.pop_back(); // the pixel is not written
        throw;
    }
}

// Cells of a position whose whole window (-1..2 in both axes) lies inside the image.
struct InteriorCells
{
    TColor32* rows[4]; // rows y-1 .. y+2
    int x;
    int y;
    int width;
    FilledRuns* log;
    TColor32 At(CellOffset c) const { return rows[c.dy + 1][x + c.dx]; }
    void Set(CellOffset c, TColor32 value)
    {
        TColor32& pixel = rows[c.dy + 1][x + c.dx];
        NameWrite(log, x + c.dx, y + c.dy, width, pixel, value);
        pixel = value;
    }

    // Every pattern fills (1,0), (0,1) or (1,1), which must be open for it to match; deep
    // inside a thick line all three are line cells, and no pattern there can write.
    bool CanFill(TColor32 lineColor) const
    {
        return rows[1][x + 1] != lineColor || rows[2][x] != lineColor ||
               rows[2][x + 1] != lineColor;
    }
};

// Cells of a position near the border: read and written by the PixelS rule.
struct BorderCells
{
    TBitmap32& image;
    int x;
    int y;
    FilledRuns* log;
    TColor32 At(CellOffset c) const { return image.PixelS(x + c.dx, y + c.dy); }
    void Set(CellOffset c, TColor32 value)
    {
        const int cx = x + c.dx, cy = y + c.dy;
        if (cx >= 0 && cy >= 0 && cx < image.Width() && cy < image.Height())
            NameWrite(log, cx, cy, image.Width(), image.PixelS(cx, cy), value);
        image.SetPixelS(cx, cy, value);
    }
};

template <std::size_t Index, class Cells>
unsigned TryPattern(Cells& cells, TColor32 lineColor, TColor32 escapeColor)
{
    constexpr AntiEscapePattern p = kAntiEscapePatterns[Index];
    if (cells.At(p.line[0]) != lineColor || cells.At(p.line[1]) != lineColor)
        return 0;
    for (int i = 0; i < p.openCount; ++i) {
        if (cells.At(p.open[i]) == lineColor)
            return 0;
    }
    cells.Set(p.filled, escapeColor);
    return 1;
}

// Patterns 1 to 8 in order; each reads what the earlier ones wrote.
template <class Cells>
unsigned ApplyPatterns(Cells cells, TColor32 lineColor, TColor32 escapeColor)
{
    return [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        unsigned filled = 0;
        ((filled += TryPattern<I>(cells, lineColor, escapeColor)), ...);
        return filled;
    }
    (std::make_index_sequence<kAntiEscapePatterns.size()>());
}

// Every pattern has a line cell in the scan row at column x, x+1 or x+2, so only the
// three positions up to each line pixel of the row (searched afresh, as fills may add
// line pixels) need testing. Outside the image counts as a line pixel only when the
// outer colour equals the line colour.
std::size_t ScanRow(TBitmap32& image, int y, TColor32 lineColor, TColor32 escapeColor,
                    FilledRuns* log)
{
    const int width = image.Width();
    const int height = image.Height();
    const bool outsideIsLine = image.OuterColor() == lineColor;
    const bool rowInterior = y >= 1 && y + 2 < height;
    TColor32* row = image.ScanLine(y);
    InteriorCells interior{};
    interior.y = y;
    interior.width = width;
    interior.log = log;
    if (rowInterior) {
        for (int i = 0; i < 4; ++i)
            interior.rows[i] = image.ScanLine(y - 1 + i);
    }
    std::size_t filled = 0;
    int x = 0;
    while (x < width) {
        const int c = tools_detail::FindPixel(row, x, width, lineColor);
        if (c == width && !outsideIsLine)
            break;
        for (x = std::max(x, c - 2); x <= c && x < width; ++x) {
            if (rowInterior && x >= 1 && x + 2 < width) {
                interior.x = x;
                if (interior.CanFill(lineColor))
                    filled += ApplyPatterns(interior, lineColor, escapeColor);
            } else {
                filled += ApplyPatterns(BorderCells{image, x, y, log}, lineColor, escapeColor);
            }
        }
    }
    return filled;
}

// The pattern window reaches two rows below the scan row, read only near line pixels:
// too sparse for the hardware to stream ahead, so each such read would wait on memory.
// The row that enters the window next is fetched ahead as a whole instead.
void PrefetchRow(const TBitmap32& image, int y)
{
    if (y >= image.Height())
        return;
    constexpr int kPixelsPerLine = 64 / sizeof(TColor32);
    const TColor32* row = image.ScanLine(y);
    for (int x = 0; x < image.Width(); x += kPixelsPerLine)
        __builtin_prefetch(row + x);
}

// The log's pixels told in the order of their rows: a scan row also writes the
// row below it.
void TellInRowOrder(FilledRuns& log, const RunsFilled& told)
{
    if (log.Empty())
        return;
    const auto byPlace = [](const FilledRun& a, const FilledRun& b) {
        return a.y != b.y ? a.y < b.y : a.left < b.left;
    };
    std::sort(log.runs.begin(), log.runs.end(), byPlace);
    told(log);
}

} // namespace

std::size_t AntiEscapeRows(TBitmap32& image, TColor32 lineColor, TColor32 escapeColor, int yBegin,
                           int yEnd, const RunsFilled& told)
{
    const auto [begin, end] = tools_detail::ClampRows(image, yBegin, yEnd);
    FilledRuns log;
    log.before = escapeColor;
    FilledRuns* const named = told ? &log : nullptr;
    std::size_t filled = 0;
    try {
        for (int y = begin; y < end; ++y) {
            PrefetchRow(image, y + 3);
            filled += ScanRow(image, y, lineColor, escapeColor, named);
        }
    } catch (...) {
        if (named)
            TellInRowOrder(log, told); // what was written before the failure
        throw;
    }
    if (named)
        TellInRowOrder(log, told);
    return filled;
}
