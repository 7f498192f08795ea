#pragma once

class I_TPackage;

// The process-wide package manager: at most one current package. Null until
// created; the concrete manager (or a test stand-in) installs itself.
class I_TPackageManager
{
public:
    virtual ~I_TPackageManager() = default;

    static I_TPackageManager* getInstance() { return _instance; }
    static void Destroy()
    {
        delete _instance;
        _instance = nullptr;
    }

    // The current package, or null.
    virtual I_TPackage* GetCurrentPackage() { return nullptr; }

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
