#pragma once

#include "global/S_TRecord.h"

#include <QString>

// The server announces a participant: ids, display name, contact identifier,
// slot and the rights byte (kept unchanged with the participant).
class S_TNewUserDescription : public S_TRecord<S_TNewUserDescription>
{
public:
    S_TNewUserDescription();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(session_id);
        v.Field(m_user_ids);
        v.Field(name);
        v.Field(contact);
        v.Field(slot);
        v.Field(m_user_rights);
        v.Field(m_user_bot);
        v.Field(m_user_is_device);
        v.Field(m_user_guest);
    }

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
