#pragma once

#include "network/I_TServersManager.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"

#include <QStringList>

#include <functional>
#include <memory>

// The script side of a package: records what the core tells the script.
class RecordingBridge : public I_TScriptBridge
{
public:
    void Start() override { m_calls << QStringLiteral("start"); }
    void Error(int code) override { m_calls << QStringLiteral("error:%1").arg(code); }
    void CancelQuit() override { m_calls << QStringLiteral("cancel"); }
    void SetGlobalPhase() override { ++m_globalPhases; }
    bool TryToQuit(int reason) override
    {
        m_calls << QStringLiteral("quit:%1").arg(reason);
        return true;
    }
    bool PlateformCallBack(const QString& name, const QVariantList& parameters) override
    {
        QStringList values;
        for (const QVariant& value : parameters)
            values << value.toString();
        m_platformCalls << name + QLatin1Char(':') + values.join(QLatin1Char(','));
        return true;
    }
    bool Export() override
    {
        m_calls << QStringLiteral("export");
        return m_exportAnswer;
    }
    void ProjectorUpdate(int width, int height, bool on) override
    {
        m_calls << QStringLiteral("projector:%1x%2:%3").arg(width).arg(height).arg(on);
    }
    QStringList m_calls;
    bool m_exportAnswer = true;
    // The platform's reports (pause, resume), apart from the session's calls.
    QStringList m_platformCalls;
    int m_globalPhases = 0;
};

// A loaded package of a name whose items are all owned once m_itemsLocked is set.
class RecordingPackage : public I_TPackage
{
public:
    explicit RecordingPackage(const QString& name)
        : m_name(name)
    {
    }
    QString GetName() override { return m_name; }
    I_TScriptBridge* GetScriptBridge() override { return &m_bridge; }
    bool AreItemForAllLocked() override { return m_itemsLocked; }
    bool Start() override
    {
        ++m_starts;
        return true;
    }
    QString m_name;
    RecordingBridge m_bridge;
    bool m_itemsLocked = false;
    int m_starts = 0;
};

// The package manager: Load makes a package of that name current (unless
// m_refuse names it), Shut unloads it; it holds every package but the one
// m_missing names; installed as the instance. m_whileLoading stands for the
// events a real Load runs while it writes the package's files.
class RecordingPackages : public I_TPackageManager
{
public:
    static RecordingPackages* Install()
    {
        auto* packages = new RecordingPackages();
        SetInstance(packages);
        return packages;
    }
    I_TPackage* GetCurrentPackage() override { return m_current.get(); }
    bool Holds(const QString& name) override { return m_missing.isEmpty() || name != m_missing; }
    bool Load(const QString& name) override
    {
        m_loads << name;
        if (m_whileLoading)
            m_whileLoading(name);
        if (name == m_refuse)
            return false;
        m_current = std::make_unique<RecordingPackage>(name);
        return true;
    }
    bool Shut() override
    {
        m_current.reset();
        return true;
    }
    bool IsPackageLoaded() override { return m_current != nullptr; }
    bool Update(bool send, bool scriptPaused) override
    {
        m_updates << QStringLiteral("%1/%2").arg(send).arg(scriptPaused);
        return true;
    }
    RecordingPackage* Current() { return m_current.get(); }

    QStringList m_loads;
    QStringList m_updates;
    QString m_refuse;
    QString m_missing;
    std::function<void(const QString& name)> m_whileLoading;

private:
    std::unique_ptr<RecordingPackage> m_current;
};

// The room-server links of a session as the core and the join drive them:
// configuration, connection and login answer as told and are recorded.
class RecordingServers : public I_TServersManager
{
public:
    static RecordingServers* Install()
    {
        auto* servers = new RecordingServers();
        SetInstance(servers);
        return servers;
    }
    unsigned long long GetUserID() const override { return 7; }
    signed char GetSlotID() const override { return 0; }
    bool AllServerTabled() override { return m_tabled; }
    bool ConnectAll(bool unplugged) override
    {
        m_calls << QStringLiteral("connect:%1").arg(unplugged);
        return m_connects;
    }
    bool LogAllToServer(const QString& token) override
    {
        m_calls << QStringLiteral("login:") + token;
        return m_logsIn;
    }
    void SetServerConfiguration(e_serverType kind, const QString& host, const C_TList<unsigned short>& ports) override
    {
        QStringList texts;
        for (unsigned short port : ports)
            texts << QString::number(port);
        m_calls << QStringLiteral("configure:%1:%2:%3").arg(kind).arg(host, texts.join(QLatin1Char('@')));
    }
    void SetSessionName(const QString& name) override { m_sessionName = name; }
    const QString& GetSessionName() const override { return m_sessionName; }
    bool DisconnectAll() override
    {
        m_calls << QStringLiteral("disconnect");
        return true;
    }
    bool DestroySession() override
    {
        m_calls << QStringLiteral("destroy");
        return true;
    }
    void Start() override { m_calls << QStringLiteral("start"); }
    void Reset() override { m_calls << QStringLiteral("reset"); }

    bool m_tabled = true;
    bool m_connects = true;
    bool m_logsIn = true;
    QString m_sessionName;
    QStringList m_calls;
};
