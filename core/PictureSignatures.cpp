/*
 * Answers two questions from raw bytes: whether the leading bytes fit PNG, TIFF or icon data, and
 * whether a JPEG or GIF runs through to its end marker. The two walks carry one position forward
 * from length field to length field and decode no pixels. The skip helpers return the next
 * position, or -1 when the data ends first, which the walks turn into false.
 */
#include "PictureSignatures.h"

#include <cstring>

namespace {

// The cast matters where char is signed: 0xFF would otherwise come back as -1 and match no marker
// value.
int Byte(QByteArrayView data, qsizetype at)
{
    return static_cast<unsigned char>(data[at]);
}

bool IsStandaloneJpegMarker(int marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Entropy-coded data runs until a 0xFF that is neither stuffed (FF 00) nor
// a restart marker; returns the position of that 0xFF, or -1 at the end.
qsizetype SkipEntropyData(QByteArrayView data, qsizetype pos)
{
    while (pos < data.size()) {
        const void* ff = std::memchr(data.data() + pos, 0xFF, size_t(data.size() - pos));
        if (!ff)
            return -1;
        const qsizetype at = static_cast<const char*>(ff) - data.data();
        if (at + 1 >= data.size())
            return -1;
        const int next = Byte(data, at + 1);
        // The second 0xFF may itself begin the marker, so the search resumes on it, not after it.
        if (next == 0xFF)
            pos = at + 1; // fill byte before a marker
        else if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
            pos = at + 2;
        else
            return at;
    }
    return -1;
}

// Sub-blocks end with a zero-length block; returns the position after it.
qsizetype SkipGifSubBlocks(QByteArrayView data, qsizetype pos)
{
    while (pos < data.size()) {
        const int length = Byte(data, pos++);
        if (length == 0)
            return pos;
        pos += length;
    }
    return -1;
}

// Bit 7 says that a table is present and the low three bits give its size: flags 0x87 give 3 * (2
// << 7) = 768 bytes, three for each of 256 colours.
qsizetype GifColourTableBytes(int flags)
{
    return (flags & 0x80) ? 3 * (2 << (flags & 7)) : 0;
}

} // namespace

bool HasPngSignature(QByteArrayView head)
{
    return head.size() >= 4 && head.first(4) == QByteArrayView("\x89PNG", 4);
}

bool HasTiffSignature(QByteArrayView head)
{
    return head.size() >= 4 && (head.first(4) == QByteArrayView("II*\0", 4) ||
                                head.first(4) == QByteArrayView("MM\0*", 4));
}

bool HasIconSignature(QByteArrayView head)
{
    // reserved 0, type 1 (icon), at least one image
    return head.size() >= 6 && Byte(head, 0) == 0 && Byte(head, 1) == 0 && Byte(head, 2) == 1 &&
           Byte(head, 3) == 0 && (Byte(head, 4) | Byte(head, 5)) != 0;
}

bool JpegIsComplete(QByteArrayView data)
{
    qsizetype pos = 2; // after SOI
    while (pos < data.size()) {
        if (Byte(data, pos) != 0xFF)
            return false;
        while (pos < data.size() && Byte(data, pos) == 0xFF)
            ++pos;
        if (pos >= data.size())
            return false;
        const int marker = Byte(data, pos++);
        if (marker == 0xD9)
            return true;
        if (IsStandaloneJpegMarker(marker))
            continue;
        if (pos + 2 > data.size())
            return false;
        // The length counts its own two bytes, so pos still stands on them when it is added, and a
        // value below 2 cannot be right. A length that reaches past the data ends the loop, and
        // the result is false.
        const int length = Byte(data, pos) << 8 | Byte(data, pos + 1);
        if (length < 2)
            return false;
        pos += length;
        if (marker == 0xDA && (pos = SkipEntropyData(data, pos)) < 0)
            return false;
    }
    return false;
}

bool GifIsComplete(QByteArrayView data)
{
    if (data.size() < 13)
        return false;
    qsizetype pos = 13 + GifColourTableBytes(Byte(data, 10));
    while (pos >= 0 && pos < data.size()) {
        const int block = Byte(data, pos++);
        if (block == 0x3B)
            return true;
        if (block == 0x21) {
            pos = SkipGifSubBlocks(data, pos + 1); // after the label
        } else if (block == 0x2C) {
            // The flags are the last of the descriptor's nine bytes; this check keeps their read
            // at pos + 8 inside the data.
            if (pos + 9 > data.size())
                return false;
            pos += 9 + GifColourTableBytes(Byte(data, pos + 8)) + 1; // + LZW code size
            pos = SkipGifSubBlocks(data, pos);
        } else {
            return false;
        }
    }
    return false;
}
