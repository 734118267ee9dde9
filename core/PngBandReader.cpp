#include "PngBandReader.h"

#include "AlphaRules.h"
#include "Bitmap32.h"
#include "PngBandChunk.h"
#include "PngFilters.h"
#include "PngStream.h"
#include "ZeroedMemory.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <zlib.h>

namespace png_detail {

namespace {

constexpr unsigned kMostThreads = 4;
// A band chunk is read up to this size: two million bands.
constexpr std::uint32_t kMostChunkBytes = std::uint32_t(1) << 24;
// A band is inflated whole into memory on each thread: at most this much, or one row
// where rows are longer (our writer's bands are about 4 MiB).
constexpr std::uint64_t kMostBandBytes = std::uint64_t(1) << 24;
// A band before the last ends with a sync flush (an empty stored block, not the last);
// inflated on its own it is followed by an empty last block.
constexpr std::uint8_t kSyncFlushEnd[] = {0x00, 0x00, 0xFF, 0xFF};
constexpr std::uint8_t kLastEmptyBlock[] = {0x01, 0x00, 0x00, 0xFF, 0xFF};

struct Layout
{
    std::vector<qint64> idats; // where each IDAT chunk begins
    std::uint64_t bytes = 0;   // the zlib stream's bytes in them
    qint64 behind = 0;         // the chunk after them
    std::vector<BandExtent> bands;
};

// The IDAT chunks from the first on and the band chunk right behind them; nothing
// without one.
std::optional<Layout> Locate(ChunkReader& chunks, qint64 first)
{
    Layout layout;
    chunks.SeekChunk(first);
    QByteArray type;
    while ((type = chunks.Next()) == "IDAT") {
        layout.idats.push_back(chunks.ChunkStart());
        layout.bytes += chunks.Left();
        chunks.Skip();
    }
    layout.behind = chunks.ChunkStart();
    if (type != kBandChunkType || chunks.Left() > kMostChunkBytes)
        return std::nullopt;
    const QByteArray data = chunks.All();
    std::optional<std::vector<BandExtent>> bands = ParseBandChunk(data);
    if (!chunks.Intact() || !bands)
        return std::nullopt;
    layout.bands = std::move(*bands);
    return layout;
}

// The bands cover the picture's rows and the stream exactly, none too long to hold,
// and none much longer than deflate makes its rows at worst (codes longer than a byte
// for noise, and a block's codes and a sync flush in bands of a row or a few), so a
// file cannot make us read much more than its picture.
bool Consistent(const Layout& layout, std::uint64_t rowBytes, std::uint32_t height)
{
    constexpr std::uint64_t kMostOverhead = 1024;
    const std::uint64_t mostRows = std::max<std::uint64_t>(1, kMostBandBytes / rowBytes);
    std::uint64_t rows = 0, bytes = 0;
    for (const BandExtent& band : layout.bands) {
        if (band.rows > mostRows)
            return false;
        const std::uint64_t raw = band.rows * rowBytes;
        if (band.bytes > raw + raw / 2 + kMostOverhead)
            return false;
        rows += band.rows;
        bytes += band.bytes;
    }
    return rows == height && bytes + 6 == layout.bytes;
}

// The zlib stream of the IDAT chunks in one piece, their CRCs checked.
std::unique_ptr<std::uint8_t[]> Gather(ChunkReader& chunks, const Layout& layout)
{
    std::unique_ptr<std::uint8_t[]> stream(new std::uint8_t[layout.bytes]);
    std::uint64_t at = 0;
    chunks.SeekChunk(layout.idats.front());
    for (std::size_t i = 0; i < layout.idats.size(); ++i) {
        chunks.Next();
        const std::uint32_t length = chunks.Left();
        chunks.ReadInto(stream.get() + at);
        at += length;
    }
    return stream;
}

struct DecompressorRelease
{
    void operator()(libdeflate_decompressor* d) const noexcept { libdeflate_free_decompressor(d); }
};

// What a thread keeps from band to band.
struct Workspace
{
    Workspace() : decompressor(libdeflate_alloc_decompressor())
    {
        if (!decompressor)
            throw std::bad_alloc();
    }

    std::uint8_t* Rows(std::size_t size)
    {
        if (size > capacity) {
            rows.reset(new std::uint8_t[size]);
            capacity = size;
        }
        return rows.get();
    }

    std::unique_ptr<libdeflate_decompressor, DecompressorRelease> decompressor;
    std::vector<std::uint8_t> blocks; // a band's blocks, the last block appended
    std::unique_ptr<std::uint8_t[]> rows;
    std::size_t capacity = 0;
};

// The bands claimed in order by whichever thread is free. A band's first row whose
// filter looks at the row above waits for the band above to be undone (our writer
// never makes it wait).
class BandDecoder
{
public:
    BandDecoder(const Layout& layout, const std::uint8_t* stream, TBitmap32& out)
        : m_out(out), m_width(std::uint32_t(out.Width())), m_rowBytes(1 + 4 * std::size_t(m_width)),
          m_zeros(AllocateZeroed<TColor32>(m_width)), m_bands(layout.bands.size())
    {
        std::uint32_t row = 0;
        std::size_t at = 2; // past the zlib header
        for (std::size_t b = 0; b < m_bands.size(); ++b) {
            m_bands[b].firstRow = row;
            m_bands[b].extent = layout.bands[b];
            m_bands[b].blocks = stream + at;
            row += layout.bands[b].rows;
            at += layout.bands[b].bytes;
        }
    }

    // Every band, on up to as many threads as there are cores; false unless all were
    // done.
    bool Run()
    {
        const std::size_t cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
        std::vector<std::thread> helpers;
        try {
            for (std::size_t i = 1; i < std::min(cores, m_bands.size()); ++i)
                helpers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // fewer threads do it
        }
        Work();
        for (std::thread& helper : helpers)
            helper.join();
        // A thread without the memory for its work takes no band, so a band may be left.
        return std::all_of(m_bands.begin(), m_bands.end(),
                           [](const Band& band) { return band.state == 1; });
    }

    // The Adler-32 of all rows, of the bands' combined.
    std::uint32_t Adler() const
    {
        std::uint32_t adler = 1;
        for (const Band& band : m_bands)
            adler = std::uint32_t(
                adler32_combine(adler, band.adler, z_off_t(band.extent.rows * m_rowBytes)));
        return adler;
    }

    // The last row of each band, left as it was for the band below, laid over white.
    void CompositeLastRows()
    {
        for (const Band& band : m_bands) {
            if (!band.lastOpaque)
                CompositeOverWhite(m_out.ScanLine(int(band.firstRow + band.extent.rows - 1)),
                                   m_width);
        }
    }

private:
    struct Band
    {
        std::uint32_t firstRow = 0;
        BandExtent extent;
        const std::uint8_t* blocks = nullptr;
        std::uint32_t adler = 1;
        bool lastOpaque = true;
        int state = 0; // 0 to do, 1 undone, -1 failed; under m_mutex
    };

    void Work()
    {
        std::optional<Workspace> work;
        try {
            work.emplace();
        } catch (const std::bad_alloc&) {
            return; // the other threads do the bands, or Run finds them not done
        }
        while (!m_failed) {
            const std::size_t b = m_next++;
            if (b >= m_bands.size())
                return;
            bool done = false;
            try {
                done = Decode(b, *work);
            } catch (const std::bad_alloc&) {
            }
            Finished(b, done);
        }
    }

    // A band before the last must end in a sync flush and inflate on its own, with an
    // empty last block behind it, to exactly its rows from exactly its bytes; libdeflate
    // refuses a match that reaches before the band. A list wrong by mistake cannot pass
    // that and the combined checksum; only a file made to deceive could (a block left
    // open across a listed end), and it is then read as its bands say.
    bool Decode(std::size_t b, Workspace& work)
    {
        Band& band = m_bands[b];
        const std::uint8_t* in = band.blocks;
        std::size_t inBytes = band.extent.bytes;
        if (b + 1 < m_bands.size()) {
            if (inBytes < sizeof kSyncFlushEnd ||
                std::memcmp(in + inBytes - sizeof kSyncFlushEnd, kSyncFlushEnd,
                            sizeof kSyncFlushEnd) != 0)
                return false;
            work.blocks.assign(in, in + inBytes);
            work.blocks.insert(work.blocks.end(), std::begin(kLastEmptyBlock),
                               std::end(kLastEmptyBlock));
            in = work.blocks.data();
            inBytes = work.blocks.size();
        }
        const std::size_t size = band.extent.rows * m_rowBytes;
        std::uint8_t* rows = work.Rows(size);
        std::size_t used = 0, made = 0;
        if (libdeflate_deflate_decompress_ex(work.decompressor.get(), in, inBytes, rows, size,
                                             &used, &made) != LIBDEFLATE_SUCCESS ||
            used != inBytes || made != size)
            return false;
        band.adler = libdeflate_adler32(1, rows, size);
        return Undo(b, rows);
    }

    // The band's rows into the bitmap; each row with transparency laid over white once
    // the row below has been undone, the last one left for CompositeLastRows.
    bool Undo(std::size_t b, const std::uint8_t* rows)
    {
        Band& band = m_bands[b];
        bool aboveOpaque = true;
        for (std::uint32_t i = 0; i < band.extent.rows; ++i) {
            const int y = int(band.firstRow + i);
            const std::uint8_t* row = rows + i * m_rowBytes;
            const bool needsAbove = row[0] >= 2; // Up, Average, Paeth
            if (i == 0 && b > 0 && needsAbove && !WaitFor(b - 1))
                return false;
            TColor32* pixels = m_out.ScanLine(y);
            const TColor32* prior = y > 0 ? m_out.ScanLine(y - 1) : m_zeros.get();
            if (!UndoRgbaFilter(row[0], row + 1, pixels, prior, m_width))
                return false;
            if (!aboveOpaque)
                CompositeOverWhite(m_out.ScanLine(y - 1), m_width);
            aboveOpaque = AllOpaque(pixels, m_width);
        }
        band.lastOpaque = aboveOpaque;
        return true;
    }

    void Finished(std::size_t b, bool done)
    {
        const std::lock_guard lock(m_mutex);
        m_bands[b].state = done ? 1 : -1;
        if (!done)
            m_failed = true;
        m_changed.notify_all();
    }

    // Band b once it is undone; false when it failed. It was claimed before the band
    // that waits, so it is being worked on.
    bool WaitFor(std::size_t b)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_bands[b].state != 0; });
        return m_bands[b].state == 1;
    }

    TBitmap32& m_out;
    const std::uint32_t m_width;
    const std::size_t m_rowBytes;
    const ZeroedArray<TColor32> m_zeros; // the row above the first
    std::vector<Band> m_bands;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_failed{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

bool ReadBands(ChunkReader& chunks, qint64 first, TBitmap32& out)
{
    const std::uint64_t rowBytes = 1 + 4 * std::uint64_t(out.Width());
    const std::optional<Layout> layout = Locate(chunks, first);
    if (!layout || !Consistent(*layout, rowBytes, std::uint32_t(out.Height())))
        return false;
    const std::unique_ptr<std::uint8_t[]> stream = Gather(chunks, *layout);
    if (!ZlibHeaderValid(stream[0], stream[1]))
        return false;
    BandDecoder decoder(*layout, stream.get(), out);
    if (!decoder.Run() || decoder.Adler() != BigEndian(stream.get() + layout->bytes - 4))
        return false;
    decoder.CompositeLastRows();
    chunks.SeekChunk(layout->behind);
    return RestOfFile(chunks);
}

} // namespace

bool ReadRgbaBands(ChunkReader& chunks, TBitmap32& out)
{
    const qint64 first = chunks.ChunkStart();
    try {
        if (ReadBands(chunks, first, out))
            return true;
    } catch (const Damage&) {
        // the reader in order finds it again, and says where
    } catch (const std::bad_alloc&) {
        // the reader in order needs less memory
    }
    chunks.SeekChunk(first);
    chunks.Next();
    return false;
}

} // namespace png_detail
