#pragma once

#include "resources/I_TResource.h"
#include "synch/C_TSynchItem.h"

// The synchronised item describing a resource: its id is the resource id and
// property 0 holds two bytes, the resource type and the resource location.
// While it is built without an owner, the placeholder owner 666 lets the
// owner-guarded property write through; a real owner 666 is kept.
class C_TSynchResource : public C_TSynchItem
{
public:
    static constexpr unsigned long long kPlaceholderOwner = 666;

    C_TSynchResource(I_TResource::eResourceType type, I_TResource::eResourceLocation location, unsigned int id);
    ~C_TSynchResource() override;

    // Copies id, owner, parent, type, location and properties only.
    C_TSynchResource* Clone() const override;
    // Reads the item bytes, then type and location from property 0 (a byte
    // that property 0 lacks leaves the field as it was).
    bool DeserializeView(const char* data, unsigned int size) override;

    virtual void SetResType(I_TResource::eResourceType type, I_TResource::eResourceLocation location);
    virtual I_TResource::eResourceType GetResType() const;
    virtual I_TResource::eResourceLocation GetResLocation() const;

private:
    I_TResource::eResourceType m_resType;
    I_TResource::eResourceLocation m_resLocation;
};
