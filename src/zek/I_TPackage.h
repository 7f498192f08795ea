#pragma once

class I_TScriptBridge;

// One loaded script package as the rest of the system sees it.
class I_TPackage
{
public:
    virtual ~I_TPackage() = default;

    // The package's script bridge, or null.
    virtual I_TScriptBridge* GetScriptBridge() { return nullptr; }
    // Set once the package's table session has started.
    virtual bool IsStarted() { return false; }
};
