#pragma once

#include "global/S_TRecord.h"

#include <QString>

// The login of a connection into a session, always sent without the AES layer.
// The same record reaches the master when a user asks to enter (m_tokenBO then
// holds that user's contact identifier). Token, authorization and room
// password are secrets: the text shows them masked.
class S_TServerAskConnect : public S_TRecord<S_TServerAskConnect>
{
public:
    S_TServerAskConnect();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_tokenBO);
        v.Field(m_authorization);
        v.Field(m_roomOpen);
        v.Field(m_roomPwdLock);
        v.Bytes(m_roomPwd);
    }

    QString m_tokenBO;
    QString m_authorization;
    bool m_roomOpen;
    bool m_roomPwdLock;
    C_TByteArray m_roomPwd;
};
