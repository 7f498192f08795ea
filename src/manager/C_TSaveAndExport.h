#pragma once

#include "manager/C_TSave.h"

#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

class C_TEventManager;
class I_TItemManager;
class I_TResourceManager;

// The user's "save" and "export" request during a meeting. The core records
// it (Start) and, at a later tick, hands over copies of the item and resource
// tables (SetDataToSave): the parts that need the GUI thread (the view files,
// painted into a folder of their own, and the export with the table's image)
// run there and then; the worker thread writes the save whole (C_TWholeSave:
// descriptor, copied tables and view files, the previous files moved to their
// backup slot only once all are written), then, on the GUI thread, the
// catalogue learns of it, the current save moves on to its continuation and
// the table's script hears how it went (event "FinishSaveMeeting"). A save
// that did not get through leaves the folder's last save in place, the
// current save as it was, and is told to the person with its cause.
//
// Threads: the GUI thread calls everything public; run and DoThreadedSave run
// on the worker thread, which starts once per hand-over. The copies, the
// save copy and the view folder are stored before the thread starts and
// touched by nobody else until m_working clears; the catalogue, the window
// and the event queue are reached through a call queued to the GUI thread.
class C_TSaveAndExport : public QThread
{
public:
    C_TSaveAndExport() = default;
    ~C_TSaveAndExport() override;
    C_TSaveAndExport(const C_TSaveAndExport&) = delete;
    C_TSaveAndExport& operator=(const C_TSaveAndExport&) = delete;

    // Replaces the waiting request.
    virtual void Start(bool save, bool exportMeeting);
    // Idle with a request waiting for the table's copies.
    bool NeedToWork() const { return !m_working && (m_saveRequested || m_exportRequested); }
    bool IsBusy() const { return m_working; }
    bool SaveRequested() const { return m_saveRequested; }
    bool ExportRequested() const { return m_exportRequested; }
    // The hand-over; the worker owns the copies from here. Refused (the
    // copies stay the caller's) while a hand-over is being processed.
    bool SetDataToSave(I_TItemManager* items, I_TResourceManager* resources);
    // The export folder of the last export; empty when none was made.
    QString GetExportFolder() const { return m_exportFolder; }
    // The box telling that a save into folder did not get through, and why
    // (the cause read from the folder's disk): "title#|:|~text", as the
    // window's information box takes it. kept: the folder still holds its
    // last save.
    static QString FailureBox(const QString& folder, bool kept);

protected:
    void run() override;

private:
    bool DoSave();
    bool DoExport();
    bool DoThreadedSave();
    void FreeCopies();
    // The view files painted on the GUI thread, copied into the save being
    // written and listed in its digest list.
    bool CopyViewFiles(const QString& folder) const;

    I_TItemManager* m_itemManager = nullptr;
    I_TResourceManager* m_resourceManager = nullptr;
    C_TSave m_save;
    std::atomic<bool> m_dataToSave{false};
    std::atomic<bool> m_working{false};
    std::atomic<bool> m_saveRequested{false};
    std::atomic<bool> m_exportRequested{false};
    // Results of the GUI-thread parts, read by the worker.
    bool m_saveOk = true;
    bool m_exportOk = true;
    QString m_exportFolder;
    std::unique_ptr<QTemporaryDir> m_viewFolder;
};
