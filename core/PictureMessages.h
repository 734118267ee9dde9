#pragma once

#include <QDir>
#include <QString>

// Texts of PictureError. The window shows its own fixed text when opening
// fails, with the reason only for a picture too big; so these matter mostly
// for saving and for diagnostics.
namespace PictureMessages {

inline QString UnknownFormat()
{
    return QStringLiteral("Unknown image format");
}

inline QString Damaged(const QString& path)
{
    return QStringLiteral("Die Datei „%1“ ist beschädigt oder unvollständig.")
        .arg(QDir::toNativeSeparators(path));
}

// A BMP of a depth or compression that no reader here knows.
inline QString UnknownBmpKind(const QString& path)
{
    return QStringLiteral("Die Datei „%1“ ist eine BMP-Datei einer Art, die nicht gelesen "
                          "werden kann.")
        .arg(QDir::toNativeSeparators(path));
}

inline QString TooLarge(qint64 width, qint64 height)
{
    return QStringLiteral("Das Bild ist zu groß oder hat eine ungültige Größe (%1 × %2 Pixel).")
        .arg(width)
        .arg(height);
}

inline QString OutOfMemory()
{
    return QStringLiteral("Nicht genug Speicher für das Bild.");
}

// "Die Datei „…“ kann nicht <verb> werden: <reason>"
inline QString FileProblem(const QString& path, const QString& verb, const QString& reason)
{
    return QStringLiteral("Die Datei „%1“ kann nicht %2 werden: %3")
        .arg(QDir::toNativeSeparators(path), verb, reason);
}

inline QString CannotOpen(const QString& path, const QString& reason)
{
    return FileProblem(path, QStringLiteral("geöffnet"), reason);
}

inline QString CannotDecode(const QString& path, const QString& reason)
{
    return FileProblem(path, QStringLiteral("gelesen"), reason);
}

inline QString CannotCreate(const QString& path, const QString& reason)
{
    return FileProblem(path, QStringLiteral("erstellt"), reason);
}

inline QString CannotWrite(const QString& path, const QString& reason)
{
    return FileProblem(path, QStringLiteral("geschrieben"), reason);
}

inline QString NoIcon()
{
    return QStringLiteral("Das Bild kann nicht in ein Symbol umgewandelt werden.");
}

} // namespace PictureMessages
