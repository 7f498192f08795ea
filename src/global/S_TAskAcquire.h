#pragma once

#include "global/S_TMessage.h"

#include <QList>

// Asks the logical server for the ownership of items (which it may refuse),
// dated by the last frame received and the time since it arrived.
class S_TAskAcquire : public S_TMessage
{
public:
    S_TAskAcquire();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    QList<unsigned int> m_itemsID;
    unsigned int m_frameID;
    unsigned int m_time;
};
