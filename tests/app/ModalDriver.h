#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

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

    explicit ModalDriver(QList<Step> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }
    int done() const { return m_done; }
    int unexpected() const { return m_unexpected; }

private:
    void Tick()
    {
        m_handled.removeIf([](const QPointer<QWidget>& w) { return !w || !w->isVisible(); });
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || m_handled.contains(modal))
            return;
        m_handled.append(modal);
        // Steps run queued: a step that opens a nested modal loop must not
        // hold up this timer, which Qt never fires while its slot still runs.
        QPointer<QWidget> target(modal);
        if (m_done < m_steps.size()) {
            Step step = m_steps[m_done++];
            QTimer::singleShot(0, modal, [step, target] {
                if (target)
                    step(target);
            });
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            ++m_unexpected;
            QTimer::singleShot(0, dialog, &QDialog::reject);
        }
    }

    QList<Step> m_steps;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_handled;
    int m_done = 0;
    int m_unexpected = 0;
};

// Steps for the common dialogs.
inline ModalDriver::Step ChooseFile(const QString& path, QString* dialogName = nullptr)
{
    return [path, dialogName](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY2(dialog, "a file dialog");
        if (dialogName)
            *dialogName = dialog->objectName();
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

inline ModalDriver::Step Cancel(QString* dialogName = nullptr)
{
    return [dialogName](QWidget* w) {
        if (dialogName)
            *dialogName = w->objectName();
        static_cast<QDialog*>(w)->reject();
    };
}

struct SeenBox
{
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Records a message box and presses the given button on it.
inline ModalDriver::Step Answer(SeenBox* seen, QMessageBox::StandardButton button = QMessageBox::Ok)
{
    return [seen, button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY2(box, "a message box");
        if (seen)
            *seen = {box->windowTitle(), box->text(), box->icon()};
        box->button(button)->click();
    };
}
