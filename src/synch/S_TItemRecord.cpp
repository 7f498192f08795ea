#include "synch/S_TItemRecord.h"

#include <cstring>
#include <set>

#include <QtEndian>

#include "synch/SynchText.h"

namespace {

// Bounds-checked little-endian reader over one record. Every read fails once
// the record is short, and the failure sticks, so a parser checks once at the
// end of a step.
class T_Reader
{
public:
    T_Reader(const C_TByteArray& bytes, unsigned int position)
        : m_data(bytes.constData()), m_size(static_cast<unsigned int>(bytes.size())), m_pos(position)
    {
    }

    bool Ok() const { return m_ok; }
    bool Has(unsigned long long count) const { return m_ok && m_pos + count <= m_size; }
    const char* Data() const { return m_data; }

    template <typename T>
    T Read()
    {
        if (!Has(sizeof(T))) {
            m_ok = false;
            return T();
        }
        const T value = qFromLittleEndian<T>(m_data + m_pos);
        m_pos += sizeof(T);
        return value;
    }

    // A u16 length and that many bytes, all inside the record.
    bool ReadBlock(unsigned int& start, unsigned int& length)
    {
        length = Read<quint16>();
        if (!Has(length)) {
            m_ok = false;
            return false;
        }
        start = m_pos;
        m_pos += length;
        return true;
    }

    // A text stops at its first NUL byte, as the codec reads it; a text that
    // would outgrow its length field once re-encoded is cut.
    QString ReadText()
    {
        unsigned int start = 0;
        unsigned int length = 0;
        if (!ReadBlock(start, length) || length == 0)
            return QString();
        const char* text = m_data + start;
        const void* nul = std::memchr(text, 0, length);
        const int count = nul ? static_cast<int>(static_cast<const char*>(nul) - text) : static_cast<int>(length);
        const QString decoded = QString::fromUtf8(text, count);
        return Utf8Size(decoded) <= 65535 ? decoded : FitUtf8(decoded);
    }

    QList<unsigned long long> ReadWords(unsigned int count)
    {
        QList<unsigned long long> words;
        if (!Has(8ULL * count)) {
            m_ok = false;
            return words;
        }
        words.reserve(static_cast<int>(count));
        for (unsigned int i = 0; i < count; ++i)
            words.append(Read<quint64>());
        return words;
    }

private:
    const char* m_data;
    unsigned int m_size;
    unsigned int m_pos;
    bool m_ok = true;
};

// The property list of every version; in the old layouts property 0 may hold
// flag words instead of a value.
bool ReadProperties(T_Reader& reader, S_TItemRecord& record, const S_TItemRecord::S_TRules& rules, bool oldLayout)
{
    const unsigned int count = reader.Read<quint16>();
    if (!reader.Ok())
        return false;
    if (rules.keepValues)
        record.properties.reserve(count);
    for (unsigned int i = 0; i < count; ++i) {
        if (!reader.Has(4))
            return false;
        const unsigned short id = reader.Read<quint16>();
        if (oldLayout && rules.oldFlagWords && id == 0) {
            const unsigned int length = reader.Read<quint16>();
            const unsigned int words = (length + 7) / 8;
            if (!reader.Has(8ULL * words))
                return false;
            for (unsigned int w = 0; w < words; ++w) {
                const unsigned long long word = reader.Read<quint64>();
                if (rules.keepValues)
                    record.oldFlags.emplace_back(static_cast<int>(w), word);
            }
            // An empty flag entry still tells the item its flags were read.
            if (words == 0 && rules.keepValues)
                record.oldFlags.emplace_back(-1, 0);
            continue;
        }
        unsigned int start = 0;
        unsigned int length = 0;
        if (!reader.ReadBlock(start, length))
            return false;
        if (rules.keepValues)
            record.properties.emplace_back(id, C_TByteArray(reader.Data() + start, static_cast<int>(length)));
    }
    return true;
}

} // namespace

bool S_TItemRecord::Parse(const C_TByteArray& bytes, S_TItemRecord& record, const S_TRules& rules, int depth)
{
    if (bytes.size() < kMinSize)
        return false;
    const unsigned char version = static_cast<unsigned char>(bytes.at(0));
    record.version = version;
    if (version <= 1) {
        if (version == 1 && static_cast<unsigned int>(bytes.size()) < kFixedSize)
            return false;
        T_Reader reader(bytes, version == 1 ? 1 : 0);
        record.id = reader.Read<quint32>();
        record.owner = reader.Read<quint64>();
        if (version == 1) {
            record.replaceLockers = true;
            record.lockers = reader.ReadWords(reader.Read<quint16>());
        }
        record.parentId = reader.Read<quint32>();
        return reader.Ok() && ReadProperties(reader, record, rules, true);
    }
    if (static_cast<unsigned int>(bytes.size()) < kFixedSize)
        return false;
    T_Reader reader(bytes, 1);
    record.id = reader.Read<quint32>();
    record.hasHeader = true;
    record.type = reader.Read<quint8>();
    record.className = reader.ReadText();
    record.name = reader.ReadText();
    record.owner = reader.Read<quint64>();
    const unsigned int lockers = reader.Read<quint16>();
    record.replaceLockers = lockers != 0;
    record.lockers = reader.ReadWords(lockers);
    const unsigned int flags = reader.Read<quint16>();
    record.replaceFlags = flags != 0;
    record.flags = reader.ReadWords(flags);
    record.setsZone = true;
    record.zone = version == 3 ? reader.Read<quint8>() : 1;
    record.parentId = reader.Read<quint32>();
    if (!reader.Ok() || !ReadProperties(reader, record, rules, false))
        return false;
    const unsigned int members = reader.Read<quint16>();
    if (!reader.Ok())
        return false;
    if (members > 0 && depth >= kMaxDepth)
        return false;
    std::set<unsigned int> seen;
    if (rules.keepValues)
        record.members.reserve(members);
    for (unsigned int i = 0; i < members; ++i) {
        unsigned int start = 0;
        unsigned int length = 0;
        if (!reader.Has(2) || !reader.ReadBlock(start, length))
            return false;
        if (length < 5)
            return false;
        S_TMember member;
        member.bytes = C_TByteArray(QByteArray::fromRawData(reader.Data() + start, static_cast<int>(length)));
        member.id = qFromLittleEndian<quint32>(reader.Data() + start + 1);
        member.record = std::make_unique<S_TItemRecord>();
        if (!Parse(member.bytes, *member.record, rules, depth + 1) || member.record->id == 0)
            return false;
        // Strictly, a member is found under the id behind its version byte: the
        // record itself must carry that same id, and name it once.
        if (rules.strictMemberIds && (member.record->id != member.id || !seen.insert(member.id).second))
            return false;
        if (rules.keepValues)
            record.members.push_back(std::move(member));
    }
    return true;
}
