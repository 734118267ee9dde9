/*
 * Draws a red line that starts hidden and passes mouse presses and moves on as signals.
 */
#include "IndicatorLine.h"

#include "Palette.h"

#include <QMouseEvent>
#include <QRegion>

IndicatorLine::IndicatorLine(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    SetBackground(this, clRed);
    setCursor(Qt::BlankCursor);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    hide();
}

void IndicatorLine::LeaveOpen(int first, int last)
{
    const bool vertical = width() < height();
    // From 10 to 14 this opens 5 pixels.
    const QRect open = vertical ? QRect(0, first, width(), last - first + 1)
                                : QRect(first, 0, last - first + 1, height());
    // The mask also lets the mouse through the gap to the widget below.
    setMask(QRegion(rect()).subtracted(QRegion(open)));
}

void IndicatorLine::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    emit mouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void IndicatorLine::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    emit mouseMove(event->modifiers(), p.x(), p.y());
}
