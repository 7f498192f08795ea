#pragma once

#include "global/S_TMessage.h"

#include <functional>

class I_TLogicalFrame;

// The carrier of one logical frame of the logical server, in one big byte
// array (u32 length, so frames above 64 KiB fit). A received carrier owns the
// frame it rebuilt; frames are created through a factory that the core
// installs at start-up (this layer cannot know the frame class). A frame that
// does not rebuild makes the whole record bad: a partial frame is never
// dispatched. A carrier inside a frame is refused, so reading never nests.
class S_TLogicalFrameServer : public S_TMessage
{
public:
    S_TLogicalFrameServer();
    ~S_TLogicalFrameServer() override;

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    // Installs how a received frame is created (C_TFrame(0)); an empty
    // function removes it. Set once at start-up, before any read.
    static void SetFrameFactory(std::function<I_TLogicalFrame*()> factory);

    I_TLogicalFrame* m_frame;
    bool m_mustDelete;
};
