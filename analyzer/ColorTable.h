#pragma once

#include "analyzer/ColorEntry.h"

#include <QByteArray>
#include <QString>
#include <span>

// The colour table: a text file listing every colour of the list with its
// name, in Windows-1252 with CR LF after every line.

// "FARBTABELLE FÜR " + the file name of openedImagePath (after the last "/",
// extension included) with only a..z upper-cased; ä, ö, ü, ß stay as they are.
QString ColorTableHeading(const QString& openedImagePath);

// The table as text: heading, one "=" per heading character, an empty line,
// the column titles, 64 hyphens, then per entry its colour text, two TABs and
// its name if it has one. Every line ends with CR LF.
QString ColorTableText(const QString& heading, std::span<const ColorEntry> entries);

// ColorTableText of ColorTableHeading, encoded for the file.
QByteArray ColorTableBytes(const QString& openedImagePath, std::span<const ColorEntry> entries);

// Writes bytes to path, replacing the file only when all was written, so a
// failed write leaves an existing file as it was. On failure returns false
// and puts the system's text for it into *error (when given).
bool WriteColorTable(const QString& path, const QByteArray& bytes, QString* error);
