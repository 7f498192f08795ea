#pragma once

#include <QString>

// Kinds of room server; a link's identifier text and traffic source follow it.
enum e_serverType : int
{
    SERVER_LOGICAL = 0,
    SERVER_AUDIO = 1,
    SERVER_VIDEO = 2,
    SERVER_APPLICATION = 3,
    SERVER_FILE = 4,
    SERVER_CONTACT = 5,
};

// The connection side of a room-server link.
class I_TNetwork
{
public:
    // Records may be sent in eConnected, eLogging, eLogged and eTabbled.
    enum eStatus : int
    {
        eUnknown = 0,
        eDisconnecting = 1,
        eDisconnected = 2,
        eConnecting = 3,
        eConnected = 4,
        eLogging = 5,
        eLogged = 6,
        eReconnecting = 7,
        eTabbled = 8,
    };

    virtual ~I_TNetwork() = default;

    virtual bool Connect(bool wait) = 0;
    virtual bool Disconnect() = 0;
    virtual eStatus GetStatus() = 0;
    virtual void SetStatus(eStatus status) = 0;
    // Kept for the servers' shape; a room-server link has nothing to flush.
    virtual void Flush() = 0;
    // Kept for the servers' shape; a room-server link answers 0.
    virtual int GetPendingCount() = 0;
    virtual int GetServerType() const = 0;
    virtual void SetServerType(int type) = 0;

    // "unknown" … "tabbled"; empty above 8.
    static QString GetStatusString(int status);
    static bool CanSend(int status)
    {
        return status == eConnected || status == eLogging || status == eLogged || status == eTabbled;
    }
};
