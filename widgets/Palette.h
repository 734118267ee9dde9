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

// Resolves each system colour number to the closest role of the application
// palette and installs the result in core (SystemColors.h); without an
// application the classic Windows defaults stand in. Colours stored as system
// colour numbers follow the palette as it was at the last capture.
void CaptureSystemColors();
