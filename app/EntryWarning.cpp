/*
 * Shows a modal box at most once per object and writes the user's refusal back to the linked
 * switch.
 */
#include "EntryWarning.h"

#include <QCheckBox>
#include <QMessageBox>

void EntryWarning::Show(QWidget* parent)
{
    if (m_shownThisRun || (m_switch && !m_switch->isChecked()))
        return;
    m_shownThisRun = true;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Farbkorn Studio"), m_text, QMessageBox::Ok,
                    parent);
    auto* notAgain = new QCheckBox(QStringLiteral("Nicht mehr anzeigen"));
    notAgain->setObjectName(QStringLiteral("NotAgain"));
    box.setCheckBox(notAgain);
    box.exec();
    // m_switch is tested again because the box ran an event loop.
    if (notAgain->isChecked() && m_switch)
        m_switch->setChecked(false);
}
