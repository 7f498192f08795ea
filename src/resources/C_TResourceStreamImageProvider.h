#pragma once

#include "resources/I_ResourceContentProvider.h"

#include <cmath>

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

    // Whether a width × height picture whose PNG takes pngSize bytes is
    // smaller as PNG than the estimated JPEG at quality (also true for an
    // empty picture).
    static bool IsFormatPngGood(int quality, unsigned width, unsigned height, unsigned long long pngSize)
    {
        if (width == 0 || height == 0)
            return true;
        const double pixels = static_cast<double>(width) * height;
        const double jpeg = (quality / 17.76 * std::pow(pixels, 0.81) + 204800.0 / pixels) * 4.0 / 3.0;
        return jpeg > static_cast<double>(pngSize);
    }
};
