#include "BmpFormat.h"

#include <QtEndian>
#include <algorithm>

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

// False when head ends before the masks do.
bool ReadMasks(QByteArrayView head, BmpHeader& h)
{
    const qint64 at = MasksInsideHeader(h.infoSize) ? 14 + 40 : 14 + qint64(h.infoSize);
    const int count = h.hasAlphaMask ? 4 : 3;
    h.headersEnd = std::max<qint64>(h.headersEnd, at + 4 * count);
    if (head.size() < at + 4 * count)
        return false;
    for (int i = 0; i < count; ++i)
        h.masks[i] = U32(head, at + 4 * i);
    return true;
}

// OS/2 1.x has a 12-byte header, OS/2 2.x one of 16 to 64 bytes of which
// 40 is taken to be Windows' own. Their compression 3 is not bit fields.
bool IsOs2Header(quint32 infoSize)
{
    return infoSize == 12 || (infoSize >= 16 && infoSize < 40) || infoSize == 64;
}

} // namespace

bool HasBmpSignature(QByteArrayView head)
{
    return head.size() >= 2 && head.first(2) == "BM";
}

std::optional<BmpHeader> ParseBmpHeader(QByteArrayView head)
{
    if (!HasBmpSignature(head) || head.size() < 14 + 4)
        return std::nullopt;
    BmpHeader h;
    h.pixelOffset = U32(head, 10);
    h.infoSize = U32(head, 14);
    if (h.infoSize < 12 || (h.infoSize > 12 && h.infoSize < 16))
        return std::nullopt; // no BMP has such a header
    if (head.size() < 14 + qint64(std::min<quint32>(h.infoSize, 40)))
        return std::nullopt;
    h.os2 = IsOs2Header(h.infoSize);
    h.headersEnd = 14 + qint64(h.infoSize);
    if (h.infoSize == 12) {
        // 16-bit unsigned sizes: such files are always stored bottom-up.
        h.width = U16(head, 18);
        h.height = U16(head, 20);
        h.bitCount = U16(head, 24);
        h.paletteEntryBytes = 3;
        return h;
    }
    const qint64 height = I32(head, 22);
    h.width = I32(head, 18);
    h.height = height < 0 ? -height : height;
    h.topDown = height < 0;
    h.bitCount = U16(head, 28);
    // Short OS/2 2.x headers leave out what follows; it counts as 0.
    h.compression = h.infoSize >= 20 ? U32(head, 30) : 0;
    h.colorsUsed = h.infoSize >= 36 ? U32(head, 46) : 0;
    h.hasAlphaMask = h.infoSize == 56 || h.infoSize == 108 || h.infoSize == 124;
    if (h.compression == kBmpBitFields && !h.os2 && h.infoSize <= kBmpMaxInfoSize &&
        !ReadMasks(head, h))
        return std::nullopt;
    return h;
}
