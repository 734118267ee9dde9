#include "Palette.h"

#include <QPalette>
#include <QWidget>

void SetBackground(QWidget* widget, TColor color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void MakeBlack(QWidget* widget)
{
    SetBackground(widget, clBlack);
}

void MakeWhiteText(QWidget* widget)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    widget->setPalette(p);
}
