/*
 * Paints the fill and caption itself and leaves the bevel to QFrame. A click is put together from
 * a press and a release, with m_pressed carrying the state between them.
 */
#include "ColorSwatch.h"

#include "Palette.h"

#include <QMouseEvent>
#include <QPainter>

ColorSwatch::ColorSwatch(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::setColor(TColor color)
{
    m_color = color;
    update();
}

void ColorSwatch::setTextColor(TColor color)
{
    m_textColor = color;
    update();
}

void ColorSwatch::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QFrame::paintEvent opens its own, since a
        // widget takes only one active painter at a time.
        QPainter painter(this);
        painter.fillRect(rect(), ToQColor(m_color));
        if (!m_caption.isEmpty()) {
            painter.setFont(font());
            painter.setPen(ToQColor(m_textColor));
            painter.drawText(contentsRect(), Qt::AlignCenter, m_caption);
        }
    }
    QFrame::paintEvent(event); // the bevel over the colour
}

void ColorSwatch::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Cleared before the signal, so a slot that opens a dialog finds no press pending.
    m_pressed = false;
    if (click)
        emit clicked();
}
