#pragma once

#include "resources/I_ResourceContentProvider.h"

// The content provider of video streams (webcams, shared videos). The answers
// here are those of a provider that holds nothing and sends nothing.
class C_TResourceStreamVideoProvider : public I_ResourceContentProvider
{
public:
    I_TResource::eResourceType GetResourceType() const override { return I_TResource::TVideoStream; }
};
