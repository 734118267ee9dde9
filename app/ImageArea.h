#pragma once

#include "analyzer/ColorMarker.h"
#include "core/Bitmap32.h"

#include <QObject>
#include <QPoint>
#include <QRect>

class BitmapView;
class QScrollArea;
class QWidget;

// What a tool page may do with the image area, in picture pixels: hear the
// pointer, find a pixel on the screen and scroll to it, draw a marking over
// the picture with its ticks in the frame, and hide the pointer. The views
// and the scroll box stay the shell's.
class ImageArea : public QObject
{
    Q_OBJECT

public:
    ImageArea(BitmapView* image, BitmapView* border, QScrollArea* scrollbox,
              QObject* parent = nullptr);

    // The view rectangle that shows picture pixel (x, y), and the picture
    // pixel under a point of the view (outside the picture: beyond its edge).
    QRect ViewRectOf(int x, int y) const;
    QPoint PixelAt(QPoint viewPoint) const;
    QSize ViewSize() const;
    // Scrolls only as far as needed to have pixel (x, y) a quarter of the
    // area away from its edges.
    void ScrollToPixel(int x, int y);
    // The widget over the picture that lines follow the pointer on; its
    // points are view points.
    QWidget* Overlay() const;
    // The image area takes input (not locked).
    bool Enabled() const;
    void HidePointer(bool hidden);

    // The marking the image view draws (BitmapView::SetMarking …) and the
    // frame bitmap a marking pass puts its ticks in.
    void SetMarking(const Marking& marking);
    void MarkRowsUpTo(int rowEnd);
    void ClearMarking();
    TBitmap32& Ticks();
    void ClearTicks();

signals:
    // In picture pixels; the frame's pixels are the frame bitmap's.
    void pressed(int x, int y);
    // A press on the picture itself, with its button.
    void picturePressed(Qt::MouseButton button, int x, int y);
    void moved(int x, int y);
    void entered();
    void left();
    // A new zoom: the picture's pixels moved on the screen.
    void scaleChanged();

private:
    BitmapView* m_image;
    BitmapView* m_border;
    QScrollArea* m_scrollbox;
};
