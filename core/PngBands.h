#pragma once

// Internal to the PNG writer: the zlib stream of a picture's filtered rows, made in
// bands side by side on the machine's cores. Each band is deflated with the rows
// before it as its history and ends on a whole byte (a sync flush), so the bands join
// into one stream; their Adler-32 checksums are combined, as parallel gzip does.

#include <cstdint>
#include <functional>
#include <vector>

class TBitmap32;

namespace png_detail {

// Hands the zlib stream to sink piece by piece, in order: its header, each band's
// blocks, the checksum. bandRows 0 takes bands of about a MiB. False as soon as sink
// returns false.
bool DeflateRows(const TBitmap32& bitmap, int bandRows,
                 const std::function<bool(const std::vector<std::uint8_t>&)>& sink);

} // namespace png_detail
