/*
 * Logs places and their changes in two parallel buffers that grow together, with one count of the
 * entries in use. Append fills them, HandOver moves them out, and TakeBack returns them as room
 * for later appends. CopyChangedPlaces reduces such a pair to its real changes.
 */
#include "PlaceLog.h"

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A store that does not bring its line into the cache, where there is one.
inline void StorePast(std::uint32_t* at, std::uint32_t value)
{
#if defined(__SSE2__)
    _mm_stream_si32(reinterpret_cast<int*>(at), int(value));
#else
    *at = value;
#endif
}

} // namespace

void PlaceLog::MakeRoom(std::size_t count)
{
    if (m_places.size() >= count)
        return;
    // At least doubling keeps regrowth rare: with room for 65,536, a need for 70,000 gives
    // 131,072.
    const std::size_t room = std::max({count, 2 * m_places.size(), std::size_t(1) << 16});
    m_places.resize(room);
    m_changes.resize(room);
}

void PlaceLog::Append(const TColor32* pixels, std::size_t first, const std::uint32_t* offsets,
                      unsigned count, TColor32 colour)
{
    MakeRoom(m_count + count);
    const TColor32* __restrict named = pixels + first;
    std::uint32_t* __restrict places = m_places.data() + m_count;
    TColor32* __restrict changes = m_changes.data() + m_count;
    const auto base = std::uint32_t(first);
    for (unsigned k = 0; k < count; ++k) {
        StorePast(places + k, base + offsets[k]);
        // XOR with colour again brings back the pixel as read here, and 0 means it already had
        // that colour: 0xFF0000 ^ 0xFF00FF is 0x0000FF.
        StorePast(changes + k, named[offsets[k]] ^ colour);
    }
    m_count += count;
}

void PlaceLog::HandOver(std::vector<std::uint32_t>& places, std::vector<TColor32>& changes)
{
    // Shrinking keeps the capacity, which TakeBack turns into room again.
    m_places.resize(m_count);
    m_changes.resize(m_count);
    places = std::exchange(m_places, {});
    changes = std::exchange(m_changes, {});
    m_count = 0;
}

void PlaceLog::TakeBack(std::vector<std::uint32_t>&& places, std::vector<TColor32>&& changes)
{
    // Replacing the buffers of a log in use would lose its places.
    if (m_count > 0 || places.capacity() <= m_places.size())
        return;
    // Growing just to the capacity does not reallocate places.
    places.resize(places.capacity());
    changes.resize(places.size());
    m_places = std::move(places);
    m_changes = std::move(changes);
}

void CopyChangedPlaces(const std::uint32_t* places, const TColor32* changes, std::size_t count,
                       std::vector<std::uint32_t>& kept, std::vector<TColor32>& keptChanges)
{
    // Counting first lets both reserves fit exactly, so no push_back reallocates.
    const auto changed =
        std::size_t(std::count_if(changes, changes + count, [](TColor32 c) { return c != 0; }));
    kept.clear();
    keptChanges.clear();
    kept.reserve(changed);
    keptChanges.reserve(changed);
    for (std::size_t k = 0; k < count; ++k)
        if (changes[k] != 0) {
            kept.push_back(places[k]);
            keptChanges.push_back(changes[k]);
        }
}

void PlaceLog::Release()
{
    m_places = {};
    m_changes = {};
    m_count = 0;
}
