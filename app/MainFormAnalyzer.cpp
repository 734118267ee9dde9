// Colour analyser handlers of the main window: census, marking, crosshair,
// colour list menu and colour table. The kernels live in analyzer/.
#include "BitmapView.h"
#include "IndicatorLine.h"
#include "MainForm.h"

#include <QListWidget>
#include <QPainter>

// Placeholder until the census is wired in: a census that has not run must
// stay due, so the stale flag is left as it is.
void TMainForm::AnalyzeColors() {}

void TMainForm::MarkColor(TColor) {}

void TMainForm::btn_markentf_click() {}

void TMainForm::btn_farbtabelle_click() {}

void TMainForm::listbox_drawitem(QPainter&, const QListWidget&, int, const QRect&) {}

void TMainForm::listboxMouseDown(Qt::MouseButton, int, int) {}

void TMainForm::PopupMenuPopup() {}

void TMainForm::Markcolor1Click() {}

void TMainForm::Namengeben1Click() {}

void TMainForm::Namenzurcksetzen1Click() {}

void TMainForm::Farbinformationen1Click() {}

void TMainForm::ImageMouseDown(BitmapView*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TMainForm::ImageMouseMove(BitmapView*, Qt::KeyboardModifiers, int, int) {}

void TMainForm::ImageMouseEnter(BitmapView*) {}

void TMainForm::ImageMouseLeave(BitmapView*) {}

void TMainForm::tmr_puls_timer() {}

void TMainForm::indicator_MouseDown(IndicatorLine*, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                    int)
{}

void TMainForm::indicator_horMouseMove(Qt::KeyboardModifiers, int, int) {}

void TMainForm::indicator_verMouseMove(Qt::KeyboardModifiers, int, int) {}
