#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

// Controls at their design position; object name = the control's name.
// Labels size themselves to their text, as auto-size labels do.
QLabel* NewLabel(QWidget* parent, const char* name, QPoint position, const QString& text,
                 const QFont& font);
QPushButton* NewButton(QWidget* parent, const char* name, QRect geometry, const QString& caption,
                       const QFont& font);
// A NumberField: free typing, brought into range when the field is left.
QSpinBox* NewSpinEdit(QWidget* parent, const char* name, QRect geometry, int minimum, int maximum,
                      int value);
