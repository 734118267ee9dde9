#pragma once

#include "PixelReduction.h"
#include "ReducedPicture.h"
#include "ViewScale.h"
#include "analyzer/ColorMarker.h"
#include "core/Bitmap32.h"
#include "core/ChangedPlaces.h"

#include <QImage>
#include <QWidget>
#include <vector>

// A view of a TBitmap32 that takes the bitmap's size at its scale (1 unless
// told otherwise). It shows a bitmap of its own until it is given one that
// someone else owns (the picture document's). Children are drawn over the
// bitmap; the background shows black where no bitmap covers the view.
//
// Enlarged, pixels are squares (a thin grid over them from 8 on); reduced,
// a screen pixel shows the mean of its box, or a prominent pixel of it (a
// marking, a tick) so that a single one stays visible. A margin of pixels at
// each edge of the bitmap stays at scale 1: the frame view keeps its two
// pixels of frame around the scaled picture. Pointer positions are reported
// in bitmap pixels.
class BitmapView : public QWidget
{
    Q_OBJECT

public:
    explicit BitmapView(QWidget* parent = nullptr);

    TBitmap32& Bitmap() { return *m_bitmap; }
    const TBitmap32& Bitmap() const { return *m_bitmap; }

    // Shows shown from now on; it must outlive the view.
    void ShowBitmap(TBitmap32& shown);

    // Call after the bitmap got a new size or new pixels throughout: the
    // view follows it when both sides are above 0 and is repainted.
    void BitmapResized();
    // Rows first .. last of the bitmap were written (rows outside are
    // ignored): what a reduced view keeps of them is made again at the next
    // paint. Repainting stays the writer's business.
    void RowsChanged(int first, int last);
    // The pixels at the places were written; the same for only their part
    // of the reduced view.
    void PlacesChanged(const ChangedPlaces& changed);
    // The runs were filled (FilledRuns.h).
    void RunsFilled(const FilledRuns& filled, bool undone);
    // Repaints now the view pixels that the changes told since they were last
    // painted reach at its zoom (the three above); nothing when none were.
    void RepaintChanged();

    ViewScale Scale() const { return m_scale; }
    void SetScale(ViewScale scale);
    void SetMargin(int pixels);
    void SetProminence(Prominence prominence);

    // A marking drawn over the bitmap, which itself stays as it is: rows
    // [0, rowEnd) show it (MarkRowsUpTo, as a marking pass gets there), the
    // rest the bitmap. Marked pixels keep alpha $FF and the grey ones get 0:
    // zoomed out, the marked ones win. Repainting stays the caller's business.
    void SetMarking(const Marking& marking);
    void MarkRowsUpTo(int rowEnd);
    void ClearMarking();
    bool MarkingShown() const { return m_marked; }
    // The bitmap as the view shows it: the marked rows marked (alpha as the
    // marking leaves it).
    TBitmap32 ShownPixels() const;

    // The bitmap pixel under a view position, and the view pixels that show
    // a rectangle of bitmap pixels.
    QPoint PixelAt(QPoint position) const;
    QRect ViewRectOf(const QRect& pixels) const;
    ViewAxis Columns() const { return {m_scale, m_bitmap->Width(), m_margin}; }
    ViewAxis Rows() const { return {m_scale, m_bitmap->Height(), m_margin}; }

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void mouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void mouseEnter();
    void mouseLeave();
    // SetScale changed the scale; the view has its new size.
    void scaleChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where a paint of a rect writes its rows: row 0 is the rect's top.
    struct Lines
    {
        uchar* first;
        qsizetype stride;
        bool direct; // the painter's own image, else the scratch
        TColor32* operator[](int row) const
        {
            return reinterpret_cast<TColor32*>(first + row * stride);
        }
    };
    Lines LinesFor(class QPainter& painter, const QRect& rect);
    void Show(QPainter& painter, const QRect& rect, const Lines& lines);

    void TakeBitmapSize();
    void EnsureScratch(QSize size);
    void PaintBitmapRect(QPainter& painter, const QRect& rect);
    void PaintEnlarged(QPainter& painter, const QRect& rect);
    void PaintReduced(QPainter& painter, const QRect& rect);
    const TBitmap32* ReducedCopy(const QRect& rect);
    bool ReadsReducedCopies() const;
    void NoteChanged(const QRect& pixels);
    QRect ChangedViewRect() const;
    // Row y as shown: the bitmap's own, or its marked pixels in buffer.
    const TColor32* ShownRow(int y, std::vector<TColor32>& buffer) const;

    TBitmap32 m_own;
    TBitmap32* m_bitmap = &m_own;
    ViewScale m_scale;
    int m_margin = 0;
    Prominence m_prominence;
    ReducedPicture m_reduced;
    QImage m_scratch; // reused between paints, grows to the largest exposed rect
    QRect m_changed;  // bitmap pixels told changed and not painted since
    std::vector<int> m_begin, m_end, m_grid;
    bool m_marked = false;
    Marking m_marking;
    int m_markedEnd = 0;
};
