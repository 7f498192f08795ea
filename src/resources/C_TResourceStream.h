#pragma once

#include "resources/I_TResource.h"

class C_TTexture;

// A stream resource (video stream by default): the texture of the current
// frame, guarded by the stream's own lock. It holds no frame today.
class C_TResourceStream : public I_TResource
{
public:
    explicit C_TResourceStream(unsigned int id) : m_id(id) {}

    unsigned int GetID() const override { return m_id; }
    eResourceType GetType() const override { return TVideoStream; }
    virtual C_TTexture* GetImage() { return nullptr; }
    virtual int width() const { return 0; }
    virtual int height() const { return 0; }

private:
    unsigned int m_id;
};
