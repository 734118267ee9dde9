#include "Pictures.h"
#include "PixelBench.h"
#include "Timing.h"
#include "core/PngBands.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <zlib.h>

namespace {

// A4 at 300 dpi.
constexpr int kComicWidth = 2480;
constexpr int kComicHeight = 3508;

struct Case
{
    const char* name;
    const TBitmap32& picture;
    double budget; // our file over zlib's default level's
};

// The filtered rows our writer deflates, as zlib inflates them from its stream.
std::vector<Bytef> FilteredRows(const TBitmap32& picture)
{
    std::vector<Bytef> stream;
    png_detail::DeflateRows(picture, 0, [&](const auto& piece) {
        stream.insert(stream.end(), piece.begin(), piece.end());
        return true;
    });
    std::vector<Bytef> rows((1 + 4 * std::size_t(picture.Width())) * std::size_t(picture.Height()));
    uLongf size = uLongf(rows.size());
    if (uncompress(rows.data(), &size, stream.data(), uLong(stream.size())) != Z_OK)
        std::printf("  WARNING: zlib refused our stream\n");
    return rows;
}

// zlib at level 6 with the given strategy, one thread, as libpng calls it: the size.
std::size_t ZlibSize(const std::vector<Bytef>& rows, int strategy)
{
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 15, 8, strategy);
    std::vector<Bytef> out(deflateBound(&z, uLong(rows.size())));
    z.next_in = const_cast<Bytef*>(rows.data());
    z.avail_in = uInt(rows.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    const std::size_t size = z.total_out;
    deflateEnd(&z);
    return size;
}

// Ours against the file Qt writes (zlib's default level with libpng's choice of filters,
// as the program wrote PNGs before), then against zlib on our own filtered rows: level 6
// and its run-length strategy, the fair comparison of speed.
void RunCase(Report& report, MemcpyProbe& probe, const Case& c, std::size_t probePixels,
             const QString& dir)
{
    const TBitmap32& picture = c.picture;
    const std::size_t n = picture.PixelCount();
    const std::string name = c.name;
    // Ratios to a memcpy of as many pixels as the picture has.
    const double share = double(n) / double(probePixels);
    auto add = [&](const std::string& line, const PairedMedians& m) {
        report.Add(line + " (no budget)", m.seconds, m.memcpySeconds * share, n);
    };
    const QString ours = dir + QStringLiteral("/ours.png");
    const QString qt = dir + QStringLiteral("/qt.png");
    const PairedMedians write = probe.Measure(3, [&] { picture.SaveToFile(ours); });
    add("PNG write, " + name, write);
    const QImage image(reinterpret_cast<const uchar*>(picture.Bits()), picture.Width(),
                       picture.Height(), qsizetype(picture.Width()) * 4, QImage::Format_ARGB32);
    const PairedMedians m = probe.Measure(1, [&] { QImageWriter(qt, "png").write(image); });
    add("PNG write, zlib default, " + name, m);
    const std::vector<Bytef> rows = FilteredRows(picture);
    std::size_t level6 = 0, rle = 0;
    const PairedMedians z6 = probe.Measure(1, [&] { level6 = ZlibSize(rows, Z_DEFAULT_STRATEGY); });
    add("zlib level 6, our rows, " + name, z6);
    const PairedMedians zr = probe.Measure(1, [&] { rle = ZlibSize(rows, Z_RLE); });
    add("zlib Z_RLE, our rows, " + name, zr);
    const double ourSize = double(QFileInfo(ours).size());
    const double qtSize = double(QFileInfo(qt).size());
    std::printf("PNG of the %s: ours %.0f KiB, zlib's default level %.0f KiB (libpng's "
                "filters); our rows at zlib level 6 %.0f KiB, at Z_RLE %.0f KiB\n",
                c.name, ourSize / 1024, qtSize / 1024, double(level6) / 1024, double(rle) / 1024);
    report.AddRatio("PNG file / default level, " + name, ourSize / qtSize, c.budget);
}

} // namespace

void RunPngBench(Report& report, MemcpyProbe& probe, const TBitmap32& flat, const TBitmap32& photo,
                 const QString& diskDir)
{
    const QTemporaryDir memoryDir(QStringLiteral("/dev/shm/farbkorn-bench-XXXXXX"));
    const QString dir = memoryDir.isValid() ? memoryDir.path() : diskDir;
    const TBitmap32 comic = MakeComicPage(kComicWidth, kComicHeight);
    std::printf("comic page %d x %d, %.2f %% line pixels\n", comic.Width(), comic.Height(),
                100.0 * ShareOf(comic, kLineColor));
    const Case cases[] = {
        {"matrix", flat, 1.05}, {"comic page", comic, 1.05}, {"photo", photo, 1.10}};
    for (const Case& c : cases)
        RunCase(report, probe, c, flat.PixelCount(), dir);
}
