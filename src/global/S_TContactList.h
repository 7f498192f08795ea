#pragma once

#include "global/S_TMessage.h"

#include <QList>

// The contact server's list of contacts: three parallel lists, one entry per
// contact. On the wire: the count, all user ids, all first flags, all second
// flags. Lists of different lengths go out as an empty list (Error line).
class S_TContactList : public S_TMessage
{
public:
    S_TContactList();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    QList<unsigned long long> m_uids;
    QList<bool> m_flags1;
    QList<bool> m_flags2;

private:
    bool ListsAgree() const;
};
