#pragma once

#include "resources/I_TResource.h"

class QFont;

// A font resource (resource type text). It holds
// no font today.
class C_TResourceFont : public I_TResource
{
public:
    explicit C_TResourceFont(unsigned int id) : m_id(id) {}

    unsigned int GetID() const override { return m_id; }
    eResourceType GetType() const override { return TText; }
    // The font, built on first use; null when it cannot be built.
    virtual QFont* GetFont() { return nullptr; }

private:
    unsigned int m_id;
};
