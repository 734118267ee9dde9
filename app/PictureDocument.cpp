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
    SetModified(false);
    emit replaced();
}

void PictureDocument::Save(const QString& path)
{
    SavePicture(m_marked && m_unmarked ? *m_unmarked : m_bitmap, path);
    m_path = path;
    SetModified(false);
}

void PictureDocument::RowsWritten(int first, int last)
{
    m_censusStale = true;
    SetModified(true);
    emit rowsChanged(first, last);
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
