#pragma once

#include "resources/I_TResource.h"

class S_TMessage;

// A content provider (images, image streams, video streams): moves the content
// of the resources of one kind between participants through the room's file
// server; the synchronised item only says that a resource exists. The
// resource table owns the providers and hands them out by resource type.
//
// The answers here are those of a provider that holds nothing.
class I_ResourceContentProvider
{
public:
    virtual ~I_ResourceContentProvider() = default;

    // A room message of an id the provider registered for.
    virtual void ReceiveMessage(S_TMessage* /*message*/) {}
    // The resource type served.
    virtual I_TResource::eResourceType GetResourceType() const = 0;
    // The session starts; the session ends.
    virtual void Start() {}
    virtual void Stop() {}
    // Whether the provider holds content for that id.
    virtual bool HaveResource(unsigned int /*id*/) { return false; }
    // Forgets everything held for that id.
    virtual void FreeResource(unsigned int /*id*/) {}
    // How many contents are held.
    virtual unsigned int GetNbResource() { return 0; }
};
