#include "synch/S_TItemRecord.h"

#include <cstring>
#include <set>

#include <QtEndian>

#include "synch/SynchText.h"
#include "utils/LogMacros.h"

namespace {

// Bounds-checked little-endian reader over one record. Every read fails once
// the record is short, and the failure sticks, so a parser checks once at the
// end of a step.
class T_Reader
{
public:
    T_Reader(const char* data, unsigned int size, unsigned int position)
        : m_data(data)
        , m_size(size)
        , m_pos(position)
    {
    }

    bool Ok() const { return m_ok; }
    // Past count bytes the caller has checked are there (Has).
    void Skip(unsigned int count) { m_pos += count; }
    unsigned int Position() const { return m_pos; }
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
    // would outgrow its length field once re-encoded is cut. Without decode
    // only its length is followed.
    QString ReadText(bool decode)
    {
        unsigned int start = 0;
        unsigned int length = 0;
        if (!ReadBlock(start, length) || length == 0 || !decode)
            return QString();
        const char* text = m_data + start;
        const void* nul = std::memchr(text, 0, length);
        const int count = nul ? static_cast<int>(static_cast<const char*>(nul) - text) : static_cast<int>(length);
        QString decoded = TextFromUtf8(text, count);
        // A byte decodes to at most three bytes again (a replacement
        // character): only longer texts can outgrow the field.
        if (count > 65535 / 3 && Utf8Size(decoded) > 65535)
            return FitUtf8(decoded);
        return decoded;
    }

    // A class name: a table holds thousands of items of a few classes, so the
    // last names decoded on this thread are handed out again, shared.
    QString ReadClassName(bool decode)
    {
        if (!decode || !Has(2))
            return ReadText(decode);
        const unsigned int length = qFromLittleEndian<quint16>(m_data + m_pos);
        if (length == 0 || length > kSharedNameBytes || !Has(2ULL + length))
            return ReadText(decode);
        const char* text = m_data + m_pos + 2;
        for (S_TSharedName& shared : t_sharedNames) {
            if (shared.length == length && std::memcmp(shared.bytes, text, length) == 0) {
                m_pos += 2 + length;
                return shared.text;
            }
        }
        const QString decoded = ReadText(decode);
        S_TSharedName& slot = t_sharedNames[t_nextShared++ % kSharedNames];
        slot.length = length;
        std::memcpy(slot.bytes, text, length);
        slot.text = decoded;
        return decoded;
    }

    QList<unsigned long long> ReadWords(unsigned int count, bool keep)
    {
        QList<unsigned long long> words;
        if (!Has(8ULL * count)) {
            m_ok = false;
            return words;
        }
        if (!keep) {
            m_pos += 8 * count;
            return words;
        }
        words.reserve(static_cast<int>(count));
        for (unsigned int i = 0; i < count; ++i)
            words.append(Read<quint64>());
        return words;
    }

private:
    static constexpr unsigned int kSharedNameBytes = 48;
    static constexpr unsigned int kSharedNames = 8;
    struct S_TSharedName
    {
        unsigned int length = 0;
        char bytes[kSharedNameBytes] = {};
        QString text;
    };
    static thread_local S_TSharedName t_sharedNames[kSharedNames];
    static thread_local unsigned int t_nextShared;

    const char* m_data;
    unsigned int m_size;
    unsigned int m_pos;
    bool m_ok = true;
};

thread_local T_Reader::S_TSharedName T_Reader::t_sharedNames[T_Reader::kSharedNames];
thread_local unsigned int T_Reader::t_nextShared = 0;

// The property list of every version; in the old layouts property 0 may hold
// flag words instead of a value.
bool ReadProperties(T_Reader& reader, S_TItemRecord& record, const S_TItemRecord::S_TRules& rules, bool oldLayout)
{
    const unsigned int count = reader.Read<quint16>();
    if (!reader.Ok())
        return false;
    const bool keepSlots = rules.keepValues && rules.valueSlots;
    const bool copies = rules.keepValues && !rules.valueSlots;
    record.propertiesBegin = reader.Position();
    if (keepSlots)
        record.propertySlots.reserve(count);
    else if (copies)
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
        if (keepSlots)
            record.propertySlots.push_back({id, static_cast<unsigned short>(length), start});
        else if (copies)
            record.properties.emplace_back(id, C_TByteArray(reader.Data() + start, static_cast<int>(length)));
    }
    record.propertiesEnd = reader.Position();
    return true;
}

} // namespace

bool S_TItemRecord::HeaderFits(unsigned char setType, const QString& setClass, const QString& setName) const
{
    return !hasHeader || (TypeFits(setType, type) && TextFits(setClass, className) && TextFits(setName, name));
}

void S_TItemRecord::LogHeaderRefusal(const QString& item, unsigned char setType, const QString& setClass) const
{
    if (!TypeFits(setType, type))
        LOG_ERROR(item + " type already set - cannot set it to " + QString::number(type));
    else if (!TextFits(setClass, className))
        LOG_ERROR(item + " class already set - cannot set it to " + className);
    else
        LOG_ERROR(item + " name already set - cannot set it to " + name);
}

bool S_TItemRecord::Parse(const C_TByteArray& bytes, S_TItemRecord& record, const S_TRules& rules, int depth)
{
    return Parse(bytes.constData(), static_cast<unsigned int>(bytes.size()), record, rules, depth);
}

namespace {

// Parse() without keeping anything: the same lengths followed and the same
// refusals, with no record to fill. A table's bytes are checked this way
// whole before any item takes its record.
bool CheckRecord(const char* data, unsigned int size, const S_TItemRecord::S_TRules& rules, int depth, unsigned int& id)
{
    if (size < static_cast<unsigned int>(S_TItemRecord::kMinSize))
        return false;
    const unsigned char version = static_cast<unsigned char>(data[0]);
    const bool oldLayout = version <= 1;
    if (version == 1 || !oldLayout) {
        if (size < S_TItemRecord::kFixedSize)
            return false;
    }
    T_Reader reader(data, size, version == 0 ? 0 : 1);
    id = reader.Read<quint32>();
    if (!oldLayout) {
        reader.Read<quint8>(); // type
        unsigned int start = 0;
        unsigned int length = 0;
        reader.ReadBlock(start, length); // class
        reader.ReadBlock(start, length); // name
    }
    reader.Read<quint64>(); // owner
    if (version != 0)
        reader.ReadWords(reader.Read<quint16>(), false); // lockers
    if (!oldLayout) {
        reader.ReadWords(reader.Read<quint16>(), false); // flag words
        if (version == 3)
            reader.Read<quint8>(); // zone
    }
    reader.Read<quint32>(); // parent
    const unsigned int properties = reader.Read<quint16>();
    if (!reader.Ok())
        return false;
    for (unsigned int i = 0; i < properties; ++i) {
        if (!reader.Has(4))
            return false;
        const unsigned short property = reader.Read<quint16>();
        const unsigned int length = reader.Read<quint16>();
        // Flag words of the old layouts fill whole words.
        const unsigned int skip = oldLayout && rules.oldFlagWords && property == 0 ? 8 * ((length + 7) / 8) : length;
        if (!reader.Has(skip))
            return false;
        reader.Skip(skip);
    }
    if (oldLayout)
        return true;
    const unsigned int members = reader.Read<quint16>();
    if (!reader.Ok())
        return false;
    if (members > 0 && depth >= S_TItemRecord::kMaxDepth)
        return false;
    std::set<unsigned int> seen;
    for (unsigned int i = 0; i < members; ++i) {
        unsigned int start = 0;
        unsigned int length = 0;
        if (!reader.Has(2) || !reader.ReadBlock(start, length) || length < 5)
            return false;
        const unsigned int memberId = qFromLittleEndian<quint32>(data + start + 1);
        unsigned int readId = 0;
        if (!CheckRecord(data + start, length, rules, depth + 1, readId) || readId == 0)
            return false;
        if (rules.strictMemberIds && (readId != memberId || (members > 1 && !seen.insert(memberId).second)))
            return false;
    }
    return true;
}

} // namespace

bool S_TItemRecord::Check(const char* data, unsigned int size, const S_TRules& rules)
{
    unsigned int id = 0;
    return CheckRecord(data, size, rules, 0, id);
}

bool S_TItemRecord::Parse(const char* data, unsigned int size, S_TItemRecord& record, const S_TRules& rules, int depth)
{
    if (size < static_cast<unsigned int>(kMinSize))
        return false;
    const bool keep = rules.keepValues;
    const unsigned char version = static_cast<unsigned char>(data[0]);
    record.version = version;
    if (version <= 1) {
        if (version == 1 && size < kFixedSize)
            return false;
        T_Reader reader(data, size, version == 1 ? 1 : 0);
        record.id = reader.Read<quint32>();
        record.owner = reader.Read<quint64>();
        if (version == 1) {
            record.replaceLockers = true;
            record.lockers = reader.ReadWords(reader.Read<quint16>(), keep);
        }
        record.parentId = reader.Read<quint32>();
        return reader.Ok() && ReadProperties(reader, record, rules, true);
    }
    if (size < kFixedSize)
        return false;
    T_Reader reader(data, size, 1);
    record.id = reader.Read<quint32>();
    record.hasHeader = true;
    record.type = reader.Read<quint8>();
    record.className = reader.ReadClassName(keep);
    record.name = reader.ReadText(keep);
    record.owner = reader.Read<quint64>();
    const unsigned int lockers = reader.Read<quint16>();
    record.replaceLockers = lockers != 0;
    record.lockers = reader.ReadWords(lockers, keep);
    const unsigned int flags = reader.Read<quint16>();
    record.replaceFlags = flags != 0;
    record.flags = reader.ReadWords(flags, keep);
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
    // Member ids are only collected when there are two to compare.
    std::set<unsigned int> seen;
    if (keep && members != 0)
        record.members.reserve(members);
    for (unsigned int i = 0; i < members; ++i) {
        unsigned int start = 0;
        unsigned int length = 0;
        if (!reader.Has(2) || !reader.ReadBlock(start, length))
            return false;
        if (length < 5)
            return false;
        const unsigned int memberId = qFromLittleEndian<quint32>(data + start + 1);
        if (!keep) {
            S_TItemRecord member;
            if (!Parse(data + start, length, member, rules, depth + 1) || member.id == 0)
                return false;
            if (rules.strictMemberIds && (member.id != memberId || (members > 1 && !seen.insert(memberId).second)))
                return false;
            continue;
        }
        S_TMember member;
        member.bytes = C_TByteArray(QByteArray::fromRawData(data + start, static_cast<int>(length)));
        member.id = memberId;
        member.record = std::make_unique<S_TItemRecord>();
        if (!Parse(data + start, length, *member.record, rules, depth + 1) || member.record->id == 0)
            return false;
        // Strictly, a member is found under the id behind its version byte: the
        // record itself must carry that same id, and name it once.
        if (rules.strictMemberIds && (member.record->id != member.id || !seen.insert(member.id).second))
            return false;
        record.members.push_back(std::move(member));
    }
    return true;
}
