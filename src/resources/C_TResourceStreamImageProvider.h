#pragma once

#include "resources/I_ResourceContentProvider.h"

// The content provider of image streams (screen sharing, plug-in sources):
// asks the room for the frames of another participant's stream. The answers
// here are those of a provider that holds nothing and sends nothing.
class C_TResourceStreamImageProvider : public I_ResourceContentProvider
{
public:
    I_TResource::eResourceType GetResourceType() const override { return I_TResource::TImageStream; }
    using I_ResourceContentProvider::HaveResource;

    // Asks the room for the frames of that stream.
    virtual bool AskResource(unsigned int /*id*/) { return false; }
};
