#pragma once

#include <QString>
#include <array>

// The names of the stored values, in the order in which they are read and
// written. Each value is named after the control whose state it holds.
namespace SettingNames {

inline constexpr const char* ProgressPanel = "ProgressPanel";
inline constexpr const char* ActRate = "ActRate";
inline constexpr const char* SWGrenze = "SWGrenze";
inline constexpr const char* CrossPuls = "CrossPuls";
inline constexpr const char* ColorEscapeColor = "ColorEscapeColor";
inline constexpr const char* ColorEscapeLinie = "ColorEscapeLinie";
inline constexpr const char* ColorAntiLine = "ColorAntiLine";
inline constexpr const char* ColorBorderSelect = "ColorBorderSelect";
inline constexpr const char* ColorMarkSelect = "ColorMarkSelect";
inline constexpr const char* ColorChangerDest = "ColorChangerDest";
inline constexpr const char* ColorChangerSource = "ColorChangerSource";
inline constexpr const char* AntiEscapeWarning = "AntiEscapeWarning";
inline constexpr const char* SWWarning = "SWWarning";
inline constexpr const char* ColorWindows = "ColorWindows";
// The values of the "Füllen" page, after the main window's.
inline constexpr const char* ColorFill = "ColorFill";
inline constexpr const char* FillGap = "FillGap";
inline constexpr const char* FillMinArea = "FillMinArea";

// The main window's values, in order; the two switches of the page warnings
// come last.
inline constexpr std::array<const char*, 13> MainWindow{
    ProgressPanel,      ActRate,           SWGrenze,          CrossPuls,       ColorEscapeColor,
    ColorEscapeLinie,   ColorAntiLine,     ColorBorderSelect, ColorMarkSelect, ColorChangerDest,
    ColorChangerSource, AntiEscapeWarning, SWWarning,
};

inline constexpr int SavedColorCount = 27;

// "ColorSave01" … "ColorSave27": slot n of the colour chooser.
QString ColorSave(int n);

// Apart from those values, in a group of its own: the folder of the picture
// last worked on, where the picture dialogs of the next run start.
inline constexpr const char* FilesGroup = "Files";
inline constexpr const char* PictureFolder = "PictureFolder";

} // namespace SettingNames
