#pragma once

#include "Color.h"
#include "ZeroedMemory.h"

#include <QString>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <span>

struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// The working image: Width × Height pixels, row-major from the top.
// Reads outside ClipRect give OuterColor, writes outside do nothing. Tight
// loops use ScanLine; PixelS/SetPixelS are for edges and single pixels.
class TBitmap32
{
public:
    // 1 GiB of pixels on each side of 16384 is fine; beyond 2^30 pixels the
    // allocation is refused before any memory is touched.
    static constexpr std::size_t kMaxPixels = std::size_t(1) << 30;

    TBitmap32() = default;
    TBitmap32(int width, int height) { SetSize(width, height); }
    TBitmap32(const TBitmap32&) = delete;
    TBitmap32& operator=(const TBitmap32&) = delete;
    TBitmap32(TBitmap32&& other) noexcept { swap(other); }
    TBitmap32& operator=(TBitmap32&& other) noexcept
    {
        swap(other);
        return *this;
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }
    std::size_t PixelCount() const { return std::size_t(m_width) * std::size_t(m_height); }

    // New pixels are 0 (transparent black). Throws std::length_error on a
    // negative or oversized request and std::bad_alloc when memory runs out.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, m_height); }
    void SetHeight(int height) { SetSize(m_width, height); }

    TRect ClipRect() const { return m_clip; }
    TColor32 OuterColor() const { return m_outerColor; }
    void SetOuterColor(TColor32 color) { m_outerColor = color; }

    TColor32 PixelS(int x, int y) const
    {
        return Inside(x, y) ? m_bits[Index(x, y)] : m_outerColor;
    }
    void SetPixelS(int x, int y, TColor32 value)
    {
        if (Inside(x, y))
            m_bits[Index(x, y)] = value;
    }

    void Clear() { Fill(0xFF000000u); }
    void Fill(TColor32 value);
    void Assign(const TBitmap32& source);
    bool SamePixels(const TBitmap32& other) const;

    TColor32* ScanLine(int y) { return m_bits.get() + std::ptrdiff_t(y) * m_width; }
    const TColor32* ScanLine(int y) const { return m_bits.get() + std::ptrdiff_t(y) * m_width; }
    TColor32* Bits() { return m_bits.get(); }
    const TColor32* Bits() const { return m_bits.get(); }
    std::span<TColor32> Pixels() { return {m_bits.get(), PixelCount()}; }
    std::span<const TColor32> Pixels() const { return {m_bits.get(), PixelCount()}; }

    // Shorthands for LoadPicture and SavePicture (PictureFile.h).
    void LoadFromFile(const QString& path);
    void SaveToFile(const QString& path) const;

    void swap(TBitmap32& other) noexcept;

private:
    bool Inside(int x, int y) const
    {
        return x >= m_clip.Left && x < m_clip.Right && y >= m_clip.Top && y < m_clip.Bottom;
    }
    std::size_t Index(int x, int y) const
    {
        return std::size_t(x) + std::size_t(y) * std::size_t(m_width);
    }

    int m_width = 0;
    int m_height = 0;
    TRect m_clip;
    TColor32 m_outerColor = 0;
    ZeroedArray<TColor32> m_bits;
};
