#pragma once

#include <QByteArray>
#include <QString>

// Text as single bytes of Windows-1252, without byte-order mark. A character
// outside the code page becomes a similar one where one is known ("ő" -> "o")
// and "?" otherwise, as the Windows conversion with default settings does.
// Qt's own encoder writes $1A there, so glibc's iconv with transliteration is
// used, under a fixed UTF-8 locale so the result does not depend on the
// user's locale settings.
QByteArray EncodeWindows1252(const QString& text);
