#pragma once

#include "global/S_TBuffMessage.h"

#include <QList>

// The answer to an acquire: m_OK grants or refuses; when granted m_buff holds
// one short byte array of item bytes per listed item not yet owned by the
// asker, in the receivers' visiting order.
class S_TRetAcquire : public S_TBuffMessage
{
public:
    S_TRetAcquire();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    QList<unsigned int> m_itemsID;
    bool m_OK;
};
