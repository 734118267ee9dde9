/*
 * Turns command-line text into colours, with an empty optional for whatever does not parse; a pair
 * is parsed through the single-colour function and is valid only when both halves are.
 */
#include "ColorArgument.h"

#include "settings/SettingsStore.h"

#include <QStringList>
#include <algorithm>
#include <cctype>

std::optional<TColor> ParseColorArgument(const QString& text)
{
    if (!text.startsWith(u'#'))
        return ParseInt32(text);
    const QString digits = text.mid(1);
    const bool sixHexDigits =
        digits.size() == 6 && std::all_of(digits.begin(), digits.end(), [](QChar c) {
            // isxdigit is defined only for small values, so other characters are ruled out first.
            return c.unicode() < 128 && std::isxdigit(c.unicode());
        });
    if (!sixHexDigits)
        return std::nullopt;
    const uint rgb = digits.toUInt(nullptr, 16);
    // Red and blue change places: "#3366CC" is read as 0x3366CC and becomes 0xCC6633.
    return TColor((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
}

std::optional<std::pair<TColor, TColor>> ParseColorPair(const QString& text)
{
    const QStringList parts = text.split(u',');
    // A second comma makes three parts and is refused.
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<TColor> first = ParseColorArgument(parts[0].trimmed());
    const std::optional<TColor> second = ParseColorArgument(parts[1].trimmed());
    if (!first || !second)
        return std::nullopt;
    return std::pair{*first, *second};
}
