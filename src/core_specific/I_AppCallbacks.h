#pragma once

#include <QString>

namespace dllcommon {

// What a module library offers the application: told of the proxy in use,
// the language and the messages the table's scripts send it. Owned by the
// module; the application never deletes one.
class I_AppCallbacks
{
public:
    virtual void OnProxyConf(const QString& host, int port, const QString& user, const QString& password) = 0;
    virtual void OnLanguageChanged(const QString& language) = 0;
    virtual void OnLuaMessage(int value, const QString& text) = 0;

protected:
    ~I_AppCallbacks() = default;
};

} // namespace dllcommon
