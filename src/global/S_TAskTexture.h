#pragma once

#include "global/S_TMessage.h"

// Asks for a resource's image at the given resolution.
class S_TAskTexture : public S_TMessage
{
public:
    S_TAskTexture();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_resID;
    bool m_fullRes;
};
