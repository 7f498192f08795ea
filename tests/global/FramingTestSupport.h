/*
 * Gives framing tests a record with an arbitrary payload, and helpers that take the scrambling off
 * a written record or put it back, so its fields can be read or forged in place. The length in
 * bytes 0 to 3 and the key in bytes 4 and 5 stay clear; scrambling starts at byte 6 and is seeded
 * by that key.
 */
#pragma once

#include <ostream>

#include <QByteArray>
#include <QStringList>

#include "global/S_TMessage.h"
#include "utils/C_TCryptoXOR32.h"

// A record with raw payload bytes and any id, to look at the framing alone.
class RawRecord : public S_TMessage
{
public:
    RawRecord(unsigned short id, const QByteArray& payload)
        : S_TMessage(id)
        , m_payload(payload)
    {
    }

    unsigned int GetMessageSize() override { return HeaderSize + static_cast<unsigned int>(m_payload.size()); }
    int ChildFromByte(const C_TByteArray& data, int position) override
    {
        // Takes the rest of the buffer, whatever follows the payload included.
        m_payload = data.mid(position);
        return data.size();
    }
    unsigned int ChildToByte(C_TByteArray& data) override
    {
        return data.SetData(HeaderSize, m_payload.constData(), static_cast<unsigned int>(m_payload.size()));
    }
    void ChildClone(S_TMessage* target) override { static_cast<RawRecord*>(target)->m_payload = m_payload; }

    QByteArray m_payload;
};

// Undoes (or redoes) the scrambling of a whole record in place.
inline void Unscramble(QByteArray& record)
{
    // Little-endian: 34 12 gives 0x1234. The unsigned casts stop a byte from 0x80 up from
    // sign-extending over the other half.
    unsigned short seed = static_cast<unsigned short>(static_cast<unsigned char>(record[4])
                                                      | (static_cast<unsigned char>(record[5]) << 8));
    C_TCryptoXOR32 scrambler(C_TCryptoXOR32::Generate64KeyFrom16(seed, 255));
    scrambler.Decrypt(record.data() + 6, static_cast<unsigned long long>(record.size()) - 6);
}

inline void Scramble(QByteArray& record)
{
    unsigned short seed = static_cast<unsigned short>(static_cast<unsigned char>(record[4])
                                                      | (static_cast<unsigned char>(record[5]) << 8));
    C_TCryptoXOR32 scrambler(C_TCryptoXOR32::Generate64KeyFrom16(seed, 255));
    // Must follow the last edit of the record, which needs six bytes or more.
    scrambler.Encrypt(record.data() + 6, static_cast<unsigned long long>(record.size()) - 6);
}

// Readable failure messages for lists of reader outcomes.
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << "{" << list.join(QStringLiteral(" | ")).toStdString() << "}";
}
