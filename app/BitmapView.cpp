#include "BitmapView.h"

#include "Palette.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

BitmapView::BitmapView(QWidget* parent) : QWidget(parent)
{
    MakeBlack(this);
    setMouseTracking(true);
    resize(0, 0);
}

void BitmapView::BitmapResized()
{
    if (m_bitmap.Width() > 0 && m_bitmap.Height() > 0)
        resize(m_bitmap.Width(), m_bitmap.Height());
    update();
}

void BitmapView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect bitmapRect(0, 0, m_bitmap.Width(), m_bitmap.Height());
    for (const QRect& exposed : event->region()) {
        const QRect part = exposed & bitmapRect;
        if (!part.isEmpty())
            PaintBitmapRect(painter, part);
    }
}

// Only the exposed pixels are copied. Their alpha is forced to $FF on the way:
// the window surface keeps alpha, and a picture must look the same whatever
// its alpha bytes hold.
void BitmapView::PaintBitmapRect(QPainter& painter, const QRect& rect)
{
    if (m_scratch.width() < rect.width() || m_scratch.height() < rect.height())
        m_scratch = QImage(std::max(m_scratch.width(), rect.width()),
                           std::max(m_scratch.height(), rect.height()), QImage::Format_RGB32);
    for (int row = 0; row < rect.height(); ++row) {
        const TColor32* source = m_bitmap.ScanLine(rect.top() + row) + rect.left();
        auto* target = reinterpret_cast<TColor32*>(m_scratch.scanLine(row));
        for (int x = 0; x < rect.width(); ++x)
            target[x] = source[x] | 0xFF000000u;
    }
    painter.drawImage(rect.topLeft(), m_scratch, QRect(0, 0, rect.width(), rect.height()));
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
