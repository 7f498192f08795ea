#pragma once

#include "utils/C_TBoundedExtractor.h"

#include <QString>

class I_TPackage;
class I_TScriptBridge;

// The process-wide package manager: at most one current package, loaded by
// name, driven every core tick and shut down. Null until created; Create
// makes the concrete manager, tests may install a stand-in. GUI thread only.
class I_TPackageManager
{
public:
    virtual ~I_TPackageManager() = default;

    // Creates the manager unless one exists.
    static void Create();
    static I_TPackageManager* getInstance() { return _instance; }
    static void Destroy()
    {
        delete _instance;
        _instance = nullptr;
    }
    // The script bridge of the current package; null without a manager, a
    // current package or a bridge.
    static I_TScriptBridge* CurrentScriptBridge();

    virtual int GetNbPackage() { return 1; }
    virtual QString GetLabel() { return QString(); }
    virtual void SetLabel(const QString& /*label*/) {}
    virtual I_TPackage* GetPackage(const QString& /*name*/) { return nullptr; }
    virtual I_TPackage* GetPackageIdx(unsigned int /*index*/) { return nullptr; }
    // The current package, or null.
    virtual I_TPackage* GetCurrentPackage() { return nullptr; }
    // Whether this machine holds the package's files, so that Load can find
    // its script.
    virtual bool Holds(const QString& /*name*/) { return true; }
    virtual bool Load(const QString& /*name*/) { return false; }
    virtual bool Unload(const QString& /*name*/) { return false; }
    virtual bool Init() { return true; }
    virtual bool Shut() { return true; }
    virtual bool Update(bool /*send*/, bool /*scriptPaused*/) { return true; }
    virtual bool HasUpgradeFailed() { return false; }
    virtual bool IsPackageLoaded() { return false; }
    // Why the last Load failed when the package was refused (beyond the
    // bounds, or damaged) or this machine could not write its files: faults
    // that loading again does not mend. None after any other outcome.
    virtual C_TBoundedExtractor::e_TCause LoadRefusal() { return C_TBoundedExtractor::e_TCause::None; }

protected:
    // The installed object is owned by the class and deleted by Destroy().
    static void SetInstance(I_TPackageManager* instance)
    {
        if (_instance != instance)
            delete _instance;
        _instance = instance;
    }

private:
    inline static I_TPackageManager* _instance = nullptr;
};
