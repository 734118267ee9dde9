#include "PageWork.h"

#include "analyzer/ColorCensus.h"
#include "analyzer/ColorTable.h"
#include "core/Bitmap32.h"
#include "core/FileNames.h"
#include "core/PendingFile.h"
#include "core/PictureFile.h"
#include "core/PictureMessages.h"
#include "core/SystemReason.h"
#include "tools/FillMessages.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString Existing(const QString& path)
{
    return QStringLiteral("Die Datei „%1“ gibt es schon; --overwrite ersetzt sie.")
        .arg(ShownFileName(path));
}

void RefuseExisting(const QString& path)
{
    if (FileNameTaken(path))
        throw PictureError(Existing(path));
}

// The table as the analyser's list would export it right after a census: every colour
// unnamed, headed by the result's file name; written, not yet in place.
std::unique_ptr<PendingFile> WriteTable(const TBitmap32& picture, const QString& resultPath,
                                        const QString& tablePath)
{
    ColorCensus census;
    census.AddRows(picture, 0, picture.Height());
    std::vector<ColorEntry> entries;
    entries.reserve(census.Count());
    for (const TColor color : census.Colors())
        entries.push_back(UnnamedColorEntry(color));
    const QByteArray bytes = ColorTableBytes(resultPath, entries);
    auto table = std::make_unique<PendingFile>(tablePath);
    QString reason;
    if (table->write(bytes) != bytes.size() || !table->Finish(reason))
        throw PictureError(PictureMessages::CannotWrite(tablePath, reason));
    return table;
}

// Every farbkorn-batch holds this lock on the results' folder while it puts a page's
// files in place, so that runs into one folder take turns page by page.
class FolderLock
{
public:
    explicit FolderLock(const QString& file)
        : m_fd(::open(LocalFileName(QFileInfo(file).path()).constData(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd < 0)
            throw PictureError(PictureMessages::CannotWrite(file, SystemReason(errno)));
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() { ::close(m_fd); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

// Puts the result and its table in place as one pair. Under the folder's lock, an
// existing file is refused (unless replaced) before anything moves; a table to be
// replaced goes first and the new one comes last, so that whoever looks sees the old
// pair, a picture without a table, or the new pair, never a picture of one run beside
// the table of another.
void PutInPlace(PendingFile& result, PendingFile* table, bool replaceResult, bool replaceTable)
{
    const FolderLock lock(result.Target());
    if (!replaceResult)
        RefuseExisting(result.Target());
    if (table) {
        if (!replaceTable)
            RefuseExisting(table->Target());
        else if (::unlink(LocalFileName(table->Target()).constData()) != 0 && errno != ENOENT)
            throw PictureError(PictureMessages::CannotWrite(table->Target(), SystemReason(errno)));
    }
    // Exclusive even after the check: a program that takes no lock may have been faster.
    if (!result.Commit(!replaceResult))
        throw PictureError(Existing(result.Target()));
    if (table && !table->Commit(!replaceTable))
        throw PictureError(Existing(table->Target()));
}

} // namespace

void WorkOnPage(const PagePlan& plan, const std::vector<ToolStep>& steps, bool overwrite)
{
    const bool ownInput = plan.output == plan.input; // --in-place
    if (!overwrite) {
        if (!ownInput)
            RefuseExisting(plan.output);
        if (!plan.table.isEmpty())
            RefuseExisting(plan.table);
    }
    TBitmap32 picture;
    LoadPicture(picture, plan.input);
    for (const ToolStep& step : steps) {
        if (const auto* fill = std::get_if<AreaFillStep>(&step);
            fill && CheckAreaFill(picture, fill->x, fill->y, 0, 0) == AreaFillRefusal::Outside)
            throw PictureError(FillMessages::Outside(fill->x, fill->y, picture));
        RunStep(step, picture);
    }
    const std::unique_ptr<PendingFile> result = WritePendingPicture(picture, plan.output);
    std::unique_ptr<PendingFile> table;
    if (!plan.table.isEmpty())
        table = WriteTable(picture, plan.output, plan.table);
    PutInPlace(*result, table.get(), overwrite || ownInput, overwrite);
}
