#pragma once

// Internal to the PNG reader: the image data of an 8-bit RGBA file of our writer, read
// in the bands its band chunk lists (PngBandChunk.h), side by side on the machine's
// cores. Each band is inflated on its own with libdeflate, its Adler-32 reckoned, and
// its rows undone straight into the bitmap; the checksums combine to the stream's.

class TBitmap32;

namespace png_detail {

class ChunkReader;

// chunks has just met the first IDAT chunk. True when the whole file was read this
// way: out holds the pixels laid over white and the file is whole up to IEND. False
// when the file has no band chunk behind its image data or anything about the bands
// does not add up, damage included: chunks is back at the first IDAT then, for the
// reader that takes the stream in order and judges the file as it always has.
bool ReadRgbaBands(ChunkReader& chunks, TBitmap32& out);

} // namespace png_detail
