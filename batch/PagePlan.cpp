#include "PagePlan.h"

#include "core/PictureFile.h"
#include "core/PictureMessages.h"

#include <QDir>
#include <QFileInfo>
#include <map>

namespace {

QString WithSuffix(const QString& name, const QString& suffix)
{
    const QFileInfo info(name);
    if (info.suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return name;
    return info.completeBaseName() + u'.' + suffix;
}

// One spelling per file, so that "a/../b.png" and "b.png" count as the same.
QString Key(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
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
    return PictureWritable(inputName) ? inputName : WithSuffix(inputName, QStringLiteral("bmp"));
}

QString TablePath(const QString& resultPath)
{
    const QFileInfo info(resultPath);
    const QString name =
        info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    return QDir(info.path()).filePath(name + QStringLiteral(".txt"));
}

std::vector<PagePlan> PlanPages(const BatchCommand& command)
{
    std::map<QString, QString> inputs; // every file read, by key
    for (const QString& file : command.files)
        inputs.emplace(Key(file), file);
    for (const BatchStep& step : command.steps) {
        if (!step.secondPicture.isEmpty())
            inputs.emplace(Key(step.secondPicture), step.secondPicture);
    }
    std::map<QString, QString> written; // every file written, by key: the page's input
    std::vector<PagePlan> plans;
    for (const QString& file : command.files) {
        PagePlan plan{file, {}, {}, {}};
        const QString name = QFileInfo(file).fileName();
        plan.output = command.inPlace
                          ? file
                          : QDir(command.outputDir).filePath(ResultName(name, command.format));
        if (command.census)
            plan.table = TablePath(plan.output);
        if (command.inPlace && !PictureWritable(file))
            plan.problem = PictureMessages::CannotWriteFormat(QFileInfo(file).suffix());
        for (const QString& out : {plan.output, plan.table}) {
            if (out.isEmpty() || !plan.problem.isEmpty())
                continue;
            const auto input = inputs.find(Key(out));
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
        if (plan.problem.isEmpty()) {
            written.emplace(Key(plan.output), file);
            if (!plan.table.isEmpty())
                written.emplace(Key(plan.table), file);
        }
        plans.push_back(plan);
    }
    return plans;
}
