#include "Bitmap32.h"
#include "BmpFormat.h"
#include "FileNames.h"
#include "PictureFile.h"
#include "PictureMessages.h"
#include "PictureSignatures.h"
#include "PngFormat.h"
#include "QtPictureReader.h"
#include "SystemReason.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <array>
#include <climits>
#include <span>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
    // The common PNGs go the fast way; Qt's reader takes the rest and the damaged ones.
    if (reader == Reader::Png && ReadPng(file, out))
        return true;
    if (reader == Reader::Png && !PngIsWhole(file))
        throw PictureError(PictureMessages::Damaged(PictureFileName(file)));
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

// A file whose reads count into the progress and fail once a stop is
// requested; every reader takes its bytes through readData.
class CountingFile : public QFile
{
public:
    explicit CountingFile(ReadingProgress* progress) : m_progress(progress) {}

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_progress && m_progress->stopRequested)
            return -1;
        const qint64 read = QFile::readData(data, maxSize);
        if (m_progress && read > 0)
            m_progress->bytesRead += read;
        return read;
    }

private:
    ReadingProgress* m_progress;
};

// A FIFO or a device would block the reading, and the window with it,
// forever: the file is opened without waiting and read only if it is a regular
// file. It is opened by the system's bytes of its name (FileNames.h), once, so
// that what is checked is what is read; the name is kept as the file's object
// name for the readers' messages (PictureFileName).
void OpenRegularFile(QFile& file, const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(LocalFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw PictureError(PictureMessages::CannotOpen(path, SystemReason(errno)));
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw PictureRefused(PictureMessages::NotAFile(path));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setObjectName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw PictureError(PictureMessages::CannotOpen(path, SystemReason(file.errorString())));
    }
#else
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
        throw PictureRefused(PictureMessages::NotAFile(path));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(PictureMessages::CannotOpen(path, SystemReason(file.errorString())));
#endif
}

} // namespace

// BMP and PNG headers are read here: Qt's PNG plugin reads on to the image
// data for a size, and tells libpng's complaints about a cut file on stderr.
QSize DeclaredPictureSize(const QString& path)
{
    QFile file;
    try {
        OpenRegularFile(file, path);
    } catch (const PictureError&) {
        return {};
    }
    const QByteArray head = ReadHead(file);
    if (const std::optional<BmpHeader> bmp = ParseBmpHeader(head))
        return QSize(int(std::min<qint64>(bmp->width, INT_MAX)),
                     int(std::min<qint64>(bmp->height, INT_MAX)));
    if (HasPngSignature(head)) {
        if (head.size() < 24 || head.mid(12, 4) != "IHDR")
            return {};
        const auto* d = reinterpret_cast<const uchar*>(head.constData()) + 16;
        const auto be = [](const uchar* p) {
            return qint64(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        };
        return QSize(int(std::min<qint64>(be(d), INT_MAX)),
                     int(std::min<qint64>(be(d + 4), INT_MAX)));
    }
    return QImageReader(&file).size();
}

void LoadPicture(TBitmap32& target, const QString& path, ReadingProgress* progress)
{
    CountingFile file(progress);
    OpenRegularFile(file, path);
    if (progress)
        progress->fileSize = file.size();
    if (file.size() == 0)
        throw PictureError(PictureMessages::Empty(path));
    TBitmap32 loaded;
    try {
        if (!ReadInRounds(file, QFileInfo(path).suffix().toLower(), loaded))
            throw PictureError(PictureMessages::UnknownFormat(path));
    } catch (const PictureError&) {
        // A stopped reading fails wherever it was; that is no damage.
        if (progress && progress->stopRequested)
            throw PictureReadingStopped(PictureMessages::ReadingStopped());
        throw;
    }
    loaded.SetOuterColor(target.OuterColor()); // reading replaces size and pixels only
    target.swap(loaded);
}
