#include "zek/C_ZEKResource.h"

#include "resources/I_TResource.h"
#include "resources/I_TResourceManager.h"
#include "zek/C_TScriptLimits.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"

#include <set>

namespace {

C_ZEKResource::S_TServices _services;

// Every live wrapper. Scripts never free one, and one without a resource has
// no resource to free it: the native side keeps them all until the process
// ends (never destroyed, so they stay reachable to the end).
std::set<C_ZEKResource*>& Wrappers()
{
    static auto* wrappers = new std::set<C_ZEKResource*>();
    return *wrappers;
}

} // namespace

void C_ZEKResource::SetServices(const S_TServices& services)
{
    _services = services;
}

const C_ZEKResource::S_TServices& C_ZEKResource::GetServices()
{
    return _services;
}

I_TResourceManager* C_ZEKResource::ResourceManager()
{
    return _services.resourceManager ? _services.resourceManager() : nullptr;
}

QString C_ZEKResource::ExportFolder()
{
    return _services.exportFolder ? _services.exportFolder() : QString();
}

C_ZEKResource::C_ZEKResource(I_TResource* resource)
{
    Wrappers().insert(this);
    Wrap(resource);
}

C_ZEKResource::~C_ZEKResource()
{
    // Deleted by the resource's deleter, the resource is already unlinking us.
    Wrappers().erase(this);
}

unsigned int C_ZEKResource::GetID()
{
    return m_resource != nullptr ? m_resource->GetID() : 0U;
}

void C_ZEKResource::SetID(unsigned int /*id*/)
{
}

int C_ZEKResource::GetType()
{
    return m_resource != nullptr ? static_cast<int>(m_resource->GetType()) : 0;
}

int C_ZEKResource::GetLocation()
{
    return m_resource != nullptr ? static_cast<int>(m_resource->GetLocation()) : 0;
}

void C_ZEKResource::ResourceUnlinked(C_ZEKResource* wrapper)
{
    // A wrapper moving to another resource unlinks itself and lives on.
    if (wrapper != nullptr && !wrapper->m_unlinking)
        delete wrapper;
}

void C_ZEKResource::Wrap(I_TResource* resource)
{
    if (resource == m_resource) {
        if (resource != nullptr && resource->GetScriptObject() != this)
            resource->SetScriptObject(this);
        return;
    }
    if (m_resource != nullptr && m_resource->GetScriptObject() == this) {
        m_unlinking = true;
        m_resource->SetScriptObject(nullptr);
        m_unlinking = false;
    }
    m_resource = resource;
    if (m_resource != nullptr)
        m_resource->SetScriptObject(this);
}

C_TScriptLimits* C_ZEKResource::RunningLimits()
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    I_TScriptBridge* bridge = package != nullptr ? package->GetScriptBridge() : nullptr;
    lua_State* state = bridge != nullptr ? bridge->GetLuaState() : nullptr;
    return state != nullptr ? C_TScriptLimits::Of(state) : nullptr;
}

I_TResource* C_ZEKResource::FindResource(unsigned int id)
{
    I_TResourceManager* resources = ResourceManager();
    return id != 0 && resources != nullptr ? resources->GetResource(id) : nullptr;
}
