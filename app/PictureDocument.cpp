/*
 * Holds the working bitmap together with its frame, path, modified flag, stale-census flag and
 * step history, and keeps them in agreement whenever pixels change. A write is reported through
 * RowsWritten, NamedPixelsWritten or RunsFilled, which pass through MarkWritten and then signal
 * the views. BeginStep picks how the history records, the batch calls feed it, and EndStep closes
 * the step. Undo and Redo let the history write the bitmap, then HistoryMoved brings flags and
 * views into line.
 */
#include "PictureDocument.h"

#include "core/MemoryBudget.h"
#include "core/PictureMessages.h"
#include "core/PixelKernels.h"

#include <utility>

PictureDocument::PictureDocument(QObject* parent) : QObject(parent) {}

PictureDocument::~PictureDocument() = default;

namespace {

// A bitmap of the given size, or the reason it cannot be had.
TBitmap32 Allocated(int width, int height)
{
    TBitmap32 bitmap;
    // Both ways the allocation can fail become PictureTooBig, so Open and Replace raise one kind
    // of error for a picture that does not fit.
    try {
        bitmap.SetSize(width, height);
    } catch (const std::length_error&) {
        throw PictureTooBig(PictureMessages::TooLarge(width, height));
    } catch (const std::bad_alloc&) {
        throw PictureTooBig(PictureMessages::OutOfMemory());
    }
    return bitmap;
}

} // namespace

// Everything the new picture needs (its frame) is had before the old picture goes, so a picture too
// big to show fails with the old one whole and shown.
void PictureDocument::Open(const QString& path)
{
    TBitmap32 picture;
    LoadPicture(picture, path);
    Replace(std::move(picture), path);
}

void PictureDocument::Replace(TBitmap32&& picture, const QString& path)
{
    const int width = picture.Width(), height = picture.Height();
    // The product is 64-bit because the cast comes before the multiplications: 50000 by 50000
    // pixels at 4 bytes are 10,000,000,000 bytes, more than 32 bits hold.
    RequireMemory(4 * std::uint64_t(width + 2 * kFrameWidth) * (height + 2 * kFrameWidth));
    TBitmap32 frame = Allocated(width + 2 * kFrameWidth, height + 2 * kFrameWidth);
    frame.Clear();

    picture.SetOuterColor(m_bitmap.OuterColor());
    m_bitmap.swap(picture);
    m_frame.swap(frame);
    m_path = path;
    m_censusStale = true;
    m_loaded = true;
    m_history.Clear();
    // Taken after Clear, so that the emptied history counts as the unmodified state. The signals
    // come last, when every member already describes the new picture.
    m_savedState = m_history.State();
    SetModified(false);
    emit replaced();
    emit historyChanged();
}

void PictureDocument::Save(const QString& path)
{
    // A failed write throws here, before the path, the saved state and the modified flag are
    // touched.
    SavePicture(m_bitmap, path);
    m_path = path;
    m_savedState = m_history.State();
    SetModified(false);
}

void PictureDocument::RowsWritten(int first, int last)
{
    MarkWritten();
    emit rowsChanged(first, last);
}

void PictureDocument::NamedPixelsWritten()
{
    // RowsWritten marks the picture itself, hence the return before the MarkWritten below.
    if (!m_inStep || !m_history.KeepsNamedPlaces()) {
        RowsWritten(0, m_bitmap.Height() - 1);
        return;
    }
    MarkWritten();
    const std::size_t named = m_history.NamedPlaceCount();
    // Only the places added since the last report are sent: with 5 told and 8 named now, the
    // pointers skip 5 and the count is 3.
    const std::size_t told = std::exchange(m_placesTold, named);
    emit placesChanged({m_history.NamedPlaces() + told, m_history.NamedChanges() + told,
                        named - told, m_stepWrites.colour, false});
}

void PictureDocument::RunsFilled(const FilledRuns& filled)
{
    MarkWritten();
    if (m_inStep)
        m_history.RunsFilled(filled);
    emit runsFilled(filled, false);
}

void PictureDocument::MarkWritten()
{
    m_censusStale = true;
    if (m_inStep) {
        m_stepWrote = true;
    } else if (m_history.StepCount() > 0) {
        // Steps recorded earlier describe pixels that this write has just changed, so undoing them
        // would no longer fit.
        m_history.Clear();
        emit historyChanged();
    }
    SetModified(true);
}

void PictureDocument::BeginStep(const QString& name, StepWrites writes)
{
    Q_ASSERT(!m_inStep);
    m_inStep = true;
    m_stepName = name;
    m_stepWrites = writes;
    m_stepWrote = false;
    m_placesTold = 0;
    switch (writes.kind) {
    case StepWrites::Kind::Rows:
    case StepWrites::Kind::SeparateRows:
        m_history.BeginByRows(m_bitmap);
        break;
    case StepWrites::Kind::OnlyColour:
        m_history.BeginOnly(m_bitmap, writes.colour);
        break;
    case StepWrites::Kind::NamedPixels:
        m_history.BeginLogged(m_bitmap, writes.colour);
        break;
    case StepWrites::Kind::Runs:
        m_history.BeginRuns(m_bitmap);
        break;
    }
#ifndef NDEBUG
    // For the other kinds the copy stays empty, which CheckOnlyColourChanged takes as nothing to
    // check.
    if (writes.kind == StepWrites::Kind::OnlyColour || writes.kind == StepWrites::Kind::NamedPixels)
        m_beforeStep.Assign(m_bitmap);
#endif
}

void PictureDocument::BatchStarts(int yEnd)
{
    // PictureEdit calls this for every batch whatever the step's kind; the other kinds record by
    // their own calls.
    if (m_stepWrites.kind == StepWrites::Kind::Rows)
        m_history.BeforeRows(m_bitmap, yEnd);
}

void PictureDocument::BatchEnded(int yEnd)
{
    if (m_stepWrites.kind == StepWrites::Kind::Rows)
        m_history.AfterRows(m_bitmap, yEnd);
}

std::size_t PictureDocument::WriteSeparateRows(int yBegin, int yEnd,
                                               const PictureHistory::RowWrite& write)
{
    return m_history.WriteSeparateRows(m_bitmap, yBegin, yEnd, write);
}

// Packing the step may want memory: without it the history is emptied, as
// when a recording cannot be had, and the action still ends.
void PictureDocument::EndStep() noexcept
{
    // Cleared before anything else, so a second call does nothing and slots of historyChanged find
    // no step open.
    if (!std::exchange(m_inStep, false))
        return;
#ifndef NDEBUG
    CheckOnlyColourChanged();
    m_beforeStep.SetSize(0, 0);
#endif
    if (!m_stepWrote) {
        m_history.Abandon();
        return;
    }
    try {
        m_history.End(m_bitmap, m_stepName); // without a recording, the history was emptied
    } catch (const std::bad_alloc&) {
        m_history.Clear();
    }
    emit historyChanged();
}

#ifndef NDEBUG
void PictureDocument::CheckOnlyColourChanged() const
{
    if (m_beforeStep.Empty())
        return;
    const TColor32 colour = m_stepWrites.colour;
    for (int y = 0; y < m_bitmap.Height(); ++y) {
        const TColor32* before = m_beforeStep.ScanLine(y);
        const TColor32* after = m_bitmap.ScanLine(y);
        for (int x = 0; x < m_bitmap.Width(); ++x)
            Q_ASSERT_X(before[x] == colour || before[x] == after[x], "EndStep",
                       "a step wrote a pixel that was not of the colour it declared");
    }
}
#endif

void PictureDocument::Undo()
{
    if (!m_history.CanUndo())
        return;
    HistoryMoved(m_history.Undo(m_bitmap));
}

void PictureDocument::Redo()
{
    if (!m_history.CanRedo())
        return;
    HistoryMoved(m_history.Redo(m_bitmap));
}

void PictureDocument::HistoryMoved(PictureHistory::Moved moved)
{
    m_censusStale = true;
    // Compared by state, not simply set: undoing a step made before the last save marks the
    // picture modified, and redoing it clears the mark again.
    SetModified(m_history.State() != m_savedState);
    if (moved.places)
        emit placesChanged({moved.places->data(), moved.changes->data(), moved.places->size(),
                            moved.colour, moved.undone});
    else if (moved.runs)
        emit runsFilled(*moved.runs, moved.undone);
    else
        emit rowsChanged(0, m_bitmap.Height() - 1);
    emit historyChanged();
}

void PictureDocument::SetModified(bool modified)
{
    // MarkWritten comes here at every report, yet modifiedChanged is emitted only when the value
    // turns.
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}
