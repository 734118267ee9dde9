#include "PageWork.h"

#include "analyzer/ColorCensus.h"
#include "analyzer/ColorTable.h"
#include "core/Bitmap32.h"
#include "core/PictureFile.h"
#include "core/PictureMessages.h"
#include "tools/FillMessages.h"

#include <QDir>
#include <QFileInfo>

namespace {

void RefuseExisting(const QString& path)
{
    if (QFileInfo::exists(path))
        throw PictureError(QStringLiteral("Die Datei „%1“ gibt es schon; --overwrite ersetzt sie.")
                               .arg(QDir::toNativeSeparators(path)));
}

// The table as the analyser's list would export it right after a census: every colour
// unnamed, headed by the result's file name.
void WriteTable(const TBitmap32& picture, const QString& resultPath, const QString& tablePath)
{
    ColorCensus census;
    census.AddRows(picture, 0, picture.Height());
    std::vector<ColorEntry> entries;
    entries.reserve(census.Count());
    for (const TColor color : census.Colors())
        entries.push_back(UnnamedColorEntry(color));
    QString reason;
    if (!WriteColorTable(tablePath, ColorTableBytes(resultPath, entries), &reason))
        throw PictureError(PictureMessages::CannotWrite(tablePath, reason));
}

} // namespace

void WorkOnPage(const PagePlan& plan, const std::vector<ToolStep>& steps, bool overwrite)
{
    if (!overwrite) {
        if (plan.output != plan.input)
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
    SavePicture(picture, plan.output);
    if (!plan.table.isEmpty())
        WriteTable(picture, plan.output, plan.table);
}
