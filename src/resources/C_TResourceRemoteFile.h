#pragma once

#include "resources/C_TResource.h"

// A shared file held by another participant (type file, location remote).
class C_TResourceRemoteFile : public C_TResource
{
public:
    explicit C_TResourceRemoteFile(I_TResourceManager* resources)
        : C_TResource(resources)
    {
        m_type = TFile;
        m_location = TRemote;
    }
    bool IsLocalFile() const override { return false; }
};
