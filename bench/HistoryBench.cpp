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

// What recording adds to an action on the GUI thread: the action recorded
// (its copy or scan before, its delta after) less the action alone, each
// timed whole, as the copy before a batch brings its rows into the cache for
// the pass. Packing runs on its own thread and is waited for untimed. Then
// the undo and redo of that step. Each against a memcpy timed just before.
struct HistoryTimes
{
    PairedMedians record, undo, redo;
};

// How the action runs and is recorded: whole, keeping the pixels it
// reports written, each of one colour before (an anti-line pass), or batch
// by batch in batches of ActRate 10, the window's default, as the pass
// runner does (rows: a batch's work).
struct Recording
{
    TColor32 onlyColour = 0;
    std::function<void(const WrittenPixels&)> whole;
    std::function<void(int yBegin, int yEnd)> rows;
};

void RunBatches(PictureHistory* history, TBitmap32& work, const Recording& recording)
{
    if (history)
        history->BeginByRows(work);
    for (int y = 0; y < work.Height(); y += 10) {
        const int end = std::min(work.Height(), y + 10);
        if (history)
            history->BeforeRows(work, end);
        recording.rows(y, end);
        if (history)
            history->AfterRows(work, end);
    }
}

// Without a history the action alone.
void RunRecorded(PictureHistory* history, TBitmap32& work, const Recording& recording)
{
    if (recording.rows) {
        RunBatches(history, work, recording);
    } else if (history) {
        history->BeginLogged(work, recording.onlyColour);
        recording.whole(
            [history, &work](std::size_t first, const std::uint32_t* offsets, unsigned count) {
                history->Written(work, first, offsets, count);
            });
    } else {
        recording.whole({});
    }
    if (history)
        history->End(work, "step");
}

HistoryTimes TimeHistory(MemcpyProbe& probe, const TBitmap32& source, TBitmap32& work,
                         const Recording& recording)
{
    std::vector<double> alone, recorded, undo, redo, copyRecord, copyUndo, copyRedo;
    // One history for all repetitions, as the window keeps one per picture.
    PictureHistory history;
    const auto restore = [&] {
        std::memcpy(work.Bits(), source.Bits(), source.PixelCount() * sizeof(TColor32));
    };
    for (int i = 0; i < kRepetitions; ++i) {
        restore();
        copyRecord.push_back(SecondsOf([&] { probe.Copy(); }));
        alone.push_back(SecondsOf([&] { RunRecorded(nullptr, work, recording); }));
        restore();
        recorded.push_back(SecondsOf([&] { RunRecorded(&history, work, recording); }));
        history.WaitForPacking();
        copyUndo.push_back(SecondsOf([&] { probe.Copy(); }));
        undo.push_back(SecondsOf([&] { history.Undo(work); }));
        copyRedo.push_back(SecondsOf([&] { probe.Copy(); }));
        redo.push_back(SecondsOf([&] { history.Redo(work); }));
    }
    const double added = std::max(0.0, Median(recorded) - Median(alone));
    std::printf("  %.3f ms alone, %.3f ms recorded\n", Median(alone) * 1e3, Median(recorded) * 1e3);
    return {{added, Median(copyRecord)},
            {Median(undo), Median(copyUndo)},
            {Median(redo), Median(copyRedo)}};
}

void AddTimes(Report& report, const std::string& name, const HistoryTimes& t, std::size_t pixels)
{
    report.Add("record " + name + " (added)", t.record.seconds, t.record.memcpySeconds, pixels,
               1.0);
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
                    {kLineColor,
                     [&](const WrittenPixels& log) {
                         written = AntiLineStep(work, kLineColor, AntiLineDirection::Down, log);
                     },
                     {}});
    std::printf("  anti-line pass: %.2f %% of the pixels written\n",
                100.0 * double(written) / double(n));
    AddTimes(report, "anti-line pass", arrow, n);
    AddTimes(report, "black and white",
             TimeHistory(probe, flat, work,
                         {0, {}, [&](int y0, int y1) { BlackWhiteRows(work, 128, y0, y1); }}),
             n);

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
