#pragma once

#include "core/Color.h"

// The crosshair's pulse: a hue that swings up and down through the colour
// circle, one step per timer tick. Kept apart from the timer so the sequence
// can be checked tick by tick.
struct PulseState
{
    int puls = 0;
    bool pulsrev = false; // true while falling
};

// One tick with the given step (CrossPuls, 1..255). The direction flips on the
// tick that reaches or crosses a bound, and that tick's step still applies, so
// with step 2 the rising run ends at 256 (no hue: black for one tick).
PulseState NextPulse(PulseState state, int step);

// The lines' colour for a hue: HslToPixel(puls, 255, 128, 255) as a TColor.
TColor PulseColor(int puls);
