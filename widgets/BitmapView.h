#pragma once

#include "core/Bitmap32.h"

#include <QImage>
#include <QWidget>

// A view of a TBitmap32 at scale 1 that takes the bitmap's size. It shows a
// bitmap of its own until it is given one that someone else owns (the
// picture document's). Children are drawn over the bitmap; the background
// shows black where no bitmap covers the view.
class BitmapView : public QWidget
{
    Q_OBJECT

public:
    explicit BitmapView(QWidget* parent = nullptr);

    TBitmap32& Bitmap() { return *m_bitmap; }
    const TBitmap32& Bitmap() const { return *m_bitmap; }

    // Shows shown from now on; it must outlive the view.
    void ShowBitmap(TBitmap32& shown);

    // Call after the bitmap got a new size: the view follows it when both
    // sides are above 0 and is repainted.
    void BitmapResized();

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void mouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void mouseEnter();
    void mouseLeave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PaintBitmapRect(class QPainter& painter, const QRect& rect);

    TBitmap32 m_own;
    TBitmap32* m_bitmap = &m_own;
    QImage m_scratch; // reused between paints, grows to the largest exposed rect
};
