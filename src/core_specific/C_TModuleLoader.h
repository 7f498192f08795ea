#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLibrary;

namespace dllcommon {
class I_AppInterface;
}

// The module libraries of the installation: the shared libraries found in
// the folder "Modules/" beside the executable, and nowhere else (a user's
// folder can hold no code the client runs). Each is started with the one
// application interface and stopped, newest first, before the core's parts
// go. A library without the two entry functions (ModuleEntry.h), read from
// its dynamic symbol table, is refused with a log line before it is loaded
// (loading runs its initialisers); so are a folder and files writable by
// everyone. Started libraries stay mapped until the process
// ends: the interface's registry may still hold a module's callbacks, and a
// proxy change may reach them from the connectivity checker's thread.
// GUI thread only.
class C_TModuleLoader
{
public:
    C_TModuleLoader();
    ~C_TModuleLoader();
    C_TModuleLoader(const C_TModuleLoader&) = delete;
    C_TModuleLoader& operator=(const C_TModuleLoader&) = delete;

    // "Modules/" in the executable's folder.
    static QString DefaultFolder();
    // Loads and starts every library of the folder, in name order; the number started.
    int Start(const QString& folder, dllcommon::I_AppInterface* application);
    // Stops and unloads every started module; a second call does nothing.
    void Stop();
    // The file names of the modules running.
    QStringList Running() const;

private:
    struct S_TModule;
    std::vector<std::unique_ptr<S_TModule>> m_modules;
    std::vector<std::unique_ptr<QLibrary>> m_refused;
};
