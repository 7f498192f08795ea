#pragma once

#include "items/C_TItemManager.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TRendererView2DM.h"
#include "resources/I_TResourceManager.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"

// What an item table needs around it in the fuzz targets that load or apply
// items: a started package, the local participant, so that items owned by it
// are told apart from those of others, and a board view, without which the
// table has no system items (scenes, trash) for loaded items to hang from.
namespace fuzztable {

constexpr unsigned long long kUser = 0xA11CE;

class Package : public I_TPackage
{
public:
    bool IsStarted() override { return true; }
};

class PackageManager : public I_TPackageManager
{
public:
    static void Install() { SetInstance(new PackageManager()); }
    I_TPackage* GetCurrentPackage() override { return &m_package; }

private:
    Package m_package;
};

class Servers : public I_TServersManager
{
public:
    static void Install() { SetInstance(new Servers()); }
    unsigned long long GetUserID() const override { return kUser; }
    signed char GetSlotID() const override { return 2; }
};

class RendererView : public C_TRendererView2DM
{
public:
    static void Install() { SetInstance(new RendererView()); }
    void GetViewportSize(unsigned int& width, unsigned int& height) override
    {
        width = 1280;
        height = 720;
    }
};

class Table : public C_TItemManager
{
public:
    explicit Table(I_TResourceManager* resources)
        : C_TItemManager(resources, nullptr)
    {
    }
    ~Table() override { Shut(); }
};

} // namespace fuzztable
