/*
 * Puts the reason for a failed file operation into German and uses it to end a save. Both lookups
 * walk one table, by error number or by text, and return the system's own wording when nothing
 * matches. The save path has only Qt's text to go by, so it takes the text lookup.
 */
#include "SystemReason.h"

#include <QSaveFile>
#include <array>
#include <cerrno>
#include <utility>

namespace {

const std::array<std::pair<int, const char16_t*>, 14> kGermanReasons{{
    {ENOSPC, u"Kein Speicherplatz mehr auf dem Gerät"},
    {EFBIG, u"Die Datei ist zu groß"},
    {EDQUOT, u"Das Speicherkontingent ist erschöpft"},
    {EACCES, u"Keine Berechtigung"},
    {EPERM, u"Die Operation ist nicht erlaubt"},
    {EROFS, u"Das Dateisystem ist schreibgeschützt"},
    {EIO, u"Ein- oder Ausgabefehler"},
    {ENOENT, u"Die Datei oder der Ordner existiert nicht"},
    {EISDIR, u"Das ist ein Ordner"},
    {ENOTDIR, u"Ein Teil des Pfades ist kein Ordner"},
    {ENAMETOOLONG, u"Der Dateiname ist zu lang"},
    {ELOOP, u"Zu viele Ebenen symbolischer Verknüpfungen"},
    {EEXIST, u"Die Datei existiert bereits"},
    {ENXIO, u"Kein solches Gerät oder keine solche Adresse"},
}};

} // namespace

QString SystemReason(int errorCode)
{
    for (const auto& [code, german] : kGermanReasons)
        if (code == errorCode)
            return QString::fromUtf16(german);
    return qt_error_string(errorCode);
}

QString SystemReason(const QString& qtText)
{
    // The number behind a text is found by wording each known code again, so the match needs
    // exactly the text qt_error_string gives now.
    for (const auto& [code, german] : kGermanReasons)
        if (qt_error_string(code) == qtText)
            return QString::fromUtf16(german);
    return qtText;
}

bool FinishSaveFile(QSaveFile& file, QString& reason)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        // A write the system cut short leaves no reason behind; the attempt
        // to write the rest meets the failure itself and records why.
        file.flush();
        // Read before cancelWriting, which puts its own message in place of the cause.
        reason = SystemReason(file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = SystemReason(file.errorString());
        return false;
    }
    return true;
}
