#pragma once

#include "core/Color.h"

#include <QWidget>

// A filled rectangle with a one-pixel outline of another colour (TShape).
class RectangleShape : public QWidget
{
    Q_OBJECT

public:
    explicit RectangleShape(QWidget* parent = nullptr);

    TColor BrushColor() const { return m_brush; }
    TColor PenColor() const { return m_pen; }
    void SetColors(TColor brush, TColor pen);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor m_brush = clRed;
    TColor m_pen = clMaroon;
};
