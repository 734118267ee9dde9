#include "Bitmap32.h"
#include "BmpFormat.h"
#include "PictureFile.h"
#include "PictureMessages.h"
#include "SystemReason.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace {

enum class Writer { Bmp, Png, Icon };

// Any extension but png and ico, or none, gives a BMP under the chosen name.
Writer WriterForName(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == u"png")
        return Writer::Png;
    if (ext == u"ico")
        return Writer::Icon;
    return Writer::Bmp;
}

// Wraps the pixels without copying them; Format_ARGB32 is not premultiplied,
// so pixels with alpha 0 keep their colour in the file.
bool WritePng(const TBitmap32& bitmap, QSaveFile& file, QString& reason)
{
    const QImage image(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(),
                       bitmap.Height(), qsizetype(bitmap.Width()) * 4, QImage::Format_ARGB32);
    QImageWriter writer(&file, "png");
    if (writer.write(image))
        return true;
    // The encoder reports a failed write of the device as its own "Unknown
    // error"; the device knows the system's reason.
    reason = file.error() != QFileDevice::NoError ? SystemReason(file.errorString())
                                                  : writer.errorString();
    return false;
}

bool WriteContent(const TBitmap32& bitmap, Writer writer, QSaveFile& file, QString& reason)
{
    if (writer == Writer::Png)
        return WritePng(bitmap, file, reason);
    return WriteBmp(bitmap, file, reason);
}

} // namespace

void SavePicture(const TBitmap32& source, const QString& path)
{
    const Writer writer = WriterForName(path);
    if (writer == Writer::Icon)
        throw PictureError(PictureMessages::NoIcon());
    // Written beside the target and renamed over it only when complete, so
    // a failed write never damages an existing file of that name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PictureError(PictureMessages::CannotCreate(path, file.errorString()));
    QString reason;
    if (!WriteContent(source, writer, file, reason)) {
        file.cancelWriting();
        throw PictureError(PictureMessages::CannotWrite(path, reason));
    }
    if (!FinishSaveFile(file, reason))
        throw PictureError(PictureMessages::CannotWrite(path, reason));
}
