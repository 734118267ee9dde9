/*
 * Paints a filled rectangle with an outline in two settable colours, letting mouse input through.
 */
#include "RectangleShape.h"

#include "Palette.h"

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

void RectangleShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(m_brush));
    painter.setPen(ToQColor(m_pen));
    // drawRect reaches one pixel past the given width: 10 pixels need 9 to stay inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
