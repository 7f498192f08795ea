/*
 * Writes an item's byte form into a buffer that the caller has sized beforehand. The static
 * functions work out the sizes; a writer then appends at its position, so the order of the calls
 * is the layout of the bytes. Variable parts carry a u16 length or count in front, which is why
 * blocks above kMaxBlock are refused or left out. Fits guards the writes, and the first failure
 * sticks: later calls write nothing more, though bytes already written stay in the buffer.
 */
#include "synch/C_TItemBytesWriter.h"

#include <cstring>

#include "synch/C_TSynchCommonManager.h"
#include "synch/I_TSynchItem.h"
#include "synch/S_TItemRecord.h"
#include "synch/SynchText.h"
#include "utils/C_TByteArrayCursor.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {

// Decides which map entries count as members, for sizing and listing alike; a null entry never
// does.
bool Carried(unsigned int id, const I_TSynchItem* member, C_TItemBytesWriter::E_Members which)
{
    return member && (which == C_TItemBytesWriter::E_Members::All || C_TSynchCommonManager::IsUserGlobal(id));
}

} // namespace

// Lengths are counted in UTF-8 bytes, not characters: "é" adds 2. Members are not included;
// MembersSize gives their share.
unsigned int C_TItemBytesWriter::BaseSize(const QString& className, const QString& name)
{
    return S_TItemRecord::kFixedSize + static_cast<unsigned int>(Utf8Size(className) + Utf8Size(name));
}

unsigned long long C_TItemBytesWriter::MembersSize(const T_Members& members, E_Members which)
{
    // Members of 10 and 300 bytes give 12 + 302 = 314, each with its u16 length. An oversized
    // member adds nothing here, just as SizedMembers leaves it out, so that the reserved room
    // matches what is written.
    unsigned long long size = 0;
    for (const auto& member : members) {
        if (!Carried(member.first, member.second.get(), which))
            continue;
        const unsigned int memberSize = member.second->SerializeSize();
        if (memberSize <= kMaxBlock)
            size += 2ULL + memberSize;
    }
    return size;
}

// Measures each member once and keeps the size for Member(). The result borrows the member
// pointers from the map, so it must not outlive those entries. The owner text serves the log line
// alone.
std::vector<C_TItemBytesWriter::S_TSizedMember> C_TItemBytesWriter::SizedMembers(const T_Members& members,
                                                                                 E_Members which, const QString& owner)
{
    std::vector<S_TSizedMember> sized;
    sized.reserve(members.size());
    for (const auto& member : members) {
        if (!Carried(member.first, member.second.get(), which))
            continue;
        const unsigned int size = member.second->SerializeSize();
        if (size > kMaxBlock) {
            LOG_ERROR(CORVALE_FUNC + " > " + owner + " member " + QString::number(member.first) + " of "
                      + QString::number(size) + " bytes left out: too large");
            continue;
        }
        sized.push_back({member.first, member.second.get(), size});
    }
    return sized;
}

// The raw data pointer is kept for the writer's whole life, so the array must not be resized or
// reallocated meanwhile. A start position beyond the end makes the writer fail from the outset.
C_TItemBytesWriter::C_TItemBytesWriter(C_TByteArray& out, unsigned int position)
    : m_out(out)
    , m_data(out.data()) // detaches shared storage once
    , m_size(static_cast<unsigned int>(out.size()))
    , m_position(position)
    , m_ok(position <= m_size)
{
}

bool C_TItemBytesWriter::Fits(unsigned long long count)
{
    // Subtracting cannot wrap, because m_ok implies that the position is within the size. With
    // size 10 and position 7, a count of 3 fits; a count of 4 fails, and after that even 1 is
    // refused.
    if (m_ok && count <= m_size - m_position)
        return true;
    m_ok = false;
    return false;
}

// Keeps the low 16 bits only, so callers check the value against kMaxBlock first.
void C_TItemBytesWriter::PutU16(unsigned int value)
{
    if (!Fits(2))
        return;
    C_TByteArrayCursor::Store(m_data + m_position, static_cast<quint16>(value));
    m_position += 2;
}

// Version at offset 0, id at 1 to 4, type at 5, then both texts and the owner. Class name "A" with
// an empty name takes 6 + 3 + 2 + 8 = 19 bytes. If a text fails, the check before the owner fails
// too.
void C_TItemBytesWriter::Head(unsigned int id, unsigned char type, const QString& className, const QString& name,
                              unsigned long long owner)
{
    if (!Fits(6))
        return;
    char* out = m_data + m_position;
    out[0] = static_cast<char>(kVersion);
    C_TByteArrayCursor::Store(out + 1, static_cast<quint32>(id));
    out[5] = static_cast<char>(type);
    m_position += 6;
    Text(className);
    Text(name);
    if (!Fits(8))
        return;
    C_TByteArrayCursor::Store(m_data + m_position, static_cast<quint64>(owner));
    m_position += 8;
}

// UTF-8 of a text without lone surrogates (every stored text is fitted so),
// the same bytes QString::toUtf8() gives, written behind its u16 length.
void C_TItemBytesWriter::Text(const QString& text)
{
    const unsigned int bytes = static_cast<unsigned int>(Utf8Size(text));
    if (!Fits(2ULL + bytes) || bytes > kMaxBlock) {
        m_ok = false;
        return;
    }
    PutU16(bytes);
    // The loop writes without further bounds checks: Utf8Size must have counted exactly the bytes
    // produced here, and the position later advances by that count.
    char* data = m_data + m_position;
    const QChar* chars = text.constData();
    const int count = text.size();
    for (int i = 0; i < count; ++i) {
        unsigned int code = chars[i].unicode();
        if (code < 0x80) {
            *data++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *data++ = static_cast<char>(0xC0 | (code >> 6));
            *data++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // A valid pair becomes one four-byte character: D83D DE00 joins to U+1F600 and is
            // written as F0 9F 98 80. The extra step of the index skips the low half.
            if (QChar::isHighSurrogate(code) && i + 1 < count && chars[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(chars[i], chars[i + 1]);
                ++i;
                *data++ = static_cast<char>(0xF0 | (code >> 18));
                *data++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            } else {
                if (QChar::isSurrogate(code))
                    code = QChar::ReplacementCharacter;
                *data++ = static_cast<char>(0xE0 | (code >> 12));
            }
            *data++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *data++ = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    m_position += bytes;
}

// A u16 count, not a byte length, precedes the words: three words take 2 + 24 = 26 bytes.
void C_TItemBytesWriter::Words(const QList<unsigned long long>& words)
{
    const unsigned int count = static_cast<unsigned int>(words.size());
    if (count > kMaxBlock || !Fits(2ULL + 8ULL * count)) {
        m_ok = false;
        return;
    }
    PutU16(count);
    char* out = m_data + m_position;
    for (const unsigned long long word : words) {
        C_TByteArrayCursor::Store(out, static_cast<quint64>(word));
        out += 8;
    }
    m_position += 8 * count;
}

void C_TItemBytesWriter::Place(unsigned char zone, unsigned int parentId)
{
    if (!Fits(5))
        return;
    m_data[m_position] = static_cast<char>(zone);
    C_TByteArrayCursor::Store(m_data + m_position + 1, static_cast<quint32>(parentId));
    m_position += 5;
}

// Id, length and value are checked as one block, so a refused property leaves no partial bytes.
// With length 0 the value pointer is not read.
void C_TItemBytesWriter::Property(unsigned short id, const char* value, unsigned int length)
{
    if (length > kMaxBlock || !Fits(4ULL + length)) {
        m_ok = false;
        return;
    }
    char* out = m_data + m_position;
    C_TByteArrayCursor::Store(out, static_cast<quint16>(id));
    C_TByteArrayCursor::Store(out + 2, static_cast<quint16>(length));
    if (length > 0)
        std::memcpy(out + 4, value, length);
    m_position += 4 + length;
}

// Reserves bytes for the caller to fill directly. The position has already moved past them, so all
// of them must be written; null means they did not fit.
char* C_TItemBytesWriter::Claim(unsigned int count)
{
    if (!Fits(count))
        return nullptr;
    char* out = m_data + m_position;
    m_position += count;
    return out;
}

void C_TItemBytesWriter::Member(const I_TSynchItem& member, unsigned int size)
{
    if (size > kMaxBlock || !Fits(2ULL + size)) {
        m_ok = false;
        return;
    }
    PutU16(size);
    // The member writes itself into the shared buffer behind the length already stored. If it ends
    // anywhere but at the announced size, that length would mislead a reader, so the writer fails.
    // The size must therefore still be current when this is called.
    const unsigned int end = member.SerializeInto(m_out, m_position);
    if (end != m_position + size) {
        m_ok = false;
        return;
    }
    m_position = end;
}

// For a member already in byte form; an empty array still writes its length, 0.
void C_TItemBytesWriter::Member(const C_TByteArray& bytes)
{
    const unsigned int size = static_cast<unsigned int>(bytes.size());
    if (size > kMaxBlock || !Fits(2ULL + size)) {
        m_ok = false;
        return;
    }
    PutU16(size);
    if (size > 0)
        std::memcpy(m_data + m_position, bytes.constData(), size);
    m_position += size;
}
