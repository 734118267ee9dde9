#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

// Open-addressing hash table over 24-bit colour keys (raw RGB or TColor),
// linear probing, at most half full. Built for the census and the colour
// list, which need millions of look-ups per second; std::unordered_set is far
// too slow there. Keys above $FFFFFF are never stored. The set keeps keys
// only, so a photo with millions of colours costs half the memory.
template <bool StoresValues>
class ColorHashTable
{
public:
    static constexpr int kNotFound = -1;

    ColorHashTable() { Allocate(kInitialBits); }

    // True when the key was new; an existing key keeps its value.
    bool Insert(std::uint32_t key, int value = 0)
    {
        if (key > kMaxKey)
            return false;
        std::uint32_t slot = SlotOf(key);
        while (m_keys[slot] != kEmpty) {
            if (m_keys[slot] == key)
                return false;
            slot = (slot + 1) & m_mask;
        }
        m_keys[slot] = key;
        if constexpr (StoresValues)
            m_values[slot] = value;
        if (++m_size > m_growAt)
            Grow();
        return true;
    }

    // Starts loading the key's slot into the cache, for a look-up a few
    // pixels later; random colours otherwise wait on memory at every pixel.
    void Prefetch(std::uint32_t key) const
    {
        __builtin_prefetch(m_keys.get() + SlotOf(key & kMaxKey));
    }

    bool Contains(std::uint32_t key) const { return SlotHolding(key) != kNoSlot; }

    // The value stored with key, or kNotFound.
    int Find(std::uint32_t key) const requires StoresValues
    {
        const std::uint32_t slot = SlotHolding(key);
        return slot == kNoSlot ? kNotFound : m_values[slot];
    }

    std::size_t Size() const { return m_size; }

    void Clear() { Allocate(kInitialBits); }

private:
    static constexpr std::uint32_t kMaxKey = 0xFFFFFF;
    // Never a valid key, so it marks a free slot.
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFF;
    static constexpr int kInitialBits = 10;

    // Fibonacci hashing spreads neighbouring colours over the table.
    std::uint32_t SlotOf(std::uint32_t key) const { return (key * 0x9E3779B1u) >> m_shift; }

    std::uint32_t SlotHolding(std::uint32_t key) const
    {
        if (key > kMaxKey)
            return kNoSlot;
        for (std::uint32_t slot = SlotOf(key); m_keys[slot] != kEmpty; slot = (slot + 1) & m_mask) {
            if (m_keys[slot] == key)
                return slot;
        }
        return kNoSlot;
    }

    void Allocate(int bits)
    {
        const std::size_t capacity = std::size_t(1) << bits;
        m_keys = std::make_unique_for_overwrite<std::uint32_t[]>(capacity);
        std::fill_n(m_keys.get(), capacity, kEmpty);
        if constexpr (StoresValues)
            m_values = std::make_unique_for_overwrite<int[]>(capacity);
        m_bits = bits;
        m_shift = 32 - bits;
        m_mask = std::uint32_t(capacity - 1);
        m_size = 0;
        m_growAt = capacity / 2;
    }

    void Grow()
    {
        const std::size_t oldCapacity = std::size_t(m_mask) + 1;
        auto oldKeys = std::move(m_keys);
        auto oldValues = std::move(m_values);
        Allocate(m_bits + 1);
        for (std::size_t i = 0; i < oldCapacity; ++i) {
            if (oldKeys[i] == kEmpty)
                continue;
            if constexpr (StoresValues)
                Insert(oldKeys[i], oldValues[i]);
            else
                Insert(oldKeys[i]);
        }
    }

    std::unique_ptr<std::uint32_t[]> m_keys;
    std::unique_ptr<int[]> m_values;
    std::uint32_t m_mask = 0;
    int m_bits = 0;
    int m_shift = 32;
    std::size_t m_size = 0;
    std::size_t m_growAt = 0;
};

using ColorHashSet = ColorHashTable<false>;
using ColorHashIndex = ColorHashTable<true>;
