/*
 * Builds labels, buttons and number fields in one call each, as children of the given parent,
 * which deletes them with itself.
 */
#include "Controls.h"

#include "NumberField.h"
#include "Palette.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>

QLabel* NewLabel(QWidget* parent, const char* name, QPoint position, const QString& text,
                 const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    MakeWhiteText(label);
    label->move(position);
    // Must follow setFont: the size comes from the text in the font then set.
    label->adjustSize();
    return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, QRect geometry, const QString& caption,
                       const QFont& font)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(font);
    button->setGeometry(geometry);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QSpinBox* NewSpinEdit(QWidget* parent, const char* name, QRect geometry, int minimum, int maximum,
                      int value)
{
    auto* spin = new NumberField(parent);
    spin->setObjectName(QLatin1String(name));
    // The range goes first, as a new spin box spans 0 to 99: setValue(200) before it would store
    // 99.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    spin->setGeometry(geometry);
    // The arrows are drawn in the text colour: on a panel with white text
    // they would vanish on their light buttons.
    QPalette palette = spin->palette();
    // Sets every colour group at once, so the disabled grey has to come after it.
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    spin->setPalette(palette);
    return spin;
}
