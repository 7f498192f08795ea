/*
 * Keeps property values as a sorted slot list over one byte buffer. Find() is the binary search
 * that lookups and Set() rest on, so ids must stay strictly ascending. Set() and Adopt() fill the
 * buffer, Compact() drops its dead bytes, and Write() walks the slots to emit the list. The two
 * running totals, live bytes and encoded size, must follow each change, since compaction and the
 * caller's output buffer are sized from them.
 */
#include "synch/C_TPropertyBytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <QtEndian>

// Yields the first slot whose id is not below the key: perhaps the end or another id, so callers
// compare the id. For an absent id it is the insertion point that keeps the order.
std::vector<C_TPropertyBytes::S_TSlot>::iterator C_TPropertyBytes::Find(unsigned short id)
{
    return std::lower_bound(m_slots.begin(), m_slots.end(), id,
                            [](const S_TSlot& slot, unsigned short key) { return slot.id < key; });
}

std::vector<C_TPropertyBytes::S_TSlot>::const_iterator C_TPropertyBytes::Find(unsigned short id) const
{
    return std::lower_bound(m_slots.cbegin(), m_slots.cend(), id,
                            [](const S_TSlot& slot, unsigned short key) { return slot.id < key; });
}

bool C_TPropertyBytes::Contains(unsigned short id) const
{
    const auto found = Find(id);
    return found != m_slots.cend() && found->id == id;
}

C_TByteArray C_TPropertyBytes::Value(unsigned short id) const
{
    const auto found = Find(id);
    if (found == m_slots.cend() || found->id != id)
        return C_TByteArray();
    return C_TByteArray(m_bytes.constData() + found->offset, found->length);
}

void C_TPropertyBytes::Set(unsigned short id, const char* data, unsigned int length)
{
    auto found = Find(id);
    const bool present = found != m_slots.end() && found->id == id;
    if (present && found->length == length) {
        // memmove, because data may point into this same buffer.
        if (length > 0)
            std::memmove(m_bytes.data() + found->offset, data, length);
        return;
    }
    // The value may lie inside the buffer that grows below.
    const C_TByteArray value(data, static_cast<int>(length));
    const unsigned int offset = static_cast<unsigned int>(m_bytes.size());
    m_bytes.append(value);
    if (present) {
        m_liveBytes -= found->length;
        m_encodedSize -= found->length;
        found->length = static_cast<unsigned short>(length);
        found->offset = offset;
    } else {
        m_slots.insert(found, S_TSlot{id, static_cast<unsigned short>(length), offset});
        m_encodedSize += 4;
    }
    m_liveBytes += length;
    m_encodedSize += length;
    // Example: a lone 300-byte value replaced by 10 bytes leaves 310 bytes with 10 live; 310
    // exceeds 2 * 10 + 256 = 276, so the buffer shrinks to 10.
    if (static_cast<unsigned int>(m_bytes.size()) > 2 * m_liveBytes + 256)
        Compact();
}

bool C_TPropertyBytes::Adopt(const char* data, S_TItemRecord& record)
{
    if (!m_slots.empty())
        return false;
    const auto& given = record.propertySlots;
    // Checked before anything moves, so a refusal leaves the record's slots intact.
    for (std::size_t i = 1; i < given.size(); ++i) {
        if (given[i - 1].id >= given[i].id)
            return false;
    }
    const unsigned int begin = record.propertiesBegin;
    m_bytes = C_TByteArray(data + begin, static_cast<int>(record.propertiesEnd - begin));
    m_slots = std::move(record.propertySlots);
    m_liveBytes = 0;
    for (S_TSlot& slot : m_slots) {
        // Parsed offsets count from data, while the copy starts at propertiesBegin.
        slot.offset -= begin;
        m_liveBytes += slot.length;
    }
    m_encodedSize = m_liveBytes + 4 * static_cast<unsigned int>(m_slots.size());
    return true;
}

void C_TPropertyBytes::Clear()
{
    m_slots.clear();
    m_bytes.clear();
    m_liveBytes = 0;
    m_encodedSize = 0;
}

void C_TPropertyBytes::Compact()
{
    // May stay uninitialised: the slot lengths add up to m_liveBytes, so the loop fills it whole.
    C_TByteArray packed(QByteArray(static_cast<int>(m_liveBytes), Qt::Uninitialized));
    unsigned int offset = 0;
    for (S_TSlot& slot : m_slots) {
        if (slot.length > 0)
            std::memcpy(packed.data() + offset, m_bytes.constData() + slot.offset, slot.length);
        slot.offset = offset;
        offset += slot.length;
    }
    m_bytes = packed;
}

char* C_TPropertyBytes::Write(char* out) const
{
    const char* values = m_bytes.constData();
    for (const S_TSlot& slot : m_slots) {
        qToLittleEndian<quint16>(slot.id, out);
        qToLittleEndian<quint16>(slot.length, out + 2);
        if (slot.length > 0)
            std::memcpy(out + 4, values + slot.offset, slot.length);
        out += 4 + slot.length;
    }
    return out;
}
