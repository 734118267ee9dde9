// The window's frame: containers, file buttons, tool bar and the components
// without a place on the window.
#include "MainForm.h"
#include "PictureDialogs.h"
#include "widgets/Controls.h"
#include "widgets/DockPanel.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

namespace {

// The object is named so it can be looked up later. The default QSize is -1 by -1, which isValid()
// rejects, so a panel without a size keeps the one it is born with. A zero counts as valid, so
// {185, 0} does resize the panel.
DockPanel* NewPanel(QWidget* parent, const char* name, QSize size = {})
{
    auto* panel = new DockPanel(parent);
    panel->setObjectName(QLatin1String(name));
    if (size.isValid())
        panel->resize(size);
    return panel;
}

} // namespace

// Must run before BuildFileButtons and BuildToolBar, which use pnl_control and pnl_tools as
// parents. The panels nest: client holds the right and left columns, and each column docks one
// strip of given size at the bottom and a filling area above it.
void TMainForm::BuildFrame()
{
    auto* client = NewPanel(this, "client");
    setCentralWidget(client);

    pnl_right = NewPanel(client, "pnl_right", {185, 0});
    pnl_left = NewPanel(client, "pnl_left");
    client->dock(pnl_right, DockPanel::Dock::Right);
    client->dock(pnl_left, DockPanel::Dock::Fill);

    pnl_control = NewPanel(pnl_right, "pnl_control", {185, 105});
    pnl_multi = NewPanel(pnl_right, "pnl_multi");
    pnl_right->dock(pnl_control, DockPanel::Dock::Bottom);
    pnl_right->dock(pnl_multi, DockPanel::Dock::Fill);

    pnl_tools = NewPanel(pnl_left, "pnl_tools", {0, 49});
    image_scrollbox = new QScrollArea(pnl_left);
    image_scrollbox->setObjectName(QStringLiteral("image_scrollbox"));
    image_scrollbox->setFrameShape(QFrame::NoFrame);
    // The viewport is a widget of its own that covers the inside of the scroll area, so both need
    // the black background.
    MakeBlack(image_scrollbox);
    MakeBlack(image_scrollbox->viewport());
    pnl_left->dock(pnl_tools, DockPanel::Dock::Bottom);
    pnl_left->dock(image_scrollbox, DockPanel::Dock::Fill);
}

void TMainForm::BuildFileButtons()
{
    const QFont font = UiFont(11);
    // The coordinates fit the 185 by 105 of pnl_control: 8 + 169 + 8 = 185 across, and 72 + 25 + 8
    // = 105 down. The tops lie 32 apart, 25 for the button and 7 for the gap, so a further button
    // needs a taller panel.
    btn_open =
        NewButton(pnl_control, "btn_open", {8, 8, 169, 25}, QStringLiteral("Bild öffnen"), font);
    btn_save = NewButton(pnl_control, "btn_save", {8, 40, 169, 25},
                         QStringLiteral("Bild speichern"), font);
    btn_exit =
        NewButton(pnl_control, "btn_exit", {8, 72, 169, 25}, QStringLiteral("Beenden"), font);
    // There is no picture to save yet; AfterImageRead enables the button after the first
    // successful read.
    btn_save->setEnabled(false);
    connect(btn_open, &QPushButton::clicked, this, &TMainForm::btn_open_click);
    connect(btn_save, &QPushButton::clicked, this, &TMainForm::btn_save_click);
    connect(btn_exit, &QPushButton::clicked, this, &TMainForm::btn_exit_click);
}

void TMainForm::BuildToolBar()
{
    struct ToolButton
    {
        // Address of the member that receives the button, so one loop can fill all the fields.
        QPushButton** field;
        const char* name;
        int left, width;
        QString caption, hint;
    };
    // Each left edge is the previous left plus its width plus a gap of 7, as in 232 + 97 + 7 =
    // 336. Changing a width means shifting every row after it.
    const ToolButton buttons[] = {
        {&BtnToolCA, "BtnToolCA", 8, 105, QStringLiteral("Color Analyzer"),
         QStringLiteral("Zum Überprüfen und markieren der verfügbaren Farben")},
        {&BtnToolCC, "BtnToolCC", 120, 105, QStringLiteral("Color Changer"),
         QStringLiteral("Zum Tauschen und Wechseln von Farben")},
        {&BtnToolAL, "BtnToolAL", 232, 97, QStringLiteral("Anti Line"),
         QStringLiteral("Zum Entfernen von Linien")},
        {&BtnToolAE, "BtnToolAE", 336, 105, QStringLiteral("Anti Escape"),
         QStringLiteral("Zum automatischen schließen von kleinen Linienlücken (nicht empfohlen!)")},
        {&BtnToolSW, "BtnToolSW", 448, 105, QStringLiteral("S/W Maker"),
         QStringLiteral("Bild umwandeln in 100% S/W.Matrizze (Für Dithering wird PaintShop Pro "
                        "anstelle empfohlen)")},
        {&BtnToolMultiply, "BtnToolMultiply", 560, 105, QStringLiteral("Multiplizierer"),
         QStringLiteral("Eine AntiLine-Matrize mit dem Originalbild multiplizieren (Koloration "
                        "hat weichere Kanten).")},
        {&BtnToolMisc, "BtnToolMisc", 672, 105, QStringLiteral("Sonstiges"),
         QStringLiteral("Updates und Versionsinformationen")},
    };
    for (const ToolButton& b : buttons) {
        QPushButton* button =
            NewButton(pnl_tools, b.name, {b.left, 8, b.width, 33}, b.caption, UiFont(11));
        button->setToolTip(b.hint);
        // The button pointer is captured by value because the loop variable and the table are gone
        // by the time a click arrives.
        connect(button, &QPushButton::clicked, this, [this, button] { ToolsClick(button); });
        *b.field = button;
    }
}

// Everything here has the window or the menu as parent and is deleted with it. The timer is only
// prepared; ImageMouseEnter starts it and ImageMouseLeave stops it.
void TMainForm::BuildHiddenComponents()
{
    dlg_open = NewPictureOpenDialog(this, "dlg_open");
    dlg_save = NewPictureSaveDialog(this, "dlg_save");
    dlg_open2 = NewPictureOpenDialog(this, "dlg_open2");
    dlg_save_text = NewTextSaveDialog(this, "dlg_save_text");

    PulsTimer = new QTimer(this);
    PulsTimer->setObjectName(QStringLiteral("PulsTimer"));
    PulsTimer->setInterval(10);
    connect(PulsTimer, &QTimer::timeout, this, &TMainForm::tmr_puls_timer);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // aboutToShow fires before each display, so the entries are enabled or greyed according to the
    // selection at that moment.
    connect(PopupMenu, &QMenu::aboutToShow, this, &TMainForm::PopupMenuPopup);
    auto addItem = [this](const char* name, const QString& text, void (TMainForm::*handler)()) {
        QAction* action = PopupMenu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    auto addSeparator = [this](const char* name) {
        PopupMenu->addSeparator()->setObjectName(QLatin1String(name));
    };
    // The four entries are kept in fields because PopupMenuPopup switches them; the separators
    // need no field.
    Markcolor1 = addItem("Markcolor1", QStringLiteral("Markieren"), &TMainForm::Markcolor1Click);
    addSeparator("N1");
    Namengeben1 =
        addItem("Namengeben1", QStringLiteral("Namen geben..."), &TMainForm::Namengeben1Click);
    Namenzurcksetzen1 = addItem("Namenzurcksetzen1", QStringLiteral("Namen zurücksetzen"),
                                &TMainForm::Namenzurcksetzen1Click);
    addSeparator("N2");
    Farbinformationen1 = addItem("Farbinformationen1", QStringLiteral("Farbinformationen..."),
                                 &TMainForm::Farbinformationen1Click);
}
