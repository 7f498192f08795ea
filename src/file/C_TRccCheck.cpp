#include "file/C_TRccCheck.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// The format as Qt's resource compiler writes it: a header of five (from
// version 3, six) big-endian 32-bit words, then the data blocks, the names
// and the tree, each found through its offset in the header.
constexpr quint32 kMinVersion = 1;
constexpr quint32 kMaxVersion = 3;
// Tree nodes: name offset (4), flags (2), then a directory's child count (4)
// and first child index (4), or a file's territory (2), language (2) and
// data offset (4); from version 2 a modification time (8) follows.
constexpr quint16 kCompressed = 0x01;
constexpr quint16 kDirectory = 0x02;
constexpr quint16 kCompressedZstd = 0x04;
constexpr quint16 kKnownFlags = kCompressed | kDirectory | kCompressedZstd;
// A name: its length in UTF-16 units (2), its hash (4), its units. Qt reads
// the length as a signed count.
constexpr quint32 kNameHeader = 6;
constexpr quint32 kMaxNameUnits = 0x7FFF;
constexpr quint32 kZstdMagic = 0xFD2FB528U;

class C_TBytes
{
public:
    C_TBytes(const unsigned char* data, quint64 size)
        : m_data(data)
        , m_size(size)
    {
    }
    quint64 Size() const { return m_size; }
    // Whether count bytes from offset lie inside.
    bool Holds(quint64 offset, quint64 count) const { return offset <= m_size && count <= m_size - offset; }
    quint16 Be16(quint64 at) const { return static_cast<quint16>(m_data[at] << 8 | m_data[at + 1]); }
    quint32 Be32(quint64 at) const
    {
        return static_cast<quint32>(m_data[at]) << 24 | static_cast<quint32>(m_data[at + 1]) << 16
               | static_cast<quint32>(m_data[at + 2]) << 8 | static_cast<quint32>(m_data[at + 3]);
    }
    quint32 Le32(quint64 at) const
    {
        return static_cast<quint32>(m_data[at]) | static_cast<quint32>(m_data[at + 1]) << 8
               | static_cast<quint32>(m_data[at + 2]) << 16 | static_cast<quint32>(m_data[at + 3]) << 24;
    }
    quint64 Le(quint64 at, int count) const
    {
        quint64 value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = value << 8 | m_data[at + static_cast<quint64>(i)];
        return value;
    }

private:
    const unsigned char* m_data;
    quint64 m_size;
};

bool Refuse(QString* reason, const QString& text)
{
    if (reason != nullptr)
        *reason = text;
    return false;
}

// The size a zstd frame says it unpacks to; 0 when it does not say (Qt then
// refuses to unpack it) or the header is cut short.
quint64 ZstdContentSize(const C_TBytes& bytes, quint64 at, quint64 length)
{
    if (length < 5 || bytes.Le32(at) != kZstdMagic)
        return 0;
    const unsigned char descriptor = static_cast<unsigned char>(bytes.Le(at + 4, 1));
    const bool singleSegment = (descriptor & 0x20) != 0;
    const int dictionaryBytes[] = {0, 1, 2, 4};
    const int sizeBytes[] = {singleSegment ? 1 : 0, 2, 4, 8};
    const int fieldBytes = sizeBytes[descriptor >> 6];
    const quint64 field = 5 + (singleSegment ? 0 : 1) + static_cast<quint64>(dictionaryBytes[descriptor & 3]);
    if (fieldBytes == 0 || length < field + static_cast<quint64>(fieldBytes))
        return 0;
    const quint64 value = bytes.Le(at + field, fieldBytes);
    return fieldBytes == 2 ? value + 256 : value;
}

// A file node's data block: its 32-bit length and bytes inside the file,
// and a compressed block no larger unpacked than the bound.
bool SoundData(const C_TBytes& bytes, quint64 dataStart, quint32 offset, quint16 flags, QString* reason, bool* tooLarge)
{
    const quint64 at = dataStart + offset;
    if (!bytes.Holds(at, 4))
        return Refuse(reason, QStringLiteral("a data block outside the file"));
    const quint32 length = bytes.Be32(at);
    if (!bytes.Holds(at + 4, length))
        return Refuse(reason, QStringLiteral("a data block past the end of the file"));
    quint64 unpacked = 0;
    if ((flags & kCompressed) != 0) {
        if (length < 4)
            return Refuse(reason, QStringLiteral("a compressed block without its size"));
        unpacked = bytes.Be32(at + 4);
    } else if ((flags & kCompressedZstd) != 0) {
        unpacked = ZstdContentSize(bytes, at + 4, length);
    }
    if (unpacked > C_TRccCheck::kMaxUnpackedBytes) {
        if (tooLarge != nullptr)
            *tooLarge = true;
        return Refuse(reason, QStringLiteral("a compressed block claims %1 bytes").arg(unpacked));
    }
    return true;
}

bool SoundName(const C_TBytes& bytes, quint64 namesStart, quint32 offset, QString* reason)
{
    const quint64 at = namesStart + offset;
    if (!bytes.Holds(at, kNameHeader))
        return Refuse(reason, QStringLiteral("a name outside the file"));
    const quint32 units = bytes.Be16(at);
    if (units > kMaxNameUnits || !bytes.Holds(at + kNameHeader, 2ULL * units))
        return Refuse(reason, QStringLiteral("a name past the end of the file"));
    // A name is one step of a path: an empty one, "." or ".." or one with a
    // "/" names its own folder or another, and a walk of the tree never ends.
    bool dots = true;
    for (quint32 i = 0; i < units; ++i) {
        const quint16 unit = bytes.Be16(at + kNameHeader + 2ULL * i);
        if (unit == '/' || unit == '\\' || unit == 0)
            return Refuse(reason, QStringLiteral("a name that is no file name"));
        dots = dots && unit == '.';
    }
    if (units == 0 || (dots && units <= 2))
        return Refuse(reason, QStringLiteral("a name that is no file name"));
    return true;
}

} // namespace

bool C_TRccCheck::IsSound(const unsigned char* data, std::size_t size, QString* reason, bool* tooLarge)
{
    const C_TBytes bytes(data, size);
    if (!bytes.Holds(0, 20) || data[0] != 'q' || data[1] != 'r' || data[2] != 'e' || data[3] != 's')
        return Refuse(reason, QStringLiteral("no resource package header"));
    const quint32 version = bytes.Be32(4);
    if (version < kMinVersion || version > kMaxVersion)
        return Refuse(reason, QStringLiteral("format version %1").arg(version));
    const quint64 tree = bytes.Be32(8);
    const quint64 dataStart = bytes.Be32(12);
    const quint64 namesStart = bytes.Be32(16);
    if (version >= 3) {
        if (!bytes.Holds(20, 4))
            return Refuse(reason, QStringLiteral("a header cut short"));
        if ((bytes.Be32(20) & ~static_cast<quint32>(kCompressed | kCompressedZstd)) != 0)
            return Refuse(reason, QStringLiteral("unknown format flags"));
    }
    const quint64 nodeBytes = version >= 2 ? 22 : 14;
    if (tree >= bytes.Size() || dataStart >= bytes.Size() || namesStart >= bytes.Size())
        return Refuse(reason, QStringLiteral("a section outside the file"));
    const quint64 nodesInFile = (bytes.Size() - tree) / nodeBytes;
    if (nodesInFile == 0)
        return Refuse(reason, QStringLiteral("no tree"));

    // Every node is reached once from the root: a second visit is a cycle or
    // a shared child, and the count of visits is bounded by the file's size.
    std::vector<bool> reached(static_cast<std::size_t>(nodesInFile), false);
    std::vector<quint64> pending{0};
    reached[0] = true;
    while (!pending.empty()) {
        const quint64 node = pending.back();
        pending.pop_back();
        const quint64 at = tree + node * nodeBytes;
        const quint16 flags = bytes.Be16(at + 4);
        if ((flags & ~kKnownFlags) != 0)
            return Refuse(reason, QStringLiteral("unknown node flags"));
        if (node != 0 && !SoundName(bytes, namesStart, bytes.Be32(at), reason))
            return false;
        if ((flags & kDirectory) == 0) {
            if (node == 0)
                return Refuse(reason, QStringLiteral("a root that is no directory"));
            if (!SoundData(bytes, dataStart, bytes.Be32(at + 10), flags, reason, tooLarge))
                return false;
            continue;
        }
        const quint64 count = bytes.Be32(at + 6);
        const quint64 first = bytes.Be32(at + 10);
        if (count == 0)
            continue;
        if (first == 0 || first > nodesInFile || count > nodesInFile - first)
            return Refuse(reason, QStringLiteral("children outside the tree"));
        for (quint64 child = first; child < first + count; ++child) {
            if (reached[static_cast<std::size_t>(child)])
                return Refuse(reason, QStringLiteral("a node reached twice"));
            reached[static_cast<std::size_t>(child)] = true;
            pending.push_back(child);
        }
    }
    return true;
}

bool C_TRccCheck::IsSoundFile(const QString& path, QString* reason, bool* tooLarge)
{
    // A pipe in its place would hold the open until a writer came.
    if (!QFileInfo(path).isFile())
        return Refuse(reason, QStringLiteral("not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Refuse(reason, QStringLiteral("unreadable: ") + file.errorString());
    const qint64 size = file.size();
    if (size <= 0)
        return Refuse(reason, QStringLiteral("empty"));
    if (const uchar* mapped = file.map(0, size))
        return IsSound(mapped, static_cast<std::size_t>(size), reason, tooLarge);
    const QByteArray bytes = file.readAll();
    return IsSound(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::size_t>(bytes.size()),
                   reason, tooLarge);
}
