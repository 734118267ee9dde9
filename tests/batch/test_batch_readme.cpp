// The README's batch examples run as written there, on small pages: the main example
// leaves neither escape red nor line black, and the recipe that spreads the pages over
// machines with GNU parallel gives the same files on this machine alone.
#include "BatchProcess.h"
#include "core/Bitmap32.h"
#include "core/PictureFile.h"
#include "tests/app/TestPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr QRgb kLine = 0xFF000000;
constexpr QRgb kEscape = 0xFFFF0000;

// Two flat areas parted by a black line one pixel wide with a one-pixel gap, which
// Anti Escape closes with the escape colour; shift moves the gap from page to page.
QRgb Page(int x, int y, int shift)
{
    if (x == 10)
        return y == 4 + shift ? qRgb(200, 160, 220) : kLine;
    return x < 10 ? qRgb(200, 160, 220) : qRgb(140, 200, 240);
}

// The shell commands of the README's sh blocks that contain marker.
QString ReadmeBlock(const QString& marker)
{
    QFile readme(QStringLiteral(FARBKORN_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const QRegularExpression block(QStringLiteral("```sh\\n(.*?)```"),
                                   QRegularExpression::DotMatchesEverythingOption);
    for (auto it = block.globalMatch(text); it.hasNext();) {
        const QString commands = it.next().captured(1);
        if (commands.contains(marker))
            return commands;
    }
    return {};
}

struct ShellRun
{
    int status = -1;
    QString err;
};

// Runs commands with bash in folder, farbkorn-batch found first on the PATH.
ShellRun RunShell(const QString& commands, const QString& folder)
{
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(FARBKORN_BATCH_BIN)).path() + u':' +
                                           env.value(QStringLiteral("PATH")));
    shell.setProcessEnvironment(env);
    shell.setWorkingDirectory(folder);
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), commands});
    if (!shell.waitForFinished(120000) || shell.exitStatus() != QProcess::NormalExit)
        return {};
    return {shell.exitCode(), QString::fromUtf8(shell.readAllStandardError())};
}

int CountOf(const TBitmap32& picture, TColor32 colour)
{
    int n = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            n += picture.PixelS(x, y) == colour;
    return n;
}

QStringList Files(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestBatchReadme : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A working folder with seiten/ holding count small pages.
    QString Studio(const QString& name, int count)
    {
        const QString folder = m_dir.filePath(name);
        QDir().mkpath(folder + QStringLiteral("/seiten"));
        for (int i = 1; i <= count; ++i)
            WritePicture(folder + QStringLiteral("/seiten/seite-%1.png").arg(i, 2, 10, QChar(u'0')),
                         21, 13, [i](int x, int y) { return Page(x, y, i); });
        return folder;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The example finishes the matrix: no red escape pixel is left, nor any line pixel;
    // without its --replace the red would stay, which is why it is there.
    void mainExampleLeavesNoEscapeRed()
    {
        const QString example = ReadmeBlock(QStringLiteral("farbkorn-batch --antiescape"));
        QVERIFY2(example.contains(QStringLiteral("--replace '#FF0000,#000000'")),
                 qPrintable(example));
        const QString folder = Studio(QStringLiteral("main"), 1);
        const ShellRun run = RunShell(example, folder);
        QCOMPARE(run.status, 0);
        QCOMPARE(Files(folder + QStringLiteral("/fertig")),
                 (QStringList{"seite-01.png", "seite-01.txt"}));
        TBitmap32 matrix;
        LoadPicture(matrix, folder + QStringLiteral("/fertig/seite-01.png"));
        QCOMPARE(CountOf(matrix, kEscape), 0);
        QCOMPARE(CountOf(matrix, kLine), 0);

        QString withoutReplace = example;
        withoutReplace.remove(QStringLiteral("--replace '#FF0000,#000000'"));
        withoutReplace.replace(QStringLiteral("-o fertig"), QStringLiteral("-o ohne"));
        QCOMPARE(RunShell(withoutReplace, folder).status, 0);
        LoadPicture(matrix, folder + QStringLiteral("/ohne/seite-01.png"));
        QCOMPARE(CountOf(matrix, kEscape), 1);
    }

    // The recipe for several machines, run with this machine alone: every page's result
    // and table arrive in fertig/, the same bytes as from one farbkorn-batch run.
    void parallelRecipeOnThisMachine()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("parallel")).isEmpty())
            QFAIL("GNU parallel is missing: scripts/ensure-deps.sh installs it");
        QString recipe = ReadmeBlock(QStringLiteral("parallel"));
        const QRegularExpression machines(QStringLiteral("--sshlogin \\S+"));
        QVERIFY2(recipe.contains(machines), qPrintable(recipe));
        recipe.replace(machines, QStringLiteral("--sshlogin :"));
        const QString folder = Studio(QStringLiteral("parallel"), 3);
        const ShellRun run = RunShell(recipe, folder);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QStringList files = Files(folder + QStringLiteral("/fertig"));
        QCOMPARE(files, (QStringList{"seite-01.png", "seite-01.txt", "seite-02.png", "seite-02.txt",
                                     "seite-03.png", "seite-03.txt"}));
        QCOMPARE(Files(folder + QStringLiteral("/seiten")).size(), 3); // inputs stay

        QCOMPARE(RunShell(ReadmeBlock(QStringLiteral("farbkorn-batch --antiescape"))
                              .replace(QStringLiteral("-o fertig"), QStringLiteral("-o eins")),
                          folder)
                     .status,
                 0);
        for (const QString& name : files)
            QVERIFY2(ReadAll(folder + QStringLiteral("/fertig/") + name) ==
                         ReadAll(folder + QStringLiteral("/eins/") + name),
                     qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(TestBatchReadme)
#include "test_batch_readme.moc"
