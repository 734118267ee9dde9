#include "SettingsStore.h"

#include "SettingNames.h"
#include "core/Color.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

constexpr auto kOrganisation = "Kelvorn";
constexpr auto kApplication = "Farbkorn-Studio";
constexpr auto kGroup = "Settings";

// A key in a group; the store opens none, so every group is reached alike.
QString Key(const QString& group, const QString& name)
{
    return group + QLatin1Char('/') + name;
}

} // namespace

QString SettingNames::ColorSave(int n)
{
    return QStringLiteral("ColorSave") + ZeroPad2(n);
}

std::optional<std::int32_t> ParseInt32(const QString& text)
{
    // Qt parses the text as a C string, so a NUL would hide whatever follows.
    if (text.contains(QChar(0)))
        return std::nullopt;
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return std::int32_t(value);
}

namespace {

// QSettings reads every file it may take values from as soon as it is made,
// the organisation-wide and the system-wide ones too. A FIFO or a device in
// such a place would block that reading, and the window, forever; the store
// then stays closed.
bool StoreFilesAreRegular()
{
#ifdef Q_OS_UNIX
    const QStringList names = {QString::fromLatin1(kOrganisation) + QLatin1Char('/') +
                                   QString::fromLatin1(kApplication) + QLatin1String(".conf"),
                               QString::fromLatin1(kOrganisation) + QLatin1String(".conf")};
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        for (const QString& name : names) {
            const QFileInfo file(folder + QLatin1Char('/') + name);
            if (file.exists() && !file.isFile())
                return false;
        }
#endif
    return true;
}

} // namespace

SettingsStore::SettingsStore(Mode mode)
{
    if (!StoreFilesAreRegular())
        return;
    m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QString::fromLatin1(kOrganisation),
                                             QString::fromLatin1(kApplication));
    if (mode == Mode::Read) {
        // A missing store is the first start: nothing to read.
        const QString file = m_settings->fileName();
        const bool exists = file.startsWith(QLatin1String("\\HKEY")) || QFileInfo::exists(file);
        m_open = exists && m_settings->status() == QSettings::NoError;
    } else {
        m_open = m_settings->isWritable();
    }
}

SettingsStore::~SettingsStore() = default;

std::optional<std::int32_t> SettingsStore::readInt(const QString& name) const
{
    if (!m_open)
        return std::nullopt;
    const QVariant value = m_settings->value(Key(QString::fromLatin1(kGroup), name));
    if (!value.isValid())
        return std::nullopt;
    // The registry hands back integers; a settings file hands back text,
    // which QVariant::toInt would silently wrap. Parse the text ourselves.
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    if (value.typeId() == QMetaType::UInt)
        return std::int32_t(value.toUInt());
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return ParseInt32(value.toString());
}

void SettingsStore::writeInt(const QString& name, std::int32_t value)
{
    if (m_open)
        m_settings->setValue(Key(QString::fromLatin1(kGroup), name), int(value));
}

std::optional<QString> SettingsStore::readText(const QString& group, const QString& name) const
{
    if (!m_open)
        return std::nullopt;
    // A hand-edited line with an unquoted comma reads as a list: not one text.
    const QVariant value = m_settings->value(Key(group, name));
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const QString text = value.toString();
    if (text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

void SettingsStore::writeText(const QString& group, const QString& name, const QString& text)
{
    if (m_open)
        m_settings->setValue(Key(group, name), text);
}

bool SettingsStore::close()
{
    if (!m_open)
        return false;
    m_settings->sync();
    m_open = false;
    return m_settings->status() == QSettings::NoError;
}
