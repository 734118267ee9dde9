#pragma once

// Helpers of the row kernels in tools/ and analyzer/: the clone attribute,
// the vector types, the RGB mask and the grey weighting in eight lanes.

#include "Color.h"

#include <cstdint>

// Row kernels are built twice, for AVX2 and for the base instruction set, and the loader
// picks one per machine: the wider lanes roughly halve the compute-bound kernels. Not
// under the thread sanitizer, whose runtime is not up yet when the loader picks.
#if defined(__x86_64__) && defined(__linux__) && defined(__has_attribute) &&                       \
    !defined(__SANITIZE_THREAD__)
#if __has_attribute(target_clones)
#define PIXEL_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef PIXEL_ROW_KERNEL
#define PIXEL_ROW_KERNEL
#endif

// Red, green and blue of a pixel; colours are compared without their alpha.
inline constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

// Width in pixels of the frame bitmap's border on each side of the picture; the
// analyser's ticks go into it.
inline constexpr int kFrameWidth = 2;

// Eight pixels (GCC/Clang vector extensions), and the same 32 bytes as 16-bit lanes.
using Pixels8 = std::uint32_t __attribute__((vector_size(32)));
using Words16 = std::uint16_t __attribute__((vector_size(32)));

// GreyLevel of eight pixels before its final shift: sums[k] >> 8 == GreyLevel(p[k]).
// Blue and red go to one set of 16-bit lanes, green (and alpha, weighted 0) to the other,
// so two 16-bit multiplies weight all channels; each pixel's two lanes then add up to its
// weighted sum, which stays below 2^16. Vectors pass by reference: by value they would
// change the calling convention with AVX.
[[gnu::always_inline]] inline void GreySums8(Pixels8& sums, const Pixels8& p)
{
    constexpr std::uint32_t kLowBytes = 0x00FF00FFu;
    const Words16 blueRedWeights = {21, 61, 21, 61, 21, 61, 21, 61, 21, 61, 21, 61, 21, 61, 21, 61};
    const Words16 greenWeights = {174, 0, 174, 0, 174, 0, 174, 0, 174, 0, 174, 0, 174, 0, 174, 0};
    const Words16 weighted = __builtin_bit_cast(Words16, p & kLowBytes) * blueRedWeights +
                             __builtin_bit_cast(Words16, p >> 8 & kLowBytes) * greenWeights;
    const Pixels8 lanes = __builtin_bit_cast(Pixels8, weighted);
    sums = (lanes & 0xFFFFu) + (lanes >> 16);
}
