// Colour analyser handlers of the main window: census, marking and the
// crosshair. The kernels live in analyzer/; the list menu and the colour
// table are in MainFormColorList.cpp.
#include "MainForm.h"
#include "analyzer/ColorCensus.h"
#include "analyzer/ColorListModel.h"
#include "analyzer/ColorMarker.h"
#include "analyzer/CrossPulse.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorListView.h"
#include "widgets/ColorSwatch.h"
#include "widgets/DockPanel.h"
#include "widgets/IndicatorLine.h"
#include "widgets/Palette.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

// The list is rebuilt batch by batch, so names given since the last census
// are lost, and the count shows the colours found so far at each refresh.
void TMainForm::AnalyzeColors()
{
    if (!ColorReanalyzingNecessary)
        return;
    m_colorList->Clear();
    lbl_farben_value->setText(QStringLiteral("0"));
    ColorCensus census;
    const TBitmap32& picture = image->Bitmap();
    const auto countRows = [&](int yBegin, int yEnd) {
        census.AddRows(picture, yBegin, yEnd);
        m_colorList->AppendColors(census.ColorsFrom(std::size_t(m_colorList->Count())));
        lbl_farben_value->setText(QString::number(m_colorList->Count()));
    };
    PassSteps steps;
    steps.beforeUnlock = [this] {
        listbox->DeferLayout(false);
        ColorReanalyzingNecessary = false;
    };
    listbox->DeferLayout(true);
    RunPass(PassVariants::Census, picture.Height(), countRows, steps);
}

// Callers lock the controls. Every pass starts from the unmarked copy, so a
// second marking replaces the first completely.
void TMainForm::MarkColor(TColor target)
{
    if (!BackupFarbe)
        return;
    ColorMarker marker(*BackupFarbe, image->Bitmap(), border->Bitmap(), target,
                       WinColorToPixel(ColorMarkSelect->color()),
                       WinColorToPixel(ColorBorderSelect->color()));
    PassSteps steps;
    steps.afterStart = [&marker] { marker.Begin(); };
    RunPass(
        PassVariants::Marking, marker.RowCount(),
        [&marker](int yBegin, int yEnd) { marker.MarkRows(yBegin, yEnd); }, steps);
}

void TMainForm::MarkUnderLock(TColor target)
{
    SetControlsEnabled(false);
    btn_markentf->setEnabled(false);
    MarkColor(target);
    SetControlsEnabled(true);
    btn_markentf->setEnabled(true);
}

void TMainForm::btn_markentf_click()
{
    btn_markentf->setEnabled(false);
    listbox->clearSelection();
    listbox->setCurrentIndex({});
    if (BackupFarbe)
        image->Bitmap().Assign(*BackupFarbe);
    image->BitmapResized();
    border->Bitmap().Clear();
    border->update();
}

void TMainForm::SelectListRow(int row)
{
    if (row < 0)
        return;
    listbox->setCurrentIndex(m_colorList->index(row));
    listbox->setFocus();
}

// A colour not in the list leaves the selection alone.
void TMainForm::SelectColorEntry(TColor value)
{
    SelectListRow(m_colorList->RowOfValue(value));
}

// The frame view shares these handlers; its coordinates are used unchanged,
// so a position outside the picture reads as black.
void TMainForm::ImageMouseDown(BitmapView*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    if (!PageShown(pnl_coloranalyzer) || !image->isEnabled() || !BackupFarbe)
        return;
    const TColor picked = PixelToWinColor(BackupFarbe->PixelS(x, y));
    MarkUnderLock(picked);
    SelectColorEntry(picked);
}

void TMainForm::ImageMouseMove(BitmapView*, Qt::KeyboardModifiers, int x, int y)
{
    if (!PageShown(pnl_coloranalyzer) || !image->isEnabled() || !BackupFarbe)
        return;
    indicator_ver->setGeometry(x, 0, 1, image->height());
    indicator_hor->setGeometry(0, y, image->width(), 1);
    SelectColorEntry(PixelToWinColor(BackupFarbe->PixelS(x, y)));
}

void TMainForm::ImageMouseEnter(BitmapView*)
{
    if (!PageShown(pnl_coloranalyzer) || !image->isEnabled())
        return;
    PulsTimer->start();
    indicator_ver->show();
    indicator_hor->show();
}

void TMainForm::ImageMouseLeave(BitmapView*)
{
    if (!PageShown(pnl_coloranalyzer) || !image->isEnabled())
        return;
    PulsTimer->stop();
    indicator_ver->hide();
    indicator_hor->hide();
}

void TMainForm::tmr_puls_timer()
{
    const PulseState next = NextPulse({puls, pulsrev}, CrossPuls->value());
    puls = next.puls;
    pulsrev = next.pulsrev;
    const TColor color = PulseColor(puls);
    SetBackground(indicator_ver, color);
    SetBackground(indicator_hor, color);
}

// The press position in image coordinates.
void TMainForm::indicator_MouseDown(IndicatorLine* Sender, Qt::MouseButton button,
                                    Qt::KeyboardModifiers shift, int x, int y)
{
    ImageMouseDown(image, button, shift, x + Sender->x(), y + Sender->y());
}

// Moving along one line moves only the other one; the list follows the
// pointer only on moves that reach the image itself.
void TMainForm::indicator_horMouseMove(Qt::KeyboardModifiers, int x, int)
{
    indicator_ver->move(indicator_hor->x() + x, indicator_ver->y());
}

void TMainForm::indicator_verMouseMove(Qt::KeyboardModifiers, int, int y)
{
    indicator_hor->move(indicator_hor->x(), indicator_ver->y() + y);
}
