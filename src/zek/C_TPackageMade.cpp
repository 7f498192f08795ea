/*
 * Prices what a package makes in bytes and keeps the running sum. The static functions give the
 * prices, and the members enter them in two maps, one keyed by item and property, the other by
 * resource id. Each change to a map moves m_total by the same difference, so Bytes needs no walk
 * through them.
 */
#include "zek/C_TPackageMade.h"

#include "resources/C_TResourceImage.h"
#include "synch/I_TProperty.h"

#include <QImageReader>
#include <QString>

#include <algorithm>

long long C_TPackageMade::StringsHeld(const I_TProperty& property, int from, int to)
{
    if (property.GetType() != I_TProperty::TString)
        return 0;
    long long held = 0;
    // The range is cut to the cells that exist: from -3 to 10 on a property of four cells reads 0
    // to 3.
    to = std::min(to, static_cast<int>(property.GetSize()));
    for (int index = std::max(from, 0); index < to; ++index) {
        QString value;
        property.GetPropertyValue(index, &value);
        held += StringBytes(value.size());
    }
    return held;
}

long long C_TPackageMade::NewResourceBytes(I_TResourceManager* resources, I_TResource::eResourceType type,
                                           I_TResource::eResourceLocation location, const QString& path)
{
    switch (type) {
    case I_TResource::TBitmap: {
        if (location == I_TResource::TRemote || resources == nullptr)
            return kResourceBytes;
        C_TResourceImage probe(resources, location);
        probe.SetPath(path);
        const QString file = probe.GetPath();
        // An unreadable or missing file gives an invalid size, which PictureBytes prices as the
        // bare entry of 1024; 800x600 gives 1024 + 480000 * 4 = 1921024.
        const QSize size = file.isEmpty() ? QSize() : QImageReader(file).size();
        return PictureBytes(size.width(), size.height());
    }
    case I_TResource::TImageStream:
    case I_TResource::TAudioStream:
    case I_TResource::TVideoStream: return kStreamBytes;
    default: return kResourceBytes;
    }
}

long long C_TPackageMade::CopiedPictureBytes(I_TResource* source)
{
    auto* image = source->GetType() == I_TResource::TBitmap ? dynamic_cast<C_TResourceImage*>(source) : nullptr;
    return image != nullptr ? PictureBytes(image->width(), image->height()) : kResourceBytes;
}

void C_TPackageMade::Add(unsigned int item, unsigned short property, long long bytes)
{
    long long& held = m_bytes[Key(item, property)];
    // The total moves by what really changed: giving back 150 where 100 are held takes off 100.
    const long long now = std::max(held + bytes, 0LL);
    m_total += now - held;
    held = now;
}

void C_TPackageMade::ForgetProperty(unsigned int item, unsigned short property)
{
    const auto it = m_bytes.find(Key(item, property));
    if (it == m_bytes.end())
        return;
    m_total -= it->second;
    m_bytes.erase(it);
}

void C_TPackageMade::ForgetItem(unsigned int item)
{
    // An item's keys lie side by side in the map: item 3 spans 0x30000 to 0x3FFFF, its own entry
    // at property 0 included.
    const auto first = m_bytes.lower_bound(Key(item, 0));
    const auto last = m_bytes.lower_bound(Key(item, 0) + 0x10000);
    for (auto it = first; it != last; ++it)
        m_total -= it->second;
    m_bytes.erase(first, last);
}

long long C_TPackageMade::ResourceHeld(unsigned int resource) const
{
    const auto it = m_resources.find(resource);
    return it != m_resources.end() ? it->second : 0;
}

void C_TPackageMade::SetResource(unsigned int resource, long long bytes)
{
    const auto it = m_resources.find(resource);
    const long long held = it != m_resources.end() ? it->second : 0;
    bytes = std::max(bytes, 0LL);
    m_total += bytes - held;
    if (bytes == 0) {
        if (it != m_resources.end())
            m_resources.erase(it);
    } else if (it != m_resources.end()) {
        it->second = bytes;
    } else {
        m_resources.emplace(resource, bytes);
    }
}
