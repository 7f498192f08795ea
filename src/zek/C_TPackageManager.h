#pragma once

#include "zek/I_TPackageManager.h"

#include <QHash>
#include <QString>

#include <atomic>

// The one package manager: loads a package by name and keeps it current,
// drives it every core tick and shuts it down. Package names come from
// scripts, links and saves, so a name that could leave the packages' folder
// is refused before any path is made of it. GUI thread only. While a Load
// writes its package's files the thread's events run, and nothing counts
// as loaded: a tick meanwhile drives no package, and a Load asked for then
// is refused.
class C_TPackageManager : public I_TPackageManager
{
public:
    C_TPackageManager() = default;
    ~C_TPackageManager() override;
    C_TPackageManager(const C_TPackageManager&) = delete;
    C_TPackageManager& operator=(const C_TPackageManager&) = delete;

    int GetNbPackage() override { return 1; }
    QString GetLabel() override { return m_label; }
    void SetLabel(const QString& label) override { m_label = label; }
    I_TPackage* GetPackage(const QString& name) override;
    I_TPackage* GetPackageIdx(unsigned int index) override;
    I_TPackage* GetCurrentPackage() override { return m_current; }
    // Its mounted resource, or its folder while a developer works on it.
    bool Holds(const QString& name) override;
    bool Load(const QString& name) override;
    bool Unload(const QString& name) override;
    bool Init() override;
    bool Shut() override;
    bool Update(bool send, bool scriptPaused) override;
    bool HasUpgradeFailed() override { return false; }
    bool IsPackageLoaded() override { return m_loaded; }
    C_TBoundedExtractor::e_TCause LoadRefusal() override { return m_refusal; }

    void ClearList();
    bool AddPackage(const QString& name);

    // A package name usable as one folder and file name: non-empty, at most
    // 64 characters, no control character, no "/" or "\", not "." or "..".
    static bool IsSafePackageName(const QString& name);

private:
    // Deletes the package and counts its deletion.
    static void DeletePackage(I_TPackage* package);

    // Read by the event queue on the threads that post events.
    std::atomic<bool> m_loaded{false};
    // A Load runs: its package's files are being written while this thread's
    // events run, and a Load they start would unload it under the writing.
    bool m_loading = false;
    C_TBoundedExtractor::e_TCause m_refusal = C_TBoundedExtractor::e_TCause::None;
    QHash<QString, I_TPackage*> m_packages;
    I_TPackage* m_current = nullptr;
    QString m_label;
};
