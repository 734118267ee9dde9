#include "Pictures.h"
#include "PixelBench.h"
#include "app/PictureHistory.h"
#include "tools/AntiLine.h"
#include "tools/AntiLineAuto.h"
#include "tools/BlackWhite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int kRepetitions = 9;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the history costs the GUI thread around one action (its copy before,
// its delta after; packing runs on its own thread and is waited for untimed),
// and the undo and redo of that step. The first repetition also pays for
// memory the system hands out fresh, as the first step after opening does, each against a memcpy
// timed just before.
struct HistoryTimes
{
    PairedMedians record, undo, redo;
};

// How the action is recorded: the places of one colour (an anti-line pass),
// or batch by batch as the pass runner does (rows: the batch's row work).
struct Recording
{
    std::optional<TColor32> onlyColour;
    std::function<void(int yBegin, int yEnd)> rows;
};

HistoryTimes TimeHistory(MemcpyProbe& probe, const TBitmap32& source, TBitmap32& work,
                         const std::function<void()>& action, const Recording& recording)
{
    std::vector<double> record, undo, redo, copyRecord, copyUndo, copyRedo;
    // One history for all repetitions, as the window keeps one per picture.
    PictureHistory history;
    for (int i = 0; i < kRepetitions; ++i) {
        std::memcpy(work.Bits(), source.Bits(), source.PixelCount() * sizeof(TColor32));
        copyRecord.push_back(SecondsOf([&] { probe.Copy(); }));
        double seconds = SecondsOf([&] {
            if (recording.onlyColour)
                history.BeginOnly(work, *recording.onlyColour);
            else if (recording.rows)
                history.BeginByRows(work);
            else
                history.Begin(work);
        });
        if (recording.rows) {
            // Batches of ActRate 10, the window's default.
            for (int y = 0; y < work.Height(); y += 10) {
                const int end = std::min(work.Height(), y + 10);
                seconds += SecondsOf([&] { history.BeforeRows(work, end); });
                recording.rows(y, end);
                seconds += SecondsOf([&] { history.AfterRows(work, end); });
            }
        } else {
            action();
        }
        seconds += SecondsOf([&] { history.End(work, "step"); });
        record.push_back(seconds);
        history.WaitForPacking();
        copyUndo.push_back(SecondsOf([&] { probe.Copy(); }));
        undo.push_back(SecondsOf([&] { history.Undo(work); }));
        copyRedo.push_back(SecondsOf([&] { probe.Copy(); }));
        redo.push_back(SecondsOf([&] { history.Redo(work); }));
    }
    return {{Median(record), Median(copyRecord)},
            {Median(undo), Median(copyUndo)},
            {Median(redo), Median(copyRedo)}};
}

// A batched pass with and without recording, each whole: the copy before a
// batch brings its rows into the cache for the pass, so what recording adds
// to the pass is less than its own time above.
void PrintAddedToBatchedPass(MemcpyProbe& probe, const TBitmap32& source, TBitmap32& work,
                             const std::function<void(int, int)>& rows)
{
    std::vector<double> alone, recorded, copies;
    PictureHistory history;
    const auto pass = [&](bool record) {
        if (record)
            history.BeginByRows(work);
        for (int y = 0; y < work.Height(); y += 10) {
            const int end = std::min(work.Height(), y + 10);
            if (record)
                history.BeforeRows(work, end);
            rows(y, end);
            if (record)
                history.AfterRows(work, end);
        }
        if (record)
            history.End(work, "step");
    };
    for (int i = 0; i < kRepetitions; ++i) {
        std::memcpy(work.Bits(), source.Bits(), source.PixelCount() * sizeof(TColor32));
        copies.push_back(SecondsOf([&] { probe.Copy(); }));
        alone.push_back(SecondsOf([&] { pass(false); }));
        std::memcpy(work.Bits(), source.Bits(), source.PixelCount() * sizeof(TColor32));
        recorded.push_back(SecondsOf([&] { pass(true); }));
        history.WaitForPacking();
    }
    const double added = Median(recorded) - Median(alone);
    std::printf("  black and white in batches of 10 rows: %.3f ms alone, %.3f ms recorded, "
                "%.2f x memcpy added\n",
                Median(alone) * 1e3, Median(recorded) * 1e3, added / Median(copies));
}

void AddTimes(Report& report, const std::string& name, const HistoryTimes& t, std::size_t pixels)
{
    report.Add("record " + name, t.record.seconds, t.record.memcpySeconds, pixels, 1.0);
    report.Add("undo " + name, t.undo.seconds, t.undo.memcpySeconds, pixels, 2.0);
    report.Add("redo " + name, t.redo.seconds, t.redo.memcpySeconds, pixels, 2.0);
}

} // namespace

void RunHistoryBench(Report& report, MemcpyProbe& probe, const TBitmap32& flat)
{
    TBitmap32 work(flat.Width(), flat.Height());
    const std::size_t n = flat.PixelCount();
    std::size_t written = 0;
    const HistoryTimes arrow =
        TimeHistory(probe, flat, work,
                    [&] { written = AntiLineStep(work, kLineColor, AntiLineDirection::Down); },
                    {kLineColor, {}});
    std::printf("  anti-line pass: %.2f %% of the pixels written\n",
                100.0 * double(written) / double(n));
    AddTimes(report, "anti-line pass", arrow, n);
    AddTimes(report, "black and white",
             TimeHistory(probe, flat, work, {},
                         {{}, [&](int y0, int y1) { BlackWhiteRows(work, 128, y0, y1); }}),
             n);
    PrintAddedToBatchedPass(probe, flat, work,
                            [&](int y0, int y1) { BlackWhiteRows(work, 128, y0, y1); });

    std::memcpy(work.Bits(), flat.Bits(), n * sizeof(TColor32));
    PictureHistory history;
    history.BeginOnly(work, kLineColor); // as the Anti Line page records it
    AutoAntiLine(work, kLineColor, AutoAntiLineMode::A);
    history.End(work, "AUTO A");
    history.WaitForPacking();
    const double share = double(history.Bytes()) / double(n * sizeof(TColor32));
    std::printf("  history after AUTO A: %.2f MiB, %.2f %% of the picture\n",
                double(history.Bytes()) / (1 << 20), 100.0 * share);
    report.AddRatio("history after AUTO A (share)", share, 0.10);
}
