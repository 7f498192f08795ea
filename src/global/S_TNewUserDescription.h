#pragma once

#include "global/S_TMessage.h"

#include <QString>

// The server announces a participant: ids, display name, contact identifier,
// slot and the rights byte (kept unchanged with the participant).
class S_TNewUserDescription : public S_TMessage
{
public:
    S_TNewUserDescription();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long session_id;
    unsigned long long m_user_ids;
    QString name;
    QString contact;
    unsigned char slot;
    unsigned char m_user_rights;
    bool m_user_bot;
    bool m_user_guest;
    bool m_user_is_device;
};
