#include "PictureDocument.h"

#include "core/MemoryBudget.h"
#include "core/PictureMessages.h"
#include "core/PixelKernels.h"

PictureDocument::PictureDocument(QObject* parent)
    : QObject(parent), m_unmarked(std::make_unique<TBitmap32>())
{}

PictureDocument::~PictureDocument() = default;

namespace {

// A bitmap of the given size, or the reason it cannot be had.
TBitmap32 Allocated(int width, int height)
{
    TBitmap32 bitmap;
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

// Everything the new picture needs (its frame, and its unmarked copy when
// one is kept) is had before the old picture goes, so a picture too big to
// show fails with the old one whole and shown.
void PictureDocument::Open(const QString& path)
{
    TBitmap32 picture;
    LoadPicture(picture, path);
    Replace(std::move(picture), path);
}

void PictureDocument::Replace(TBitmap32&& picture, const QString& path)
{
    const int width = picture.Width(), height = picture.Height();
    const bool keepsCopy = m_unmarked && !m_unmarked->Empty();
    const auto pixels = [](std::uint64_t w, std::uint64_t h) { return 4 * w * h; };
    RequireMemory(pixels(width + 2 * kFrameWidth, height + 2 * kFrameWidth) +
                  (keepsCopy ? pixels(width, height) : 0));
    TBitmap32 frame = Allocated(width + 2 * kFrameWidth, height + 2 * kFrameWidth);
    frame.Clear();
    TBitmap32 unmarked = keepsCopy ? Allocated(width, height) : TBitmap32();

    picture.SetOuterColor(m_bitmap.OuterColor());
    m_bitmap.swap(picture);
    m_frame.swap(frame);
    if (keepsCopy)
        m_unmarked->swap(unmarked);
    m_path = path;
    m_marked = false;
    m_censusStale = true;
    m_loaded = true;
    m_history.Clear();
    m_savedState = m_history.State();
    SetModified(false);
    emit replaced();
    emit historyChanged();
}

void PictureDocument::Save(const QString& path)
{
    SavePicture(SavedPicture(), path);
    m_path = path;
    m_savedState = m_history.State();
    SetModified(false);
}

void PictureDocument::RowsWritten(int first, int last)
{
    m_censusStale = true;
    if (m_stepDepth > 0) {
        m_stepWrote = true;
    } else if (m_history.StepCount() > 0) {
        m_history.Clear();
        emit historyChanged();
    }
    SetModified(true);
    emit rowsChanged(first, last);
}

void PictureDocument::BeginStep(const QString& name, std::optional<TColor32> onlyColour)
{
    if (m_stepDepth++ > 0)
        return;
    m_stepName = name;
    m_stepWrote = false;
    if (onlyColour)
        m_history.BeginOnly(m_bitmap, *onlyColour);
    else
        m_history.Begin(m_bitmap);
}

void PictureDocument::BeginLoggedStep(const QString& name, TColor32 colour)
{
    if (m_stepDepth++ > 0)
        return;
    m_stepName = name;
    m_stepWrote = false;
    m_history.BeginLogged(m_bitmap, colour);
}

void PictureDocument::BeginBatchedStep(const QString& name)
{
    if (m_stepDepth++ > 0)
        return;
    m_stepName = name;
    m_stepWrote = false;
    m_history.BeginByRows(m_bitmap);
}

void PictureDocument::EndStep()
{
    if (--m_stepDepth > 0)
        return;
    if (!m_stepWrote) {
        m_history.Abandon();
        return;
    }
    m_history.End(m_bitmap, m_stepName); // without a recording, the history was emptied
    emit historyChanged();
}

void PictureDocument::Undo()
{
    if (!m_history.CanUndo())
        return;
    m_history.Undo(m_bitmap);
    HistoryMoved();
}

void PictureDocument::Redo()
{
    if (!m_history.CanRedo())
        return;
    m_history.Redo(m_bitmap);
    HistoryMoved();
}

// A kept unmarked copy follows the picture, as entering the analyser would.
void PictureDocument::HistoryMoved()
{
    if (m_unmarked && !m_unmarked->Empty())
        m_unmarked->Assign(m_bitmap);
    m_marked = false;
    m_censusStale = true;
    SetModified(m_history.State() != m_savedState);
    emit rowsChanged(0, m_bitmap.Height() - 1);
    emit historyChanged();
}

void PictureDocument::KeepUnmarkedCopy()
{
    if (m_unmarked)
        m_unmarked->Assign(m_bitmap);
}

void PictureDocument::DropUnmarkedCopy()
{
    if (m_unmarked)
        m_unmarked->SetSize(0, 0);
}

void PictureDocument::RestoreUnmarked()
{
    if (m_unmarked)
        m_bitmap.Assign(*m_unmarked);
    m_marked = false;
}

void PictureDocument::SetModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}
