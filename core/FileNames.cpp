/*
 * Carries file names between the system's bytes and QStrings without losing bytes that are no
 * UTF-8. FileNameFromLocal maps such bytes to lone low surrogates and LocalFileName maps them
 * back, both by kKeptByteBase. On Unix the existence test and the making of folders go through
 * LocalFileName, while ShownFileName gives text for display only, which cannot be turned back into
 * the name.
 */
#include "FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#endif

namespace {

constexpr char16_t kKeptByteBase = 0xDC00; // U+DC80..U+DCFF stand for the bytes 0x80..0xFF

// A low surrogate after a high one is half of an ordinary character beyond U+FFFF, so only a lone
// one counts.
bool IsKeptByte(QChar c, QChar before)
{
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF && !before.isHighSurrogate();
}

// Length of the well-formed UTF-8 sequence at p (RFC 3629: no overlong forms, no
// surrogates, nothing beyond U+10FFFF), 0 when there is none.
int SequenceLength(const unsigned char* p, qsizetype left)
{
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    int length = 0;
    // Depends on the first byte: 0xE0 0x80 would be overlong, 0xED 0xA0 a surrogate, 0xF4 0x90
    // beyond U+10FFFF.
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF)
        length = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    } else
        return 0;
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

QString FileNameFromLocal(const QByteArray& bytes)
{
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString whole = strict(bytes);
    if (!strict.hasError())
        return whole;
    QString name;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = SequenceLength(p + i, bytes.size() - i);
        if (length == 0) {
            // Byte 0xE4 becomes U+DCE4; going on by a single byte lets the next well-formed
            // sequence be found.
            name += QChar(char16_t(kKeptByteBase + p[i]));
            ++i;
        } else {
            name += QString::fromUtf8(bytes.constData() + i, length);
            i += length;
        }
    }
    return name;
}

QByteArray LocalFileName(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!IsKeptByte(name[i], i > 0 ? name[i - 1] : QChar()))
            continue;
        // The text since the last kept byte is encoded in one piece, so surrogate pairs stay
        // together.
        bytes += QStringView(name).mid(start, i - start).toUtf8();
        bytes += char(name[i].unicode() - kKeptByteBase);
        start = i + 1;
    }
    bytes += QStringView(name).mid(start).toUtf8();
    return bytes;
}

QString ShownFileName(const QString& name)
{
    QString shown = QDir::toNativeSeparators(name);
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (IsKeptByte(shown[i], i > 0 ? shown[i - 1] : QChar()))
            shown[i] = QChar::ReplacementCharacter;
    return shown;
}

bool FileNameTaken(const QString& name)
{
#ifdef Q_OS_UNIX
    struct stat status = {};
    return ::lstat(LocalFileName(name).constData(), &status) == 0;
#else
    return QFileInfo::exists(name);
#endif
}

bool MakeFolderPath(const QString& name)
{
#ifdef Q_OS_UNIX
    const QByteArray path = LocalFileName(name);
    struct stat status = {};
    // For "a/b" this makes "a", then "a/b"; starting at 1 passes over a leading slash.
    for (qsizetype end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/')
            continue;
        const QByteArray part = path.left(end);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST also comes for a plain file of that name, so the result is checked; an empty path
    // fails here.
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
#else
    return QDir().mkpath(name);
#endif
}
