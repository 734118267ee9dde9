#pragma once

#include "core/Color.h"

#include <QColor>

// A user-interface colour on screen; system colours are resolved.
inline QColor ToQColor(TColor color)
{
    return QColor::fromRgb(WinColorToPixel(color));
}

// The plain user-interface colour of a screen colour.
inline TColor FromQColor(const QColor& color)
{
    return PixelToWinColor(color.rgb());
}
