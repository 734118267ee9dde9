#pragma once

#include <QMessageBox>
#include <QPushButton>
#include <QString>

// A warning with two ways on: the action named accept, or "Abbrechen" (also
// Esc). True when the user chose the action.
inline bool Confirm(QWidget* parent, const QString& text, const QString& accept,
                    bool acceptByDefault)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Farbkorn Studio"), text,
                    QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(accept, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(acceptByDefault ? yes : cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == yes;
}
