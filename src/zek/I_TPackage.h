#pragma once

#include <QString>

class I_TRenderer;
class I_TScriptBridge;

// One loaded script package as the rest of the system sees it. The slots
// keep their order; the defaults describe a package that holds nothing.
class I_TPackage
{
public:
    virtual ~I_TPackage() = default;

    virtual QString GetTitle() { return QString(); }
    virtual QString GetLuaVersion() { return QString(); }
    virtual QString GetComment() { return QString(); }
    // The package's script folder on disk.
    virtual QString GetPath() { return QString(); }
    virtual bool GetOption() { return false; }
    virtual QString GetName() { return QString(); }
    // The package's script bridge, or null.
    virtual I_TScriptBridge* GetScriptBridge() { return nullptr; }
    // 0: the render view; 1 and 2: the core's renderers; null without them.
    virtual I_TRenderer* GetRenderer(int /*rendererType*/) { return nullptr; }
    virtual bool LoadDescription() { return false; }
    virtual bool IsLoaded() { return false; }
    virtual bool Load() { return false; }
    virtual bool Unload() { return true; }
    virtual bool Init() { return false; }
    virtual bool InitGlobal(bool /*fromSave*/) { return false; }
    virtual bool InitGlobalRes(bool /*fromSave*/) { return false; }
    virtual bool Start() { return false; }
    virtual bool Shut() { return true; }
    // Set once the package's table session has started.
    virtual bool IsStarted() { return false; }
    virtual bool AreItemForAllLocked() { return false; }
    virtual bool Update(bool /*send*/, bool /*scriptPaused*/) { return true; }
    virtual void AddItemForAll(unsigned int /*itemId*/) {}
};
