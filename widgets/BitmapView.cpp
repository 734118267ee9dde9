#include "BitmapView.h"

#include "Palette.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

BitmapView::BitmapView(QWidget* parent) : QWidget(parent)
{
    MakeBlack(this);
    // Every pixel is painted below, so Qt paints no background under it, the
    // frame's included; a refresh point then costs the picture's rows alone.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    resize(0, 0);
}

void BitmapView::ShowBitmap(TBitmap32& shown)
{
    m_bitmap = &shown;
    m_own.SetSize(0, 0);
    BitmapResized();
}

void BitmapView::BitmapResized()
{
    if (m_bitmap->Width() > 0 && m_bitmap->Height() > 0)
        resize(m_bitmap->Width(), m_bitmap->Height());
    update();
}

void BitmapView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect bitmapRect(0, 0, m_bitmap->Width(), m_bitmap->Height());
    for (const QRect& exposed : event->region()) {
        const QRect part = exposed & bitmapRect;
        if (!part.isEmpty())
            PaintBitmapRect(painter, part);
    }
    // A view larger than its picture, while the picture is empty, stays black.
    for (const QRect& rest : event->region() - bitmapRect)
        painter.fillRect(rest, palette().window());
}

namespace {

// Restrict pointers and a count held in a register: the loop vectorises.
// Read through the rectangle instead, every store could alias its int fields
// and the loop would reload them per pixel.
void CopyOpaque(const TColor32* __restrict source, TColor32* __restrict target, int count)
{
    for (int x = 0; x < count; ++x)
        target[x] = source[x] | 0xFF000000u;
}

} // namespace

// Only the exposed pixels are copied. Their alpha is forced to $FF on the way:
// the window surface keeps alpha, and a picture must look the same whatever
// its alpha bytes hold.
void BitmapView::PaintBitmapRect(QPainter& painter, const QRect& rect)
{
    const int width = rect.width();
    const int height = rect.height();
    if (m_scratch.width() < width || m_scratch.height() < height)
        m_scratch = QImage(std::max(m_scratch.width(), width), std::max(m_scratch.height(), height),
                           QImage::Format_RGB32);
    for (int row = 0; row < height; ++row) {
        CopyOpaque(m_bitmap->ScanLine(rect.top() + row) + rect.left(),
                   reinterpret_cast<TColor32*>(m_scratch.scanLine(row)), width);
    }
    painter.drawImage(rect.topLeft(), m_scratch, QRect(0, 0, width, height));
}

void BitmapView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    emit mouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void BitmapView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    emit mouseMove(event->modifiers(), p.x(), p.y());
}

void BitmapView::enterEvent(QEnterEvent*)
{
    emit mouseEnter();
}

void BitmapView::leaveEvent(QEvent*)
{
    emit mouseLeave();
}

// The picture looks the same enabled or disabled, and every long operation
// locks and unlocks the view: repainting it then would cost two full paints
// per pass for nothing.
void BitmapView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        return;
    QWidget::changeEvent(event);
}
