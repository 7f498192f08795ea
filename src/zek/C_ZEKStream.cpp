#include "zek/C_ZEKStream.h"

#include "resources/I_TResource.h"
#include "zek/ZEK.h"

C_ZEKStream::C_ZEKStream(int id)
    : C_ZEKStream(FindResource(static_cast<unsigned int>(id)))
{
}

C_ZEKStream::C_ZEKStream(I_TResource* resource)
    : C_ZEKResource(resource)
    , m_streamType(resource != nullptr ? static_cast<int>(resource->GetType()) : 0)
{
}

int C_ZEKStream::GetWidth()
{
    return m_width;
}

int C_ZEKStream::GetHeight()
{
    return m_height;
}

void C_ZEKStream::SetWidth(int width)
{
    m_width = width;
}

void C_ZEKStream::SetHeight(int height)
{
    m_height = height;
}

int C_ZEKStream::GetStreamType()
{
    return m_streamType;
}

void C_ZEKStream::RegisterZEKClass()
{
    ZEK::Class<C_ZEKStream, ZEK::Instance::NoCopyNoDestroy>("Stream")
        .constructor<C_ZEKStream(int)>()
        .set("GetID", &C_ZEKResource::GetID)
        .set("SetID", &C_ZEKResource::SetID)
        .set("GetType", &C_ZEKResource::GetType)
        .set("GetWidth", &C_ZEKStream::GetWidth)
        .set("GetHeight", &C_ZEKStream::GetHeight)
        .set("SetWidth", &C_ZEKStream::SetWidth)
        .set("SetHeight", &C_ZEKStream::SetHeight)
        .inherits<C_ZEKResource>();
}
