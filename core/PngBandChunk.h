#pragma once

// Internal to the PNG writer and reader: the private chunk "fkBD" that tells where the
// bands of the image data lie (PngBands.h). It follows the last IDAT chunk and holds,
// for each band in order, its rows and the bytes of its blocks in the zlib stream, as
// two 32-bit big-endian numbers. Its name makes it ancillary (other readers pass over
// it, as they pass over Apple's iDOT), private, and unsafe to copy: an editor that
// rewrites the image data must drop it.

#include "PngBands.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace png_detail {

inline constexpr char kBandChunkType[] = "fkBD";

// The chunk's data; empty when a band's bytes do not fit its 32 bits.
std::vector<std::uint8_t> BandChunk(const std::vector<BandExtent>& bands);

// The bands a chunk's data lists; nothing when it is not a whole list, or a band is
// empty.
std::optional<std::vector<BandExtent>> ParseBandChunk(const QByteArray& data);

} // namespace png_detail
