// The whole reading path, Qt's decoders included, on arbitrary bytes. The
// first byte picks the file's extension, since the readers go by it first.

#include "ScratchFile.h"
#include "core/Bitmap32.h"
#include "core/BmpFormat.h"
#include "core/PictureFile.h"

#include <QCoreApplication>
#include <QImageReader>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::array kExtensions{"bmp", "png", "jpg", "gif", "tif", "ico", "webp", "dat"};

// Pictures up to 16 million pixels (64 MiB) are read; the limits below keep
// a single input from taking seconds and gigabytes.
constexpr int kMaxAllocMiB = 64;
constexpr qint64 kMaxDeclaredPixels = qint64(kMaxAllocMiB) << 18;

constexpr TColor32 kOldPixel = 0x12345678;
constexpr TColor32 kOuter = 0x00ABCDEF;

// A tiny file may declare a picture of up to a billion pixels, which the
// reader then decodes into a bitmap of that size (a JPEG's missing rows come
// out grey): allowed, but no use to fuzz. Such inputs are skipped, going by
// every plugin the reader may ask, since that bitmap is made before Qt's
// own allocation limit could refuse it.
bool DeclaresHugePicture(const QString& path, QByteArrayView bytes)
{
    // Our own BMP reader takes run-length files, which may declare any size
    // in a few bytes and end early; Qt's reader does not tell their size.
    if (HasBmpSignature(bytes)) {
        const auto header =
            ParseBmpHeader(bytes.first(qMin<qsizetype>(bytes.size(), kBmpHeadBytes)));
        if (header && header->width * header->height > kMaxDeclaredPixels)
            return true;
    }
    for (const char* format : {"", "png", "tiff", "ico", "jpeg", "bmp", "webp"}) {
        QImageReader reader(path, format);
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() > kMaxDeclaredPixels)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt's decoders must not allocate more than a small picture needs: the
    // environment overrides the limit the reader sets for itself, and is
    // read once, so it goes in before the first picture.
    qputenv("QT_IMAGEIO_MAXALLOC", QByteArray::number(kMaxAllocMiB));
    // The image plugins are found through the application's library paths.
    // It stays for the whole process: destroyed at exit, it would outlive
    // parts of Qt it needs.
    static QCoreApplication* const app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* extension = kExtensions[data[0] % kExtensions.size()];
    const QString path = Fuzz::WriteScratch(QStringLiteral("input.") + QLatin1String(extension),
                                            QByteArrayView(data + 1, qsizetype(size - 1)));
    if (DeclaresHugePicture(path, QByteArrayView(data + 1, qsizetype(size - 1))))
        return 0;
    TBitmap32 target(1, 1);
    target.SetPixelS(0, 0, kOldPixel);
    target.SetOuterColor(kOuter);
    try {
        LoadPicture(target, path);
    } catch (const PictureError&) {
        // A failed read leaves the picture as it was.
        if (target.Width() != 1 || target.Height() != 1 || target.PixelS(0, 0) != kOldPixel)
            __builtin_trap();
    }
    // Reading replaces size and pixels only.
    if (target.Empty() || target.OuterColor() != kOuter)
        __builtin_trap();
    return 0;
}
