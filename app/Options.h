#pragma once

#include "core/Color.h"
#include "settings/SettingNames.h"

#include <cstdint>
#include <limits>

// One stored option of the window: its name in the settings store (the name
// of the control that shows it), the value it starts with, and the range a
// stored value is limited to.
struct StoredOption
{
    const char* name;
    std::int32_t initial;
    std::int32_t minimum = std::numeric_limits<std::int32_t>::min();
    std::int32_t maximum = std::numeric_limits<std::int32_t>::max();
};

// The options of the window's pages; the colour chooser keeps its own slots.
namespace Options {
namespace N = SettingNames;
inline constexpr StoredOption ProgressPanel{N::ProgressPanel, 1, 0, 1};
inline constexpr StoredOption ActRate{N::ActRate, 10, 1, 1000};
inline constexpr StoredOption SWGrenze{N::SWGrenze, 128, 0, 255};
inline constexpr StoredOption CrossPuls{N::CrossPuls, 1, 1, 255};
inline constexpr StoredOption ColorEscapeColor{N::ColorEscapeColor, clRed};
inline constexpr StoredOption ColorEscapeLinie{N::ColorEscapeLinie, clBlack};
inline constexpr StoredOption ColorAntiLine{N::ColorAntiLine, clBlack};
inline constexpr StoredOption ColorBorderSelect{N::ColorBorderSelect, clLime};
inline constexpr StoredOption ColorMarkSelect{N::ColorMarkSelect, clRed};
inline constexpr StoredOption ColorChangerDest{N::ColorChangerDest, clBlack};
inline constexpr StoredOption ColorChangerSource{N::ColorChangerSource, clBlack};
// Whether the warning of the Anti Escape or S/W Maker page still shows on entry.
inline constexpr StoredOption AntiEscapeWarning{N::AntiEscapeWarning, 1, 0, 1};
inline constexpr StoredOption SWWarning{N::SWWarning, 1, 0, 1};
inline constexpr StoredOption ColorFill{N::ColorFill, clYellow};
inline constexpr StoredOption FillGap{N::FillGap, 0, 0, 16};
inline constexpr StoredOption FillMinArea{N::FillMinArea, 0, 0, 10000};
} // namespace Options
