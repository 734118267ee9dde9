#pragma once

// Internal to the PNG writer: the zlib stream of a picture's filtered rows, made in
// bands side by side on the machine's cores. Each band stands alone: its matches reach
// no row before it, its first row's filter looks at no row above, and it ends on a
// whole byte (a sync flush). The bands join into one stream, their Adler-32 checksums
// combined as parallel gzip does, and a reader that knows where they lie
// (PngBandChunk.h) can inflate and undo them side by side too.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;
class QString;
class TBitmap32;

namespace png_detail {

// A band of the stream: its rows and the bytes of its blocks.
struct BandExtent
{
    std::uint32_t rows = 0;
    std::size_t bytes = 0;
};

// Hands the zlib stream to sink piece by piece, in order: its header, each band's
// blocks, the checksum. bandRows 0 takes bands of about 4 MiB. False as soon as sink
// returns false. bands, when given, receives each band's extent.
bool DeflateRows(const TBitmap32& bitmap, int bandRows,
                 const std::function<bool(const std::vector<std::uint8_t>&)>& sink,
                 std::vector<BandExtent>* bands = nullptr);

// WritePng with bands of bandRows rows (0: about 4 MiB each), for tests of many bands
// on small pictures.
bool WritePngInBands(const TBitmap32& bitmap, QIODevice& device, QString& reason, int bandRows);

} // namespace png_detail
