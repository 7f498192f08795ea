#pragma once

#include "global/S_TMessage.h"

#include <QString>

// The login of a connection into a session, always sent without the AES layer.
// The same record reaches the master when a user asks to enter (m_tokenBO then
// holds that user's contact identifier). Token, authorization and room
// password are secrets: the text shows them masked.
class S_TServerAskConnect : public S_TMessage
{
public:
    S_TServerAskConnect();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    QString m_tokenBO;
    QString m_authorization;
    bool m_roomOpen;
    bool m_roomPwdLock;
    C_TByteArray m_roomPwd;
};
