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
    TBitmap32 out;
    try {
        ReadBmp(file, head, out);
        if (out.Empty())
            __builtin_trap(); // a picture read is never empty
    } catch (const PictureError&) {
    }
    return 0;
}
