#pragma once

// A growing array of plain values for a fill's working data; internal to the tools
// library. Its blocks come from AllocateZeroedScratch, so once it outgrows the heap's
// small blocks it lies in huge pages: growing costs a copy and a page fault per 2 MiB
// instead of one per 4 KiB, which on a busy machine costs more than the work itself.

#include "core/ZeroedMemory.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

template <class T>
class ScratchVector
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* begin() { return m_data.get(); }
    T* end() { return m_data.get() + m_size; }
    const T* begin() const { return m_data.get(); }
    const T* end() const { return m_data.get() + m_size; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T& back() { return m_data[m_size - 1]; }

    void clear() { m_size = 0; }

    void push_back(const T& value)
    {
        if (m_size == m_capacity)
            Grow(m_size + 1);
        m_data[m_size++] = value;
    }

    void pop_back() { --m_size; }

    // New elements take value.
    void resize(std::size_t count, const T& value = T{})
    {
        if (count > m_capacity)
            Grow(count);
        if (count > m_size)
            std::fill(m_data.get() + m_size, m_data.get() + count, value);
        m_size = count;
    }

    void assign(std::size_t count, const T& value)
    {
        clear();
        resize(count, value);
    }

private:
    void Grow(std::size_t needed)
    {
        const std::size_t wanted = std::max({needed, 2 * m_capacity, std::size_t(256)});
        const std::size_t capacity = ZeroedScratchRoom(wanted * sizeof(T)) / sizeof(T);
        ZeroedArray<T> data = AllocateZeroedScratch<T>(capacity);
        std::copy(begin(), end(), data.get());
        m_data = std::move(data);
        m_capacity = capacity;
    }

    ZeroedArray<T> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
