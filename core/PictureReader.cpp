#include "Bitmap32.h"
#include "BmpFormat.h"
#include "PictureFile.h"
#include "PictureMessages.h"
#include "PictureSignatures.h"
#include "QtPictureReader.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <span>

namespace {

// The readers that test a file's content before reading it.
enum class Reader { Bmp, Png, Tiff, Icon };

constexpr std::array kReadersByContent{Reader::Bmp, Reader::Png, Reader::Tiff, Reader::Icon};

std::optional<Reader> ReaderForExtension(const QString& ext)
{
    if (ext == u"bmp" || ext == u"dib" || ext == u"rle")
        return Reader::Bmp;
    if (ext == u"png")
        return Reader::Png;
    if (ext == u"tif" || ext == u"tiff")
        return Reader::Tiff;
    if (ext == u"ico")
        return Reader::Icon;
    return std::nullopt; // wmf and emf have no decoder here
}

// Plugin the general loader uses when it goes by the file name. BMPs are
// never Qt's: every file with their signature went to our reader already.
QByteArray PluginForExtension(const QString& ext)
{
    if (ext == u"jpg" || ext == u"jpeg")
        return "jpeg";
    if (ext == u"ico")
        return "ico";
    if (ext == u"tif" || ext == u"tiff")
        return "tiff";
    return {};
}

bool ContentFits(Reader reader, QByteArrayView head)
{
    switch (reader) {
    case Reader::Bmp:
        return HasBmpSignature(head);
    case Reader::Png:
        return HasPngSignature(head);
    case Reader::Tiff:
        return HasTiffSignature(head);
    case Reader::Icon:
        return HasIconSignature(head);
    }
    return false;
}

QByteArray PluginOf(Reader reader)
{
    switch (reader) {
    case Reader::Png:
        return "png";
    case Reader::Tiff:
        return "tiff";
    case Reader::Icon:
        return "ico";
    case Reader::Bmp:
        break;
    }
    return {};
}

// False when the reader does not take the file; throws when it takes it
// and fails, which ends the search.
bool TryReader(Reader reader, QFile& file, QByteArrayView head, TBitmap32& out)
{
    if (!ContentFits(reader, head))
        return false;
    if (reader == Reader::Bmp) {
        ReadBmp(file, head, out); // reads every kind of BMP or throws
        return true;
    }
    return ReadWithQt(file, PluginOf(reader), out);
}

QByteArray ReadHead(QFile& file)
{
    const QByteArray head = file.read(kBmpHeadBytes);
    file.seek(0);
    return head;
}

// Three rounds: the reader of the extension, every reader by content with
// the general loader last, then the general loader by the file name.
bool ReadInRounds(QFile& file, const QString& ext, TBitmap32& out)
{
    const QByteArray head = ReadHead(file);
    const std::optional<Reader> byExtension = ReaderForExtension(ext);
    if (byExtension && TryReader(*byExtension, file, head, out))
        return true;
    for (const Reader reader : kReadersByContent) {
        // A reader already asked by extension gave its answer.
        if (reader != byExtension && TryReader(reader, file, head, out))
            return true;
    }
    if (ReadWithQt(file, {}, out))
        return true;
    const QByteArray plugin = PluginForExtension(ext);
    return !plugin.isEmpty() && ReadWithQt(file, plugin, out);
}

} // namespace

void LoadPicture(TBitmap32& target, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(PictureMessages::CannotOpen(path, file.errorString()));
    TBitmap32 loaded;
    if (!ReadInRounds(file, QFileInfo(path).suffix().toLower(), loaded))
        throw PictureError(PictureMessages::UnknownFormat());
    loaded.SetOuterColor(target.OuterColor()); // reading replaces size and pixels only
    target.swap(loaded);
}
