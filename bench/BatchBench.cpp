#include "Pictures.h"
#include "PixelBench.h"
#include "Timing.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {

// Comic pages of A4 at 500 dpi: 4125 x 6262 pixels.
constexpr int kPages = 16;
constexpr int kWidth = 4125;
constexpr int kHeight = 6262;
constexpr double kBudget = 0.2;

// Runs program to its end; its output goes to ours unless quiet, then only its errors.
bool Run(const QString& program, const QStringList& arguments, bool quiet = false)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (quiet)
        process.setStandardOutputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// mogrify, installed with apt-get when it is missing; empty when that fails.
QString Mogrify()
{
    const QString name = QStringLiteral("mogrify");
    if (const QString found = QStandardPaths::findExecutable(name); !found.isEmpty())
        return found;
    std::printf("ImageMagick is missing: installing it with apt-get ...\n");
    std::fflush(stdout);
    const bool root = geteuid() == 0;
    const QString aptGet = QStringLiteral("apt-get");
    const auto apt = [&](const QStringList& arguments) {
        return root ? Run(aptGet, arguments, true)
                    : Run(QStringLiteral("sudo"), QStringList{aptGet} + arguments, true);
    };
    const QStringList install = {"install", "-y", "-qq", "--no-install-recommends", "imagemagick"};
    if (!apt(install))
        apt({"update", "-qq"}) && apt(install);
    const QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        std::printf("ImageMagick could not be installed: farbkorn-batch is not compared with "
                    "mogrify.\n");
    return found;
}

// The pages, each a matrix of its own, written by the program's PNG writer.
QStringList MakePages(const QString& dir)
{
    QStringList pages;
    for (int i = 0; i < kPages; ++i) {
        const TBitmap32 page = MakeFlatMatrix(kWidth, kHeight, 260 + 5 * i);
        pages << dir + QStringLiteral("/seite-%1.png").arg(i + 1, 2, 10, QLatin1Char('0'));
        page.SaveToFile(pages.last());
    }
    return pages;
}

// Seconds of one run of program, or a negative number when it failed.
double WallSeconds(const QString& program, const QStringList& arguments)
{
    bool ok = false;
    const double seconds = SecondsOf([&] { ok = Run(program, arguments); });
    return ok ? seconds : -1.0;
}

// Pages whose two results do not hold the same pixels.
int PagesUnlike(const QStringList& pages, const QString& oneDir, const QString& otherDir)
{
    int unlike = 0;
    for (const QString& page : pages) {
        const QString name = QFileInfo(page).fileName();
        TBitmap32 one, other;
        try {
            one.LoadFromFile(oneDir + u'/' + name);
            other.LoadFromFile(otherDir + u'/' + name);
        } catch (const std::exception& e) {
            std::printf("  %s\n", e.what());
            ++unlike;
            continue;
        }
        unlike += one.SamePixels(other) ? 0 : 1;
    }
    return unlike;
}

struct Side
{
    QStringList ours;
    QStringList theirs;
};

// Both programs on all pages, each writing into a folder of its own; the ratio of their
// wall times goes to the report.
bool Compare(Report& report, const char* name, const QString& mogrify, const QString& dir,
             const QStringList& pages, const Side& side)
{
    const QString ours = dir + QStringLiteral("/farbkorn-") + QString::fromLatin1(name);
    const QString theirs = dir + QStringLiteral("/mogrify-") + QString::fromLatin1(name);
    QDir().mkpath(theirs);
    const double ourSeconds = WallSeconds(QStringLiteral(FARBKORN_BATCH_BIN),
                                          side.ours + QStringList{"-o", ours} + pages);
    const double theirSeconds =
        WallSeconds(mogrify, QStringList{"-path", theirs} + side.theirs + pages);
    if (ourSeconds < 0 || theirSeconds < 0) {
        std::printf("%s: a run failed\n", name);
        report.AddRatio(std::string("batch ") + name + " / mogrify", 1e9, kBudget);
        return false;
    }
    std::printf("%-34s %9.2f s farbkorn-batch, %7.2f s mogrify: %.3f x\n",
                (std::string(name) + ", 16 pages").c_str(), ourSeconds, theirSeconds,
                ourSeconds / theirSeconds);
    std::fflush(stdout);
    report.AddRatio(std::string("batch ") + name + " / mogrify", ourSeconds / theirSeconds,
                    kBudget);
    return true;
}

} // namespace

void RunBatchBench(Report& report, const QString& diskDir)
{
    std::printf("\nfarbkorn-batch and ImageMagick's mogrify, %d pages of %d x %d:\n", kPages,
                kWidth, kHeight);
    const QString mogrify = Mogrify();
    if (mogrify.isEmpty())
        return;
    const QTemporaryDir memoryDir(QStringLiteral("/dev/shm/farbkorn-batch-bench-XXXXXX"));
    const QString dir = memoryDir.isValid() ? memoryDir.path() : diskDir;
    std::printf("making the pages in %s ...\n", qPrintable(dir));
    std::fflush(stdout);
    const QStringList pages = MakePages(dir);
    Compare(report, "black and white", mogrify, dir, pages,
            {{"--sw", "128"}, {"-threshold", "50%"}});
    // Black lines become orange: the same operation in both, so the same pixels.
    if (Compare(report, "replace", mogrify, dir, pages,
                {{"--replace", "#000000,#FF8000"}, {"-fill", "#FF8000", "-opaque", "#000000"}})) {
        const int unlike = PagesUnlike(pages, dir + QStringLiteral("/farbkorn-replace"),
                                       dir + QStringLiteral("/mogrify-replace"));
        std::printf("replace: %d of %d pages unlike mogrify's\n", unlike, kPages);
        report.AddRatio("replace, pages unlike mogrify's", unlike, 0.0);
    }
}
