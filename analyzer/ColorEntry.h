#pragma once

#include "core/Color.h"

#include <QString>

// One entry of the colour list: the text shown (the colour text or a name
// the user gave) and the colour, always a plain colour in 0..$FFFFFF.
struct ColorEntry
{
    QString text;
    TColor value = clBlack;

    friend bool operator==(const ColorEntry&, const ColorEntry&) = default;
};

inline ColorEntry UnnamedColorEntry(TColor value)
{
    return {ColorToRGBText(value), value};
}

// Named means the text differs from the colour text, so a name equal to its
// own colour text counts as no name.
inline bool IsNamed(const ColorEntry& entry)
{
    return entry.text != ColorToRGBText(entry.value);
}
