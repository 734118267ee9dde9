#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QSettings;

// The per-user store of options and colours: 32-bit integers under the
// organisation "Kelvorn", application "Farbkorn-Studio", group "Settings"
// (the registry key Software\Kelvorn\Farbkorn-Studio\Settings on Windows,
// ~/.config/Kelvorn/Farbkorn-Studio.conf on Linux). What the window
// remembers beyond those values (a folder, say) is text in groups of its
// own beside them. A store that cannot be read or written changes nothing
// and says nothing.
class SettingsStore
{
public:
    enum class Mode { Read, Write };

    explicit SettingsStore(Mode mode);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // False when the store could not be opened; reads then find nothing.
    bool isOpen() const { return m_open; }

    // The stored value, if it exists and is a whole 32-bit number.
    std::optional<std::int32_t> readInt(const QString& name) const;
    void writeInt(const QString& name, std::int32_t value);

    // Text kept in a group of its own (not "Settings"): the stored text, if it
    // exists and is one text without a NUL.
    std::optional<QString> readText(const QString& group, const QString& name) const;
    void writeText(const QString& group, const QString& name, const QString& text);

    // Flushes what was written; false when the store could not be written.
    bool close();

private:
    std::unique_ptr<QSettings> m_settings;
    bool m_open = false;
};

// Strict text to 32-bit integer: "4294967296", "12abc" and "" give nothing.
std::optional<std::int32_t> ParseInt32(const QString& text);

// Below low gives low, above high gives high.
constexpr int LimitToRange(std::int32_t value, int low, int high)
{
    return value < low ? low : value > high ? high : int(value);
}
