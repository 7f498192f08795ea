#pragma once

#include "global/S_TMessage.h"

// The answer to a user who asks to enter (answer 1 lets in, 0 refuses);
// extra_data is passed on unchanged. Always sent without the AES layer.
class S_TSessionAllowUser : public S_TMessage
{
public:
    S_TSessionAllowUser();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long session_id;
    unsigned long long user_id;
    unsigned char answer;
    C_TByteArray extra_data;
};
