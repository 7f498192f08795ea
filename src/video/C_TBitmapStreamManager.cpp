/*
 * Makes bitmap sources on demand, keeps them in a map that owns them, and deletes them with the
 * manager. The hooks live in one static object shared by the whole program, so a source reads them
 * without knowing its manager; SetHooks has to run before a source needs them.
 */
#include "video/C_TBitmapStreamManager.h"

#include "video/C_TDllBitmapStream.h"
#include "video/C_TShareScreen.h"
#include "video/I_TBitmapStream.h"

namespace {

C_TBitmapStreamManager::S_THooks& BitmapStreamManagerHooks()
{
    static C_TBitmapStreamManager::S_THooks hooks;
    return hooks;
}

} // namespace

void C_TBitmapStreamManager::SetHooks(const S_THooks& hooks)
{
    BitmapStreamManagerHooks() = hooks;
}

const C_TBitmapStreamManager::S_THooks& C_TBitmapStreamManager::GetHooks()
{
    return BitmapStreamManagerHooks();
}

C_TBitmapStreamManager::~C_TBitmapStreamManager()
{
    // All sources are stopped while all still exist, then deleted. Called from a destructor, this
    // runs this class's StopAll, not an override.
    StopAll();
    qDeleteAll(m_sources);
    m_sources.clear();
}

I_TBitmapStream* C_TBitmapStreamManager::GetBitmapSource(unsigned int id)
{
    if (I_TBitmapStream* source = m_sources.value(id, nullptr))
        return source;
    I_TBitmapStream* source = nullptr;
    if (id == SOURCE_SCREEN_SHARE)
        source = new C_TShareScreen;
    else if (id == SOURCE_PLUGIN_IMAGES)
        source = new C_TDllBitmapStream;
    else
        return nullptr;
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
