#pragma once

#include <QString>

#include "resources/I_ResourceContentProvider.h"

class C_TResourceImage;
class QImage;

// The content provider of images and shared files: the low-resolution
// version of every image known, the full contents of own images, and the
// requests for those of others. The answers here are those of a provider
// that holds nothing and sends nothing.
class C_TResourceImageProvider : public I_ResourceContentProvider
{
public:
    I_TResource::eResourceType GetResourceType() const override { return I_TResource::TBitmap; }
    using I_ResourceContentProvider::HaveResource;

    // The per-tick work (uploads, memory).
    virtual void Update() {}

    // Shares an own image whose content is a file (the low-resolution file
    // may be empty: it is made from the full one); width and height come back.
    virtual bool GenerateTextureFromfiles(unsigned int /*id*/, const QString& /*lowResPath*/, const QString& /*path*/,
                                          int& /*width*/, int& /*height*/, bool /*full*/)
    {
        return false;
    }
    // Shares an own image given as pixels.
    virtual bool GenerateTextureFromImage(unsigned int /*id*/, const QImage& /*image*/, int& /*width*/,
                                          int& /*height*/, bool /*full*/)
    {
        return false;
    }
    // Sends an own image's low resolution, or queues its full content.
    virtual bool GiveResource(unsigned int /*id*/, bool /*full*/) { return false; }
    // Asks the room for an image's low resolution or full content.
    virtual bool AskResource(unsigned int /*id*/, bool /*full*/) { return false; }
    virtual bool HaveResource(C_TResourceImage* /*image*/, bool /*full*/) { return false; }
    // Forgets the full-resolution bytes of an image whose texture was unloaded.
    virtual void FreeHighResource(unsigned int /*id*/) {}
    // Build the image's texture from what is held.
    virtual void LoadLowResTexture(unsigned int /*id*/) {}
    virtual void LoadFullResTexture(unsigned int /*id*/) {}
    virtual unsigned int GetNbLoadedTexture() { return 0; }

    // Shared files: an own file offered to the room (false: refused), and a
    // file of another participant recorded in the history.
    virtual bool GenerateResourceFromFile(unsigned int /*id*/, const QString& /*path*/) { return true; }
    virtual void addToHistoryFile(unsigned int /*id*/) {}
};
