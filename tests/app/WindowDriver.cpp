/*
 * Finds the window's controls by object name and acts on them with Qt events, clicks and triggers,
 * recording a failure at the caller's line when something is missing. Presses and menu items that
 * bring up dialogs go through WithDialogs, where a ModalDriver has to exist before the action
 * starts, because the action blocks until its dialogs close. The driver's timer keeps firing
 * inside that modal loop and hands each new dialog the next step. Afterwards the number of steps
 * handed out is compared with the number given. BoxRecorder polls in the same way for plain
 * message boxes, and PaintRecorder listens to one widget's paint events.
 */
#include "WindowDriver.h"

#include "analyzer/ColorListModel.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

void Fail(const QString& message, Where where)
{
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
    else
        qWarning("%s (%s:%u)", qPrintable(message), where.file_name(), unsigned(where.line()));
}

bool Check(bool ok, const QString& message, Where where)
{
    if (!ok)
        Fail(message, where);
    return ok;
}

QString WhyMissing(const QObject& root, const QString& name, const QMetaObject& wanted)
{
    const QString what = QStringLiteral("%1 \"%2\"").arg(wanted.className(), name);
    // This second search ignores the class, which tells a control of another class apart from a
    // wrong name.
    if (const QObject* other = root.findChild<QObject*>(name))
        return QStringLiteral("no %1: \"%2\" is a %3")
            .arg(what, name, other->metaObject()->className());
    return QStringLiteral("no %1 in %2").arg(what, root.objectName());
}

BitmapView& View(TMainForm& form, const QString& name, Where where)
{
    // where is handed on explicitly; left to its default, a failure would point at this line
    // instead of the test's.
    return Control<BitmapView>(form, name, where);
}

ColorSwatch& Swatch(QObject& root, const QString& name, Where where)
{
    return Control<ColorSwatch>(root, name, where);
}

QAction& Item(TMainForm& form, const QString& name, Where where)
{
    return Control<QAction>(form, name, where);
}

// The view draws a marking over the document's picture; while one is shown,
// what it shows is made here, valid until the next call.
TBitmap32& Image(TMainForm& form, Where where)
{
    BitmapView& view = View(form, QStringLiteral("image"), where);
    if (!view.MarkingShown())
        return view.Bitmap();
    static TBitmap32 shown;
    shown = view.ShownPixels();
    return shown;
}

QListView& List(TMainForm& form, Where where)
{
    return Control<QListView>(form, QStringLiteral("listbox"), where);
}

ColorListModel& ListModel(TMainForm& form, Where where)
{
    if (auto* model = qobject_cast<ColorListModel*>(List(form, where).model()))
        return *model;
    Fail(QStringLiteral("the colour list shows no ColorListModel"), where);
    // The form owns this substitute model, so the returned reference stays good until the form
    // goes.
    return *new ColorListModel(&form);
}

QString Count(TMainForm& form, Where where)
{
    return Control<QLabel>(form, QStringLiteral("lbl_farben_value"), where).text();
}

void Select(TMainForm& form, int row, Where where)
{
    QListView& list = List(form, where);
    // Without a model the invalid index stands for no current row.
    list.setCurrentIndex(list.model() ? list.model()->index(row, 0) : QModelIndex());
}

int Selected(TMainForm& form, Where where)
{
    QItemSelectionModel* selection = List(form, where).selectionModel();
    const QModelIndexList rows = selection ? selection->selectedIndexes() : QModelIndexList();
    // This reads the selection, not the current index, which can differ; with several rows
    // selected only the first listed one is given.
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

QString TextOf(const QWidget& widget)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(&widget))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(&widget))
        return l->text();
    return {};
}

QStringList Enabled(QObject& root, const QStringList& names, Where where)
{
    QStringList enabled;
    for (const QString& name : names)
        if (Widget(root, name, where).isEnabled())
            enabled << name;
    return enabled;
}

QStringList Shown(QObject& root, const QStringList& names, Where where)
{
    QStringList shown;
    for (const QString& name : names)
        if (!Widget(root, name, where).isHidden())
            shown << name;
    return shown;
}

void MovePointer(QWidget& widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// Sent straight to the view: QTest would take the point (0, 0) for the view's middle.
void ClickPicture(TMainForm& form, int x, int y, Qt::MouseButton button)
{
    ClickPicture(View(form, QStringLiteral("image")), x, y, button);
}

void ClickPicture(BitmapView& view, int x, int y, Qt::MouseButton button)
{
    // The centre of the pixel's rectangle in the view keeps the click off its edges, where
    // rounding could hit a neighbour.
    const QPoint at = view.ViewRectOf(QRect(x, y, 1, 1)).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The last button argument is the state after the event: the button is down after a press,
        // and none is after a release.
        QMouseEvent event(type, at, view.mapToGlobal(at), button,
                          type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
}

ShownAndPainted ShownOnScreen(TMainForm& form, BitmapView& view)
{
    QApplication::processEvents();
    // Only the part not clipped by parent widgets is compared, since the window holds no pixels of
    // the rest.
    const QRect inSight = view.visibleRegion().boundingRect();
    const QPoint at = view.mapTo(&form, inSight.topLeft());
    const QImage shown =
        form.screen()
            ->grabWindow(form.winId(), at.x(), at.y(), inSight.width(), inSight.height())
            .toImage();
    // Both pictures get the same format, so a comparison sees differences of pixels and not of
    // storage.
    return {shown.convertToFormat(QImage::Format_RGB32),
            view.grab(inSight).toImage().convertToFormat(QImage::Format_RGB32)};
}

ModalDriver::ModalDriver(QList<Step> steps) : m_steps(std::move(steps))
{
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_timer.start();
}

void ModalDriver::Tick()
{
    // Forgetting hidden or deleted widgets lets a dialog object that is shown a second time count
    // as a new one.
    m_handled.removeIf([](const QPointer<QWidget>& w) { return !w || !w->isVisible(); });
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || m_handled.contains(modal))
        return;
    m_handled.append(modal);
    // Steps run queued: a step that opens a nested modal loop must not hold up
    // this timer, which Qt never fires while its slot still runs.
    QPointer<QWidget> target(modal);
    if (m_done < m_steps.size()) {
        // m_done goes up before the step runs. With steps A and B, if A opens a second dialog,
        // m_done is already 1 and that dialog gets B.
        Step step = m_steps[m_done++];
        // With modal as context, Qt drops the call if the dialog is destroyed first.
        QTimer::singleShot(0, modal, [step, target] {
            if (target)
                step(target);
        });
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        ++m_unexpected;
        QTimer::singleShot(0, dialog, &QDialog::reject);
    }
}

ModalDriver::Step ChooseFile(const QString& path, QString* dialogName)
{
    return [path, dialogName](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY2(dialog, "a file dialog");
        if (dialogName)
            *dialogName = dialog->objectName();
        // fileNameEdit is the line edit's name in Qt's own file dialog; a native dialog has no
        // such child.
        Control<QLineEdit>(*dialog, QStringLiteral("fileNameEdit")).setText(path);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

ModalDriver::Step Cancel(QString* dialogName)
{
    return [dialogName](QWidget* w) {
        if (dialogName)
            *dialogName = w->objectName();
        // The cast is unchecked: this step is only for modals that are QDialogs.
        static_cast<QDialog*>(w)->reject();
    };
}

ModalDriver::Step Answer(SeenBox* seen, QMessageBox::StandardButton button)
{
    return [seen, button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY2(box, "a message box");
        if (seen)
            *seen = {box->windowTitle(), box->text(), box->icon(), box->informativeText()};
        // The box must offer this standard button, as button() gives null for one it lacks.
        box->button(button)->click();
    };
}

ModalDriver::Step AnswerWith(const QString& buttonText, SeenBox* seen, QStringList* buttons)
{
    // The lambda copies the pointers, not what they point to, so seen and buttons must outlive the
    // step.
    return [=](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY2(box, "a message box");
        if (seen)
            *seen = {box->windowTitle(), box->text(), box->icon(), box->informativeText()};
        QAbstractButton* chosen = nullptr;
        // The loop goes on after a match so that buttons gets every text. The comparison is exact,
        // including any & that marks a shortcut.
        for (QAbstractButton* button : box->buttons()) {
            if (buttons)
                *buttons << button->text();
            if (button->text() == buttonText)
                chosen = button;
        }
        QVERIFY2(chosen, qPrintable(QStringLiteral("a button \"%1\"").arg(buttonText)));
        chosen->click();
    };
}

ModalDriver::Step AnswerInput(const QString& text, bool confirm, QStringList* asked)
{
    // asked must point to a list here, unlike the optional pointers of the other steps.
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        QVERIFY2(dialog, "an input box");
        *asked = {dialog->windowTitle(), dialog->labelText(), dialog->textValue()};
        Control<QLineEdit>(*dialog, QString()).setText(text); // its only line edit
        confirm ? dialog->accept() : dialog->reject();
    };
}

BoxRecorder::BoxRecorder()
{
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // The contents are kept before the click, which closes the box.
            seen.append({box->windowTitle(), box->text(), box->icon(), box->informativeText()});
            box->button(QMessageBox::Ok)->click();
        }
    });
    m_timer.start(5);
}

bool WithDialogs(const Dialogs& dialogs, const std::function<void()>& act, Where where)
{
    ModalDriver driver(dialogs);
    act();
    // Two steps but only one dialog gives "1 of 2 dialog steps ran".
    return Check(driver.done() == dialogs.size(),
                 QStringLiteral("%1 of %2 dialog steps ran").arg(driver.done()).arg(dialogs.size()),
                 where);
}

bool Press(QObject& root, const QString& name, Where where)
{
    QAbstractButton& button = Button(root, name, where);
    // click() does nothing on a disabled button, so without this check the press would pass
    // silently.
    if (!Check(button.isEnabled(), QStringLiteral("\"%1\" is disabled").arg(name), where))
        return false;
    button.click();
    return true;
}

bool Press(QObject& root, const QString& name, const Dialogs& dialogs, Where where)
{
    bool pressed = false;
    const bool answered = WithDialogs(
        dialogs, [&] { pressed = Press(root, name, where); }, where);
    return pressed && answered;
}

bool Trigger(TMainForm& form, const QString& name, const Dialogs& dialogs, Where where)
{
    return WithDialogs(
        dialogs, [&] { Item(form, name, where).trigger(); }, where);
}

bool Open(TMainForm& form, const QString& path, const Dialogs& more, Where where)
{
    if (!Check(!path.isEmpty(), QStringLiteral("no picture file to open"), where))
        return false;
    // The file dialog comes first, so its step leads and those in more follow in the order their
    // dialogs appear.
    return Press(form, QStringLiteral("btn_open"), Dialogs{ChooseFile(path)} + more, where);
}

bool Save(TMainForm& form, const QString& path, const Dialogs& more, Where where)
{
    return Press(form, QStringLiteral("btn_save"), Dialogs{ChooseFile(path)} + more, where);
}

bool ShowPage(TMainForm& form, const QString& button, Where where)
{
    // The recorder must be there before the press, which blocks while a box is open; it stops when
    // this function returns.
    BoxRecorder greetings; // the first entry of two pages greets with a box
    return Press(form, button, where);
}

PaintRecorder::PaintRecorder(QWidget& widget)
{
    widget.installEventFilter(this);
}

int PaintRecorder::Tallest() const
{
    int tallest = 0;
    // The bounding rectangle spans gaps: strips 10 high at y 0 and y 90 in one event count as 100.
    for (const QRegion& region : painted)
        tallest = std::max(tallest, region.boundingRect().height());
    return tallest;
}

qint64 PaintRecorder::Pixels() const
{
    qint64 pixels = 0;
    // Repeated paints add up: the same 10 × 10 area painted twice gives 200. Widening before the
    // multiplication keeps large areas from overflowing int.
    for (const QRegion& region : painted)
        for (const QRect& r : region)
            pixels += qint64(r.width()) * r.height();
    return pixels;
}

bool PaintRecorder::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        painted << static_cast<QPaintEvent*>(event)->region();
    // false passes the event on, so the widget still paints as usual.
    return false;
}
