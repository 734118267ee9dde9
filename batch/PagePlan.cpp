/*
 * Decides where each page's result and table go before any page is worked on. PlanPages first
 * records all files that will be read, then goes through the pages in order and checks their
 * targets against those inputs and against the targets of earlier pages. Paths are compared by Key
 * and, for files that exist, also by Identity. Nothing is written here; a conflict ends up as text
 * in the page's plan.
 */
#include "PagePlan.h"

#include "core/FileNames.h"
#include "core/PictureFile.h"
#include "core/PictureMessages.h"

#include <QDir>
#include <QFileInfo>
#include <map>
#include <sys/stat.h>

namespace {

QString WithSuffix(const QString& name, const QString& suffix)
{
    const QFileInfo info(name);
    // "page.PNG" already counts as png and keeps its spelling.
    if (info.suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return name;
    // Only the last extension is replaced: "scan.v2.jpg" becomes "scan.v2.png".
    return info.completeBaseName() + u'.' + suffix;
}

// One spelling per file, so that "a/../b.png", "b.png" and a name reached through a
// linked folder count as the same: the folder by its device and inode where it exists.
QString Key(const QString& path)
{
    const QFileInfo info(path);
    struct stat folder = {};
    // Only the folder is looked up, because a planned result need not exist yet; its name is added
    // as text.
    if (::stat(LocalFileName(info.path()).constData(), &folder) == 0)
        return QStringLiteral("%1:%2/%3")
            .arg(folder.st_dev)
            .arg(folder.st_ino)
            .arg(info.fileName());
    return QDir::cleanPath(info.absoluteFilePath());
}

// A file that exists by its device and inode, so that a linked file and its target
// count as the same; empty for a missing one.
QString Identity(const QString& path)
{
    struct stat file = {};
    if (::stat(LocalFileName(path).constData(), &file) != 0)
        return {};
    return QStringLiteral("%1:%2").arg(file.st_dev).arg(file.st_ino);
}

QString Native(const QString& path)
{
    return ShownFileName(path);
}

} // namespace

QString ResultName(const QString& inputName, OutputFormat format)
{
    switch (format) {
    case OutputFormat::Png:
        return WithSuffix(inputName, QStringLiteral("png"));
    case OutputFormat::Bmp:
        return WithSuffix(inputName, QStringLiteral("bmp"));
    case OutputFormat::Input:
        break;
    }
    // JPEG would smear the flat colours of a matrix into thousands.
    const QString ext = QFileInfo(inputName).suffix().toLower();
    if (ext == u"jpg" || ext == u"jpeg")
        return WithSuffix(inputName, QStringLiteral("png"));
    // A format that can be read but not written ends up as BMP.
    return PictureWritable(inputName) ? inputName : WithSuffix(inputName, QStringLiteral("bmp"));
}

QString TablePath(const QString& resultPath)
{
    const QFileInfo info(resultPath);
    // For a name such as ".png" the base name is empty, so the whole name is kept and the table
    // becomes ".png.txt".
    const QString name =
        info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    return QDir(info.path()).filePath(name + QStringLiteral(".txt"));
}

std::vector<PagePlan> PlanPages(const BatchCommand& command)
{
    std::map<QString, QString> inputs; // every file read, by key and by identity
    // The second pictures of the steps count as inputs too, so no result may replace them. The
    // list is complete before the first plan is made, which protects a file named later on the
    // command line from an earlier page.
    QStringList read = command.files;
    for (const BatchStep& step : command.steps) {
        if (!step.secondPicture.isEmpty())
            read += step.secondPicture;
    }
    for (const QString& file : read) {
        // Both kinds of key share one map without clashing, since a Key contains a slash and an
        // Identity does not. emplace keeps the first spelling of a file for the message.
        inputs.emplace(Key(file), file);
        if (const QString identity = Identity(file); !identity.isEmpty())
            inputs.emplace(identity, file);
    }
    std::map<QString, QString> written; // every file written, by key: the page's input
    std::vector<PagePlan> plans;
    for (const QString& file : command.files) {
        PagePlan plan{file, {}, {}, {}};
        const QString name = QFileInfo(file).fileName();
        // In place, the output folder and the format play no part.
        plan.output = command.inPlace
                          ? file
                          : QDir(command.outputDir).filePath(ResultName(name, command.format));
        if (command.census)
            plan.table = TablePath(plan.output);
        // The result keeps the input's name here, so its format must be one that can be written.
        if (command.inPlace && !PictureWritable(file))
            plan.problem = PictureMessages::CannotWriteFormat(QFileInfo(file).suffix());
        // The result is checked before the table, and the first problem found is the one kept.
        for (const QString& out : {plan.output, plan.table}) {
            if (out.isEmpty() || !plan.problem.isEmpty())
                continue;
            auto input = inputs.find(Key(out));
            // The second lookup catches a target that exists under another name, such as a link to
            // an input.
            if (const QString identity = Identity(out);
                input == inputs.end() && !identity.isEmpty())
                input = inputs.find(identity);
            // Only the result may replace its input; a table that would hit an input is refused
            // even in place.
            const bool ownInput = command.inPlace && out == plan.output;
            if (input != inputs.end() && !ownInput)
                plan.problem = QStringLiteral("„%1“ wird nicht bearbeitet: es würde die "
                                              "Eingabedatei „%2“ ersetzen.")
                                   .arg(Native(file), Native(input->second));
            else if (const auto other = written.find(Key(out)); other != written.end())
                plan.problem = QStringLiteral("„%1“ wird nicht bearbeitet: „%2“ ist schon das "
                                              "Ergebnis von „%3“.")
                                   .arg(Native(file), Native(out), Native(other->second));
        }
        // A refused page claims no names, so a later page may still use them.
        if (plan.problem.isEmpty()) {
            written.emplace(Key(plan.output), file);
            if (!plan.table.isEmpty())
                written.emplace(Key(plan.table), file);
        }
        plans.push_back(plan);
    }
    return plans;
}
