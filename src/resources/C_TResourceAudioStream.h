#pragma once

#include "resources/C_TResource.h"

// An audio stream resource: identity only, the audio travels elsewhere.
class C_TResourceAudioStream : public C_TResource
{
public:
    C_TResourceAudioStream(I_TResourceManager* resources, eResourceLocation location)
        : C_TResource(resources)
    {
        m_type = TAudioStream;
        m_location = location;
    }
    bool IsLocalFile() const override { return false; }
};
