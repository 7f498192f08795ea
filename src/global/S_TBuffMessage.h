#pragma once

#include "global/S_TMessage.h"

class C_TRecordReader;
class C_TRecordWriter;

// A record whose payload is one byte array that its user fills and reads.
// m_bigBuff (set by each record class for its id, never on the wire) picks a
// u32 length prefix instead of a u16 one; a short-form record refuses to send
// 65,536 bytes or more instead of wrapping its length.
// Records with fields behind the array build on ReadBuff/WriteBuff/BuffSize.
class S_TBuffMessage : public S_TMessage
{
public:
    S_TBuffMessage(unsigned int id);

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    C_TByteArray m_buff;
    bool m_bigBuff;

protected:
    // The array with its length prefix, in the record's form.
    unsigned int BuffSize() const;
    void ReadBuff(C_TRecordReader& reader);
    void WriteBuff(C_TRecordWriter& writer) const;
};
