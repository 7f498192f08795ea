#pragma once

#include "network/I_TNetworkMessaging.h"

#include <QString>

// A room-server link as the server manager drives it: reconnection and the
// session log-in and log-out.
class I_TNetworkServer : public I_TNetworkMessaging
{
public:
    ~I_TNetworkServer() override = default;
    virtual bool Reconnect() = 0;
    virtual bool LogToSession(const QString& token, const QString& authorization) = 0;
    virtual bool DisconnectFromSession() = 0;
};
