// Our own BMP reader on arbitrary bytes: a refused or damaged file is the
// normal answer, anything the sanitizers catch is not.

#include "ScratchFile.h"
#include "core/Bitmap32.h"
#include "core/BmpFormat.h"
#include "core/PictureFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    QFile file(Fuzz::WriteScratch(QStringLiteral("input.bmp"), bytes));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The head as the picture reader hands it over: at most kBmpHeadBytes.
    const QByteArrayView head = bytes.first(qMin<qsizetype>(bytes.size(), kBmpHeadBytes));
    if (!HasBmpSignature(head))
        return 0; // the reader is only ever handed files that start with "BM"
    // Run-length data may declare any size in a few bytes and end early: a
    // picture of up to a billion pixels, allowed but no use to fuzz.
    const auto header = ParseBmpHeader(head);
    if (header && header->width * header->height > (qint64(16) << 20))
        return 0;
    TBitmap32 out;
    try {
        ReadBmp(file, head, out);
        if (out.Empty())
            __builtin_trap(); // a picture read is never empty
    } catch (const PictureError&) {
    }
    return 0;
}
