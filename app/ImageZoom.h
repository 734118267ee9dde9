#pragma once

#include "widgets/ViewScale.h"

#include <QObject>
#include <QPoint>

class BitmapView;
class QLabel;
class QScrollArea;
class QWidget;

// The zoom of the image area: Ctrl++ and Ctrl+= zoom in, Ctrl+- out, Ctrl+0
// shows 100 %, Ctrl+9 fits the whole picture in ("Einpassen"), and Ctrl with
// the wheel zooms around the pointer (the wheel alone still scrolls). Both
// views take the same scale, the label shows it. "Einpassen" holds until
// another zoom is chosen: a new picture or a resized window is fitted again.
// A picture opened at another zoom keeps it. The zoom is not stored.
//
// While the controls are locked (the image view is disabled) the zoom stays
// as it is: a pass paints its rows at the scale it started with.
class ImageZoom : public QObject
{
    Q_OBJECT

public:
    ImageZoom(QWidget* window, QScrollArea* scrollbox, BitmapView* border, BitmapView* image,
              QLabel* label);

    ViewScale Scale() const { return m_scale; }
    bool Fitting() const { return m_fitting; }

    void ZoomIn() { Step(1, ViewportCentre()); }
    void ZoomOut() { Step(-1, ViewportCentre()); }
    void ShowActualSize();
    void Fit();
    // The image area got a new size, or a new picture was shown.
    void AreaResized();
    void PictureReplaced() { AreaResized(); }

    // "Zoom: 33,3 %", "Einpassen: 4,88 %".
    static QString LabelText(ViewScale scale, bool fitting);

signals:
    void scaleChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddKeys(QWidget* window);
    bool Unlocked() const;
    QPoint ViewportCentre() const;
    void Step(int steps, QPoint anchor);
    ViewScale FittingScale() const;
    bool Fits(ViewScale scale) const;
    // Shows scale; the picture point at anchor (viewport coordinates) stays there.
    void Apply(ViewScale scale, QPoint anchor);
    void ShowLabel();

    QScrollArea* m_scrollbox;
    BitmapView* m_border;
    BitmapView* m_image;
    QLabel* m_label;
    ViewScale m_scale;
    bool m_fitting = false;
    int m_wheelRest = 0; // wheel turns of less than one notch, kept for the next event
};
