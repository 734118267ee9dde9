#include "BmpFormat.h"

#include <QtEndian>
#include <algorithm>
#include <limits>

namespace {

quint32 U32(QByteArrayView bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

qint32 I32(QByteArrayView bytes, qint64 at)
{
    return qFromLittleEndian<qint32>(bytes.data() + at);
}

quint16 U16(QByteArrayView bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

// 52-byte and longer known headers carry the masks themselves; a 40-byte
// header, and any unknown length read like one, has them after its end.
bool MasksInsideHeader(quint32 infoSize)
{
    return infoSize == 52 || infoSize == 56 || infoSize == 108 || infoSize == 124;
}

void ReadMasks(QByteArrayView head, BmpHeader& h)
{
    const qint64 at = MasksInsideHeader(h.infoSize) ? 14 + 40 : 14 + qint64(h.infoSize);
    const int count = h.hasAlphaMask ? 4 : 3;
    h.headersEnd = std::max<qint64>(h.headersEnd, at + 4 * count);
    if (head.size() < at + 4 * count)
        return; // a file this short fails the size checks anyway
    for (int i = 0; i < count; ++i)
        h.masks[i] = U32(head, at + 4 * i);
}

} // namespace

bool HasBmpSignature(QByteArrayView head)
{
    return head.size() >= 2 && head.first(2) == "BM";
}

std::optional<BmpHeader> ParseBmpHeader(QByteArrayView head)
{
    if (!HasBmpSignature(head) || head.size() < 14 + 40)
        return std::nullopt;
    BmpHeader h;
    h.pixelOffset = U32(head, 10);
    h.infoSize = U32(head, 14);
    if (h.infoSize < 40)
        return std::nullopt;
    const qint64 height = I32(head, 22);
    h.width = I32(head, 18);
    h.height = height < 0 ? -height : height;
    h.topDown = height < 0;
    h.bitCount = U16(head, 28);
    h.compression = U32(head, 30);
    h.hasAlphaMask = h.infoSize == 56 || h.infoSize == 108 || h.infoSize == 124;
    h.headersEnd = 14 + qint64(h.infoSize);
    if (h.compression == kBmpBitFields)
        ReadMasks(head, h);
    return h;
}

std::optional<qint64> BmpDeclaredEnd(const BmpHeader& header)
{
    if (header.compression != kBmpRgb && header.compression != kBmpBitFields)
        return std::nullopt;
    if (header.width < 0 || header.bitCount > 64)
        return std::nullopt;
    const qint64 stride = (header.width * header.bitCount + 31) / 32 * 4;
    const qint64 room = std::numeric_limits<qint64>::max() - header.pixelOffset;
    if (stride > 0 && header.height > room / stride)
        return std::numeric_limits<qint64>::max(); // more than any file holds
    return qint64(header.pixelOffset) + stride * header.height;
}
