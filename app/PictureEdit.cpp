#include "PictureEdit.h"

#include "ErrorReport.h"
#include "PassRunner.h"
#include "PictureDocument.h"
#include "core/PictureMessages.h"

#include <algorithm>
#include <limits>
#include <new>

PictureEdit::PictureEdit(PictureDocument& document, PassRunner& runner, const QString& name,
                         StepWrites writes)
    : m_document(document), m_runner(runner),
      m_namesPixels(writes.kind == StepWrites::Kind::NamedPixels),
      m_copiesRows(writes.kind == StepWrites::Kind::Rows),
      m_separateRows(writes.kind == StepWrites::Kind::SeparateRows),
      m_fillsRuns(writes.kind == StepWrites::Kind::Runs)
{
    m_runner.HoldLock();
    m_document.BeginStep(name, writes);
}

// A batch an exception cut short may have written any of its rows: they are
// taken into the step, so the history still fits the picture.
PictureEdit::~PictureEdit()
{
    if (m_openBatch[0] >= 0) {
        m_document.BatchEnded(m_openBatch[1]);
        if (m_openBatch[1] > m_openBatch[0])
            m_document.RowsWritten(m_openBatch[0], m_openBatch[1] - 1);
    }
    m_document.EndStep();
    m_runner.ReleaseLock();
}

StepOutcome PictureEdit::Run(const ToolStep& step, const PassVariant& variant)
{
    TBitmap32& bitmap = m_document.Bitmap();
    const int height = bitmap.Height();
    StepHooks hooks;
    hooks.written = [this](std::size_t first, const std::uint32_t* offsets, unsigned count) {
        m_document.LogWritten(first, offsets, count);
    };
    // A pass names its pixels, or which rows it wrote is the kernel's
    // secret: all of them count. The views hear of the passes when they are
    // next shown, at a refresh point or the batch's end: told after every
    // pass, a view would walk its copies once a pass, each time out of the
    // cache the pass just filled.
    hooks.passWrote = [this] { m_passesUntold = true; };
    // Late AUTO passes take milliseconds: the view follows when a refresh is
    // due, and the pass's end repaint shows the last of them.
    hooks.refreshPoint = [this, height] {
        if (!m_runner.RefreshDue())
            return;
        if (m_passesUntold)
            TellPasses(height);
        m_runner.RefreshPoint(0, height);
    };
    hooks.filled = [this](const FilledRuns& filled) {
        m_reported = true;
        m_document.RunsFilled(filled);
    };
    hooks.stopRequested = [this] { return m_runner.StopRequested(); };
    if (m_separateRows) {
        // Such a step keeps nothing from range to range: its parts run at once.
        const std::size_t written =
            RunBatches(variant, StepRowCount(step, bitmap), [&step, &bitmap](int yBegin, int yEnd) {
                return RunStepRows(step, bitmap, yBegin, yEnd);
            });
        return {written, std::nullopt};
    }
    StepRun run(step, bitmap, hooks);
    RunBatches(
        variant, run.RowCount(), [&run](int yBegin, int yEnd) { return run.Rows(yBegin, yEnd); },
        [&run] { run.Plan(); });
    return run.Outcome();
}

std::size_t PictureEdit::RunRows(const PassVariant& variant, int rowCount, const ToolRowWork& work)
{
    return RunBatches(variant, rowCount, work);
}

// A step recorded by rows has each batch copied just before it, into a buffer
// that should stay in the cache while the batch runs.
constexpr std::size_t kCopiedBatchBytes = std::size_t(512) << 10;

// A fill's rows, once it has planned, or a replace's cost about the writing
// of the runs they fill, and rows written each from itself take all cores:
// any machine writes this many bytes of rows in a few tens of milliseconds,
// well within a refresh interval, so a page of print size takes one batch. A
// first batch of one row would only learn the pace of its turn of the history
// and the views, and the batches would grow from it in several short steps,
// each with a turn of its own.
constexpr std::size_t kFirstFillBatchBytes = std::size_t(128) << 20;

std::size_t PictureEdit::RunBatches(const PassVariant& variant, int rowCount,
                                    const ToolRowWork& work,
                                    const std::function<void()>& beforeRows)
{
    PassSteps steps;
    steps.afterStart = beforeRows;
    const std::size_t rowBytes =
        std::max<std::size_t>(1, std::size_t(m_document.Bitmap().Width()) * sizeof(TColor32));
    const auto rowsOf = [rowBytes](std::size_t bytes) {
        return int(std::clamp<std::size_t>(bytes / rowBytes, 1, std::numeric_limits<int>::max()));
    };
    if (m_copiesRows)
        steps.mostBatchRows = rowsOf(kCopiedBatchBytes);
    if (m_fillsRuns || m_separateRows)
        steps.firstBatchRows = rowsOf(kFirstFillBatchBytes);
    std::size_t written = 0;
    m_runner.RunPass(
        variant, rowCount,
        [&](int yBegin, int yEnd) {
            m_document.BatchStarts(yEnd);
            m_openBatch[0] = yBegin;
            m_openBatch[1] = yEnd;
            m_reported = false;
            const std::size_t batch = m_separateRows
                                          ? m_document.WriteSeparateRows(yBegin, yEnd, work)
                                          : work(yBegin, yEnd);
            m_openBatch[0] = m_openBatch[1] = -1;
            m_document.BatchEnded(yEnd);
            if (m_passesUntold)
                TellPasses(m_document.Bitmap().Height());
            if (batch > 0 && !m_reported)
                ReportWritten(yBegin, yEnd);
            written += batch;
        },
        steps);
    return written;
}

void PictureEdit::RowsWritten(int first, int last)
{
    m_document.RowsWritten(first, last);
}

void PictureEdit::TellPasses(int height)
{
    m_passesUntold = false;
    m_reported = true;
    ReportWritten(0, height);
}

void PictureEdit::ReportWritten(int yBegin, int yEnd)
{
    if (m_namesPixels)
        m_document.NamedPixelsWritten();
    else
        m_document.RowsWritten(yBegin, yEnd - 1);
}

bool RunAction(QWidget* parent, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const std::bad_alloc&) {
        ShowErrorReport(parent, PictureMessages::OutOfMemory());
    }
    return false;
}
