#pragma once

#include <QFont>

// Tahoma where installed, else a sans serif of the same size.
QFont UiFont(int pixelSize, bool bold = false);

// The colour chooser's dialog font: MS Sans Serif where installed, else
// Tahoma, else a condensed sans serif.
QFont DialogFont(bool bold = false, bool underline = false);

// Courier where installed, else a monospace font.
QFont MonoFont(int pixelSize);

// A font that has the arrows and the check mark as Unicode characters; the
// symbol-font letters that draw them elsewhere never reach the screen.
QFont SymbolFont(int pixelSize, bool bold = false);

// The characters shown on the Anti Line page.
namespace Symbols {
inline constexpr char16_t ArrowLeft = u'\u2190';
inline constexpr char16_t ArrowUp = u'\u2191';
inline constexpr char16_t ArrowRight = u'\u2192';
inline constexpr char16_t ArrowDown = u'\u2193';
inline constexpr char16_t ArrowUpLeft = u'\u2196';
inline constexpr char16_t ArrowUpRight = u'\u2197';
inline constexpr char16_t ArrowDownRight = u'\u2198';
inline constexpr char16_t ArrowDownLeft = u'\u2199';
inline constexpr char16_t CheckMark = u'\u2713';
} // namespace Symbols
