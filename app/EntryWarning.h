#pragma once

#include <QCheckBox>
#include <QPointer>
#include <QString>

class QWidget;

// The warning a page shows when it is entered: once per run, and not at all
// while its switch on "Sonstiges" is off. Ticking "Nicht mehr anzeigen" in
// the box turns the switch off, and the settings keep it off.
class EntryWarning
{
public:
    explicit EntryWarning(QString text) : m_text(std::move(text)) {}

    void SetSwitch(QCheckBox* shown) { m_switch = shown; }
    void Show(QWidget* parent);

private:
    QString m_text;
    QPointer<QCheckBox> m_switch;
    bool m_shownThisRun = false;
};
