#pragma once

#include "core/Bitmap32.h"

#include <cstddef>
#include <cstdint>

// Pixels a step wrote at places (y * width + x), each of one colour before
// it: the pixel at places[k] went from colour to colour ^ changes[k], or,
// undone, back. Without changes only the places are known.
struct ChangedPlaces
{
    const std::uint32_t* places = nullptr;
    const TColor32* changes = nullptr;
    std::size_t count = 0;
    TColor32 colour = 0;
    bool undone = false;
};
