#pragma once

#include "BatchCommand.h"

#include <QString>
#include <vector>

// Where one page goes: its result and, with --census, its colour table. A page whose
// plan has a problem is not worked on and fails with that text.
struct PagePlan
{
    QString input;
    QString output;
    QString table; // empty without --census
    QString problem;
};

// The name of a result in the given format: the input's name where that format (or,
// for OutputFormat::Input, the input's own) is written under it, else the name with
// .png or .bmp in place of its extension. OutputFormat::Input writes a JPEG's result
// as PNG.
QString ResultName(const QString& inputName, OutputFormat format);

// The colour table beside a result: its name with .txt in place of its extension.
QString TablePath(const QString& resultPath);

// One plan per file, in the order given. Two pages with the same result (or table)
// and a result that would replace an input without --in-place are problems of the later
// page; files that exist already are checked by the page itself, just before it writes.
std::vector<PagePlan> PlanPages(const BatchCommand& command);
