#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A file written beside its target under a temporary name and put in the target's
// place only once complete, so that a failed or stopped write never damages a file of
// that name and a reader never sees half a file. It writes straight to the system
// through its own buffer and remembers the first failed write or seek with the
// system's reason: a writer that ignores a failure (libtiff cut short, an encoder's
// "unknown error") cannot make a broken file look complete. The temporary file goes
// when the object does, unless it was put in place.
class PendingFile : public QIODevice
{
public:
    // Creates the temporary file; throws PictureError naming target and reason.
    explicit PendingFile(const QString& target);
    ~PendingFile() override;

    const QString& Target() const { return m_target; }

    // Writes what is buffered and syncs it to the disk; false, with the reason, when
    // that or any write before failed.
    bool Finish(QString& reason);

    // Puts the finished file in the target's place: replacing a file there, or
    // (exclusive) only where no file of that name is, which the system checks in the
    // same step. False when exclusive found one; throws PictureError for any other
    // failure. Either way the temporary file is gone afterwards.
    bool Commit(bool exclusive);

    // The descriptor, for a writer that hands the system many rows at once, which then
    // also names its own failure; what is buffered is written first. -1 once a write
    // failed.
    int Handle() { return Flush() ? m_fd : -1; }

    // The reason of the first failed write, empty while none failed.
    const QString& Failure() const { return m_failure; }

    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool Flush();
    void Fail(int error);
    void Discard();

    QString m_target;
    QByteArray m_temporary; // the system's name of the temporary file
    int m_fd = -1;
    QByteArray m_buffer;
    qint64 m_end = 0; // the file's size, what is buffered included
    QString m_failure;
};
