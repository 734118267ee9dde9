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
// next modal widget that appears after the previous step's one went away.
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

private:
    void Tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (m_waitGone) {
            if (m_last && m_last->isVisible() && modal == m_last)
                return;
            m_waitGone = false;
        }
        if (!modal || !modal->isVisible() || m_done >= m_steps.size())
            return;
        m_last = modal;
        m_waitGone = true;
        // Queued: a dialog the step opens (a confirmation inside accept) runs
        // its own loop, in which this timer must fire again.
        QMetaObject::invokeMethod(
            &m_timer, [step = m_steps[m_done++], modal] { step(modal); }, Qt::QueuedConnection);
    }

    QList<Step> m_steps;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    bool m_waitGone = false;
    int m_done = 0;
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
