#pragma once

#include "resources/I_ResourceContentProvider.h"

class I_TVideoRender;
class QImage;

// The content provider of video streams (webcams, shared videos). The answers
// here are those of a provider that holds nothing and sends nothing.
class C_TResourceStreamVideoProvider : public I_ResourceContentProvider
{
public:
    I_TResource::eResourceType GetResourceType() const override { return I_TResource::TVideoStream; }
    // A decoded picture of stream streamId, on its decoder's thread, with the
    // webcam views of the sender's slot (null when none).
    virtual void UpdateResFromFrame(unsigned int /*streamId*/, const QImage& /*frame*/, I_TVideoRender* /*first*/,
                                    I_TVideoRender* /*second*/)
    {
    }
};
