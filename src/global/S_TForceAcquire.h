#pragma once

#include "global/S_TMessage.h"

#include <QList>

// Takes the ownership of an item whatever its current owner; prints the name of
// the ordinary acquire request.
class S_TForceAcquire : public S_TMessage
{
public:
    S_TForceAcquire();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    QList<unsigned int> m_itemsID;
    unsigned int m_frameID;
    unsigned int m_time;
};
