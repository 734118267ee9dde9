#include "MainForm.h"

#include "ErrorReport.h"
#include "ImageArea.h"
#include "ImageZoom.h"
#include "JpegQuestion.h"
#include "PassRunner.h"
#include "PictureDialogs.h"
#include "PictureDocument.h"
#include "PictureFolder.h"
#include "PictureReading.h"
#include "SwatchChooser.h"
#include "core/FileNames.h"
#include "core/PictureMessages.h"
#include "core/PixelKernels.h"
#include "pages/AnalyzerPage.h"
#include "pages/AntiEscapePage.h"
#include "pages/AntiLinePage.h"
#include "pages/BlackWhitePage.h"
#include "pages/ColorChangerPage.h"
#include "pages/FillPage.h"
#include "pages/MiscPage.h"
#include "pages/MultiplyPage.h"
#include "resources/AppIcon.h"
#include "settings/SettingsStore.h"
#include "widgets/BitmapView.h"
#include "widgets/Controls.h"
#include "widgets/DockPanel.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <optional>
#include <utility>

namespace {

DockPanel* NewPanel(QWidget* parent, const char* name, QSize size = {})
{
    auto* panel = new DockPanel(parent);
    panel->setObjectName(QLatin1String(name));
    if (size.isValid())
        panel->resize(size);
    return panel;
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Farbkorn Studio"));
    setWindowIcon(AppIcon());
    setFont(UiFont(11));
    MakeBlack(this);
    setAcceptDrops(true);

    BuildFrame();
    BuildViews();
    m_document = new PictureDocument(this);
    m_folder = std::make_unique<PictureFolder>(*m_document);
    image->ShowBitmap(m_document->Bitmap());
    border->ShowBitmap(m_document->Frame());
    connect(m_document, &PictureDocument::replaced, this, &TMainForm::PictureReplaced);
    // The first change of an action marks the title; its name stays as it is.
    connect(m_document, &PictureDocument::modifiedChanged, this, &QWidget::setWindowModified);
    // A reduced view keeps what it showed of each row; a pass recorded by
    // rows may reach one row beyond the rows of its batch.
    connect(m_document, &PictureDocument::rowsChanged, image,
            [this](int first, int last) { image->RowsChanged(first - 1, last + 1); });
    connect(m_document, &PictureDocument::placesChanged, image, &BitmapView::PlacesChanged);
    connect(m_document, &PictureDocument::runsFilled, image, &BitmapView::RunsFilled);
    m_runner = new PassRunner(*m_document, image, border, image_scrollbox, this);
    connect(m_runner, &PassRunner::idle, this, [this] {
        if (std::exchange(m_closeAfterPass, false))
            QTimer::singleShot(0, this, &QWidget::close);
    });
    m_chooser = new SwatchChooser(this, [this]() -> const ColorListModel& {
        AnalyzeColors();
        return ColorList();
    });
    BuildFileButtons();
    BuildToolBar();
    m_zoom = new ImageZoom(this, image_scrollbox, border, image, lbl_zoom);
    connect(m_zoom, &ImageZoom::scaleChanged, m_runner, &PassRunner::FitMarker);
    BuildPages();

    // Wide enough that the tool bar never hides part of its last button.
    const QPushButton* last = m_tools.back().button;
    setMinimumSize(last->x() + last->width() + 8 + pnl_right->width(), 175);
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildFrame()
{
    auto* client = NewPanel(this, "client");
    setCentralWidget(client);

    pnl_right = NewPanel(client, "pnl_right", {185, 0});
    pnl_left = NewPanel(client, "pnl_left");
    client->dock(pnl_right, DockPanel::Dock::Right);
    client->dock(pnl_left, DockPanel::Dock::Fill);

    pnl_control = NewPanel(pnl_right, "pnl_control", {185, 169});
    pnl_multi = NewPanel(pnl_right, "pnl_multi");
    pnl_right->dock(pnl_control, DockPanel::Dock::Bottom);
    pnl_right->dock(pnl_multi, DockPanel::Dock::Fill);

    pnl_tools = NewPanel(pnl_left, "pnl_tools", {0, 49});
    image_scrollbox = new QScrollArea(pnl_left);
    image_scrollbox->setObjectName(QStringLiteral("image_scrollbox"));
    image_scrollbox->setFrameShape(QFrame::NoFrame);
    MakeBlack(image_scrollbox);
    MakeBlack(image_scrollbox->viewport());
    pnl_left->dock(pnl_tools, DockPanel::Dock::Bottom);
    BuildZoomStrip();
    pnl_left->dock(image_scrollbox, DockPanel::Dock::Fill);
}

// A thin strip under the picture area shows the zoom at its right end.
void TMainForm::BuildZoomStrip()
{
    auto* strip = NewPanel(pnl_left, "pnl_zoom", {0, 18});
    strip->setContentsMargins(8, 0, 8, 0);
    lbl_zoom = NewLabel(strip, "lbl_zoom", {0, 0}, QString(), UiFont(9));
    lbl_zoom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    strip->dock(lbl_zoom, DockPanel::Dock::Fill);
    pnl_left->dock(strip, DockPanel::Dock::Bottom);
}

// The picture inside its frame view, whose edges carry the marking's ticks.
void TMainForm::BuildViews()
{
    border = new BitmapView;
    border->setObjectName(QStringLiteral("border"));
    image_scrollbox->setWidget(border);
    border->move(0, 0);

    image = new BitmapView(border);
    image->setObjectName(QStringLiteral("image"));
    image->move(kFrameWidth, kFrameWidth);
    // The frame stays two pixels wide at every zoom, and a tick wins over
    // the black around it when the picture is reduced.
    border->SetMargin(kFrameWidth);
    border->SetProminence({kRgbMask, 0});
}

// Undo and redo stand above the three file buttons, in the same column.
void TMainForm::BuildFileButtons()
{
    const QFont font = UiFont(11);
    btn_undo =
        NewButton(pnl_control, "btn_undo", {8, 8, 169, 25}, QStringLiteral("Rückgängig"), font);
    btn_redo =
        NewButton(pnl_control, "btn_redo", {8, 40, 169, 25}, QStringLiteral("Wiederholen"), font);
    btn_open =
        NewButton(pnl_control, "btn_open", {8, 72, 169, 25}, QStringLiteral("Bild öffnen"), font);
    btn_save = NewButton(pnl_control, "btn_save", {8, 104, 169, 25},
                         QStringLiteral("Bild speichern"), font);
    btn_exit =
        NewButton(pnl_control, "btn_exit", {8, 136, 169, 25}, QStringLiteral("Beenden"), font);
    connect(btn_undo, &QPushButton::clicked, this, [this] { StepThroughHistory(true); });
    connect(btn_redo, &QPushButton::clicked, this, [this] { StepThroughHistory(false); });
    auto* undo = new QAction(this);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto* redo = new QAction(this);
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (auto [action, button] : {std::pair{undo, btn_undo}, std::pair{redo, btn_redo}}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    }
    connect(m_document, &PictureDocument::historyChanged, this, &TMainForm::ShowHistory);
    connect(m_runner, &PassRunner::controlsEnabledChanged, this, [this](bool enabled) {
        m_unlocked = enabled;
        ShowHistory();
        // A window resized during a pass is fitted again once the pass is over.
        if (enabled && m_zoom)
            m_zoom->AreaResized();
    });
    ShowHistory();
    btn_save->setEnabled(false);
    connect(btn_open, &QPushButton::clicked, this, &TMainForm::btn_open_click);
    connect(btn_save, &QPushButton::clicked, this, &TMainForm::btn_save_click);
    connect(btn_exit, &QPushButton::clicked, this, &TMainForm::close);
    // The desktop's keys; a locked button ignores its key as it ignores a click.
    const std::pair<QPushButton*, QKeySequence> keys[] = {
        {btn_open, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {btn_save, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {btn_exit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& [button, key] : keys) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
        button->setToolTip(button->text() + QStringLiteral(" (") +
                           key.toString(QKeySequence::NativeText) + u')');
    }
    dlg_open = NewPictureOpenDialog(this, "dlg_open");
    dlg_save = NewPictureSaveDialog(this, "dlg_save");
    // "Beenden" stays unlocked, so the window can always close.
    m_runner->AddLockable({image, btn_open});
    m_runner->AddLockableWithPicture({btn_save});
}

void TMainForm::BuildToolBar()
{
    struct ToolButton
    {
        const char* name;
        int left, width;
        QString caption, hint;
    };
    const ToolButton buttons[] = {
        {"BtnToolCA", 8, 105, QStringLiteral("Color Analyzer"),
         QStringLiteral("Zum Überprüfen und Markieren der verfügbaren Farben")},
        {"BtnToolCC", 120, 105, QStringLiteral("Color Changer"),
         QStringLiteral("Zum Tauschen und Wechseln von Farben")},
        {"BtnToolAL", 232, 97, QStringLiteral("Anti Line"),
         QStringLiteral("Zum Entfernen von Linien")},
        {"BtnToolAE", 336, 105, QStringLiteral("Anti Escape"),
         QStringLiteral("Zum automatischen Schließen von kleinen Linienlücken (nicht empfohlen!)")},
        {"BtnToolFill", 448, 73, QStringLiteral("Füllen"),
         QStringLiteral("Flächen füllen, Lücken dabei schließen, alle Flächen auf einmal färben")},
        {"BtnToolSW", 528, 105, QStringLiteral("S/W Maker"),
         QStringLiteral("Bild in eine reine S/W-Matrize umwandeln (für Dithering wird "
                        "stattdessen PaintShop Pro empfohlen)")},
        {"BtnToolMultiply", 640, 105, QStringLiteral("Multiplizierer"),
         QStringLiteral("Eine AntiLine-Matrize mit dem Originalbild multiplizieren (Koloration "
                        "hat weichere Kanten).")},
        {"BtnToolMisc", 752, 105, QStringLiteral("Sonstiges"),
         QStringLiteral("Einstellungen, Hinweise, Version, Anleitung und Webseite")},
    };
    for (const ToolButton& b : buttons) {
        QPushButton* button =
            NewButton(pnl_tools, b.name, {b.left, 8, b.width, 33}, b.caption, UiFont(11));
        button->setToolTip(b.hint);
        connect(button, &QPushButton::clicked, this, [this, button] { ToolsClick(button); });
        m_tools.append({button, nullptr});
        m_runner->AddLockable({button});
    }
}

// Built in the order of their design (which is the focus order), listed in
// the order of the tool bar. The multiply page lies over the column of the
// others.
void TMainForm::BuildPages()
{
    auto* area = new ImageArea(image, border, image_scrollbox, this);
    const PageContext context{this, *m_document, *m_runner, *m_chooser, *area, *m_folder};
    m_analyzer = new AnalyzerPage(context, pnl_multi);
    auto* changer = new ColorChangerPage(context, pnl_multi);
    auto* antiLine = new AntiLinePage(context, pnl_multi);
    auto* antiEscape = new AntiEscapePage(context, pnl_multi);
    auto* blackWhite = new BlackWhitePage(context, pnl_multi);
    auto* fill = new FillPage(context, pnl_multi);
    auto* misc = new MiscPage(context, pnl_multi);
    auto* multiply = new MultiplyPage(context, pnl_right);
    m_analyzer->SetCrossPulseSource([misc] { return misc->CrossPulse(); });
    antiEscape->Warning().SetSwitch(misc->AntiEscapeWarning());
    blackWhite->Warning().SetSwitch(misc->SWWarning());
    ToolPage* const pages[] = {m_analyzer, changer,    antiLine, antiEscape,
                               fill,       blackWhite, multiply, misc};
    for (qsizetype i = 0; i < m_tools.size(); ++i)
        m_tools[i].page = pages[i];
}

void TMainForm::AnalyzeColors()
{
    m_analyzer->AnalyzeColors();
}

const ColorListModel& TMainForm::ColorList() const
{
    return m_analyzer->ColorList();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TMainForm::FormShow()
{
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
    // A page is docked even while hidden; make its size current first.
    static_cast<DockPanel*>(centralWidget())->arrange();
    for (const Tool& tool : std::as_const(m_tools))
        tool.page->Arrange();
    m_zoom->AreaResized();
    m_runner->MarkerCatchUp();
}

// A page is entered with its size current.
void TMainForm::ToolsClick(QPushButton* Sender)
{
    ToolPage* previous = nullptr;
    ToolPage* chosen = nullptr;
    for (const Tool& tool : std::as_const(m_tools)) {
        if (tool.page->Shown())
            previous = tool.page;
        if (tool.button == Sender)
            chosen = tool.page;
    }
    if (!chosen || chosen == previous)
        return;
    for (const Tool& tool : std::as_const(m_tools))
        tool.page->Panel()->setVisible(tool.page == chosen);
    if (previous)
        previous->Leave();
    FormResize();
    chosen->Enter();
}

// A main window has no default and no cancel button: the keys a focused
// control ignores arrive here. Esc is "Beenden", or stops what runs: a
// reading, or an action's pass, whose part done stays one step; Enter
// presses the focused button, or "Bild öffnen" when no button has the focus.
void TMainForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // While a picture is read or an action runs, Esc stops it only.
        if (m_runner->InBackground())
            m_runner->StopBackground();
        else if (m_runner->ActionRunning())
            m_runner->StopPass();
        else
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

// Runs for every close request. Inside a pass the request arrives through the
// pass's message processing: the pass sees Terminated at its next check. A
// changed picture is asked about once the pass has stopped, and a close
// called off lets the passes run again.
void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!m_closeHandled && m_document->Modified()) {
        m_runner->Terminate();
        if (m_runner->Busy()) {
            m_closeAfterPass = true;
            event->ignore();
            return;
        }
        if (!MaySetPictureAside()) {
            m_runner->CallOffTermination();
            event->ignore();
            return;
        }
    }
    m_runner->Terminate();
    if (!m_closeHandled) {
        m_closeHandled = true;
        FormClose();
    }
    QMainWindow::closeEvent(event);
}

void TMainForm::FormClose()
{
    SaveSettings();
    emit formClosed();
}

// A shown marking goes first; the pages then follow the picture brought back.
void TMainForm::StepThroughHistory(bool back)
{
    if (m_runner->Busy() || !(back ? m_document->CanUndo() : m_document->CanRedo()))
        return;
    m_analyzer->RemoveMarking();
    if (back)
        m_document->Undo();
    else
        m_document->Redo();
    image->update();
    for (const Tool& tool : std::as_const(m_tools))
        tool.page->PictureRestored();
}

// Each button is there only while there is a step for it and the controls
// are not locked; its tooltip names the step.
void TMainForm::ShowHistory()
{
    const auto show = [this](QPushButton* button, bool possible, const QString& name) {
        button->setEnabled(m_unlocked && possible);
        button->setToolTip(possible ? button->text() + QStringLiteral(": ") + name : QString());
    };
    show(btn_undo, m_document->CanUndo(), m_document->UndoName());
    show(btn_redo, m_document->CanRedo(), m_document->RedoName());
}

// A failed opening keeps the previous picture and changes nothing at all.
void TMainForm::btn_open_click()
{
    if (!MaySetPictureAside())
        return;
    const QString path = m_folder->ExecOpen(dlg_open);
    if (!path.isEmpty())
        ReadPicture(path);
}

void TMainForm::OpenPicture(const QString& path)
{
    if (m_runner->Busy() || !MaySetPictureAside())
        return;
    ReadPicture(path);
}

// What "Bild öffnen" does once a file is chosen.
void TMainForm::ReadPicture(const QString& path)
{
    for (const Tool& tool : std::as_const(m_tools))
        tool.page->BeforeOpening();
    std::optional<QString> failure; // the file and the reason
    try {
        TBitmap32 picture;
        const ReadingOutcome outcome = ReadWithProgress(*m_runner, path, picture);
        if (outcome.kind == ReadingOutcome::Kind::Failed)
            std::rethrow_exception(outcome.error);
        if (outcome.kind == ReadingOutcome::Kind::Read)
            m_document->Replace(std::move(picture), path);
    } catch (const PictureError& error) {
        failure = error.message();
    } catch (const std::bad_alloc&) {
        failure = PictureMessages::OutOfMemory();
    } catch (const std::exception&) {
        failure = PictureMessages::Damaged(path);
    }
    if (failure) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Fehler"),
                        QStringLiteral("Fehler beim Öffnen der Datei!"), QMessageBox::Ok, this);
        box.setInformativeText(*failure);
        box.exec();
    }
    for (const Tool& tool : std::as_const(m_tools))
        if (tool.page->Shown())
            tool.page->AfterOpening();
}

void TMainForm::PictureReplaced()
{
    image->BitmapResized();
    border->BitmapResized();
    m_zoom->PictureReplaced();
    m_runner->FitMarker();
    btn_save->setEnabled(true);
    ShowTitle();
    for (const Tool& tool : std::as_const(m_tools))
        tool.page->PictureReplaced();
    QApplication::processEvents();
}

// A failed write leaves an existing file untouched (the writer renames a
// complete file over it) and goes to the general error report.
void TMainForm::btn_save_click()
{
    SaveThroughDialog();
}

// True when the picture was written.
bool TMainForm::SaveThroughDialog()
{
    SetPictureSuffix(dlg_save, SaveSuffixFor(m_document->Path()));
    QString path = m_folder->ExecSave(dlg_save);
    // A refused extension brings the dialog back with the name given.
    while (!path.isEmpty() && !PictureWritable(path)) {
        ShowErrorReport(this, PictureMessages::CannotWriteFormat(QFileInfo(path).suffix()));
        path = m_folder->ExecSave(dlg_save, path);
    }
    if (path.isEmpty() || !MaySaveAsJpeg(this, m_document->Bitmap(), path))
        return false;
    const bool saved = ReportingErrors(this, [&] { m_document->Save(path); });
    ShowTitle();
    return saved;
}

// Before a changed picture is closed or replaced: true when it may go, saved
// or not; false when the user keeps it.
bool TMainForm::MaySetPictureAside()
{
    if (!m_document->Modified())
        return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Farbkorn Studio"),
                    QStringLiteral("Änderungen speichern?"), QMessageBox::NoButton, this);
    QPushButton* save = box.addButton(QStringLiteral("Speichern"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Verwerfen"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == discard)
        return true;
    return box.clickedButton() == save && SaveThroughDialog();
}

// The desktop's way: the file's name, "*" while it has changed, then the
// program; the program alone before a picture is opened.
void TMainForm::ShowTitle()
{
    const QString program = QStringLiteral("Farbkorn Studio");
    if (!m_document->Loaded()) {
        setWindowTitle(program);
        return;
    }
    setWindowFilePath(m_document->Path());
    setWindowTitle(ShownFileName(QFileInfo(m_document->Path()).fileName()) +
                   QStringLiteral("[*] — ") + program);
    setWindowModified(m_document->Modified());
}

// Read once when the window is first shown, written once when it closes; a
// store that cannot be read or written changes nothing and says nothing.
void TMainForm::LoadSettings()
{
    CaptureSystemColors(); // stored system colours resolve against today's palette
    {
        SettingsStore store(SettingsStore::Mode::Read);
        if (store.isOpen()) {
            for (const Tool& tool : std::as_const(m_tools))
                tool.page->LoadOptions(store);
            m_folder->Load(store);
        }
    }
    m_chooser->LoadConfiguration();
}

void TMainForm::SaveSettings()
{
    {
        SettingsStore store(SettingsStore::Mode::Write);
        for (const Tool& tool : std::as_const(m_tools))
            tool.page->SaveOptions(store);
        m_folder->Save(store);
        store.close();
    }
    m_chooser->SaveConfiguration();
}

// The first local file dropped opens as through "Bild öffnen"; nothing is
// taken while the controls are locked.
static QString DroppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    // The path's bytes as the address carries them: toLocalFile() would turn a byte
    // that is no UTF-8 into U+FFFD, the name of another file.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.host().isEmpty() ? FileNameFromLocal(QByteArray::fromPercentEncoding(
                                              url.path(QUrl::FullyEncoded).toLatin1()))
                                        : url.toLocalFile();
    return {};
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_runner->Busy() && !DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    const QString path = DroppedFile(event->mimeData());
    if (m_runner->Busy() || path.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened after the drop has ended, so the dragging program is not held
    // up by the questions and the reading.
    QTimer::singleShot(0, this, [this, path] { OpenPicture(path); });
}
