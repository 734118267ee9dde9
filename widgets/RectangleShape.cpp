#include "RectangleShape.h"

#include "Palette.h"

#include <QPaintEvent>
#include <QPainter>

RectangleShape::RectangleShape(QWidget* parent) : QWidget(parent)
{
    // Mouse input belongs to the image below the marker.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RectangleShape::SetColors(TColor brush, TColor pen)
{
    m_brush = brush;
    m_pen = pen;
    update();
}

// The marker spans the whole picture, thousands of pixels, and moves at every
// refresh point; stroking that outline as a path cost more than the rest of a
// refresh. Solid one-pixel edges give the same pixels and clip for free.
void RectangleShape::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    painter.fillRect(rect(), ToQColor(m_brush));
    const QColor pen = ToQColor(m_pen);
    const int w = width();
    const int h = height();
    painter.fillRect(0, 0, w, 1, pen);
    painter.fillRect(0, h - 1, w, 1, pen);
    painter.fillRect(0, 0, 1, h, pen);
    painter.fillRect(w - 1, 0, 1, h, pen);
}
