#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <optional>

class QFile;
class QIODevice;
class QString;
class TBitmap32;

// What the file header and info header of a BMP declare.
struct BmpHeader
{
    quint32 pixelOffset = 0;
    quint32 infoSize = 0;
    qint64 width = 0;
    qint64 height = 0; // always positive; topDown tells the row order
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = 0;
    bool os2 = false;               // OS/2 headers: 12, 16..39 or 64 bytes
    std::array<quint32, 4> masks{}; // red, green, blue, alpha
    bool hasAlphaMask = false;      // 56-, 108- and 124-byte info headers have one
    quint32 colorsUsed = 0;         // 0: as many as the depth allows
    int paletteEntryBytes = 4;      // 3 in OS/2 1.x files
    qint64 headersEnd = 0;          // first byte after headers and masks: the palette
};

inline constexpr quint32 kBmpRgb = 0;
inline constexpr quint32 kBmpRle8 = 1;
inline constexpr quint32 kBmpRle4 = 2;
inline constexpr quint32 kBmpBitFields = 3;

// The longest info header read; longer ones are of no known kind.
inline constexpr quint32 kBmpMaxInfoSize = 4095;

// Enough leading bytes for the longest info header plus its masks.
inline constexpr qint64 kBmpHeadBytes = 14 + kBmpMaxInfoSize + 12;

bool HasBmpSignature(QByteArrayView head);

// The headers of a BMP, or nothing when head is no BMP or ends inside
// its headers. The kind of pixel data is not judged here.
std::optional<BmpHeader> ParseBmpHeader(QByteArrayView head);

// Our own reader, for every BMP: head holds the file's first bytes and
// starts with the BMP signature. Throws PictureError when the file is
// damaged or of a kind no reader here knows; no BMP goes to Qt's reader.
void ReadBmp(QFile& file, QByteArrayView head, TBitmap32& out);

// The 122-byte file and version-4 info header written in front of the pixels.
QByteArray BmpFileHeader(int width, int height);

// 32 bits per pixel with bit fields, bottom row first, no padding. False,
// with the reason, when the image is too large for a BMP or a write fails.
bool WriteBmp(const TBitmap32& bitmap, QIODevice& device, QString& reason);
