/*
 * Passes pointer signals from the two bitmap views out to the tool pages, and their requests for
 * geometry, marking and scrolling in to the views. Presses and moves on picture and frame end in
 * the same signals, so a receiver of pressed or moved cannot tell the views apart.
 */
#include "ImageArea.h"

#include "widgets/BitmapView.h"

#include <QScrollArea>

ImageArea::ImageArea(BitmapView* image, BitmapView* border, QScrollArea* scrollbox, QObject* parent)
    : QObject(parent), m_image(image), m_border(border), m_scrollbox(scrollbox)
{
    for (BitmapView* view : {image, border}) {
        connect(
            view, &BitmapView::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { emit pressed(x, y); });
        connect(view, &BitmapView::mouseMove, this,
                [this](Qt::KeyboardModifiers, int x, int y) { emit moved(x, y); });
        connect(view, &BitmapView::mouseEnter, this, &ImageArea::entered);
        connect(view, &BitmapView::mouseLeave, this, &ImageArea::left);
    }
    // Qt calls slots in the order of connection, so a press on the picture emits pressed first and
    // picturePressed second.
    connect(image, &BitmapView::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
                emit picturePressed(button, x, y);
            });
    connect(image, &BitmapView::scaleChanged, this, &ImageArea::scaleChanged);
}

QRect ImageArea::ViewRectOf(int x, int y) const
{
    return m_image->ViewRectOf(QRect(x, y, 1, 1));
}

QPoint ImageArea::PixelAt(QPoint viewPoint) const
{
    return m_image->PixelAt(viewPoint);
}

QSize ImageArea::ViewSize() const
{
    return m_image->size();
}

void ImageArea::ScrollToPixel(int x, int y)
{
    // The scroll area counts from the corner of the frame view, so the image view's own position
    // inside it is added.
    const QPoint centre = m_image->pos() + ViewRectOf(x, y).center();
    const QSize viewport = m_scrollbox->viewport()->size();
    m_scrollbox->ensureVisible(centre.x(), centre.y(), viewport.width() / 4, viewport.height() / 4);
}

QWidget* ImageArea::Overlay() const
{
    return m_image;
}

bool ImageArea::Enabled() const
{
    return m_image->isEnabled();
}

void ImageArea::HidePointer(bool hidden)
{
    if (hidden)
        m_image->setCursor(Qt::BlankCursor);
    else
        m_image->unsetCursor();
}

void ImageArea::SetMarking(const Marking& marking)
{
    m_image->SetMarking(marking);
}

void ImageArea::MarkRowsUpTo(int rowEnd)
{
    m_image->MarkRowsUpTo(rowEnd);
}

void ImageArea::ClearMarking()
{
    m_image->ClearMarking();
}

TBitmap32& ImageArea::Ticks()
{
    // The caller draws straight into the frame view's bitmap; nothing here schedules a repaint.
    return m_border->Bitmap();
}

void ImageArea::ClearTicks()
{
    m_border->Bitmap().Clear();
    m_border->update();
}
