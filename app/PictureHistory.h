#pragma once

#include "PlaceLog.h"
#include "core/Bitmap32.h"
#include "core/FilledRuns.h"
#include "core/ZeroedMemory.h"

#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Undo and redo of the steps that wrote pixels, apart from any widget. A step
// keeps the XOR of the picture before and after it, packed in the background
// (PackedDelta), so it costs about what changed; undo and redo both XOR it
// back in. Recording never fails the action: without memory for it the
// history is emptied instead.
class PictureHistory
{
public:
    // A quarter of the physical memory, at most 4 GiB.
    static std::uint64_t DefaultBudget();

    explicit PictureHistory(std::uint64_t budget = DefaultBudget());
    ~PictureHistory();
    PictureHistory(const PictureHistory&) = delete;
    PictureHistory& operator=(const PictureHistory&) = delete;

    // Forgets every step; the picture as it is now starts a new history.
    void Clear();

    // Keeps the picture as it is before a step; nothing is kept when there
    // is no memory for it (Recording() stays false, the history is emptied).
    void Begin(const TBitmap32& picture);
    // Begin for a pass in batches of rows: each batch's rows (and the one
    // below, which a pass may write too) are copied just before the batch,
    // and XOR-ed just after it while they are still in the cache.
    void BeginByRows(const TBitmap32& picture);
    void BeforeRows(const TBitmap32& picture, int yEnd);
    void AfterRows(const TBitmap32& picture, int yEnd);
    // For a pass of BeginByRows whose rows each depend on themselves alone:
    // write runs over rows [yBegin, yEnd) in parts on all cores, each part
    // copied just before and XOR-ed just after it while it is in its core's
    // cache. The batches follow each other from row 0 (one out of turn
    // empties the history); returns what the parts' writes returned, summed,
    // also when the history keeps nothing.
    using RowWrite = std::function<std::size_t(int yBegin, int yEnd)>;
    std::size_t WriteSeparateRows(const TBitmap32& picture, int yBegin, int yEnd,
                                  const RowWrite& write);
    // Begin for a step that can only change pixels of colour (an anti-line
    // pass only writes line pixels): only their places are kept, so neither
    // recording nor the step costs more than those pixels.
    void BeginOnly(const TBitmap32& picture, TColor32 colour);
    // Begin for a step whose pass reports every pixel it writes (Written),
    // each of colour before: that report is the step, so recording costs
    // only the pixels written. A picture of 2^32 pixels or more is copied.
    void BeginLogged(const TBitmap32& picture, TColor32 colour);
    // The pass wrote the pixels of picture at index first + offsets[k],
    // k < count, for good: none of them is written again in the step.
    void Written(const TBitmap32& picture, std::size_t first, const std::uint32_t* offsets,
                 unsigned count);
    // Begin for a step that names the runs it fills (RunsFilled): they are the
    // step, so recording costs a few bytes a run, whatever the runs' length.
    void BeginRuns(const TBitmap32& picture);
    // The step filled these runs, told right after they were written.
    void RunsFilled(const FilledRuns& filled);
    bool Recording() const { return bool(m_before) || m_onlyColour || m_loggingRuns; }
    // Whether a step of BeginLogged keeps the places (y * width + x) it
    // named, and those named so far, in the order named.
    bool KeepsNamedPlaces() const { return m_logged && !m_logFailed; }
    const std::uint32_t* NamedPlaces() const { return m_log.Places(); }
    const TColor32* NamedChanges() const { return m_log.Changes(); }
    std::size_t NamedPlaceCount() const { return m_log.Size(); }
    // The step ended: a picture that changed becomes the step name, dropping
    // the steps that were undone; an unchanged one adds nothing.
    void End(const TBitmap32& picture, const QString& name);
    // The step wrote nothing: its copy goes.
    void Abandon();

    bool CanUndo() const { return m_applied > 0; }
    bool CanRedo() const { return m_applied < m_steps.size(); }
    QString UndoName() const;
    QString RedoName() const;
    // What an undo or a redo changed: only the places (each of colour before
    // the step, changed by its XOR), only the runs (which after an undo hold
    // their `before` again, but for the odd pixels), or, with neither, any
    // pixel.
    struct Moved
    {
        const std::vector<std::uint32_t>* places = nullptr;
        const std::vector<TColor32>* changes = nullptr;
        TColor32 colour = 0;
        const FilledRuns* runs = nullptr;
        bool undone = false;
    };
    Moved Undo(TBitmap32& picture);
    Moved Redo(TBitmap32& picture);

    // Names the state the picture is in; equal ids are equal pictures.
    std::uint64_t State() const;

    std::size_t StepCount() const { return m_steps.size(); }
    // Memory the steps hold now (packing ones at their unpacked size).
    std::uint64_t Bytes() const;
    // The buffers kept for recording the next step; counted in the budget,
    // and the first to go when it is exceeded.
    std::uint64_t SpareBytes() const
    {
        return (m_spare ? m_spareCount * sizeof(TColor32) : 0) +
               m_places.capacity() * sizeof(std::uint32_t) +
               m_placeXor.capacity() * sizeof(TColor32) + m_log.Bytes() + FilledBytes(m_filled);
    }
    static std::uint64_t FilledBytes(const FilledRuns& filled)
    {
        return filled.runs.capacity() * sizeof(FilledRun) +
               filled.odd.capacity() * sizeof(OddPixel);
    }
    std::uint64_t Budget() const { return m_budget; }
    // Waits until every step is packed (for tests and measurements).
    void WaitForPacking();

private:
    bool TakeBeforeBuffer(std::size_t count);
    bool BeginPlaces(const TBitmap32& picture, TColor32 colour);
    void XorCopiedRows(const TBitmap32& picture, int end);
    std::size_t WriteRecordedPart(const TBitmap32& picture, int yBegin, int yEnd,
                                  const RowWrite& write);
    struct Step;
    void Apply(Step& step, TBitmap32& picture, bool undo);
    static Moved MovedBy(const Step& step, bool undone);
    void EndRuns(const TBitmap32& picture, const QString& name);
    std::shared_ptr<Step> NewStep(const QString& name);
    void Add(std::shared_ptr<Step> step);
    void EndOnly(const TBitmap32& picture, const QString& name);
    void TakeChangesAt(const TBitmap32& picture, TColor32 colour);
    void Settle();
    void KeepToBudget();

    std::uint64_t m_budget;
    std::deque<std::shared_ptr<Step>> m_steps;
    std::size_t m_applied = 0; // steps before the current state
    std::uint64_t m_baseState; // state before the first step kept
    std::uint64_t m_nextState;
    ZeroedArray<TColor32> m_before;
    std::size_t m_beforeCount = 0;
    // A packed step's unpacked buffer, kept for the next copy: memory the
    // system hands out fresh costs more to touch than the copy itself.
    ZeroedArray<TColor32> m_spare;
    std::size_t m_spareCount = 0;
    int m_beforeWidth = 0;
    // BeginByRows: rows copied and rows XOR-ed so far; -1 when all were copied.
    // The rows between are in m_scratch, unless the batches are too big for it.
    int m_rowsCopied = -1;
    int m_rowsXored = 0;
    bool m_viaScratch = false;
    std::vector<TColor32> m_scratch;
    // BeginOnly: the colour and the places of its pixels with their change.
    // BeginLogged: the places written so far with their change (m_log), and
    // whether one could not be kept.
    std::optional<TColor32> m_onlyColour;
    std::vector<std::uint32_t> m_places;
    std::vector<TColor32> m_placeXor;
    PlaceLog m_log;
    bool m_logged = false;
    bool m_logFailed = false;
    // BeginRuns: the runs filled so far, and whether they could all be kept.
    bool m_loggingRuns = false;
    bool m_runsFailed = false;
    FilledRuns m_filled;
};
