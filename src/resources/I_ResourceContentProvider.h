#pragma once

// A content provider (images, image streams, video streams): moves the content
// of the resources of one kind between participants. The resource table owns
// the providers and hands them out by resource type.
class I_ResourceContentProvider
{
public:
    virtual ~I_ResourceContentProvider() = default;
};
