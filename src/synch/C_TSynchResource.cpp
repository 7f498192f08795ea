/*
 * Keeps a resource's type and location both as fields and as the two bytes of property 0, which
 * travel with the item. SetResType writes fields and property together, while DeserializeView goes
 * the other way and refreshes the fields from the property.
 */
#include "synch/C_TSynchResource.h"

C_TSynchResource::C_TSynchResource(I_TResource::eResourceType type, I_TResource::eResourceLocation location,
                                   unsigned int id)
    : C_TSynchItem(id, 0, QString())
    , m_resType(type)
    , m_resLocation(location)
{
    SetResType(type, location);
}

C_TSynchResource::~C_TSynchResource() = default;

void C_TSynchResource::SetResType(I_TResource::eResourceType type, I_TResource::eResourceLocation location)
{
    // Decided before the owner is changed, so the reset at the end touches an item that had no
    // owner and leaves a real one alone.
    const bool placeholder = m_owner == 0;
    if (placeholder)
        m_owner = kPlaceholderOwner;
    m_resType = type;
    m_resLocation = location;
    C_TByteArray bytes(2, 0);
    bytes.SetData(0U, static_cast<unsigned char>(type & 0xFF));
    bytes.SetData(1U, static_cast<unsigned char>(location & 0xFF));
    SetProperty(0, bytes);
    if (placeholder)
        m_owner = 0;
}

I_TResource::eResourceType C_TSynchResource::GetResType() const
{
    return m_resType;
}
I_TResource::eResourceLocation C_TSynchResource::GetResLocation() const
{
    return m_resLocation;
}

bool C_TSynchResource::DeserializeView(const char* data, unsigned int size)
{
    const bool read = C_TSynchItem::DeserializeView(data, size);
    // Runs whatever the base read returned; the result reports that read alone.
    const C_TByteArray property = GetProperty(0);
    if (property.size() >= 1)
        m_resType = static_cast<I_TResource::eResourceType>(static_cast<unsigned char>(property.at(0)));
    if (property.size() >= 2)
        m_resLocation = static_cast<I_TResource::eResourceLocation>(static_cast<unsigned char>(property.at(1)));
    return read;
}

C_TSynchResource* C_TSynchResource::Clone() const
{
    // The constructor arguments last only until the assignments below, which set the fields
    // directly and so need no owner. Copying m_properties also replaces the property 0 written by
    // the constructor.
    auto* copy = new C_TSynchResource(I_TResource::TBitmap, I_TResource::TPackage, 0);
    copy->m_id = m_id;
    copy->m_owner = m_owner;
    copy->m_parentId = m_parentId;
    copy->m_resType = m_resType;
    copy->m_resLocation = m_resLocation;
    copy->m_properties = m_properties;
    copy->Touched();
    return copy;
}
