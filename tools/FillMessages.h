/*
 * Builds ready German sentences as QStrings; Refusal picks one by reason and hands the point and
 * image on to Outside for the only text that carries numbers.
 */
#pragma once

#include "AreaFill.h"

#include <QString>

// The German lines the fills answer with, in the window's page and the batch program.
namespace FillMessages {

inline QString Outside(int x, int y, const TBitmap32& image)
{
    // Each arg fills the lowest marker left, so the calls must keep the order x, y, width, height.
    return QStringLiteral("Der Punkt %1,%2 liegt außerhalb des Bildes (%3 × %4 Pixel).")
        .arg(x)
        .arg(y)
        .arg(image.Width())
        .arg(image.Height());
}

inline QString Refusal(AreaFillRefusal refusal, int x, int y, const TBitmap32& image)
{
    switch (refusal) {
    case AreaFillRefusal::Outside:
        return Outside(x, y, image);
    case AreaFillRefusal::OnLine:
        return QStringLiteral("Das ist die Linienfarbe; Linien werden nicht gefüllt.");
    case AreaFillRefusal::SameColor:
        return QStringLiteral("Die Fläche hat schon die Füllfarbe.");
    case AreaFillRefusal::None:
        // No refusal gives an empty string.
        break;
    }
    return {};
}

inline QString NoWhiteArea()
{
    return QStringLiteral("Das Bild hat keine weiße Fläche mehr.");
}

} // namespace FillMessages
