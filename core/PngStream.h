#pragma once

// Internal to the PNG reader: the chunks of a PNG file, and the zlib stream of its image
// data row by row.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <zlib.h>

class QFile;

namespace png_detail {

std::uint32_t BigEndian(const unsigned char* p);

// A file of the reader's kind that is damaged: cut short, a critical chunk's CRC wrong,
// the image data broken. Qt's reader would refuse it just the same.
struct Damage
{};

// The chunks of a PNG file, one after the other. A file that ends inside one is damaged.
class ChunkReader
{
public:
    explicit ChunkReader(QFile& file) : m_file(file) {}

    bool Signature();
    // The next chunk's type; its data follows through Data() or All().
    QByteArray Next();
    // A part of the chunk's data; empty at its end, once its CRC is read. A wrong CRC
    // damages a critical chunk; an ancillary one is only skipped, as libpng does.
    QByteArray Data();
    // The whole data of a small chunk.
    QByteArray All();
    // The rest of the chunk's data into `into` (Left() bytes) at one go, then its CRC.
    void ReadInto(std::uint8_t* into);
    // Passes over the chunk's data and CRC without reading them (an ancillary chunk:
    // its CRC does not matter, and a big one is never held in memory).
    void Skip();
    std::uint32_t Left() const { return m_left; }
    bool Critical() const { return m_type[0] >= 'A' && m_type[0] <= 'Z'; }
    // Whether the CRC of the chunk read to its end matched.
    bool Intact() const { return m_intact; }

    // Where the current chunk begins in the file (its length), and the way back there:
    // Next() then reads that chunk again.
    qint64 ChunkStart() const { return m_start; }
    void SeekChunk(qint64 start);

private:
    bool CrcMatches();

    QFile& m_file;
    QByteArray m_type;
    qint64 m_start = 0;
    std::uint32_t m_crc = 0;
    std::uint32_t m_left = 0;
    bool m_intact = false;
};

// The two bytes before a zlib stream: deflate, a window of at most 32 KiB, no preset
// dictionary.
bool ZlibHeaderValid(unsigned cmf, unsigned flg);

// After the image data: the chunks up to IEND, the critical ones' CRCs checked. False
// when more image data follows.
bool RestOfFile(ChunkReader& chunks);

// The zlib stream of the IDAT chunks, inflated row by row. The checksum is done here
// with libdeflate, many times faster than zlib's.
class RowInflater
{
public:
    explicit RowInflater(ChunkReader& chunks);
    ~RowInflater();
    RowInflater(const RowInflater&) = delete;
    RowInflater& operator=(const RowInflater&) = delete;

    // The first IDAT chunk was just met: the zlib header.
    void Start();
    // Fills row with the next size bytes of the picture.
    void Row(std::uint8_t* row, std::size_t size);
    // After the last row: the stream ends, its checksum matches, and the file goes on
    // to IEND. False when more data follows than the picture takes.
    bool Finish();

private:
    unsigned Byte();
    void Fill();

    ChunkReader& m_chunks;
    z_stream m_z{};
    QByteArray m_buffer;
    std::uint32_t m_adler = 1;
    bool m_inIdat = true;
    bool m_ended = false;
};

} // namespace png_detail
