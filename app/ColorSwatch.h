#pragma once

#include "core/Color.h"

#include <QFrame>

// A colour swatch: a panel with a lowered bevel filled with one colour, an
// optional caption in its own text colour, and the hand pointer. Clicking it
// (left button released over it) emits clicked().
class ColorSwatch : public QFrame
{
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    TColor color() const { return m_color; }
    void setColor(TColor color);

    TColor textColor() const { return m_textColor; }
    void setTextColor(TColor color);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TColor m_color = clBlack;
    TColor m_textColor = clWhite;
    QString m_caption;
    bool m_pressed = false;
};
