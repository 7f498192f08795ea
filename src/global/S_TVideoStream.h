#pragma once

#include "global/S_TMessage.h"

// A video stream starts or stops.
class S_TVideoStream : public S_TMessage
{
public:
    S_TVideoStream();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int resID;
    unsigned int width;
    unsigned int height;
    unsigned char codec;
    bool start;
};
