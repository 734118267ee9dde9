#pragma once

#include "Bitmap32.h"

// The alpha rules of the picture readers, shared by our own BMP reader and
// the reader through Qt's plugins.

// True when no pixel has any alpha bit set.
inline bool AllAlphaZero(const TBitmap32& bitmap)
{
    TColor32 seen = 0;
    for (const TColor32 p : bitmap.Pixels())
        seen |= p;
    return (seen & 0xFF000000u) == 0;
}

// Every pixel's alpha becomes 255; the colours stay.
inline void MakeOpaque(TBitmap32& bitmap)
{
    for (TColor32& p : bitmap.Pixels())
        p |= 0xFF000000u;
}
