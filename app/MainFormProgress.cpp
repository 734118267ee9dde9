// The control lock and the progress protocol every long operation runs.
#include "MainForm.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorListView.h"
#include "widgets/ColorSwatch.h"
#include "widgets/IndicatorLine.h"
#include "widgets/RectangleShape.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>

// An on/off switch, not a counter. "Beenden", "Markierung entfernen", the
// pages and the frame view stay untouched, so the window can always close.
void TMainForm::SetControlsEnabled(bool enabled)
{
    image->setEnabled(enabled);
    btn_open->setEnabled(enabled);
    btn_save->setEnabled(enabled && OneFileLoaded);
    btn_farbtabelle->setEnabled(enabled && OneFileLoaded);
    const QList<QWidget*> switched = {
        RightDownBtn,
        DownBtn,
        LeftDownBtn,
        RightBtn,
        LeftBtn,
        RightTopBtn,
        UpBtn,
        LeftUpBtn,
        AutoBtnA,
        AutoBtnB,
        ColorAntiLine,
        listbox,
        ColorBorderSelect,
        ColorMarkSelect,
        BtnToolCA,
        BtnToolCC,
        BtnToolAL,
        BtnToolAE,
        BtnToolSW,
        BtnToolMultiply,
        BtnToolMisc,
        BtnAntiEscapeStart,
        ColorEscapeColor,
        ColorEscapeLinie,
        BtnColorReplace,
        BtnColorSwap,
        ColorChangerDest,
        ColorChangerSource,
        MakeSW,
        SWGrenze,
        BtnLetMultiply,
        BtnUpdate,
        BtnTutorial,
        CrossPuls,
        ProgressPanel,
    };
    for (QWidget* control : switched)
        control->setEnabled(enabled);
    if (enabled) {
        ProgressPanelClick();
    } else {
        PulsTimer->stop();
        indicator_ver->hide();
        indicator_hor->hide();
        ActRate->setEnabled(false);
    }
    QApplication::processEvents();
}

void TMainForm::ProgressPanelClick()
{
    LblActRate->setEnabled(ProgressPanel->isChecked());
    ActRate->setEnabled(ProgressPanel->isChecked());
}

// Terminated changes only while messages are processed, which happens only
// between batches; checking before each batch therefore stops exactly where
// checks before every row and pixel would.
void TMainForm::RunPass(const PassVariant& variant, int rowCount, const RowWork& work,
                        const PassSteps& steps)
{
    using Lock = PassVariant::Lock;
    if (variant.lock == Lock::BeforeMarker)
        SetControlsEnabled(false);
    StartMarker(variant);
    if (steps.afterStart)
        steps.afterStart();
    if (variant.lock == Lock::AfterMarker)
        SetControlsEnabled(false);

    for (int y = 0; y < rowCount;) {
        if (variant.stopChecks && m_terminated)
            break;
        const int first = y;
        const int end = variant.refreshPoints ? BatchEnd(first, rowCount) : rowCount;
        PlaceMarker(variant, end - 1); // only seen at the next paint
        work(first, end);
        y = end;
        const int last = end - 1;
        if (variant.refreshPoints && ProgressPanel->isChecked() && last % ActRate->value() == 0) {
            RepaintRows(variant.views, first, end);
            emit refreshPoint(last);
            QApplication::processEvents();
        }
    }

    RepaintViews(variant.views);
    emit passEnded();
    QApplication::processEvents();
    if (variant.marker != PassVariant::Marker::None) {
        shape->hide();
        shape->SetColors(clRed, clMaroon);
    }
    if (steps.beforeUnlock)
        steps.beforeUnlock();
    if (variant.lock != Lock::None)
        SetControlsEnabled(true);
}

// The first row after the next refresh point at or after row, or the end.
int TMainForm::BatchEnd(int row, int rowCount) const
{
    if (!ProgressPanel->isChecked())
        return rowCount;
    const int rate = std::max(1, ActRate->value());
    const int refreshRow = (row + rate - 1) / rate * rate;
    return std::min(refreshRow + 1, rowCount);
}

void TMainForm::StartMarker(const PassVariant& variant)
{
    if (variant.marker == PassVariant::Marker::None)
        return;
    if (variant.marker == PassVariant::Marker::Census)
        shape->SetColors(clYellow, clOlive);
    if (variant.placement == PassVariant::Placement::AboveRow)
        shape->move(0, -(shape->height() / 2));
    m_markerTop = shape->y();
    shape->setVisible(ProgressPanel->isChecked());
}

// Out of sight the marker only needs to be right once it can be seen again,
// and moving a widget costs more than a refresh point's own paint. So it is
// moved when its old or its new place is in sight; a scroll or a resize
// brings it to its place at once (MarkerCatchUp). In a window not shown it
// always moves.
void TMainForm::PlaceMarker(const PassVariant& variant, int row)
{
    if (variant.marker == PassVariant::Marker::None)
        return;
    const int half = shape->height() / 2;
    m_markerTop = variant.placement == PassVariant::Placement::AboveRow ? row + 1 - half
                                                                        : row + image->y() - half;
    const int height = shape->height();
    if (!image->isVisible() || ImageRowsInSight(shape->y(), shape->y() + height) ||
        ImageRowsInSight(m_markerTop, m_markerTop + height))
        shape->move(0, m_markerTop);
}

void TMainForm::MarkerCatchUp()
{
    if (shape->isVisible() && shape->y() != m_markerTop)
        shape->move(0, m_markerTop);
}

void TMainForm::RepaintViews(PassVariant::Views views)
{
    if (views == PassVariant::Views::None)
        return;
    image->repaint();
    if (views == PassVariant::Views::ImageAndBorder)
        border->repaint();
}

// A refresh point repaints only the rows the last batch could have changed:
// its own rows and the one on either side (a 3 × 3 pattern reaches there),
// and for the frame also its top and bottom strips, where column ticks go.
// Qt clips the rest to what is visible, so a refresh costs the visible part
// of one batch, not the whole view.
void TMainForm::RepaintRows(PassVariant::Views views, int firstRow, int endRow)
{
    if (views == PassVariant::Views::None)
        return;
    const int top = std::max(0, firstRow - 1);
    const int bottom = std::min(image->height(), endRow + 1);
    if (!ImageRowsInSight(top, bottom))
        return;
    if (views == PassVariant::Views::Image) {
        image->repaint(0, top, image->width(), bottom - top);
        return;
    }
    const int frame = image->y();
    QRegion region(0, top + frame, border->width(), bottom - top);
    region += QRect(0, 0, border->width(), frame);
    region += QRect(0, border->height() - frame, border->width(), frame);
    border->repaint(region);
}

// Whether image rows top to bottom (exclusive) show in the scroll box, the
// frame's width around the image counted as in sight. Cheaper than asking
// Qt to clip a repaint or a move to nothing.
bool TMainForm::ImageRowsInSight(int top, int bottom) const
{
    const QWidget* viewport = image_scrollbox->viewport();
    const int shownTop = image->mapFrom(viewport, QPoint(0, 0)).y();
    const int frame = image->y();
    return bottom > shownTop - frame && top < shownTop + viewport->height() + frame;
}
