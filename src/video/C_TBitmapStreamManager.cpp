#include "video/C_TBitmapStreamManager.h"

#include "video/C_TDllBitmapStream.h"
#include "video/I_TBitmapStream.h"

C_TBitmapStreamManager::~C_TBitmapStreamManager()
{
    StopAll();
    qDeleteAll(m_sources);
    m_sources.clear();
}

I_TBitmapStream* C_TBitmapStreamManager::GetBitmapSource(unsigned int id)
{
    if (I_TBitmapStream* source = m_sources.value(id, nullptr))
        return source;
    if (id != SOURCE_PLUGIN_IMAGES)
        return nullptr;
    auto* source = new C_TDllBitmapStream;
    source->SetSourceID(id);
    m_sources.insert(id, source);
    return source;
}

bool C_TBitmapStreamManager::IsVideoSourceDeviceRunning(unsigned int id)
{
    I_TBitmapStream* source = GetBitmapSource(id);
    return source != nullptr && source->IsRunning();
}

void C_TBitmapStreamManager::StopAll()
{
    for (I_TBitmapStream* source : m_sources)
        source->Stop();
}
