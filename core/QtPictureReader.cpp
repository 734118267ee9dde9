#include "QtPictureReader.h"

#include "AlphaRules.h"
#include "Bitmap32.h"
#include "IconMask.h"
#include "MemoryBudget.h"
#include "PictureFile.h"
#include "PictureMessages.h"
#include "PictureSignatures.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "QImage::Format_ARGB32 and TColor32 share their layout only on little-endian");

namespace {

QtAlphaRule RuleFor(const QByteArray& format)
{
    if (format == "ico" || format == "cur")
        return QtAlphaRule::Icon;
    return QtAlphaRule::OverWhite;
}

// Qt's JPEG and GIF decoders hand back a grey-filled picture from a file
// cut short; the structure is checked first so that such a file fails like
// any other damaged one.
bool LooksComplete(QFile& file, const QByteArray& format)
{
    if (format != "jpeg" && format != "gif")
        return true;
    uchar* mapped = file.map(0, file.size());
    const QByteArray read = mapped ? QByteArray() : (file.seek(0), file.readAll());
    const QByteArrayView data = mapped ? QByteArrayView(mapped, file.size()) : QByteArrayView(read);
    const bool complete = format == "jpeg" ? JpegIsComplete(data) : GifIsComplete(data);
    if (mapped)
        file.unmap(mapped);
    return complete;
}

void CheckSize(QSize size)
{
    if (!size.isValid())
        return; // the plugin cannot tell before decoding; Qt's allocation limit still holds
    if (size.isEmpty() || quint64(size.width()) * quint64(size.height()) > TBitmap32::kMaxPixels)
        throw PictureTooBig(PictureMessages::TooLarge(size.width(), size.height()));
}

void Allocate(TBitmap32& out, QSize size)
{
    try {
        out.SetSize(size.width(), size.height());
    } catch (const std::length_error&) {
        throw PictureTooBig(PictureMessages::TooLarge(size.width(), size.height()));
    } catch (const std::bad_alloc&) {
        throw PictureTooBig(PictureMessages::OutOfMemory());
    }
}

bool SharesLayout(QImage::Format format)
{
    return format == QImage::Format_ARGB32 || format == QImage::Format_RGB32;
}

// A QImage over the bitmap's own rows: plugins that decode into a buffer of
// the right size and format write straight into the bitmap, which spares a
// copy of the whole picture.
QImage WrapBitmap(TBitmap32& out, QImage::Format format)
{
    return QImage(reinterpret_cast<uchar*>(out.Bits()), out.Width(), out.Height(),
                  qsizetype(out.Width()) * 4, format);
}

// Converts in bands so that a picture in another format never exists a
// third time at full size; the decoded image is released when done.
void MoveIntoBitmap(QImage& image, TBitmap32& out)
{
    Allocate(out, image.size());
    const qsizetype rowBytes = qsizetype(out.Width()) * 4;
    if (SharesLayout(image.format())) {
        for (int y = 0; y < out.Height(); ++y)
            std::memcpy(out.ScanLine(y), image.constScanLine(y), rowBytes);
    } else {
        constexpr int kBand = 64;
        for (int top = 0; top < out.Height(); top += kBand) {
            const int rows = std::min(kBand, out.Height() - top);
            // Non-premultiplied: premultiplying would lose the colour of alpha-0 pixels.
            const QImage band =
                image.copy(0, top, out.Width(), rows).convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < rows; ++y)
                std::memcpy(out.ScanLine(top + y), band.constScanLine(y), rowBytes);
        }
    }
    image = QImage();
}

// Qt decodes icons as if drawn onto a transparent image, but neither
// applies the mask of an icon without alpha nor treats all depths alike: the
// icon rule decides (IconMask.h). Other pictures with transparency (line
// art, usually) are laid on white paper: a transparent pixel would otherwise
// show black in the view, turn black in a threshold and count as the line
// colour.
void ApplyAlphaRule(QFile& file, TBitmap32& out, QtAlphaRule rule, QImage::Format decodedFormat)
{
    if (rule == QtAlphaRule::Icon)
        ApplyIconMask(file, out);
    else if (decodedFormat == QImage::Format_RGB32)
        MakeOpaque(out);
    else
        CompositeOverWhite(out);
}

// The bitmap, and the decoder's own picture unless it decodes straight
// into the bitmap; a format the plugin cannot tell before decoding counts
// as 8 bytes a pixel, the most any plugin takes.
std::uint64_t DecodingBytes(QSize size, QImage::Format format)
{
    const std::uint64_t pixels = std::uint64_t(size.width()) * std::uint64_t(size.height());
    if (SharesLayout(format))
        return 4 * pixels;
    const int bits =
        format == QImage::Format_Invalid ? 64 : QImage::toPixelFormat(format).bitsPerPixel();
    return 4 * pixels + (pixels * std::uint64_t(bits) + 7) / 8;
}

void Decode(QImageReader& reader, QtAlphaRule rule, QFile& file, TBitmap32& out)
{
    const QSize size = reader.size();
    CheckSize(size);
    if (size.isValid())
        RequireMemory(DecodingBytes(size, reader.imageFormat()));
    QImage image;
    if (size.isValid() && SharesLayout(reader.imageFormat())) {
        Allocate(out, size);
        image = WrapBitmap(out, reader.imageFormat());
    }
    // Some decoders (MNG) report success for a damaged file with no picture;
    // the decoders' own words are English and technical.
    if (!reader.read(&image) || image.isNull())
        throw PictureError(PictureMessages::Damaged(PictureFileName(file)));
    const QImage::Format decodedFormat = image.format();
    const bool inPlace = image.constBits() == reinterpret_cast<const uchar*>(out.Bits()) &&
                         image.size() == QSize(out.Width(), out.Height());
    if (!inPlace)
        MoveIntoBitmap(image, out);
    ApplyAlphaRule(file, out, rule, decodedFormat);
}

} // namespace

bool ReadWithQt(QFile& file, const QByteArray& format, TBitmap32& out)
{
    // Qt refuses pictures over 128 MB by default; ours may reach kMaxPixels.
    // 8 bytes a pixel covers plugins that decode 16 bits a channel.
    QImageReader::setAllocationLimit(int(TBitmap32::kMaxPixels * 8 >> 20));
    if (!file.seek(0))
        return false;
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    if (!reader.canRead())
        return false;
    const QByteArray chosen = reader.format(); // empty again once read
    // Our own reader reads every BMP exactly; Qt's would guess at some.
    if (chosen == "bmp" || chosen == "dib")
        return false;
    if (!LooksComplete(file, chosen))
        throw PictureError(PictureMessages::Damaged(PictureFileName(file)));
    if (!file.seek(0))
        throw PictureError(PictureMessages::Damaged(PictureFileName(file)));
    Decode(reader, RuleFor(chosen), file, out);
    return true;
}
