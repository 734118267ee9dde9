// The settings parser on arbitrary text, checked against a plain reading of
// "a whole 32-bit number", and a whole settings file read through the store
// and written back.

#include "ScratchFile.h"
#include "settings/SettingNames.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Independent of Qt's number parsing: an optional sign and ASCII digits,
// after surrounding white space is removed, with a value that fits.
std::optional<std::int32_t> WholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype at = 0;
    const bool negative = t.startsWith(u'-');
    if (negative || t.startsWith(u'+'))
        at = 1;
    if (at == t.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; at < t.size(); ++at) {
        const char16_t c = t[at].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > std::int64_t(INT32_MAX) + 1)
            return std::nullopt; // stops before the sum can overflow
    }
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return std::int32_t(value);
}

void CheckParse(const QString& text)
{
    const std::optional<std::int32_t> parsed = ParseInt32(text);
    if (parsed != WholeNumber(text))
        __builtin_trap();
    if (parsed && ParseInt32(QString::number(*parsed)) != parsed)
        __builtin_trap(); // what is accepted goes back to the same text
}

std::vector<QString> AllNames()
{
    std::vector<QString> names;
    for (const char* name : SettingNames::MainWindow)
        names.push_back(QString::fromLatin1(name));
    for (int n = 1; n <= SettingNames::SavedColorCount; ++n)
        names.push_back(SettingNames::ColorSave(n));
    return names;
}

// Reads every value of the file, writes those found back and reads them
// again: a value that was read must survive its own store.
void CheckStore(QByteArrayView file)
{
    static const std::vector<QString> names = AllNames();
    Fuzz::WriteScratch(QStringLiteral("Kelvorn/Farbkorn-Studio.conf"), file);
    std::vector<std::optional<std::int32_t>> values;
    {
        SettingsStore store(SettingsStore::Mode::Read);
        for (const QString& name : names)
            values.push_back(store.readInt(name));
        store.close();
    }
    {
        SettingsStore store(SettingsStore::Mode::Write);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (values[i])
                store.writeInt(names[i], *values[i]);
        }
        if (!store.close())
            return; // a file Qt cannot write back: nothing to compare
    }
    SettingsStore store(SettingsStore::Mode::Read);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (values[i] && store.readInt(names[i]) != values[i])
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The program always runs with a GUI application, and a settings file
    // may hold serialised Qt types (QSettings's "@Variant(…)"), some of which
    // need one to load: the store is fuzzed as the program uses it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* const app = new QGuiApplication(*argc, *argv);
    Q_UNUSED(app);
    // The store lies under XDG_CONFIG_HOME, which Qt reads once: it points
    // into the scratch folder before the first store opens.
    QDir(Fuzz::ScratchDir().path()).mkpath(QStringLiteral("Kelvorn"));
    qputenv("XDG_CONFIG_HOME", Fuzz::ScratchDir().path().toLocal8Bit());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    CheckParse(QString::fromUtf8(bytes));
    CheckParse(QString::fromLatin1(bytes));
    CheckStore(bytes);
    return 0;
}
