#pragma once

#include "tools/ToolStep.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The format of the results: the input's (BMP for one that cannot be written), or one
// for all.
enum class OutputFormat { Input, Png, Bmp };

// A step of the batch: the tool step, and for multiply the file of the second picture,
// read once before the pages (the step's picture is missing until then).
struct BatchStep
{
    ToolStep tool;
    QString secondPicture;
};

// What the command line asks for.
struct BatchCommand
{
    std::vector<BatchStep> steps; // in the order given
    QStringList files;
    QString outputDir; // empty with inPlace
    OutputFormat format = OutputFormat::Input;
    bool census = false;
    bool inPlace = false;
    bool overwrite = false;
    int jobs = 0; // 0: one worker per core
};

// The outcome of reading the command line: a command, a request for help, or the
// complaint about a wrong use (German, one line).
struct ParsedCommand
{
    std::optional<BatchCommand> command;
    bool help = false;
    QString error;
};

// Reads the arguments (without the program's name).
ParsedCommand ParseBatchCommand(const QStringList& arguments);

// The short usage text printed with a complaint, and the whole help.
QString BatchUsage();
QString BatchHelp();
