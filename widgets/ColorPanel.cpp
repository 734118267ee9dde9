/*
 * Paints a colour field with a centred caption and turns mouse presses and releases into signals.
 * The setters store a new value and schedule a repaint, and paintEvent draws from those members.
 * mousePressEvent notes the button in m_pressed, and mouseReleaseEvent signals only for a button
 * noted there.
 */
#include "ColorPanel.h"

#include <QMouseEvent>
#include <QPainter>

ColorPanel::ColorPanel(Bevel bevel, QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | (bevel == Bevel::Raised ? QFrame::Raised : QFrame::Sunken));
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
}

void ColorPanel::setColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorPanel::setTextColor(TColor color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    update();
}

void ColorPanel::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void ColorPanel::paintEvent(QPaintEvent* event)
{
    {
        // This painter must end with the block, before QFrame::paintEvent opens its own on the
        // same widget.
        QPainter painter(this);
        painter.fillRect(contentsRect(), ToQColor(m_color));
        if (!m_caption.isEmpty()) {
            painter.setPen(ToQColor(m_textColor));
            painter.setFont(font());
            painter.drawText(contentsRect(), Qt::AlignCenter, m_caption);
        }
    }
    QFrame::paintEvent(event); // the bevel on top
}

void ColorPanel::mousePressEvent(QMouseEvent* event)
{
    m_pressed |= event->button();
    event->accept();
}

void ColorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    const bool wasPressed = m_pressed.testFlag(button);
    m_pressed &= ~Qt::MouseButtons(button);
    event->accept();
    // A button dragged off the panel before its release emits nothing.
    if (!wasPressed || !rect().contains(event->position().toPoint()))
        return;
    emit released(button);
    if (button == Qt::LeftButton)
        emit clicked();
}
