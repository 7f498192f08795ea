#pragma once

#include "zek/I_TPackage.h"

#include <QList>
#include <QString>

// One loaded script package: owns its script bridge, copies its Lua files
// out of the resource packages into the extraction folder, prepares the
// resource and item tables, and carries the package through its table
// session (global initialisation, start with the items every participant
// must own, per-tick update, shut-down). Reaches the layers above through
// I_TPackageHost. GUI thread only.
class C_TPackage : public I_TPackage
{
public:
    explicit C_TPackage(const QString& name);
    // Deletes a bridge that no Unload took (a manager destroyed with its package current).
    ~C_TPackage() override;
    C_TPackage(const C_TPackage&) = delete;
    C_TPackage& operator=(const C_TPackage&) = delete;

    QString GetTitle() override { return m_title; }
    QString GetLuaVersion() override { return m_luaVersion; }
    QString GetComment() override { return QString(); }
    QString GetPath() override { return m_path; }
    bool GetOption() override { return false; }
    QString GetName() override { return m_nameCopy; }
    I_TScriptBridge* GetScriptBridge() override { return m_bridge; }
    I_TRenderer* GetRenderer(int /*rendererType*/) override { return nullptr; }
    bool LoadDescription() override;
    bool IsLoaded() override { return m_loaded; }
    bool Load() override;
    bool Unload() override;
    bool Init() override;
    bool InitGlobal(bool fromSave) override;
    bool InitGlobalRes(bool fromSave) override;
    bool Start() override;
    bool Shut() override;
    bool IsStarted() override { return m_started; }
    bool AreItemForAllLocked() override;
    bool Update(bool send, bool scriptPaused) override;
    void AddItemForAll(unsigned int itemId) override;

    // The extraction steps of Load; their results are not checked by Load.
    bool ExtracLuaMain();
    bool ExtracLuaLibraries();
    bool ExtracLuaPackage();

    const QList<unsigned int>& ItemsForAll() const { return m_itemsForAll; }
    bool IsWaitingForItems() const { return m_waiting; }

private:
    // Replaces target by a copy of source (the retry pattern): a failing
    // removal is tried once more and then logged with failLine; a failing
    // copy empties the target and copies once more. Refuses an empty target.
    void ReplaceFolder(const QString& source, const QString& target, const QString& endings, const QString& failLine);

    QString m_path;
    QString m_name;
    bool m_loaded = false;
    bool m_started = false;
    QString m_nameCopy;
    QString m_title;
    QString m_luaVersion;
    QString m_mainScriptName;
    I_TScriptBridge* m_bridge = nullptr;
    QString m_mainScriptPath;
    QList<unsigned int> m_itemsForAll;
    bool m_waiting = false;
    unsigned long long m_lastAcquireMs = 0;
};
