/*
 * Keeps the chat entries of a room and turns them into snapshot bytes and back. SerializeSize and
 * Serialize must count the same fields, since the buffer is sized by the first and filled by the
 * second. AddMessage caps the text so that its length fits the two-byte prefix.
 */
#include "synch/C_TSynchChat.h"

namespace {

// Sender, receiver, kind and text length: 19 bytes. One entry with a 5-byte text makes a snapshot
// of 2 + 19 + 5 = 26 bytes.
constexpr unsigned int kEntryHead = 8 + 8 + 1 + 2;
constexpr int kMaxText = 0xFFFF;

} // namespace

C_TByteArray C_TSynchChat::Serialize() const
{
    C_TByteArray bytes(static_cast<int>(SerializeSize()), '\0');
    unsigned int pos = bytes.SetData(0U, static_cast<unsigned short>(m_entries.size()));
    for (const S_TEntry& entry : m_entries) {
        pos = bytes.SetData(pos, entry.m_from);
        pos = bytes.SetData(pos, entry.m_to);
        pos = bytes.SetData(pos, entry.m_kind);
        pos = bytes.SetData(pos, entry.m_text);
    }
    return bytes;
}

unsigned int C_TSynchChat::SerializeSize() const
{
    unsigned int size = 2;
    for (const S_TEntry& entry : m_entries)
        size += kEntryHead + static_cast<unsigned int>(entry.m_text.size());
    return size;
}

bool C_TSynchChat::Deserialize(const C_TByteArray& bytes)
{
    // The old entries go first, so input too short for the count leaves the chat empty.
    m_entries.clear();
    unsigned short count = 0;
    if (!bytes.Fits(0, 2))
        return false;
    unsigned int pos = bytes.GetData(0U, count);
    for (unsigned int i = 0; i < count; ++i) {
        if (!bytes.Fits(pos, kEntryHead))
            return false;
        S_TEntry entry;
        pos = bytes.GetData(pos, entry.m_from);
        pos = bytes.GetData(pos, entry.m_to);
        pos = bytes.GetData(pos, entry.m_kind);
        unsigned short length = 0;
        // Peeks at the length without moving pos: the text must be known to fit before GetData
        // reads prefix and text together.
        bytes.GetData(pos, length);
        if (!bytes.Fits(pos + 2, length))
            return false;
        pos = bytes.GetData(pos, entry.m_text);
        m_entries.append(entry);
    }
    return true;
}

C_TSynchChat* C_TSynchChat::Clone() const
{
    auto* copy = new C_TSynchChat();
    copy->m_entries = m_entries;
    return copy;
}

void C_TSynchChat::AddMessage(unsigned long long from, unsigned long long to, unsigned char kind,
                              const C_TByteArray& bytes)
{
    S_TEntry entry;
    entry.m_from = from;
    entry.m_to = to;
    entry.m_kind = kind;
    entry.m_text = bytes.size() > kMaxText ? C_TByteArray(bytes.left(kMaxText)) : bytes;
    m_entries.append(entry);
}
