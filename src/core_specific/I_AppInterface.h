#pragma once

#include <QImage>
#include <QString>

namespace dllcommon {

class I_AppCallbacks;

// What the application offers a module library: logging, folders and
// customised resources, messages to and from the table's scripts, pictures of
// resources, document drops, and the registration of the module's callbacks.
// The application owns the object; a module never deletes it.
class I_AppInterface
{
public:
    virtual void Log(const QString& text) const = 0;
    virtual void Warning(const QString& text) const = 0;
    virtual void Error(const QString& text) const = 0;
    virtual QString GetResPath(const QString& name) const = 0;
    virtual QString GetConfPath(const QString& fileName) const = 0;
    virtual QString GetRecordPath() const = 0;
    virtual void SendLuaMessage(const QString& module, int value, const QString& text) = 0;
    virtual void RegisterCallBack(const QString& module, I_AppCallbacks* callbacks) = 0;
    virtual QImage GetSnaphot(unsigned int resourceId) = 0;
    virtual int GetDPIScaleFactor() = 0;
    virtual void DropDocument(const QString& url) const = 0;
    virtual void DllSetProxyConf(const QString& host, int port, const QString& user, const QString& password) = 0;
    virtual void LanguageChanged(const QString& language) = 0;
    virtual void ReceiveLuaMessage(const QString& module, int value, const QString& text) = 0;

protected:
    ~I_AppInterface() = default;
};

} // namespace dllcommon
