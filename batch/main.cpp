// farbkorn-batch: the window's tools on a stack of pages, from the command line.
#include "BatchCommand.h"
#include "BatchRun.h"
#include "core/GermanTranslations.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

namespace {

// The decoders' own warnings ("libpng error: Read Error") are English and say
// less than the failure named for the file; only what ends the program is shown.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "farbkorn-batch: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(QuietMessages);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("farbkorn-batch"));
    InstallGermanTranslations(app);
    const ParsedCommand parsed = ParseBatchCommand(QCoreApplication::arguments().mid(1));
    if (parsed.help) {
        std::fputs(BatchHelp().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!parsed.command) {
        std::fprintf(stderr, "farbkorn-batch: %s\n%s", parsed.error.toLocal8Bit().constData(),
                     BatchUsage().toLocal8Bit().constData());
        return 2;
    }
    // The progress line is drawn only where someone watches it.
    return RunBatch(*parsed.command, stderr, isatty(STDERR_FILENO) == 1);
}
