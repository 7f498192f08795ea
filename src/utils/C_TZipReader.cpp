/*
 * Loads the central directory at the end of a zip archive into a hash from entry name to method,
 * sizes and offset, then unpacks single entries on demand with zlib. Open has to run before Read,
 * because both work on the same open file and Read finds entries only through that hash. Sizes
 * come from the directory; the local header in front of the data serves only to find where the
 * data starts.
 */
#include "utils/C_TZipReader.h"

#include <zlib.h>

namespace {

// Signatures as little-endian numbers: the bytes 'P', 'K', 5, 6 read as 0x06054b50.
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr int kEndRecordSize = 22;
constexpr int kMaxComment = 65535;

// Little-endian: the bytes 34 12 give 0x1234. Each byte goes through quint8 first, as a negative
// char would set all the higher bits. Callers check the range.
quint16 U16(const QByteArray& bytes, int at)
{
    return static_cast<quint16>(static_cast<quint8>(bytes.at(at)) | (static_cast<quint8>(bytes.at(at + 1)) << 8));
}

quint32 U32(const QByteArray& bytes, int at)
{
    // The upper half is widened before the shift; as a promoted int, 0x8000 << 16 would overflow.
    return static_cast<quint32>(U16(bytes, at)) | (static_cast<quint32>(U16(bytes, at + 2)) << 16);
}

} // namespace

C_TZipReader::C_TZipReader(const QString& path)
    : m_file(path)
{
}

bool C_TZipReader::Open()
{
    m_entries.clear();
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = m_file.size();
    if (size < kEndRecordSize)
        return false;
    // The end record sits before an optional comment whose length is a 16-bit field, so the last
    // 22 + 65535 = 65557 bytes are enough to find it.
    const qint64 tailSize = qMin<qint64>(size, kEndRecordSize + kMaxComment);
    m_file.seek(size - tailSize);
    const QByteArray tail = m_file.read(tailSize);
    int end = -1;
    // Searched backwards from the last place a whole record fits; without a comment the first try
    // hits.
    for (int at = tail.size() - kEndRecordSize; at >= 0 && end < 0; --at)
        if (U32(tail, at) == kEndOfDirectory)
            end = at;
    if (end < 0)
        return false;
    const quint16 count = U16(tail, end + 10);
    const quint32 directorySize = U32(tail, end + 12);
    const quint32 directoryOffset = U32(tail, end + 16);
    // Added in 64 bits, so two large 32-bit fields cannot wrap round and pass.
    if (static_cast<qint64>(directoryOffset) + directorySize > size)
        return false;
    m_file.seek(directoryOffset);
    const QByteArray directory = m_file.read(directorySize);
    int at = 0;
    for (int i = 0; i < count; ++i) {
        // 46 is the fixed part of an entry; a directory cut short ends here too.
        if (at + 46 > directory.size() || U32(directory, at) != kDirectoryEntry)
            return false;
        S_TEntry entry;
        entry.method = U16(directory, at + 10);
        entry.compressedSize = U32(directory, at + 20);
        entry.size = U32(directory, at + 24);
        const int nameLength = U16(directory, at + 28);
        const int extraLength = U16(directory, at + 30);
        const int commentLength = U16(directory, at + 32);
        entry.offset = U32(directory, at + 42);
        if (at + 46 + nameLength > directory.size())
            return false;
        const QString name = QString::fromUtf8(directory.mid(at + 46, nameLength));
        // Of entries with the same name, the first one listed counts.
        if (!m_entries.contains(name))
            m_entries.insert(name, entry);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

bool C_TZipReader::Read(const QString& name, qint64 maxBytes, QByteArray& bytes)
{
    bytes.clear();
    const auto found = m_entries.constFind(name);
    if (found == m_entries.constEnd())
        return false;
    const S_TEntry entry = found.value();
    if (entry.size > maxBytes || !m_file.seek(entry.offset))
        return false;
    const QByteArray header = m_file.read(30);
    if (header.size() != 30 || U32(header, 0) != kLocalHeader)
        return false;
    // The local header's own name and extra lengths are used, since its extra field may differ
    // from the directory's: offset 100, name 5, extra 0 puts the data at 135.
    if (!m_file.seek(static_cast<qint64>(entry.offset) + 30 + U16(header, 26) + U16(header, 28)))
        return false;
    const QByteArray packed = m_file.read(entry.compressedSize);
    if (packed.size() != static_cast<int>(entry.compressedSize))
        return false;
    if (entry.method == 0) {
        // A stored entry is its compressed bytes, whatever its size field says.
        if (packed.size() > maxBytes)
            return false;
        bytes = packed;
        return true;
    }
    if (entry.method != 8)
        return false;
    z_stream stream{};
    // Negative window bits select raw deflate data, which zip stores without a zlib header.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = static_cast<uInt>(packed.size());
    char chunk[65536];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        bytes.append(chunk, static_cast<int>(sizeof(chunk) - stream.avail_out));
        // The headers may lie about the size: the output is what counts.
        if (bytes.size() > maxBytes) {
            result = Z_DATA_ERROR;
            break;
        }
        // Input used up with output room left means the stream stops before its end mark. The
        // result stays Z_OK, which counts as failure below.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        bytes.clear();
        return false;
    }
    return true;
}
