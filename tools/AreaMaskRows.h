#pragma once

// Row kernels of the gap mask (AreaMask.h); internal to the tools library. A row is
// first told apart as bit rows (area colour, line colour), and its mask bytes are
// written once, when its wall is known.

#include "RowBits.h"
#include "core/Bitmap32.h"

#include <cstdint>

namespace tools_detail {

// Bit x of inBits set where row[x] has the colour area, of lineBits where it has the
// colour line (alpha does not count); every word of both is written.
void ClassifyRow(const TColor32* row, int width, TColor32 area, TColor32 line, BitWord* inBits,
                 BitWord* lineBits);

// The same without AVX2, whatever the machine has.
void ClassifyRowBase(const TColor32* row, int width, TColor32 area, TColor32 line, BitWord* inBits,
                     BitWord* lineBits);

// covered[x] set where line[x - before .. x + after] has a set bit, run by run.
void DilateSideways(const BitWord* line, int width, int before, int after, BitWord* covered);

// The mask bytes of a row from its bit rows: In where in, with Core where core (a part
// of in), else Line where line; 0 elsewhere.
void WriteMaskRow(std::uint8_t* mask, int width, const BitWord* in, const BitWord* core,
                  const BitWord* line);

} // namespace tools_detail
