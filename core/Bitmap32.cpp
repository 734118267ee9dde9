/*
 * Manages a bitmap's pixel buffer and hands loading and saving to LoadPicture and SavePicture.
 * SetSize does the allocating, for Assign too. Size, clip rectangle and buffer change together, so
 * the clip rectangle spans the whole bitmap.
 */
#include "Bitmap32.h"

#include "PictureFile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

void TBitmap32::SetSize(int width, int height)
{
    if (width < 0 || height < 0)
        throw std::length_error("negative bitmap size");
    // An unchanged size keeps the old pixels; they are not zeroed.
    if (width == m_width && height == m_height)
        return;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (count > kMaxPixels)
        throw std::length_error("bitmap too large");

    // The kernel hands out the zeroed pages lazily, which keeps opening a
    // large picture from touching its memory twice.
    ZeroedArray<TColor32> bits;
    if (count > 0)
        bits = AllocateZeroed<TColor32>(count);
    // Members change only once the allocation has succeeded, so a throw leaves the old picture
    // intact.
    m_bits = std::move(bits);
    m_width = width;
    m_height = height;
    m_clip = {0, 0, m_width, m_height};
}

void TBitmap32::Fill(TColor32 value)
{
    std::fill_n(m_bits.get(), PixelCount(), value);
}

void TBitmap32::Assign(const TBitmap32& source)
{
    if (&source == this)
        return;
    SetSize(source.m_width, source.m_height);
    // An empty bitmap has a null buffer, which memcpy must not get even for 0 bytes.
    if (PixelCount() > 0)
        std::memcpy(m_bits.get(), source.m_bits.get(), PixelCount() * sizeof(TColor32));
    m_outerColor = source.m_outerColor;
}

bool TBitmap32::SamePixels(const TBitmap32& other) const
{
    // The outer colour doesn't count, but the shape does: 0 × 5 differs from 5 × 0.
    return m_width == other.m_width && m_height == other.m_height &&
           (PixelCount() == 0 ||
            std::memcmp(m_bits.get(), other.m_bits.get(), PixelCount() * sizeof(TColor32)) == 0);
}

void TBitmap32::swap(TBitmap32& other) noexcept
{
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_clip, other.m_clip);
    std::swap(m_outerColor, other.m_outerColor);
    std::swap(m_bits, other.m_bits);
}

void TBitmap32::LoadFromFile(const QString& path)
{
    LoadPicture(*this, path);
}

void TBitmap32::SaveToFile(const QString& path) const
{
    SavePicture(*this, path);
}
