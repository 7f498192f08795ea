#pragma once

#include "global/S_TMessage.h"

#include <QList>

// What the ordinary and the forced acquire requests share: the same payload
// (u32 frame id, u32 time, u16 count then u32 item ids) and the same log text.
// Only the id and the label of the write failure line tell them apart; neither
// derives from the other, so a cast to one never matches the other.
class S_TAcquireRequest : public S_TMessage
{
public:
    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    QList<unsigned int> m_itemsID;
    unsigned int m_frameID;
    unsigned int m_time;

protected:
    // `writer`: the "Class::ChildToByte" label of the write failure line; a
    // literal, kept by pointer.
    S_TAcquireRequest(unsigned short id, const char* writer);

private:
    const char* m_writer;
};
