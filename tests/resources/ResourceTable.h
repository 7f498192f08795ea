#pragma once

#include "resources/C_TResourceManager.h"

#include <QString>

#include <map>
#include <memory>

// A resource table for the tests: resources registered by hand, fixed
// package and library folders, and the full-resolution requests recorded.
class ResourceTable : public C_TResourceManager
{
public:
    I_TResource* GetResource(unsigned int id) override
    {
        const auto it = m_held.find(id);
        return it == m_held.end() ? nullptr : it->second.get();
    }
    QString GetLuaLibrariesPath() const override { return m_libraries; }
    bool HasTexture(C_TResourceImage* /*image*/, bool /*full*/) override { return m_hasFull; }
    void LoadFullResTexture(unsigned int id) override { m_loaded << id; }
    void AskFullResTexture(unsigned int id) override { m_asked << id; }

    template <class T>
    T* Hold(T* resource)
    {
        m_held[resource->GetID()].reset(resource);
        return resource;
    }
    void Drop(unsigned int id) { m_held.erase(id); }

    std::map<unsigned int, std::unique_ptr<I_TResource>> m_held;
    QString m_libraries;
    bool m_hasFull = false;
    QList<unsigned int> m_loaded;
    QList<unsigned int> m_asked;
};
