/*
 * Collects writes in a buffer and passes them to a temporary file that is renamed to its target at
 * the end. QIODevice's calls arrive in writeData, readData and seek, which share m_buffer and the
 * descriptor's position; Flush empties the buffer, and Fail keeps the first error, after which
 * further writes are refused. Commit neither flushes nor looks at m_failure, so Finish has to
 * return true before it. Discard can run repeatedly, as it resets what it has released.
 */
#include "PendingFile.h"

#include "FileNames.h"
#include "PictureFile.h"
#include "PictureMessages.h"
#include "SystemReason.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes reach the system in pieces of this size at least.
constexpr qsizetype kBufferBytes = qsizetype(1) << 20;

// "name.XXXXXX" beside the target, created only if no file has that name.
int CreateBeside(const QByteArray& target, QByteArray& temporary)
{
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + '.';
        for (int i = 0; i < 6; ++i)
            temporary += kLetters[QRandomGenerator::global()->bounded(62)];
        const int fd = ::open(temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another try; other errors reach the constructor through
        // errno, as does EEXIST after 100 tries.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A replaced file keeps its permissions, as an editor's save keeps them.
void TakePermissions(int fd, const QByteArray& target)
{
    struct stat existing = {};
    // The umask does not apply to fchmod, so the old mode arrives whole; 07777 drops the file type
    // bits.
    if (::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);
}

// rename that fails with EEXIST instead of replacing; link and unlink where the file
// system cannot do that in one step.
int RenameExclusive(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // These two mean that the flag or the call is not supported. link also fails with EEXIST on a
    // taken name, so Commit can read errno the same way for both.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (::link(from.constData(), to.constData()) != 0)
        return -1;
    ::unlink(from.constData());
    return 0;
}

} // namespace

PendingFile::PendingFile(const QString& target) : m_target(target)
{
    const QByteArray local = LocalFileName(target);
    m_fd = CreateBeside(local, m_temporary);
    if (m_fd < 0)
        throw PictureError(PictureMessages::CannotCreate(target, SystemReason(errno)));
    TakePermissions(m_fd, local);
    m_buffer.reserve(kBufferBytes);
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

PendingFile::~PendingFile()
{
    Discard();
}

void PendingFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
}

void PendingFile::Fail(int error)
{
    if (!m_failure.isEmpty())
        return;
    m_failure = SystemReason(error);
    setErrorString(m_failure); // what the writers ask a device that failed
}

bool PendingFile::Flush()
{
    const char* data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0 && m_failure.isEmpty()) {
        const ssize_t written = ::write(m_fd, data, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write cut short comes back short without a reason; the next one meets the
            // failure itself (EFBIG, ENOSPC).
            Fail(written < 0 ? errno : EIO);
            break;
        }
        data += written;
        left -= written;
    }
    // After a failure the unwritten rest is dropped too; m_failure keeps the file from passing as
    // complete.
    m_buffer.clear();
    return m_failure.isEmpty();
}

qint64 PendingFile::writeData(const char* data, qint64 size)
{
    if (!m_failure.isEmpty())
        return -1;
    // With 1,048,000 bytes waiting, 1,000 more would pass 1,048,576, so the waiting ones go out
    // first; this also keeps the order for a large block.
    if (m_buffer.size() + size > kBufferBytes && !Flush())
        return -1;
    if (size >= kBufferBytes) {
        // Wraps the caller's bytes without copying them, so m_buffer must let go of them before
        // the return.
        m_buffer = QByteArray::fromRawData(data, qsizetype(size));
        const bool flushed = Flush();
        m_buffer = QByteArray();
        m_buffer.reserve(kBufferBytes);
        if (!flushed)
            return -1;
    } else {
        m_buffer.append(data, qsizetype(size));
    }
    // pos() is still where this write starts: 10 bytes at 20 in a file of 100 leave m_end at 100.
    m_end = std::max(m_end, pos() + size);
    return size;
}

qint64 PendingFile::readData(char* data, qint64 maxSize)
{
    if (!Flush())
        return -1;
    const ssize_t read = ::read(m_fd, data, std::size_t(maxSize));
    if (read < 0)
        Fail(errno);
    return read;
}

bool PendingFile::seek(qint64 pos)
{
    // Buffered bytes belong at the old position, so they must go out before the descriptor moves.
    if (!Flush())
        return false;
    if (::lseek(m_fd, off_t(pos), SEEK_SET) < 0) {
        Fail(errno);
        return false;
    }
    return QIODevice::seek(pos);
}

qint64 PendingFile::size() const
{
    return m_end;
}

bool PendingFile::Finish(QString& reason)
{
    if (Flush() && ::fsync(m_fd) != 0)
        Fail(errno);
    reason = m_failure;
    return m_failure.isEmpty();
}

bool PendingFile::Commit(bool exclusive)
{
    close();
    const int closed = ::close(m_fd);
    // Linux gives up the descriptor even when close reports an error, so Discard must not close it
    // again.
    m_fd = -1;
    if (closed != 0) {
        const int error = errno;
        Discard();
        throw PictureError(PictureMessages::CannotWrite(m_target, SystemReason(error)));
    }
    const QByteArray local = LocalFileName(m_target);
    const int renamed = exclusive ? RenameExclusive(m_temporary, local)
                                  : ::rename(m_temporary.constData(), local.constData());
    // Saved before Discard, whose unlink may change errno.
    const int error = errno;
    // After the rename the temporary name is no longer this object's; clearing it keeps Discard
    // from unlinking it.
    if (renamed == 0)
        m_temporary.clear();
    Discard();
    if (renamed == 0)
        return true;
    if (exclusive && error == EEXIST)
        return false;
    throw PictureError(PictureMessages::CannotWrite(m_target, SystemReason(error)));
}
