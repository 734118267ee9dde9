#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One run of the real farbkorn-batch program: its exit status and what it printed.
struct BatchRun
{
    int status = -1;
    QString out;
    QString err;
};

inline BatchRun RunBatchProgram(const QStringList& arguments)
{
    QProcess program;
    program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    program.start(QStringLiteral(FARBKORN_BATCH_BIN), arguments);
    if (!program.waitForFinished(120000))
        return {};
    if (program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}
