/*
 * Hands out zeroed blocks from calloc or, on Linux from a size threshold on, from anonymous
 * mappings aligned to huge pages. The size stored in each block's deleter decides how it is
 * released: zero means free, anything else munmap of that many bytes. Ordinary and scratch
 * requests differ only in their threshold.
 */
#include "ZeroedMemory.h"

#include <cstdint>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

ZeroedArray<std::byte> AllocateFromHeap(std::size_t bytes)
{
    auto* block = static_cast<std::byte*>(std::calloc(bytes, 1));
    // calloc may answer a request for zero bytes with null, which is no failure.
    if (!block && bytes > 0)
        throw std::bad_alloc();
    return ZeroedArray<std::byte>(block);
}

#ifdef __linux__

constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;
constexpr std::size_t kMappedFromBytes = std::size_t(4) << 20;
constexpr std::size_t kScratchMappedFromBytes = std::size_t(64) << 10;

std::uintptr_t RoundUp(std::uintptr_t value, std::size_t step)
{
    return (value + step - 1) / step * step;
}

// Maps one huge page more than asked and gives back the unaligned ends.
std::byte* MapAlignedToHugePages(std::size_t bytes)
{
    // The spare page leaves room for an aligned start: 4 MiB asked and mapped at 3 MiB reserves 6,
    // starts at 4 and gives back 1 MiB at each end.
    const std::size_t reserved = bytes + kHugePageBytes;
    void* raw = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = RoundUp(start, kHugePageBytes);
    const std::size_t head = aligned - start;
    const std::size_t tail = reserved - head - bytes;
    if (head > 0)
        munmap(raw, head);
    if (tail > 0)
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    auto* block = reinterpret_cast<std::byte*>(aligned);
    madvise(block, bytes, MADV_HUGEPAGE); // a hint only; without it the pages stay small
    return block;
}

// Fresh anonymous pages read as zero, just like calloc's.
ZeroedArray<std::byte> AllocateMapped(std::size_t bytes)
{
    // Keeps the rounding up and the spare page from overflowing.
    if (bytes > std::size_t(-1) / 2)
        throw std::bad_alloc();
    const std::size_t mapped = RoundUp(bytes, kHugePageBytes);
    std::byte* block = MapAlignedToHugePages(mapped);
    if (!block)
        throw std::bad_alloc();
    // The deleter needs the rounded size, not the one asked for, to unmap the whole block.
    return ZeroedArray<std::byte>(block, ZeroedMemoryRelease{mapped});
}

#endif

} // namespace

ZeroedArray<std::byte> AllocateZeroedBytes(std::size_t bytes)
{
#ifdef __linux__
    if (bytes >= kMappedFromBytes)
        return AllocateMapped(bytes);
#endif
    return AllocateFromHeap(bytes);
}

ZeroedArray<std::byte> AllocateZeroedScratchBytes(std::size_t bytes)
{
#ifdef __linux__
    if (bytes >= kScratchMappedFromBytes)
        return AllocateMapped(bytes);
#endif
    return AllocateFromHeap(bytes);
}

std::size_t ZeroedScratchRoom(std::size_t bytes)
{
#ifdef __linux__
    // Must follow the threshold and rounding of AllocateZeroedScratchBytes, or callers would write
    // past the block: 100 KiB gives 2 MiB, 10 KiB stays 10 KiB.
    if (bytes >= kScratchMappedFromBytes && bytes <= std::size_t(-1) / 2)
        return RoundUp(bytes, kHugePageBytes);
#endif
    return bytes;
}

void ZeroedMemoryRelease::operator()(void* block) const noexcept
{
#ifdef __linux__
    if (mappedBytes > 0) {
        munmap(block, mappedBytes);
        return;
    }
#endif
    std::free(block);
}
