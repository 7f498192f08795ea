#pragma once

#include "global/S_TRecord.h"

// The answer to a user who asks to enter (answer 1 lets in, 0 refuses);
// extra_data is passed on unchanged. Always sent without the AES layer.
class S_TSessionAllowUser : public S_TRecord<S_TSessionAllowUser>
{
public:
    S_TSessionAllowUser();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(session_id);
        v.Field(user_id);
        v.Field(answer);
        v.Bytes(extra_data);
    }

    unsigned long long session_id;
    unsigned long long user_id;
    unsigned char answer;
    C_TByteArray extra_data;
};
