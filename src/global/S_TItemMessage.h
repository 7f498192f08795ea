#pragma once

#include "global/S_TMessage.h"

#include <functional>

class I_TSerialize;

// A record whose payload is one synchronised item in its serialised form
// (u16 length, then the bytes). A record built to be sent points to the
// sender's item without owning it; a record read from the wire owns the item
// it rebuilt. Items are created through a factory that the core installs at
// start-up (this layer cannot know the item class): without it an item
// payload gives a record without item. The size is computed once per record.
class S_TItemMessage : public S_TMessage
{
public:
    S_TItemMessage(unsigned int id);
    ~S_TItemMessage() override;

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    // Installs how a received item is created (an empty synchronised item);
    // an empty function removes it. Set once at start-up, before any read.
    static void SetItemFactory(std::function<I_TSerialize*()> factory);

    I_TSerialize* m_item;
    bool m_sizeCompute;
    bool m_mustDelete;

protected:
    // The item text that derived records put behind their name.
    QString ItemText() const;
};
