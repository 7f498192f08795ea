/*
 * Stands in for the core in tests: number settings live in a map, core messages are appended to a
 * list under a mutex, and the other calls do nothing or give simple answers. Code under test
 * reaches it through the instance the constructor installs, while the test sets the public fields
 * and reads the messages back by id.
 */
#pragma once

#include "global/I_TCore.h"

#include <QMap>
#include <QMutex>

#include <vector>

// The core as a subsystem under test sees it, in a meeting at a started
// table: settings, the table-started flag, an event manager the test gives,
// and the core messages (the microphone level, say) written down for the
// test. Installed as the core instance while alive.
class RecordingCore : public I_TCore
{
public:
    explicit RecordingCore(C_TEventManager* eventManager = nullptr)
        : events(eventManager)
    {
        SetInstance(this);
    }
    // Clears the instance instead of putting an earlier one back, so two of these must not
    // overlap: the first one destroyed leaves none installed.
    ~RecordingCore() override { SetInstance(nullptr); }

    // The mutex covers the messages only; set these fields while no other thread is using the
    // core.
    QMap<int, int> conf;
    bool tableStarted = true;
    // Not owned: the test keeps it alive for as long as the core may hand it out.
    C_TEventManager* events;

    // The values of core message id, in order.
    std::vector<long long> Messages(int id)
    {
        // The matches are copied under the lock, so other threads may go on sending. After (3,
        // 10), (5, 1), (3, 20), id 3 gives 10, 20.
        QMutexLocker lock(&m_mutex);
        std::vector<long long> found;
        for (const auto& message : m_messages)
            if (message.first == id)
                found.push_back(message.second);
        return found;
    }

    // A key never set reads as 0, just like one set to 0. Text settings are not stored and read
    // back empty.
    int GetConf(int key) const override { return conf.value(key, 0); }
    QString GetConf(const QString&) const override { return QString(); }
    void SetConf(int key, int value, bool) override { conf[key] = value; }
    void SetConf(const QString&, const QString&, bool) override {}
    void RemoveConf(int key) override { conf.remove(key); }
    void RemoveConf(const QString&) override {}
    // May come from any thread, hence the lock; the text argument is dropped.
    void CoreCallToGUI(int id, long long value, const QString&) override
    {
        QMutexLocker lock(&m_mutex);
        m_messages.emplace_back(id, value);
    }
    void LogInfo(const QString&, const QString&) override {}
    void AddScriptEvent(int, unsigned int) override {}
    void SendScriptEvent(int, unsigned int) override {}
    int GetStatus() const override { return 0; }
    bool IsBOUnplugged() const override { return false; }
    bool IsInAMeeting() const override { return true; }
    bool IsTableStarted() const override { return tableStarted; }
    bool IsEndTableInProgress() const override { return false; }
    bool IsStopAsked() const override { return false; }
    int CurrentRoomKind() const override { return 0; }
    void LoginOK() override {}
    void Logout(bool) override {}
    void SetBOUnplugged(bool) override {}
    void SetEndTable(e_TEndTableReason, bool) override {}
    void EndTable(bool) override {}
    void SetMaintenanceMode(bool) override {}
    void UpgradeProgress(bool, float, int) override {}
    void UpLoadProgress(bool, float) override {}
    void TestUpgradePackagesThemes(const QList<s_TPackageInfo>&) override {}
    void StartPauseRecorder(bool) override {}
    QString CustomResourcePath(const QString&) const override { return QString(); }
    void AddFileHashToCurrentSave(const QString&) override {}
    C_TNetworkManager* NetworkManager() const override { return nullptr; }
    C_TProxyManager* ProxyManager() const override { return nullptr; }
    C_TNetworkState* NetworkState() const override { return nullptr; }
    C_TEventManager* EventManager() const override { return events; }
    C_TItemManager* ItemManager() const override { return nullptr; }

private:
    QMutex m_mutex;
    std::vector<std::pair<int, long long>> m_messages;
};
