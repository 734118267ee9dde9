#include "PictureHistory.h"

#include "core/PixelDelta.h"
#include "core/WorkerPool.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <limits>
#include <new>
#include <thread>
#include <unistd.h>
#include <utility>

// One step: its name, the state it leads to, and its delta, unpacked until
// the packing thread is done with it.
struct PictureHistory::Step
{
    QString name;
    std::uint64_t stateAfter = 0;
    std::size_t count = 0;
    ZeroedArray<TColor32> unpacked; // freed on the GUI thread once packed
    PackedDelta packed;             // written by the packing thread before `ready`
    std::atomic<bool> ready{false};
    // A step of BeginOnly: the places that changed and their XOR, never packed.
    // A logged step's are first the log's buffers (handedOver), with places
    // that may not have changed, until the packing thread has made copies of
    // just the changed ones (exactPlaces, exactXor).
    bool sparse = false;
    TColor32 colour = 0; // what every place held before the step
    std::vector<std::uint32_t> places;
    std::vector<TColor32> placeXor;
    bool handedOver = false;
    std::vector<std::uint32_t> exactPlaces;
    std::vector<TColor32> exactXor;
    std::atomic<bool> dropped{false}; // nobody needs it packed any more
    // A step of BeginRuns: the runs it filled, written again either way.
    bool runs = false;
    int width = 0;
    FilledRuns filled;
};

namespace {

constexpr std::uint64_t kMaxBudget = std::uint64_t(4) << 30;

// A pass's batches, up to this size, are copied into a buffer that stays in
// the cache, and their change is streamed into the delta: the delta's
// memory is then written once, never read.
constexpr std::size_t kScratchBytes = std::size_t(8) << 20;

// A part of a pass written on all cores: small enough that its copy stays in
// the core's own cache while the part is written.
constexpr std::size_t kPartBytes = std::size_t(256) << 10;

// Packing runs on a thread of its own, one step after the other, so the GUI
// thread never waits for it.
QThreadPool& PackingPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

// A picture-sized buffer, mapped in huge pages: in small ones the page faults
// cost more than the copy into it. Null when the memory is not there.
ZeroedArray<TColor32> BufferOrNothing(std::size_t count)
{
    try {
        return AllocateZeroed<TColor32>(count);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace

std::uint64_t PictureHistory::DefaultBudget()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return kMaxBudget;
    return std::min(kMaxBudget, std::uint64_t(pages) * std::uint64_t(pageSize) / 4);
}

PictureHistory::PictureHistory(std::uint64_t budget)
    : m_budget(budget), m_baseState(0), m_nextState(1)
{}

PictureHistory::~PictureHistory()
{
    Clear();
}

void PictureHistory::Clear()
{
    for (const auto& step : m_steps)
        step->dropped = true;
    m_steps.clear();
    m_applied = 0;
    m_baseState = m_nextState++;
    m_before.reset();
    m_beforeCount = 0;
    m_spare.reset();
    m_spareCount = 0;
    m_onlyColour.reset();
    m_logged = m_logFailed = false;
    m_places = {};
    m_placeXor = {};
    m_log.Release();
    m_scratch = {};
    m_loggingRuns = m_runsFailed = false;
    m_filled = {};
}

// A buffer for the picture before a step: the spare one when it fits, else a
// new one. A step over the whole budget, or one whose buffer cannot be had,
// empties the history instead; false then.
bool PictureHistory::TakeBeforeBuffer(std::size_t count)
{
    Abandon();
    if (count * sizeof(TColor32) > m_budget) {
        Clear();
        return false;
    }
    if (m_spare && m_spareCount == count) {
        m_before = std::move(m_spare);
        m_spareCount = 0;
    } else {
        m_spare.reset();
        m_before = BufferOrNothing(count);
    }
    if (!m_before)
        Clear();
    return bool(m_before);
}

void PictureHistory::Begin(const TBitmap32& picture)
{
    const std::size_t count = picture.PixelCount();
    if (!TakeBeforeBuffer(count))
        return;
    std::copy_n(picture.Bits(), count, m_before.get());
    m_beforeCount = count;
    m_beforeWidth = picture.Width();
    m_rowsCopied = -1;
}

void PictureHistory::BeginByRows(const TBitmap32& picture)
{
    const std::size_t count = picture.PixelCount();
    if (!TakeBeforeBuffer(count))
        return;
    m_beforeCount = count;
    m_beforeWidth = picture.Width();
    m_rowsCopied = 0;
    m_rowsXored = 0;
}

void PictureHistory::BeforeRows(const TBitmap32& picture, int yEnd)
{
    if (!m_before || m_rowsCopied < 0 || picture.PixelCount() != m_beforeCount)
        return;
    const int end = std::min(picture.Height(), yEnd + 1);
    if (end <= m_rowsCopied)
        return;
    const std::size_t width = std::size_t(m_beforeWidth);
    const std::size_t rows = std::size_t(end - m_rowsCopied);
    if (m_rowsCopied == 0)
        m_viaScratch = (rows + 1) * width * sizeof(TColor32) <= kScratchBytes;
    TColor32* target = m_before.get() + std::size_t(m_rowsCopied) * width;
    if (m_viaScratch) {
        const std::size_t offset = std::size_t(m_rowsCopied - m_rowsXored) * width;
        if (m_scratch.size() < offset + rows * width)
            m_scratch.resize(offset + rows * width);
        target = m_scratch.data() + offset;
    }
    std::copy_n(picture.ScanLine(m_rowsCopied), rows * width, target);
    m_rowsCopied = end;
}

// Rows below yEnd may still change in the next batch.
void PictureHistory::AfterRows(const TBitmap32& picture, int yEnd)
{
    if (!m_before || m_rowsCopied < 0 || picture.PixelCount() != m_beforeCount)
        return;
    const int end = std::min(yEnd, m_rowsCopied);
    if (end <= m_rowsXored)
        return;
    XorCopiedRows(picture, end);
}

// The change of rows m_rowsXored .. end, all copied, into the delta.
void PictureHistory::XorCopiedRows(const TBitmap32& picture, int end)
{
    const std::size_t width = std::size_t(m_beforeWidth);
    const std::size_t count = std::size_t(end - m_rowsXored) * width;
    TColor32* delta = m_before.get() + std::size_t(m_rowsXored) * width;
    const TColor32* after = picture.ScanLine(m_rowsXored);
    if (m_viaScratch) {
        XorPixelsStreaming(delta, m_scratch.data(), after, count);
        const std::size_t left = std::size_t(m_rowsCopied - end) * width;
        std::copy_n(m_scratch.data() + count, left, m_scratch.data());
    } else {
        XorPixels(delta, after, count);
    }
    m_rowsXored = end;
}

std::size_t PictureHistory::WriteSeparateRows(const TBitmap32& picture, int yBegin, int yEnd,
                                              const RowWrite& write)
{
    bool record = m_before && picture.PixelCount() == m_beforeCount;
    if (record && (m_rowsCopied != yBegin || m_rowsXored != yBegin)) {
        Clear(); // a batch out of turn: what the rows held before is gone
        record = false;
    }
    const std::size_t rowBytes =
        std::max<std::size_t>(1, std::size_t(picture.Width()) * sizeof(TColor32));
    const int partRows = int(std::clamp<std::size_t>(kPartBytes / rowBytes, 1, 1 << 20));
    const int parts = std::max(0, yEnd - yBegin + partRows - 1) / partRows;
    std::atomic<std::size_t> written{0};
    // The rows count as recorded once every part is done, also when one
    // failed: each part takes its change into the delta however it ends.
    struct Recorded
    {
        PictureHistory& history;
        bool record;
        int end;
        ~Recorded()
        {
            if (record)
                history.m_rowsCopied = history.m_rowsXored = end;
        }
    } recorded{*this, record, yEnd};
    RunParts(parts, [&](int k) {
        const int first = yBegin + k * partRows;
        const int end = std::min(yEnd, first + partRows);
        written += record ? WriteRecordedPart(picture, first, end, write) : write(first, end);
    });
    return written;
}

// One part of WriteSeparateRows: its rows' change goes into the delta however
// the write ends, so the delta stays exact.
std::size_t PictureHistory::WriteRecordedPart(const TBitmap32& picture, int yBegin, int yEnd,
                                              const RowWrite& write)
{
    thread_local std::vector<TColor32> copy;
    const std::size_t count = std::size_t(yEnd - yBegin) * std::size_t(picture.Width());
    TColor32* delta = m_before.get() + std::size_t(yBegin) * std::size_t(picture.Width());
    try {
        copy.resize(count);
    } catch (...) {
        std::fill_n(delta, count, TColor32(0)); // the rows stay as they are
        throw;
    }
    std::copy_n(picture.ScanLine(yBegin), count, copy.data());
    struct TakeChange
    {
        TColor32* delta;
        const TColor32* before;
        const TColor32* after;
        std::size_t count;
        ~TakeChange() { XorPixelsStreaming(delta, before, after, count); }
    } change{delta, copy.data(), picture.ScanLine(yBegin), count};
    return write(yBegin, yEnd);
}

// Begins a step kept as places of colour; false when the picture has too
// many pixels for places of 32 bits, and a copy was begun instead.
bool PictureHistory::BeginPlaces(const TBitmap32& picture, TColor32 colour)
{
    Abandon();
    if (picture.PixelCount() > std::numeric_limits<std::uint32_t>::max()) {
        Begin(picture);
        return false;
    }
    m_onlyColour = colour;
    m_beforeCount = picture.PixelCount();
    m_beforeWidth = picture.Width();
    return true;
}

void PictureHistory::BeginOnly(const TBitmap32& picture, TColor32 colour)
{
    if (!BeginPlaces(picture, colour))
        return;
    try {
        m_places.reserve(m_beforeCount / 64);
        AppendPlacesOf(picture.Bits(), m_beforeCount, colour, m_places);
    } catch (const std::bad_alloc&) {
        Clear(); // without its places the step cannot be kept
    }
}

void PictureHistory::BeginLogged(const TBitmap32& picture, TColor32 colour)
{
    Settle(); // the last logged step's buffers back, when copied
    if (!BeginPlaces(picture, colour))
        return;
    m_logged = true;
    m_logFailed = false;
}

void PictureHistory::BeginRuns(const TBitmap32& picture)
{
    Abandon();
    m_loggingRuns = true;
    m_runsFailed = false;
    m_beforeCount = picture.PixelCount();
    m_beforeWidth = picture.Width();
}

void PictureHistory::RunsFilled(const FilledRuns& filled)
{
    if (!m_loggingRuns || m_runsFailed)
        return;
    try {
        m_filled.before = filled.before;
        m_filled.runs.insert(m_filled.runs.end(), filled.runs.begin(), filled.runs.end());
        m_filled.odd.insert(m_filled.odd.end(), filled.odd.begin(), filled.odd.end());
    } catch (const std::bad_alloc&) {
        m_runsFailed = true; // End empties the history then
        m_filled = {};
    }
}

void PictureHistory::EndRuns(const TBitmap32& picture, const QString& name)
{
    const bool failed = std::exchange(m_runsFailed, false);
    m_loggingRuns = false;
    if (failed || picture.PixelCount() != m_beforeCount || picture.Width() != m_beforeWidth) {
        Clear();
        return;
    }
    auto step = NewStep(name);
    step->runs = true;
    step->width = m_beforeWidth;
    step->filled = std::exchange(m_filled, {});
    step->ready = true;
    Add(std::move(step));
}

// The pixels were just written and are still in the cache: their change is
// taken now, where reading them at the end would cost a walk over the picture.
void PictureHistory::Written(const TBitmap32& picture, std::size_t first,
                             const std::uint32_t* offsets, unsigned count)
{
    if (!m_logged || m_logFailed)
        return;
    try {
        m_log.Append(picture.Bits(), first, offsets, count, *m_onlyColour);
    } catch (const std::bad_alloc&) {
        m_logFailed = true; // End empties the history then
        m_log.Release();
    }
}

// The step keeps just the changed places. A logged step takes the log's
// buffers, and the packing thread copies the changed ones: copying into
// memory the system hands out fresh would cost the end of the step a fault
// per page. Until then, undo XORs the unchanged ones with nothing.
// The buffers go back to the log for the next step (Settle), their memory
// then already there, as the buffers of BeginOnly stay.
void PictureHistory::EndOnly(const TBitmap32& picture, const QString& name)
{
    const TColor32 colour = *m_onlyColour;
    const bool logged = m_logged;
    const bool logFailed = m_logFailed;
    m_onlyColour.reset();
    m_logged = m_logFailed = false;
    if (logFailed || picture.PixelCount() != m_beforeCount || picture.Width() != m_beforeWidth) {
        Clear();
        return;
    }
    std::shared_ptr<Step> step;
    try {
        step = NewStep(name);
        step->sparse = true;
        step->colour = colour;
        if (logged) {
            m_log.HandOver(step->places, step->placeXor);
            step->handedOver = true;
        } else {
            TakeChangesAt(picture, colour);
            CopyChangedPlaces(m_places.data(), m_placeXor.data(), m_places.size(), step->places,
                              step->placeXor);
        }
    } catch (const std::bad_alloc&) {
        Clear();
        return;
    }
    m_log.Clear();
    m_places.clear();
    m_placeXor.clear();
    step->ready = !step->handedOver;
    Add(step);
    if (step->handedOver)
        PackingPool().start([step] {
            if (step->dropped)
                return;
            CopyChangedPlaces(step->places.data(), step->placeXor.data(), step->places.size(),
                              step->exactPlaces, step->exactXor);
            step->ready.store(true, std::memory_order_release);
        });
}

// The change of the pixels at the places from colour, each of them far from
// the last one read.
void PictureHistory::TakeChangesAt(const TBitmap32& picture, TColor32 colour)
{
    const TColor32* pixels = picture.Bits();
    m_placeXor.resize(m_places.size());
    for (std::size_t k = 0; k < m_places.size(); ++k)
        m_placeXor[k] = pixels[m_places[k]] ^ colour;
}

void PictureHistory::End(const TBitmap32& picture, const QString& name)
{
    if (m_loggingRuns) {
        EndRuns(picture, name);
        return;
    }
    if (m_onlyColour) {
        EndOnly(picture, name);
        return;
    }
    if (!m_before)
        return;
    if (picture.PixelCount() != m_beforeCount || picture.Width() != m_beforeWidth) {
        Clear();
        return;
    }
    if (m_rowsCopied < 0) {
        XorPixels(m_before.get(), picture.Bits(), m_beforeCount);
    } else {
        // Rows never copied were never reached: they did not change.
        if (m_rowsCopied > m_rowsXored)
            XorCopiedRows(picture, m_rowsCopied);
        const std::size_t copied = std::size_t(m_rowsCopied) * std::size_t(m_beforeWidth);
        std::fill(m_before.get() + copied, m_before.get() + m_beforeCount, TColor32(0));
        m_rowsCopied = -1;
    }

    auto step = NewStep(name);
    step->unpacked = std::move(m_before);
    Add(step);
    PackingPool().start([step] {
        if (step->dropped)
            return;
        step->packed = PackedDelta(step->unpacked.get(), step->count);
        step->ready.store(true, std::memory_order_release);
    });
}

// A step of the picture recorded since Begin, named name; the recording is
// the caller's to move into it.
std::shared_ptr<PictureHistory::Step> PictureHistory::NewStep(const QString& name)
{
    auto step = std::make_shared<Step>();
    step->name = name;
    step->count = std::exchange(m_beforeCount, 0);
    return step;
}

// A new step drops the steps that were undone.
void PictureHistory::Add(std::shared_ptr<Step> step)
{
    for (std::size_t i = m_applied; i < m_steps.size(); ++i)
        m_steps[i]->dropped = true;
    m_steps.erase(m_steps.begin() + std::ptrdiff_t(m_applied), m_steps.end());
    step->stateAfter = m_nextState++;
    m_steps.push_back(std::move(step));
    m_applied = m_steps.size();
    KeepToBudget();
}

void PictureHistory::Abandon()
{
    m_onlyColour.reset();
    m_logged = m_logFailed = false;
    m_places.clear();
    m_placeXor.clear();
    m_log.Clear();
    m_loggingRuns = m_runsFailed = false;
    m_filled.Clear();
    if (m_before) {
        m_spare = std::move(m_before);
        m_spareCount = m_beforeCount;
    }
    m_beforeCount = 0;
}

QString PictureHistory::UndoName() const
{
    return CanUndo() ? m_steps[m_applied - 1]->name : QString();
}

QString PictureHistory::RedoName() const
{
    return CanRedo() ? m_steps[m_applied]->name : QString();
}

PictureHistory::Moved PictureHistory::Undo(TBitmap32& picture)
{
    if (!CanUndo())
        return {};
    Step& step = *m_steps[m_applied - 1];
    Apply(step, picture, true);
    --m_applied;
    return MovedBy(step, true);
}

PictureHistory::Moved PictureHistory::Redo(TBitmap32& picture)
{
    if (!CanRedo())
        return {};
    Step& step = *m_steps[m_applied];
    Apply(step, picture, false);
    ++m_applied;
    return MovedBy(step, false);
}

PictureHistory::Moved PictureHistory::MovedBy(const Step& step, bool undone)
{
    Moved moved;
    moved.undone = undone;
    if (step.sparse) {
        moved.places = &step.places;
        moved.changes = &step.placeXor;
        moved.colour = step.colour;
    } else if (step.runs) {
        moved.runs = &step.filled;
    }
    return moved;
}

// The same XOR leads either way; runs are filled with what they held before
// or after.
void PictureHistory::Apply(Step& step, TBitmap32& picture, bool undo)
{
    Settle();
    if (picture.PixelCount() != step.count)
        return;
    if (step.runs) {
        if (picture.Width() != step.width)
            return;
        const FilledRuns& filled = step.filled;
        for (const FilledRun& run : filled.runs) {
            TColor32* row = picture.ScanLine(run.y);
            std::fill(row + run.left, row + run.right, undo ? filled.before : run.colour);
        }
        if (undo)
            for (const OddPixel& odd : filled.odd)
                picture.Bits()[odd.place] = odd.pixel;
        return;
    }
    if (step.sparse) {
        TColor32* pixels = picture.Bits();
        for (std::size_t k = 0; k < step.places.size(); ++k)
            pixels[step.places[k]] ^= step.placeXor[k];
        return;
    }
    if (step.ready.load(std::memory_order_acquire))
        step.packed.ApplyTo(picture.Bits());
    else
        XorPixels(picture.Bits(), step.unpacked.get(), step.count);
}

std::uint64_t PictureHistory::State() const
{
    return m_applied > 0 ? m_steps[m_applied - 1]->stateAfter : m_baseState;
}

// Steps packed since the last look give their unpacked delta back.
void PictureHistory::Settle()
{
    for (const auto& step : m_steps) {
        if (step->handedOver && step->ready.load(std::memory_order_acquire)) {
            m_log.TakeBack(std::move(step->places), std::move(step->placeXor));
            step->places = std::move(step->exactPlaces);
            step->placeXor = std::move(step->exactXor);
            step->handedOver = false;
        }
        if (step->unpacked && step->ready.load(std::memory_order_acquire)) {
            if (!m_spare && Bytes() + step->count * sizeof(TColor32) <= m_budget) {
                m_spare = std::move(step->unpacked);
                m_spareCount = step->count;
            }
            step->unpacked.reset();
        }
    }
}

std::uint64_t PictureHistory::Bytes() const
{
    std::uint64_t bytes = 0;
    for (const auto& step : m_steps)
        bytes += step->runs     ? FilledBytes(step->filled)
                 : step->sparse ? step->places.capacity() * sizeof(std::uint32_t) +
                                      step->placeXor.capacity() * sizeof(TColor32)
                 : step->ready.load(std::memory_order_acquire)
                     ? step->packed.Bytes()
                     : std::uint64_t(step->count) * sizeof(TColor32);
    return bytes;
}

// The oldest steps go first. Steps not undone can only go all together,
// since each starts where the one before ended; a single step over the
// budget, once packed, empties the history.
void PictureHistory::KeepToBudget()
{
    Settle();
    if (Bytes() + SpareBytes() > m_budget) {
        m_spare.reset();
        m_spareCount = 0;
        m_places = {};
        m_placeXor = {};
        m_log.Release();
    }
    while (Bytes() > m_budget && !m_steps.empty()) {
        if (m_steps.size() == 1) {
            if (!m_steps.front()->ready.load(std::memory_order_acquire))
                return; // it may still pack small enough
            Clear();
            return;
        }
        if (m_applied == 0) {
            for (const auto& step : m_steps)
                step->dropped = true;
            m_steps.clear();
            continue;
        }
        m_baseState = m_steps.front()->stateAfter;
        m_steps.front()->dropped = true;
        m_steps.pop_front();
        --m_applied;
    }
}

void PictureHistory::WaitForPacking()
{
    for (const auto& step : m_steps)
        while (!step->ready.load(std::memory_order_acquire) && !step->dropped)
            std::this_thread::yield();
    KeepToBudget();
}
