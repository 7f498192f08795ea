#pragma once

#include <QList>

#include "utils/C_TByteArray.h"
#include "utils/I_TSerialize.h"

// The room chat as it travels in the chat snapshot (record 121): a u16 entry
// count, then per entry sender u64, receiver u64, kind u8 and the text as a
// u16-length byte array. Reading stops at the first entry that does not fit;
// the entries read before it stay.
class C_TSynchChat : public I_TSerialize
{
public:
    struct S_TEntry
    {
        unsigned long long m_from = 0;
        unsigned long long m_to = 0;
        unsigned char m_kind = 0;
        C_TByteArray m_text;
    };

    C_TSynchChat() = default;
    ~C_TSynchChat() override = default;

    C_TByteArray Serialize() const override;
    unsigned int SerializeSize() const override;
    bool Deserialize(const C_TByteArray& bytes) override;
    C_TSynchChat* Clone() const override;

    // Texts longer than 65,535 bytes are cut to that length.
    void AddMessage(unsigned long long from, unsigned long long to, unsigned char kind, const C_TByteArray& bytes);
    const QList<S_TEntry>& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

private:
    QList<S_TEntry> m_entries;
};
