/*
 * Builds the colour table in memory, first as Unicode text and then as Windows-1252 bytes, and
 * writes it in a separate step. The text is complete before encoding, so layout rules such as the
 * underline length work on characters, not bytes.
 */
#include "ColorTable.h"

#include "analyzer/Windows1252.h"
#include "core/SystemReason.h"

#include <QSaveFile>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");

// QString::toUpper would also change ä and turn ß into SS.
QString UpperCaseAsciiLetters(QString text)
{
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}

// Characters as the user sees them: a character outside the basic plane is
// one character (and one "?" in the file), not two UTF-16 units.
qsizetype CharacterCount(const QString& text)
{
    return text.toUcs4().size();
}

} // namespace

QString ColorTableHeading(const QString& openedImagePath)
{
    // Without a slash lastIndexOf gives -1, so the name starts at 0 and the whole path is used.
    const QString fileName = openedImagePath.mid(openedImagePath.lastIndexOf(u'/') + 1);
    return QStringLiteral("FARBTABELLE FÜR %1").arg(UpperCaseAsciiLetters(fileName));
}

QString ColorTableText(const QString& heading, std::span<const ColorEntry> entries)
{
    QString text = heading + kLineEnd;
    text += QString(CharacterCount(heading), u'=') + kLineEnd;
    text += kLineEnd;
    text += QStringLiteral("Dezimale Farbwerte\t\tBedeutung") + kLineEnd;
    text += QString(64, u'-') + kLineEnd;
    for (const ColorEntry& entry : entries) {
        text += ColorToRGBText(entry.value) + kTab + kTab;
        if (IsNamed(entry))
            text += entry.text;
        text += kLineEnd;
    }
    return text;
}

QByteArray ColorTableBytes(const QString& openedImagePath, std::span<const ColorEntry> entries)
{
    return EncodeWindows1252(ColorTableText(ColorTableHeading(openedImagePath), entries));
}

bool WriteColorTable(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    QString reason;
    // The chain stops at the first failure, and a short write counts as one. If opening or writing
    // fails, reason is still empty and the file's own error text is used.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                         FinishSaveFile(file, reason);
    if (!written && error)
        *error = reason.isEmpty() ? SystemReason(file.errorString()) : reason;
    return written;
}
