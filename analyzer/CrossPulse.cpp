/*
 * Swings a hue between two turning points and colours it; step 100 gives 0, 100, 200, 300, 200,
 * 100, 0.
 */
#include "CrossPulse.h"

PulseState NextPulse(PulseState state, int step)
{
    if (state.pulsrev) {
        if (state.puls - step <= 0)
            state.pulsrev = false;
        state.puls -= step;
    } else {
        if (state.puls + step > 254)
            state.pulsrev = true;
        state.puls += step;
    }
    return state;
}

TColor PulseColor(int puls)
{
    return PixelToWinColor(HslToPixel(puls, 255, 128, 255));
}
