#pragma once

#include "core/Color.h"
#include "core/QtColor.h"

#include <QFrame>

// A colour panel: a bevelled field filled with one TColor, with an optional
// caption drawn in a text colour of its own. Serves as the tool pages' colour
// swatches and as the chooser's slots. Reports the mouse button released over it.
class ColorPanel : public QFrame
{
    Q_OBJECT

public:
    enum class Bevel { Raised, Lowered };

    explicit ColorPanel(Bevel bevel, QWidget* parent = nullptr);

    TColor color() const { return m_color; }
    void setColor(TColor color);

    TColor textColor() const { return m_textColor; }
    void setTextColor(TColor color);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

signals:
    // A mouse button was released over the panel it was pressed on.
    void released(Qt::MouseButton button);
    // The left button was released over the panel.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TColor m_color = clBlack;
    TColor m_textColor = clWhite;
    QString m_caption;
    Qt::MouseButtons m_pressed;
};
