// The icon mask on arbitrary bytes and a decoded picture of a size taken
// from them: mostly the size the file's first image declares, so the mask
// rows are found and walked, sometimes another one.

#include "ScratchFile.h"
#include "core/Bitmap32.h"
#include "core/IconMask.h"

#include <QSize>
#include <QtEndian>
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

quint32 U32(const std::uint8_t* p)
{
    return qFromLittleEndian<quint32>(p);
}

// The first image's size as its info header declares it, kept small so
// that every input stays quick; otherwise a size from the input's length.
QSize SizeFor(const std::uint8_t* data, std::size_t size)
{
    if (size >= 22) {
        const quint64 dib = U32(data + 18);
        if (dib + 12 <= size && data[0] % 8 != 7) {
            const int width = std::clamp(int(qint32(U32(data + dib + 4))), 1, 512);
            const int height = std::clamp(int(qint32(U32(data + dib + 8))) / 2, 1, 512);
            return {width, height};
        }
    }
    return {int(1 + size % 17), int(1 + size % 13)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QFile file(
        Fuzz::WriteScratch(QStringLiteral("input.ico"), QByteArrayView(data, qsizetype(size))));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QSize picture = SizeFor(data, size);
    TBitmap32 bitmap(picture.width(), picture.height());
    // Decoded without alpha (all zero) or with it: the rule differs.
    const bool withAlpha = size % 2 == 1;
    bitmap.Fill(withAlpha ? 0x80112233u : 0x00112233u);
    ApplyIconMask(file, bitmap);
    if (bitmap.Width() != picture.width() || bitmap.Height() != picture.height())
        __builtin_trap(); // the mask changes pixels, never the size
    return 0;
}
