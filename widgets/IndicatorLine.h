#pragma once

#include <QFrame>

// One line of the crosshair: a plain red panel without a pointer of its own
// that reports presses and moves relative to itself.
class IndicatorLine : public QFrame
{
    Q_OBJECT

public:
    explicit IndicatorLine(QWidget* parent = nullptr);

    // Leaves the stretch from first to last (in its own pixels along the
    // line, both included) undrawn, so what lies below shows; set again after
    // every move or resize.
    void LeaveOpen(int first, int last);

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void mouseMove(Qt::KeyboardModifiers shift, int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
