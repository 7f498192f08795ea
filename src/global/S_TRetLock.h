#pragma once

#include "global/S_TMessage.h"

#include <QList>

// The answer to a lock or unlock: every user holding a lock on the item now.
class S_TRetLock : public S_TMessage
{
public:
    S_TRetLock();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_itemID;
    QList<unsigned long long> m_lockers;
};
