#include "Bitmap32.h"
#include "BmpFormat.h"
#include "PendingFile.h"
#include "PictureFile.h"
#include "PictureMessages.h"
#include "PngFormat.h"
#include "SystemReason.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <memory>

namespace {

// The writers, by the extension of the name; a name without one is a BMP.
// (An .rle name asks for compression, which the BMP writer does not do.)
enum class Writer { Bmp, Png, Qt, None };

struct QtFormat
{
    const char* plugin;
    int quality; // -1: the plugin's default
};

Writer WriterForName(const QString& ext, QtFormat& format)
{
    if (ext.isEmpty() || ext == u"bmp" || ext == u"dib")
        return Writer::Bmp;
    if (ext == u"png")
        return Writer::Png;
    if (ext == u"jpg" || ext == u"jpeg")
        format = {"jpeg", 95};
    else if (ext == u"tif" || ext == u"tiff")
        format = {"tiff", -1};
    else if (ext == u"webp")
        format = {"webp", 100}; // 100 is lossless for Qt's WebP writer
    else
        return Writer::None;
    return Writer::Qt;
}

// Wraps the pixels without copying them; Format_ARGB32 is not premultiplied,
// so pixels with alpha 0 keep their colour in the file. The resolution is
// 96 dpi, as on Windows: Qt's default follows the screen, and without one
// the same picture would be written differently.
bool WriteWithQt(const TBitmap32& bitmap, QtFormat format, PendingFile& file, QString& reason)
{
    QImage image(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                 qsizetype(bitmap.Width()) * 4, QImage::Format_ARGB32);
    constexpr int kDotsPerMeter = 3780;
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    QImageWriter writer(&file, format.plugin);
    writer.setQuality(format.quality);
    // libtiff goes on past a failed write and Qt's TIFF plugin reports success; the
    // encoders report a failed write as their own "Unknown error". The file knows
    // whether a write failed and the system's reason.
    const bool written = writer.write(image);
    if (written && file.Failure().isEmpty())
        return true;
    reason = file.Failure().isEmpty() ? writer.errorString() : file.Failure();
    return false;
}

} // namespace

bool PictureWritable(const QString& path)
{
    QtFormat format{};
    return WriterForName(QFileInfo(path).suffix().toLower(), format) != Writer::None;
}

std::unique_ptr<PendingFile> WritePendingPicture(const TBitmap32& source, const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    QtFormat format{};
    const Writer writer = WriterForName(ext, format);
    if (writer == Writer::None)
        throw PictureError(PictureMessages::CannotWriteFormat(ext));
    // Written beside the target and put in its place only when complete, so
    // a failed write never damages an existing file of that name.
    auto file = std::make_unique<PendingFile>(path);
    QString reason;
    bool written = false;
    if (writer == Writer::Bmp)
        written = WriteBmp(source, *file, reason);
    else if (writer == Writer::Png)
        written = WritePng(source, *file, reason);
    else
        written = WriteWithQt(source, format, *file, reason);
    // A writer that missed a failed write of its own still fails here.
    if (!written || !file->Finish(reason))
        throw PictureError(PictureMessages::CannotWrite(path, reason));
    return file;
}

void SavePicture(const TBitmap32& source, const QString& path)
{
    WritePendingPicture(source, path)->Commit(false);
}
