#pragma once

#include "core/Color.h"

#include <QString>
#include <optional>

// A colour named on the command line: "#RRGGBB" (red first, as on the web) or a whole
// number in the stored form of the settings file ($00BBGGRR; a negative number names a
// system colour). Anything else gives nothing.
std::optional<TColor> ParseColorArgument(const QString& text);

// Two colours parted by a comma ("#000000,#FF0000"); the stored form's numbers have no
// comma of their own.
std::optional<std::pair<TColor, TColor>> ParseColorPair(const QString& text);
