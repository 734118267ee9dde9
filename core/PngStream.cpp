/*
 * Walks the chunks of a PNG file and inflates its image data one row at a time. Next() reads a
 * chunk's length and type, after which the data is read or skipped before Next() is called again.
 * RowInflater draws its input through Fill(), which moves from one IDAT chunk to the next, so
 * chunk borders may fall anywhere in the stream. Its calls run Start(), Row() for the rows in
 * order, then Finish(). Broken input leaves as a thrown Damage.
 */
#include "PngStream.h"

#include <QFile>
#include <libdeflate.h>
#include <new>

namespace png_detail {

namespace {

// Compressed data read from the file at a time.
constexpr qint64 kReadBytes = qint64(1) << 20;

} // namespace

std::uint32_t BigEndian(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool ChunkReader::Signature()
{
    return m_file.read(8) == QByteArrayView("\x89PNG\r\n\x1a\n", 8);
}

QByteArray ChunkReader::Next()
{
    m_start = m_file.pos();
    const QByteArray head = m_file.read(8);
    // Running out of file between chunks is damage too, so a loop over Next() ends at IEND or by
    // this throw.
    if (head.size() != 8)
        throw Damage{};
    m_left = BigEndian(reinterpret_cast<const unsigned char*>(head.constData()));
    // A length beyond the end of the file is damage, found before anything that large
    // is read or allocated.
    if (m_left > 0x7FFFFFFFu || qint64(m_left) + 4 > m_file.size() - m_file.pos())
        throw Damage{};
    m_type = head.mid(4);
    // A chunk's CRC covers type and data but not the length, so it starts from the type here and
    // grows with each part read.
    m_crc = libdeflate_crc32(0, m_type.constData(), 4);
    return m_type;
}

bool ChunkReader::CrcMatches()
{
    const QByteArray crc = m_file.read(4);
    if (crc.size() != 4)
        throw Damage{};
    m_intact = BigEndian(reinterpret_cast<const unsigned char*>(crc.constData())) == m_crc;
    if (!m_intact && Critical())
        throw Damage{};
    return m_intact;
}

QByteArray ChunkReader::Data()
{
    // The empty result comes with the CRC consumed. Another call before Next() would take four
    // bytes of the following chunk for a CRC.
    if (m_left == 0) {
        CrcMatches();
        return {};
    }
    const QByteArray data = m_file.read(std::min<qint64>(m_left, kReadBytes));
    if (data.isEmpty())
        throw Damage{};
    // A short read is fine: m_left falls by what really came, and the next call asks for the rest.
    m_left -= std::uint32_t(data.size());
    m_crc = libdeflate_crc32(m_crc, data.constData(), std::size_t(data.size()));
    return data;
}

void ChunkReader::ReadInto(std::uint8_t* into)
{
    if (m_file.read(reinterpret_cast<char*>(into), m_left) != qint64(m_left))
        throw Damage{};
    m_crc = libdeflate_crc32(m_crc, into, m_left);
    m_left = 0;
    CrcMatches();
}

void ChunkReader::SeekChunk(qint64 start)
{
    // Expects a value from ChunkStart(), the position of the length field, because Next() starts
    // by reading that field.
    if (!m_file.seek(start))
        throw Damage{};
    m_left = 0;
}

void ChunkReader::Skip()
{
    if (!m_file.seek(m_file.pos() + qint64(m_left) + 4))
        throw Damage{};
    m_left = 0;
}

QByteArray ChunkReader::All()
{
    QByteArray all;
    for (QByteArray part; !(part = Data()).isEmpty();)
        all += part;
    return all;
}

RowInflater::RowInflater(ChunkReader& chunks) : m_chunks(chunks)
{
    // Negative window bits mean raw deflate: zlib then neither reads the two header bytes nor
    // checks the Adler-32, which Start() and Finish() do instead.
    if (inflateInit2(&m_z, -15) != Z_OK)
        throw std::bad_alloc();
}

RowInflater::~RowInflater()
{
    inflateEnd(&m_z);
}

bool ZlibHeaderValid(unsigned cmf, unsigned flg)
{
    // The bytes 0x78 0x9C pass: method 8, window 7, and 120 * 256 + 156 = 30876 = 31 * 996, with
    // the dictionary bit 0x20 clear.
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0 && !(flg & 0x20);
}

bool RestOfFile(ChunkReader& chunks)
{
    for (;;) {
        const QByteArray type = chunks.Next();
        // An IDAT chunk without data is let through, since it adds nothing to the picture.
        if (type == "IDAT" && chunks.Left() > 0)
            return false;
        if (chunks.Critical())
            chunks.All(); // its CRC is checked
        else
            chunks.Skip();
        if (type == "IEND")
            return true;
    }
}

void RowInflater::Start()
{
    // m_inIdat starts out true, so the first Fill() reads data without calling Next(); the caller
    // must already stand in the IDAT chunk.
    const unsigned cmf = Byte(), flg = Byte();
    if (!ZlibHeaderValid(cmf, flg))
        throw Damage{};
}

void RowInflater::Row(std::uint8_t* row, std::size_t size)
{
    // zlib counts in 32 bits; a row of a very wide picture is inflated in parts.
    constexpr std::size_t kPart = std::size_t(1) << 30;
    for (std::size_t done = 0; done < size;) {
        const std::size_t part = std::min(kPart, size - done);
        m_z.next_out = row + done;
        m_z.avail_out = uInt(part);
        while (m_z.avail_out > 0) {
            Fill();
            const int status = inflate(&m_z, Z_NO_FLUSH);
            // The stream may end only on the last byte asked for; ending earlier leaves the row
            // short and is damage.
            if (status == Z_STREAM_END && m_z.avail_out == 0 && done + part == size)
                m_ended = true;
            else if (status != Z_OK)
                throw Damage{};
        }
        done += part;
    }
    m_adler = libdeflate_adler32(m_adler, row, size);
}

// The end of the last block may still wait in the input; any byte more is too many.
bool RowInflater::Finish()
{
    std::uint8_t extra;
    m_z.next_out = &extra;
    m_z.avail_out = 1;
    while (!m_ended) {
        Fill();
        const int status = inflate(&m_z, Z_NO_FLUSH);
        if (m_z.avail_out == 0)
            return false;
        if (status != Z_OK && status != Z_STREAM_END)
            throw Damage{};
        m_ended = status == Z_STREAM_END;
    }
    // Raw inflate stops right behind the last block, so the big-endian checksum is next in the
    // input, possibly split between two IDAT chunks.
    std::uint32_t adler = 0;
    for (int i = 0; i < 4; ++i)
        adler = adler << 8 | Byte();
    if (adler != m_adler)
        throw Damage{};
    // All() also reads the current chunk's CRC, which has to happen before RestOfFile() can call
    // Next().
    return m_z.avail_in == 0 && (!m_inIdat || m_chunks.All().isEmpty()) && RestOfFile(m_chunks);
}

unsigned RowInflater::Byte()
{
    Fill();
    --m_z.avail_in;
    return *m_z.next_in++;
}

// Input for inflate: the rest of this IDAT, or the next IDAT chunk.
void RowInflater::Fill()
{
    // Loops because Data() returns nothing at a chunk's end; that clears m_inIdat, and the next
    // turn opens the following chunk. Empty IDAT chunks are passed the same way.
    while (m_z.avail_in == 0) {
        if (!m_inIdat && m_chunks.Next() != "IDAT")
            throw Damage{}; // the image data ends before the picture
        m_buffer = m_chunks.Data();
        m_inIdat = !m_buffer.isEmpty();
        m_z.next_in = reinterpret_cast<Bytef*>(m_buffer.data());
        m_z.avail_in = uInt(m_buffer.size());
    }
}

} // namespace png_detail
