#pragma once

#include "resources/C_TResourceLocalFile.h"

// An video file resource: a file resource of its own type.
class C_TResourceVideo : public C_TResourceLocalFile
{
public:
    C_TResourceVideo(I_TResourceManager* resources, eResourceLocation location)
        : C_TResourceLocalFile(resources, TVideoFile, location)
    {
    }
};
