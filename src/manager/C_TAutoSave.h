#pragma once

#include "manager/C_TSave.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class C_TChatHistory;
class I_TItemManager;
class I_TResourceManager;

// Writes a project's save in the background while its table runs. The core
// tick asks NeedToSave and hands over copies of the item and resource tables
// with a copy of the current save (SetDataToSave); the worker thread writes
// the descriptor and the copied tables as one whole save (C_TWholeSave: the
// previous files go to "Backup/AutoSave/" only once the new ones are all
// written), then frees the copies.
//
// Threads: the GUI thread constructs, starts, asks, hands over, stops and
// deletes; the worker thread runs run/CheckForSave/DoSave. m_mutex guards the
// hand-over (the copies and m_dataToSave); the live tables are never read
// here. The catalogue learns of a write through a call queued to the GUI
// thread. The first failure after a save that got through is told to the
// person (an information box saying why, queued to the GUI thread); the
// failures after it, only in the log.
class C_TAutoSave : public QThread
{
public:
    explicit C_TAutoSave(int periodSeconds);
    ~C_TAutoSave() override;
    C_TAutoSave(const C_TAutoSave&) = delete;
    C_TAutoSave& operator=(const C_TAutoSave&) = delete;

    void Start();
    // Stops accepting work and returns once no save is being written.
    void Stop();
    bool IsRunning() const { return m_running; }
    // Running, idle, someone at the table and more than a fifth of the
    // period (whole seconds) since the last save.
    bool NeedToSave(unsigned int connectedUsers) const;
    // A hand-over is pending or being written.
    bool IsBusy() const { return m_dataToSave; }
    // The worker owns the copies from here; a second hand-over while one is
    // pending is refused and its copies stay the caller's.
    // The room chat's history, when given, is written beside them ("chat.txt").
    bool SetDataToSave(I_TItemManager* items, I_TResourceManager* resources, const C_TSave& save,
                       std::shared_ptr<const C_TChatHistory> chat = nullptr);
    int GetPeriodSeconds() const { return m_periodSeconds; }
    // Why a save into folder (or the nearest folder of it that exists) did
    // not get through, as the person is told.
    static QString FailureReason(const QString& folder);

protected:
    void run() override;

private:
    void CheckForSave();
    void DoSave(I_TItemManager* items, I_TResourceManager* resources, C_TSave& save, const C_TChatHistory* chat);
    // The window's box for a save that did not get through.
    void TellFailure(C_TSave& save);

    I_TItemManager* m_itemManager = nullptr;
    I_TResourceManager* m_resourceManager = nullptr;
    C_TSave m_save;
    std::shared_ptr<const C_TChatHistory> m_chat;
    QMutex m_mutex;
    QWaitCondition m_waitCondition;
    std::atomic<bool> m_dataToSave{false};
    const int m_periodSeconds;
    std::atomic<bool> m_running{false};
    std::atomic<unsigned long long> m_lastSaveMs;
    std::atomic<bool> m_saving{false};
    // The last save failed: the person has been told. Worker thread only.
    bool m_failing = false;
};
