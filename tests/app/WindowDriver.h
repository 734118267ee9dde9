#pragma once

// One driver for the main window, shared by the window tests, the screenshot
// program and the window benchmark: it finds controls by name, presses them,
// opens and saves pictures through the real dialogs and answers the boxes.
#include "app/MainForm.h"
#include "app/PassRunner.h"
#include "core/Bitmap32.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QStandardItemModel>
#include <QTimer>
#include <functional>
#include <type_traits>

class BitmapView;
class ColorListModel;
class ColorPanel;
class ColorSwatch;
class QAction;
class QListView;

// The window's pass protocol: RunPass, Terminated and the signals
// refreshPoint and passEnded. Every test and the benchmark reach it only here.
using PassSource = PassRunner;
inline PassSource& Passes(TMainForm& form)
{
    return form.Runner();
}
// Takes every refresh point the rows offer (every ActRate rows), however fast
// they come: for tests of the rows' protocol rather than of the pace in time.
inline void TakeEveryRefreshPoint(TMainForm& form)
{
    form.Runner().Pacer().SetInterval(0);
}

// Where a check was made: the caller's line, so a failure points at the test.
// The builtins behind std::source_location, since clang 14 cannot compile
// that with the libstdc++ of Debian 12; a default argument gets the caller's.
class Where
{
public:
    static constexpr Where current(const char* file = __builtin_FILE(),
                                   unsigned line = __builtin_LINE())
    {
        return Where(file, line);
    }
    constexpr const char* file_name() const { return m_file; }
    constexpr unsigned line() const { return m_line; }

private:
    constexpr Where(const char* file, unsigned line) : m_file(file), m_line(line) {}
    const char* m_file;
    unsigned m_line;
};

// Records a failed check: a test failure while a Qt Test function runs (the
// test goes on, as after QTest::qFail), otherwise a warning on stderr.
void Fail(const QString& message, Where where = Where::current());
// Fails with message unless ok; gives ok back.
bool Check(bool ok, const QString& message, Where where = Where::current());

// Why root holds no control of class wanted named name, for the failure.
QString WhyMissing(const QObject& root, const QString& name, const QMetaObject& wanted);

// What stands in for a missing control of a class that cannot be made plainly.
template <typename T>
struct StandInOf
{
    using type = T;
};
template <>
struct StandInOf<QAbstractButton>
{
    using type = QPushButton;
};
template <>
struct StandInOf<ColorPanel>
{
    using type = ColorSwatch; // a panel needs its bevel; a swatch chooses one
};

// The control of class T named name below root. A wrong name or class fails
// the check and gives a hidden, nameless stand-in owned by root instead of a
// null pointer: Qt 6.4's QTest ends the whole program on an exception, while
// a recorded failure lets the test run to its end and the next ones run too.
template <typename T>
T& Control(QObject& root, const QString& name, Where where = Where::current())
{
    if (T* found = root.findChild<T*>(name))
        return *found;
    Fail(WhyMissing(root, name, T::staticMetaObject), where);
    using StandIn = typename StandInOf<T>::type;
    auto* standIn = new StandIn;
    if constexpr (std::is_base_of_v<QWidget, StandIn>) {
        standIn->hide(); // stays hidden when root is shown later
        if constexpr (std::is_base_of_v<QAbstractItemView, StandIn>)
            standIn->setModel(new QStandardItemModel(standIn)); // empty, never null
        if (auto* widget = qobject_cast<QWidget*>(&root))
            standIn->setParent(widget);
        else
            QObject::connect(&root, &QObject::destroyed, standIn, &QObject::deleteLater);
    } else {
        standIn->setParent(&root);
    }
    return *standIn;
}

inline QWidget& Widget(QObject& root, const QString& name, Where where = Where::current())
{
    return Control<QWidget>(root, name, where);
}
inline QAbstractButton& Button(QObject& root, const QString& name, Where where = Where::current())
{
    return Control<QAbstractButton>(root, name, where);
}
BitmapView& View(TMainForm& form, const QString& name, Where where = Where::current());
ColorSwatch& Swatch(QObject& root, const QString& name, Where where = Where::current());
QAction& Item(TMainForm& form, const QString& name, Where where = Where::current());

// The picture the window shows ("image"): while a marking is shown, the
// marked pixels the view draws (a copy, until the next call).
TBitmap32& Image(TMainForm& form, Where where = Where::current());
// The analyser's colour list ("listbox"), its model for changing entries, the
// colour count it shows ("lbl_farben_value"), and its selected row (-1: none).
QListView& List(TMainForm& form, Where where = Where::current());
ColorListModel& ListModel(TMainForm& form, Where where = Where::current());
QString Count(TMainForm& form, Where where = Where::current());
void Select(TMainForm& form, int row, Where where = Where::current());
int Selected(TMainForm& form, Where where = Where::current());

// The caption of a button or label; empty for other controls.
QString TextOf(const QWidget& widget);
// Those of names whose controls are enabled, or not hidden, in the given order.
QStringList Enabled(QObject& root, const QStringList& names, Where where = Where::current());
QStringList Shown(QObject& root, const QStringList& names, Where where = Where::current());

// Moves the pointer over widget to at with no button held (QTest sends no
// move events without a button).
void MovePointer(QWidget& widget, QPoint at);
// A click with button on picture pixel (x, y) of the image view, at its zoom.
void ClickPicture(TMainForm& form, int x, int y, Qt::MouseButton button = Qt::LeftButton);
// The same on a view already found (a timed click times no search for the view).
void ClickPicture(BitmapView& view, int x, int y, Qt::MouseButton button = Qt::LeftButton);
// The part of view in sight as the window's backing store holds it (what the
// screen shows, a pixel a paint left stale too), and as a paint of all of it
// makes it; after the messages waiting are processed.
struct ShownAndPainted
{
    QImage shown;
    QImage painted;
};
ShownAndPainted ShownOnScreen(TMainForm& form, BitmapView& view);

// Acts on the real modal dialogs of the window: each step runs once on the
// next modal widget that appears. A dialog a step acted on is not offered to
// the next step until it has been hidden, so a file dialog that is still
// closing behind its overwrite question is never mistaken for the next box.
// A modal widget that appears when no step is left is rejected, so a test
// that meets an unexpected dialog fails instead of hanging.
class ModalDriver
{
public:
    using Step = std::function<void(QWidget*)>;

    explicit ModalDriver(QList<Step> steps);
    int done() const { return m_done; }
    int unexpected() const { return m_unexpected; }

private:
    void Tick();

    QList<Step> m_steps;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_handled;
    int m_done = 0;
    int m_unexpected = 0;
};

using Dialogs = QList<ModalDriver::Step>;

// Steps for the common dialogs: type a file name and accept, cancel, answer a
// message box with a button, type into an input box and confirm or cancel.
ModalDriver::Step ChooseFile(const QString& path, QString* dialogName = nullptr);
ModalDriver::Step Cancel(QString* dialogName = nullptr);

struct SeenBox
{
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString informative; // the smaller text under the main one
};
ModalDriver::Step Answer(SeenBox* seen, QMessageBox::StandardButton button = QMessageBox::Ok);
// Presses the message box's button of that text; buttons gets the texts of
// all its buttons.
ModalDriver::Step AnswerWith(const QString& buttonText, SeenBox* seen = nullptr,
                             QStringList* buttons = nullptr);
// asked gets the box's title, label and the text it offered.
ModalDriver::Step AnswerInput(const QString& text, bool confirm, QStringList* asked);

// Closes every message box that comes up with OK and keeps what it showed.
class BoxRecorder : public QObject
{
public:
    BoxRecorder();
    QList<SeenBox> seen;

private:
    QTimer m_timer;
};

// Runs act while the dialogs are answered; fails unless every step ran.
bool WithDialogs(const Dialogs& dialogs, const std::function<void()>& act,
                 Where where = Where::current());

// Presses the named button as a user would: a disabled one cannot be pressed
// and fails the check. With dialogs, each one that the press brings up is
// answered in turn, and every step must have run.
bool Press(QObject& root, const QString& name, Where where = Where::current());
bool Press(QObject& root, const QString& name, const Dialogs& dialogs,
           Where where = Where::current());
// Triggers the named menu item, answering its dialogs.
bool Trigger(TMainForm& form, const QString& name, const Dialogs& dialogs,
             Where where = Where::current());

// Opens or saves a picture through "Bild öffnen" / "Bild speichern" and the
// real file dialog; more answers what follows the file dialog.
bool Open(TMainForm& form, const QString& path, const Dialogs& more = {},
          Where where = Where::current());
bool Save(TMainForm& form, const QString& path, const Dialogs& more = {},
          Where where = Where::current());

// Shows a tool page by its button, coming from another page: the Anti Escape
// and black-and-white pages greet with a box the first time, which is
// answered with OK.
bool ShowPage(TMainForm& form, const QString& button, Where where = Where::current());

// Records the paint events a widget receives, one region each.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget& widget);
    QList<QRegion> painted;

    // The height of the tallest painted rectangle, and the pixels painted.
    int Tallest() const;
    qint64 Pixels() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
