#include "MainForm.h"

#include "widgets/BitmapView.h"
#include "widgets/ColorListView.h"
#include "widgets/DockPanel.h"
#include "widgets/Fonts.h"
#include "widgets/IndicatorLine.h"
#include "widgets/Palette.h"
#include "widgets/RectangleShape.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Farbkorn Studio"));
    setFont(UiFont(11));
    MakeBlack(this);

    BuildFrame();
    BuildFileButtons();
    BuildToolBar();
    BuildColorAnalyzerPage();
    BuildColorChangerPage();
    BuildAntiLinePage();
    BuildAntiEscapePage();
    BuildBlackWhitePage();
    BuildMiscPage();
    BuildMultiplyPage();
    BuildHiddenComponents();
    FormCreate();
    CreateColorForm();
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate()
{
    BuildViews();
    BackupFarbe = std::make_unique<TBitmap32>();
    // Wide enough that the tool bar never hides part of its last button.
    const int minWidth = BtnToolMisc->x() + BtnToolMisc->width() + 8 + pnl_right->width();
    setMinimumSize(minWidth, 175);
}

void TMainForm::BuildViews()
{
    border = new BitmapView;
    border->setObjectName(QStringLiteral("border"));
    image_scrollbox->setWidget(border);
    border->move(0, 0);

    image = new BitmapView(border);
    image->setObjectName(QStringLiteral("image"));
    image->move(2, 2);

    for (BitmapView* view : {border, image}) {
        connect(view, &BitmapView::mouseDown, this,
                [this, view](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
                    ImageMouseDown(view, b, s, x, y);
                });
        connect(
            view, &BitmapView::mouseMove, this,
            [this, view](Qt::KeyboardModifiers s, int x, int y) { ImageMouseMove(view, s, x, y); });
        connect(view, &BitmapView::mouseEnter, this, [this, view] { ImageMouseEnter(view); });
        connect(view, &BitmapView::mouseLeave, this, [this, view] { ImageMouseLeave(view); });
    }

    shape = new RectangleShape(image);
    shape->setObjectName(QStringLiteral("shape"));
    shape->SetColors(clRed, clMaroon);
    shape->setGeometry(0, 0, 65, 5);
    shape->hide();
    connect(image_scrollbox->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TMainForm::MarkerCatchUp);

    indicator_hor = new IndicatorLine(image);
    indicator_hor->setObjectName(QStringLiteral("indicator_hor"));
    indicator_ver = new IndicatorLine(image);
    indicator_ver->setObjectName(QStringLiteral("indicator_ver"));
    for (IndicatorLine* line : {indicator_hor, indicator_ver})
        connect(line, &IndicatorLine::mouseDown, this,
                [this, line](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
                    indicator_MouseDown(line, b, s, x, y);
                });
    connect(indicator_hor, &IndicatorLine::mouseMove, this, &TMainForm::indicator_horMouseMove);
    connect(indicator_ver, &IndicatorLine::mouseMove, this, &TMainForm::indicator_verMouseMove);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Qt paints every window double-buffered, so only the line sizes are left.
void TMainForm::FormShow()
{
    puls = 0;
    indicator_ver->resize(1, indicator_ver->height());
    indicator_hor->resize(indicator_hor->width(), 1);
    btn_open->setFocus();
    LoadSettings();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize()
{
    // The page is docked even while hidden; make its size current first.
    static_cast<DockPanel*>(centralWidget())->arrange();
    listbox->resize(listbox->width(),
                    pnl_coloranalyzer->height() - listbox->y() - pnl_color_bottom->height() - 8);
    MarkerCatchUp();
}

// A main window has no default and no cancel button: the keys a focused
// control ignores arrive here. Esc is "Beenden"; Enter presses the focused
// button, or "Bild öffnen" when no button has the focus.
void TMainForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        btn_exit->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QPushButton* target = focused && isAncestorOf(focused) ? focused : btn_open;
        if (target->isEnabled())
            target->click();
        return;
    }
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void TMainForm::btn_exit_click()
{
    close();
}

// Runs for every close request. Inside a pass the request arrives through the
// pass's message processing: the pass sees Terminated at its next check.
void TMainForm::closeEvent(QCloseEvent* event)
{
    m_terminated = true;
    if (!m_closeHandled) {
        m_closeHandled = true;
        FormClose();
    }
    QMainWindow::closeEvent(event);
}

void TMainForm::FormClose()
{
    BackupFarbe.reset();
    SaveSettings();
    emit formClosed();
}
