#pragma once

#include "resources/I_TResource.h"

class C_TBitMask;
class C_TTexture;

// An image resource: a rectangle of a texture (the whole texture unless it is
// a portion), with an optional alpha mask and a nine-patch centre. Answers
// are neutral today (no texture, empty rectangle).
class C_TResourceImage : public I_TResource
{
public:
    explicit C_TResourceImage(unsigned int id) : m_id(id) {}

    unsigned int GetID() const override { return m_id; }
    eResourceType GetType() const override { return TBitmap; }

    virtual C_TTexture* GetImage() { return nullptr; }
    virtual C_TBitMask* GetAlpha() { return nullptr; }
    virtual unsigned short x() const { return 0; }
    virtual unsigned short y() const { return 0; }
    virtual unsigned short width() const { return 0; }
    virtual unsigned short height() const { return 0; }
    virtual bool isPortion() const { return false; }
    virtual bool is9Patch() const { return false; }
    virtual unsigned short x9() const { return 0; }
    virtual unsigned short y9() const { return 0; }
    virtual unsigned short width9() const { return 0; }
    virtual unsigned short height9() const { return 0; }
    virtual bool isTiling() const { return false; }
    // Marks the image (and the image it is cut from) as seen.
    virtual void See() {}

private:
    unsigned int m_id;
};
