#include "IndicatorLine.h"

#include "Palette.h"

#include <QMouseEvent>

IndicatorLine::IndicatorLine(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    SetBackground(this, clRed);
    setCursor(Qt::BlankCursor);
    setMouseTracking(true);
    hide();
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
