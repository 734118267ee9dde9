// farbkorn-batch: the window's tools on a stack of pages, from the command line.
#include "BatchCommand.h"
#include "BatchRun.h"
#include "core/FileNames.h"
#include "core/GermanTranslations.h"

#include <QCoreApplication>
#include <csignal>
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
    // A write beyond the file size limit fails with EFBIG and is named for its page;
    // the signal would end the whole run without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // The arguments as the system's bytes, so that a name that is no UTF-8 reaches the
    // very file named (QCoreApplication::arguments() would change its bytes).
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments += FileNameFromLocal(QByteArray(argv[i]));
    const ParsedCommand parsed = ParseBatchCommand(arguments);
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
