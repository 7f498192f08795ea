#pragma once

#include "resources/I_ResourceContentProvider.h"

// The content provider of image resources. What images ask of it: forget the
// full-resolution bytes of an image whose texture was unloaded.
class C_TResourceImageProvider : public I_ResourceContentProvider
{
public:
    virtual void FreeHighResource(unsigned int /*id*/) {}
};
