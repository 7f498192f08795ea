#pragma once

#include "resources/C_TResourceLocalFile.h"

// An audio file resource: a file resource of its own type.
class C_TResourceAudio : public C_TResourceLocalFile
{
public:
    C_TResourceAudio(I_TResourceManager* resources, eResourceLocation location)
        : C_TResourceLocalFile(resources, TAudioFile, location)
    {
    }
};
