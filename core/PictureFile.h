#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <memory>
#include <stdexcept>

class PendingFile;
class TBitmap32;

// Raised by reading and writing picture files; the text is shown to the user.
class PictureError : public std::runtime_error
{
public:
    explicit PictureError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The file is refused before or instead of decoding: it is no regular file,
// or the picture is too big.
class PictureRefused : public PictureError
{
public:
    using PictureError::PictureError;
};

// The picture is larger than a bitmap may be, or there is not enough memory
// for it; the text says which.
class PictureTooBig : public PictureRefused
{
public:
    using PictureRefused::PictureRefused;
};

// The reading was stopped on request (ReadingProgress::stopRequested).
class PictureReadingStopped : public PictureError
{
public:
    using PictureError::PictureError;
};

// Shared between a reading thread and the window: how many bytes of how many
// have been read, and whether the reading should stop at its next read.
struct ReadingProgress
{
    std::atomic<qint64> bytesRead{0};
    std::atomic<qint64> fileSize{0};
    std::atomic<bool> stopRequested{false};
};

// Reads the picture at path into target, going by extension and content
// (PictureReader.cpp). target changes only when reading succeeds, and then
// only in size and pixels; throws PictureError with a text for the user.
// With progress, the reading reports its bytes there and stops with
// PictureReadingStopped once asked to.
void LoadPicture(TBitmap32& target, const QString& path, ReadingProgress* progress = nullptr);

// The size a picture file declares in its header, read without decoding (for a
// guess at the memory its reading takes); invalid when the file says none or
// cannot be read, and for anything but a regular file (a FIFO would block the look).
QSize DeclaredPictureSize(const QString& path);

// Writes source in the format its name's extension asks for: BMP (our own
// 32-bit writer, also for a name without extension), PNG, JPEG (quality 95),
// TIFF or lossless WebP; any other extension is refused (PictureWriter.cpp). An existing file is
// replaced only by a complete write; throws PictureError with a text for the user.
void SavePicture(const TBitmap32& source, const QString& path);

// Writes source as SavePicture does, complete and synced, but leaves it beside path
// for the caller to put in place (PendingFile::Commit): exclusively, or together with
// another file.
std::unique_ptr<PendingFile> WritePendingPicture(const TBitmap32& source, const QString& path);

// Whether SavePicture writes a picture under this name: its extension is one of those
// above, or it has none.
bool PictureWritable(const QString& path);
