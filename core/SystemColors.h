#pragma once

#include "Color.h"

#include <array>

// Negative TColor values carry a classic Windows system colour number
// (COLOR_SCROLLBAR = 0 … COLOR_MENUBAR = 30) in their low byte. Core keeps
// the colours behind those numbers as plain data: the classic Windows scheme
// until the user-interface layer installs the colours of the running
// application (CaptureSystemColors in widgets/Palette.h).
inline constexpr int kSystemColorCount = 31;

// Index = system colour number; each entry a $00BBGGRR colour reference.
using SystemColorTable = std::array<TColor, kSystemColorCount>;

// The classic Windows scheme.
const SystemColorTable& ClassicSystemColors();

// The colours SystemColorReference answers with from now on. Set from the
// GUI thread while no pixel work runs.
void SetSystemColorTable(const SystemColorTable& table);
