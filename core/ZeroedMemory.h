#pragma once

#include <cstddef>
#include <memory>
#include <new>

// Zeroed memory for pixels and file buffers. Small blocks come from calloc;
// on Linux, blocks of several MiB are mapped straight from the system,
// aligned to 2 MiB and marked for huge pages, so touching them costs one page
// fault per 2 MiB instead of one per 4 KiB. Either way the kernel hands the
// pages out lazily, so untouched memory costs nothing.
struct ZeroedMemoryRelease
{
    std::size_t mappedBytes = 0; // 0: the block came from calloc
    void operator()(void* block) const noexcept;
};

template <class T>
using ZeroedArray = std::unique_ptr<T[], ZeroedMemoryRelease>;

// Throws std::bad_alloc when the memory is not there.
ZeroedArray<std::byte> AllocateZeroedBytes(std::size_t bytes);

// The same for scratch of any size above a few pages that is touched here and there
// or only in part (a queue, a table looked up by value): mapped in huge pages as a
// large block is, so a few hundred KiB cost one page fault, not a hundred.
ZeroedArray<std::byte> AllocateZeroedScratchBytes(std::size_t bytes);

// The bytes such a scratch block asked for with bytes really holds (mapped blocks are
// whole huge pages), so a growing block can use all of them.
std::size_t ZeroedScratchRoom(std::size_t bytes);

namespace zeroed_detail {
template <class T>
ZeroedArray<T> Typed(std::size_t count, ZeroedArray<std::byte> (*allocate)(std::size_t))
{
    if (count > std::size_t(-1) / sizeof(T))
        throw std::bad_alloc();
    ZeroedArray<std::byte> bytes = allocate(count * sizeof(T));
    const ZeroedMemoryRelease release = bytes.get_deleter();
    return ZeroedArray<T>(reinterpret_cast<T*>(bytes.release()), release);
}
} // namespace zeroed_detail

template <class T>
ZeroedArray<T> AllocateZeroed(std::size_t count)
{
    return zeroed_detail::Typed<T>(count, AllocateZeroedBytes);
}

template <class T>
ZeroedArray<T> AllocateZeroedScratch(std::size_t count)
{
    return zeroed_detail::Typed<T>(count, AllocateZeroedScratchBytes);
}
