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
    std::array<quint32, 4> masks{}; // red, green, blue, alpha
    bool hasAlphaMask = false;      // 56-, 108- and 124-byte info headers have one
    qint64 headersEnd = 0;          // first byte after headers and masks
};

inline constexpr quint32 kBmpRgb = 0;
inline constexpr quint32 kBmpBitFields = 3;

// Enough leading bytes for the longest info header plus its masks.
inline constexpr qint64 kBmpHeadBytes = 14 + 4095 + 12;

bool HasBmpSignature(QByteArrayView head);

// The headers of a BMP whose info header is at least 40 bytes long, or
// nothing when head is no such BMP.
std::optional<BmpHeader> ParseBmpHeader(QByteArrayView head);

// Where the pixel data of an uncompressed BMP ends; nothing for
// run-length data, whose length the header cannot tell.
std::optional<qint64> BmpDeclaredEnd(const BmpHeader& header);

// Our own reader for 24- and 32-bit uncompressed and bit-field BMPs.
// Returns false for every other kind of BMP, which the general reader then
// gets; throws PictureError when the file is one of ours but damaged.
bool ReadOwnBmp(QFile& file, QByteArrayView head, TBitmap32& out);

// The 122-byte file and version-4 info header written in front of the pixels.
QByteArray BmpFileHeader(int width, int height);

// 32 bits per pixel with bit fields, bottom row first, no padding. False,
// with the reason, when the image is too large for a BMP or a write fails.
bool WriteBmp(const TBitmap32& bitmap, QIODevice& device, QString& reason);
