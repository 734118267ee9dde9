/*
 * Replaces or swaps exact colours over a range of rows and counts the matching pixels. There are
 * two ways: plain passes that store every pixel through a select, and a logged replacement that
 * finds whole runs, names each in its band's log and fills it. The logged way splits the rows into
 * bands that may run at the same time, while the plain ones go row by row on the calling thread.
 */
#include "ColorChanger.h"

#include "RowBands.h"
#include "RowRuns.h"
#include "RowScan.h"

#include <numeric>
#include <vector>

namespace {

// Branch-free selects: every pixel is stored, which keeps the loop vectorisable.
PIXEL_ROW_KERNEL unsigned ReplaceInRow(TColor32* __restrict row, int width, TColor32 from,
                                       TColor32 to)
{
    unsigned written = 0;
    for (int x = 0; x < width; ++x) {
        const TColor32 p = row[x];
        const bool hit = p == from;
        // When from equals to the row stays as it is, yet each hit is still counted.
        row[x] = hit ? to : p;
        written += unsigned(hit);
    }
    return written;
}

PIXEL_ROW_KERNEL unsigned SwapInRow(TColor32* __restrict row, int width, TColor32 first,
                                    TColor32 second)
{
    unsigned written = 0;
    for (int x = 0; x < width; ++x) {
        const TColor32 p = row[x];
        const bool isFirst = p == first;
        const bool isSecond = p == second;
        // Both tests use the value read before the store, so a pixel just turned into second is
        // not turned back.
        row[x] = isFirst ? second : (isSecond ? first : p);
        // With first equal to second both flags are set for one pixel; the | still counts it once.
        written += unsigned(isFirst | isSecond);
    }
    return written;
}

// Every run of from in the row becomes to and is named in log. A run is found
// whole before it is written, so it held exactly from: none has odd pixels.
std::size_t ReplaceRunsInRow(TColor32* row, int y, int width, TColor32 from, TColor32 to,
                             FilledRuns& log)
{
    using namespace tools_detail;
    std::size_t written = 0;
    for (int x = FindColor(row, 0, width, from, kWholePixel); x < width;) {
        const int right = RunEnd(row, x + 1, width, from, kWholePixel);
        NameAndFillRun(log, row, y, x, right, to);
        written += std::size_t(right - x);
        // The search goes on at right, behind the run just filled, so even with to equal to from
        // no run is found twice.
        x = FindColor(row, right, width, from, kWholePixel);
    }
    return written;
}

} // namespace

std::size_t ReplaceColorRows(TBitmap32& image, TColor32 from, TColor32 to, int yBegin, int yEnd,
                             const RunsFilled& told)
{
    // With nobody to tell, naming runs has no use, so the plain pass does the work.
    if (!told)
        return ReplaceColorRows(image, from, to, yBegin, yEnd);
    using namespace tools_detail;
    const auto [begin, end] = ClampRows(image, yBegin, yEnd);
    const int rows = end - begin;
    const int bands = BandCount(image.Width(), rows);
    // One counter a band, so bands running side by side never add to the same one; they are summed
    // once all are done.
    std::vector<std::size_t> written(std::size_t(bands), 0);
    RunLoggedBands(bands, from, told, [&](int band, FilledRuns* log) {
        // A band ends where the next begins, so the bands cover each row exactly once.
        const int bandEnd = begin + BandStart(rows, bands, band + 1);
        for (int y = begin + BandStart(rows, bands, band); y < bandEnd; ++y)
            written[std::size_t(band)] +=
                ReplaceRunsInRow(image.ScanLine(y), y, image.Width(), from, to, *log);
    });
    return std::accumulate(written.begin(), written.end(), std::size_t(0));
}

std::size_t ReplaceColorRows(TBitmap32& image, TColor32 from, TColor32 to, int yBegin, int yEnd)
{
    const auto [begin, end] = tools_detail::ClampRows(image, yBegin, yEnd);
    std::size_t written = 0;
    for (int y = begin; y < end; ++y)
        written += ReplaceInRow(image.ScanLine(y), image.Width(), from, to);
    return written;
}

std::size_t SwapColorsRows(TBitmap32& image, TColor32 first, TColor32 second, int yBegin, int yEnd)
{
    const auto [begin, end] = tools_detail::ClampRows(image, yBegin, yEnd);
    std::size_t written = 0;
    for (int y = begin; y < end; ++y)
        written += SwapInRow(image.ScanLine(y), image.Width(), first, second);
    return written;
}
