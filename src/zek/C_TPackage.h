#pragma once

#include "utils/C_TBoundedExtractor.h"
#include "zek/I_TPackage.h"

#include <QList>
#include <QString>

// One loaded script package: owns its script bridge, copies its Lua files
// out of the resource packages into the extraction folder, prepares the
// resource and item tables, and carries the package through its table
// session (global initialisation, start with the items every participant
// must own, per-tick update, shut-down). Reaches the layers above through
// I_TPackageHost. GUI thread only; Load's files are written on a worker
// thread (C_TExtractionWorker) while the GUI thread processes its events.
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

    // What one extracted tree may hold: its bytes unpacked and its files and
    // folders. Packages hold a few dozen scripts and spreadsheets of some
    // kilobytes; the bounds leave room for a thousand times more, yet keep a
    // package a few kilobytes long from filling the disk of every participant
    // with gigabytes, or the folder with a hundred thousand files.
    static constexpr qint64 kMaxExtractedBytes = 256LL * 1024 * 1024;
    static constexpr int kMaxExtractedEntries = 10000;

    // The extraction steps of Load, false when their tree was not extracted:
    // refused as beyond the bounds or damaged, or not writable. Load fails
    // then, and the folder holds nothing of the package.
    bool ExtracLuaMain();
    bool ExtracLuaLibraries();
    bool ExtracLuaPackage();
    // Why the last Load failed when a tree was refused or not written (its
    // first such fault); none after a Load that succeeded or failed otherwise.
    C_TBoundedExtractor::e_TCause Refusal() const { return m_refusal; }

    const QList<unsigned int>& ItemsForAll() const { return m_itemsForAll; }
    bool IsWaitingForItems() const { return m_waiting; }

private:
    // The part of Load's progress, in thousandths, that one tree's writing takes.
    struct S_TShare
    {
        int from;
        int to;
    };
    // Replaces target by a copy of source within the extraction bounds, once
    // more after a failing write or removal (a failing removal is logged with
    // failLine). A target that already holds this copy is kept as it is; a
    // refused or failed copy leaves no target. Refuses an empty target. The
    // copy is written on a worker thread while this thread processes its
    // events and reports its progress to the host within the share.
    bool ReplaceFolder(const QString& source, const QString& target, const QString& endings, const QString& failLine,
                       const S_TShare& share, bool stamped = true);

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
    C_TBoundedExtractor::e_TCause m_refusal = C_TBoundedExtractor::e_TCause::None;
};
