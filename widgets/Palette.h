#pragma once

#include "core/Color.h"
#include "core/QtColor.h"

#include <QColor>

class QWidget;

// The window's look: black panels with white text; disabled text is grey
// so a locked label is seen as locked.
void MakeBlack(QWidget* widget);
void MakeWhiteText(QWidget* widget);
void SetBackground(QWidget* widget, TColor color);
