#pragma once

#include "core/Bitmap32.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The places of [places, places + count) whose change is not 0, in their
// order, with their changes, into kept and keptChanges, which hold just them.
void CopyChangedPlaces(const std::uint32_t* places, const TColor32* changes, std::size_t count,
                       std::vector<std::uint32_t>& kept, std::vector<TColor32>& keptChanges);

// The places a pass names as it writes them (index y * width + x) and their
// change from one colour, appended as named. Its memory stays from step to
// step, never zeroed again, and is written past the cache: a pass names its
// places while it works on the picture, and a log kept in the cache would
// push the pass's own data out.
class PlaceLog
{
public:
    // The pixels at first + offsets[k], k < count, of pixels' picture are
    // named; their change is their XOR with colour.
    void Append(const TColor32* pixels, std::size_t first, const std::uint32_t* offsets,
                unsigned count, TColor32 colour);

    // The places named, changed or not, in the log's own buffers, cut to
    // size; the log is left without room until TakeBack gives them back.
    void HandOver(std::vector<std::uint32_t>& places, std::vector<TColor32>& changes);
    // Buffers handed over, once their places are kept elsewhere: they are the
    // next step's room when larger than the one there, their memory touched
    // already.
    void TakeBack(std::vector<std::uint32_t>&& places, std::vector<TColor32>&& changes);

    std::size_t Size() const { return m_count; }
    const std::uint32_t* Places() const { return m_places.data(); }
    const TColor32* Changes() const { return m_changes.data(); }
    void Clear() { m_count = 0; }
    void Release();
    std::uint64_t Bytes() const
    {
        return m_places.capacity() * sizeof(std::uint32_t) +
               m_changes.capacity() * sizeof(TColor32);
    }

private:
    void MakeRoom(std::size_t count);

    std::vector<std::uint32_t> m_places; // their size is the room, m_count the places
    std::vector<TColor32> m_changes;
    std::size_t m_count = 0;
};
