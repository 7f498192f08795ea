#pragma once

#include "global/S_TMessage.h"

#include <QList>
#include <QString>

// One message of a contact chat: the chat (owner and id), the moment of
// sending (ms since 1970 UTC), the members it concerns, its text and what it
// does (0 a line, 2 a meeting invitation, 3 member names, 4 members removed).
// Member id 0 never reaches the list.
class S_TContactMessage : public S_TMessage
{
public:
    S_TContactMessage();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long m_owner;
    unsigned long long m_chatID;
    unsigned long long m_timestamp;
    QList<unsigned long long> m_contacts;
    QString m_text;
    unsigned char m_action;
};
