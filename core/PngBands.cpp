#include "PngBands.h"

#include "Bitmap32.h"
#include "Deflate.h"
#include "DeflateMatcher.h"
#include "PngRowFilter.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <libdeflate.h>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <zlib.h>

namespace png_detail {

namespace {

// Each band's first row is coded without the row above, a few hundred bytes more on a
// drawing: bands of 4 MiB keep that below a percent, and still give both cores work
// on an A4 page.
constexpr std::size_t kBandBytes = std::size_t(4) << 20;
// Bands done ahead of the one being written, at most: bounds the memory they hold.
constexpr int kBandsAhead = 4;
constexpr unsigned kMostThreads = 4;

struct Band
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t adler = 1;
    std::uint32_t rows = 0;
    std::size_t length = 0; // filtered bytes
    std::exception_ptr failure;
    bool done = false;
};

// What a thread keeps from band to band: fresh buffers of 4 MiB each time would be
// zeroed and faulted in by the system every time.
struct Workspace
{
    Workspace(const TBitmap32& bitmap, std::size_t rowBytes)
        : filter(bitmap.Width()), matcher(rowBytes)
    {}

    std::uint8_t* Filtered(std::size_t size)
    {
        if (size > capacity) {
            filtered.reset(new std::uint8_t[size]);
            capacity = size;
        }
        return filtered.get();
    }

    RowFilter filter;
    DeflateMatcher matcher;
    std::unique_ptr<std::uint8_t[]> filtered;
    std::size_t capacity = 0;
};

// Rows [first, last) filtered and deflated on their own; the last band finishes the
// stream. Matches reaching into the band above would save little (a band is 4 MiB,
// the window 32 KiB) and would tie a reader to inflating the bands in order.
void DeflateBand(const TBitmap32& bitmap, int first, int last, Workspace& work, Band& band)
{
    const std::size_t rowBytes = 1 + 4 * std::size_t(bitmap.Width());
    const std::size_t size = std::size_t(last - first) * rowBytes;
    std::uint8_t* filtered = work.Filtered(size);
    for (int y = first; y < last; ++y) {
        std::uint8_t* row = filtered + std::size_t(y - first) * rowBytes;
        if (y == first && y > 0)
            work.filter.FilterAlone(bitmap, y, row);
        else
            work.filter.Filter(bitmap, y, row);
    }
    band.rows = std::uint32_t(last - first);
    band.length = size;
    band.adler = libdeflate_adler32(1, filtered, size);
    band.bytes.reserve(size / 16 + 64);
    DeflateStream stream(band.bytes);
    work.matcher.Compress(filtered, 0, size, stream);
    if (last == bitmap.Height())
        stream.Finish();
    else
        stream.Flush();
}

// Bands are claimed in order by whichever thread is free; the writing thread hands
// them to the sink in order and works on bands itself while it waits.
class BandQueue
{
public:
    BandQueue(const TBitmap32& bitmap, int bandRows)
        : m_bitmap(bitmap), m_bandRows(bandRows),
          m_bands(std::size_t((bitmap.Height() + bandRows - 1) / bandRows))
    {}

    int Count() const { return int(m_bands.size()); }

    // A helper thread: bands until none is left or the writer stops.
    void Help()
    {
        std::optional<Workspace> work;
        try {
            work.emplace(m_bitmap, RowBytes());
        } catch (const std::bad_alloc&) {
            return; // the writing thread does every band then
        }
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stopped || m_next >= Count() || Claimable(); });
            if (m_stopped || m_next >= Count())
                return;
            Work(lock, *work);
        }
    }

    // Band b once it is done, working on others meanwhile; it is rethrown when it failed.
    Band Take(int b, Workspace& work)
    {
        std::unique_lock lock(m_mutex);
        while (!m_bands[std::size_t(b)].done) {
            if (Claimable())
                Work(lock, work);
            else
                m_changed.wait(lock);
        }
        Band band = std::move(m_bands[std::size_t(b)]);
        m_written = b + 1;
        m_changed.notify_all();
        if (band.failure)
            std::rethrow_exception(band.failure);
        return band;
    }

    void Stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

private:
    std::size_t RowBytes() const { return 1 + 4 * std::size_t(m_bitmap.Width()); }
    bool Claimable() const { return m_next < Count() && m_next < m_written + kBandsAhead; }

    // Claims the next band and deflates it without the lock.
    void Work(std::unique_lock<std::mutex>& lock, Workspace& work)
    {
        const int b = m_next++;
        Band band;
        lock.unlock();
        try {
            const int first = b * m_bandRows;
            DeflateBand(m_bitmap, first, std::min(first + m_bandRows, m_bitmap.Height()), work,
                        band);
        } catch (...) {
            band.failure = std::current_exception();
        }
        lock.lock();
        band.done = true;
        m_bands[std::size_t(b)] = std::move(band);
        m_changed.notify_all();
    }

    const TBitmap32& m_bitmap;
    const int m_bandRows;
    std::vector<Band> m_bands;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_next = 0;
    int m_written = 0;
    bool m_stopped = false;
};

void AppendBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(value >> shift));
}

} // namespace

bool DeflateRows(const TBitmap32& bitmap, int bandRows,
                 const std::function<bool(const std::vector<std::uint8_t>&)>& sink,
                 std::vector<BandExtent>* bands)
{
    if (bandRows <= 0) {
        const std::size_t rowBytes = 1 + 4 * std::size_t(bitmap.Width());
        bandRows = int(std::clamp<std::size_t>(kBandBytes / rowBytes, 1, 1 << 20));
    }
    // zlib: deflate, 32 KiB window, no dictionary
    if (!sink({0x78, 0x01}))
        return false;
    BandQueue queue(bitmap, bandRows);
    Workspace work(bitmap, 1 + 4 * std::size_t(bitmap.Width()));
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    std::vector<std::thread> helpers;
    std::uint32_t adler = 1;
    bool accepted = true;
    try {
        for (unsigned i = 1; i < cores && int(i) < queue.Count(); ++i)
            helpers.emplace_back([&queue] { queue.Help(); });
        for (int b = 0; accepted && b < queue.Count(); ++b) {
            const Band band = queue.Take(b, work);
            adler = std::uint32_t(adler32_combine(adler, band.adler, z_off_t(band.length)));
            if (bands)
                bands->push_back({band.rows, band.bytes.size()});
            accepted = sink(band.bytes);
        }
    } catch (...) {
        queue.Stop();
        for (std::thread& helper : helpers)
            helper.join();
        throw;
    }
    queue.Stop();
    for (std::thread& helper : helpers)
        helper.join();
    if (!accepted)
        return false;
    std::vector<std::uint8_t> checksum;
    AppendBigEndian(checksum, adler);
    return sink(checksum);
}

} // namespace png_detail
