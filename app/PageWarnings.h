#pragma once

#include <QSize>
#include <QString>

// The warnings shown on entering two tool pages (resources 65087 and 65056),
// and the one shown before multiplying pictures of different sizes.
namespace PageWarnings {
inline QString AntiEscape()
{
    return QStringLiteral(
        "Achtung! Das automatische Antiescaping ist relativ uneffektiv, daher sollte "
        "stattdessen das verbesserte konventionelle Escaping mit einfachen Linien mittels "
        "radikaler (linienüberschreibender) Technik angewandt werden.");
}
inline QString BlackWhite()
{
    return QStringLiteral(
        "Achtung! Die einfache SW-Matrizenerstellung verfügt über keinerlei "
        "Dithering-Möglichkeit. Beim konventionellen Kolorieren und besonders beim "
        "AntiLine-Kolorieren sollten Sie ein professionelles Bildbearbeitungsprogramm mit "
        "Dithering-Funktion vorziehen (z.B. PhotoShop Pro).");
}
inline QString MultiplySizeText()
{
    return QStringLiteral(
        "Warnung! Die Bilder sind unterschiedlich groß. Das Ergebnis könnte unerwünscht sein.");
}
// The multiply warning when the sizes differ, an empty text when they are equal.
inline QString MultiplySize(QSize imageSize, QSize secondSize)
{
    return imageSize == secondSize ? QString() : MultiplySizeText();
}
} // namespace PageWarnings
