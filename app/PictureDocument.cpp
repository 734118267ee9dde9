#include "PictureDocument.h"

#include "core/PixelKernels.h"

PictureDocument::PictureDocument(QObject* parent)
    : QObject(parent), m_unmarked(std::make_unique<TBitmap32>())
{}

PictureDocument::~PictureDocument() = default;

void PictureDocument::Open(const QString& path)
{
    LoadPicture(m_bitmap, path);
    m_path = path;
    m_marked = false;
    m_censusStale = true;
    m_loaded = true;
    SetModified(false);
    m_frame.SetSize(m_bitmap.Width() + 2 * kFrameWidth, m_bitmap.Height() + 2 * kFrameWidth);
    m_frame.Clear();
    emit replaced();
}

void PictureDocument::Save(const QString& path)
{
    SavePicture(m_marked && m_unmarked ? *m_unmarked : m_bitmap, path);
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
