#pragma once

#include "FileNames.h"

#include <QDir>
#include <QFile>
#include <QString>

// Texts of PictureError, in German, each naming the file: the window shows
// them under its fixed first line when opening fails, and when saving fails.
// The name a picture file was opened by: a file opened from its descriptor has no
// name of its own and carries it as its object name (LoadPicture).
inline QString PictureFileName(const QFile& file)
{
    return file.objectName().isEmpty() ? file.fileName() : file.objectName();
}

namespace PictureMessages {

inline QString UnknownFormat(const QString& path)
{
    return QStringLiteral("Das Format der Datei „%1“ ist unbekannt oder wird nicht unterstützt.")
        .arg(ShownFileName(path));
}

inline QString Empty(const QString& path)
{
    return QStringLiteral("Die Datei „%1“ ist leer.").arg(ShownFileName(path));
}

inline QString Damaged(const QString& path)
{
    return QStringLiteral("Die Datei „%1“ ist beschädigt oder unvollständig.")
        .arg(ShownFileName(path));
}

// A BMP of a depth or compression that no reader here knows.
inline QString UnknownBmpKind(const QString& path)
{
    return QStringLiteral("Die Datei „%1“ ist eine BMP-Datei einer Art, die nicht gelesen "
                          "werden kann.")
        .arg(ShownFileName(path));
}

inline QString TooLarge(qint64 width, qint64 height)
{
    return QStringLiteral("Das Bild ist zu groß oder hat eine ungültige Größe (%1 × %2 Pixel).")
        .arg(width)
        .arg(height);
}

// Sizes in MiB, rounded up for what is needed and down for what is there.
inline QString NeedsMemory(quint64 neededBytes, quint64 availableBytes)
{
    const quint64 mib = quint64(1) << 20;
    return QStringLiteral("Das Bild braucht %1 MiB Arbeitsspeicher, verfügbar sind nur %2 MiB.")
        .arg((neededBytes + mib - 1) / mib)
        .arg(availableBytes / mib);
}

inline QString ReadingStopped()
{
    return QStringLiteral("Das Lesen des Bildes wurde abgebrochen.");
}

inline QString OutOfMemory()
{
    return QStringLiteral("Nicht genug Speicher für das Bild.");
}

// "Die Datei „…“ kann nicht <verb> werden: <reason>"
inline QString FileProblem(const QString& path, const QString& verb, const QString& reason)
{
    return QStringLiteral("Die Datei „%1“ kann nicht %2 werden: %3")
        .arg(ShownFileName(path), verb, reason);
}

inline QString NotAFile(const QString& path)
{
    return QStringLiteral("„%1“ ist keine gewöhnliche Datei und kann nicht als Bild geöffnet "
                          "werden.")
        .arg(ShownFileName(path));
}

inline QString CannotOpen(const QString& path, const QString& reason)
{
    return FileProblem(path, QStringLiteral("geöffnet"), reason);
}

inline QString CannotCreate(const QString& path, const QString& reason)
{
    return FileProblem(path, QStringLiteral("erstellt"), reason);
}

inline QString CannotWrite(const QString& path, const QString& reason)
{
    return FileProblem(path, QStringLiteral("geschrieben"), reason);
}

// Pictures are written as BMP, PNG, JPEG, TIFF and WebP only.
inline QString CannotWriteFormat(const QString& extension)
{
    return QStringLiteral("Bilder mit der Endung „.%1“ kann Farbkorn Studio nicht schreiben. "
                          "Möglich sind .bmp, .png, .jpg, .jpeg, .tif, .tiff und .webp.")
        .arg(extension);
}

} // namespace PictureMessages
