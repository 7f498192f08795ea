#pragma once

#include "core_specific/I_AppInterface.h"

#include <QMap>
#include <QMutex>

#include <functional>

class I_TResourceManager;
struct S_TEvent;

// The application's side of the module-library interface: the registry of
// module callbacks (key "#" + module name, case-sensitive, first registration
// kept) and the services a module may ask for. The core owns the one
// instance; no part of the system loads a module, so the registry fills only
// when an outside module registers. The proxy fan-out runs on the
// connectivity checker's thread, the rest on the caller's (the GUI thread);
// the registry's lock is held only to copy or change the map, never during a
// callback.
class C_TAppInterface : public dllcommon::I_AppInterface
{
public:
    // What the interface reaches above its folder; installed by the core's
    // start-up unit. An empty hook answers empty (a path), null or nothing.
    struct S_THooks
    {
        std::function<QString(const QString&)> resPath;   // customised resource by name
        std::function<QString()> userPath;                // the user's data folder, with "/"
        std::function<QString()> exportDocumentPath;      // today's export folder, with "/"
        std::function<void(const S_TEvent&)> addEvent;    // to the script event manager
        std::function<I_TResourceManager*()> resources;   // the board's resource table
        std::function<void(const QString&)> dropDocument; // a drop by the table's rules
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    C_TAppInterface() = default;
    virtual ~C_TAppInterface() = default;
    C_TAppInterface(const C_TAppInterface&) = delete;
    C_TAppInterface& operator=(const C_TAppInterface&) = delete;

    void Log(const QString& text) const override;
    void Warning(const QString& text) const override;
    void Error(const QString& text) const override;
    QString GetResPath(const QString& name) const override;
    // The user's data folder followed directly by the file name.
    QString GetConfPath(const QString& fileName) const override;
    // Today's export folder, made on disk first.
    QString GetRecordPath() const override;
    // Script event 110 (module name, value, text) for the table's scripts.
    void SendLuaMessage(const QString& module, int value, const QString& text) override;
    void RegisterCallBack(const QString& module, dllcommon::I_AppCallbacks* callbacks) override;
    // A bitmap resource's full picture; null until that picture has arrived
    // (it is asked for), and for any other resource.
    QImage GetSnaphot(unsigned int resourceId) override;
    int GetDPIScaleFactor() override;
    void DropDocument(const QString& url) const override;
    void DllSetProxyConf(const QString& host, int port, const QString& user, const QString& password) override;
    void LanguageChanged(const QString& language) override;
    void ReceiveLuaMessage(const QString& module, int value, const QString& text) override;
    // Forgets every module's callbacks: the modules are about to stop.
    void ClearCallBacks();

private:
    QList<dllcommon::I_AppCallbacks*> Callbacks() const;

    mutable QMutex m_mutex;
    QMap<QString, dllcommon::I_AppCallbacks*> m_callbacks;
};
