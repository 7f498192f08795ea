#pragma once

#include "utils/C_TList.h"

#include <QList>
#include <QString>

// The local participant's session values as a room-server link knows them.
// The server manager presents the logical link's values through it. The
// getters every holder answers are pure; the rest have neutral defaults so
// that a holder that only reports the participant need not store them.
class I_TClient
{
public:
    virtual ~I_TClient() = default;

    virtual void SetClientID(int /*id*/) {}
    virtual int GetClientID() const { return 0; }
    virtual void SetUserID(unsigned long long /*id*/) {}
    virtual unsigned long long GetUserID() const = 0;
    virtual void SetSlotID(signed char /*slot*/) {}
    // The local user's slot in the room (0 to 119), -1 while it has none.
    virtual signed char GetSlotID() const = 0;
    virtual void SetSessionID(unsigned long long /*id*/) {}
    virtual unsigned long long GetSessionID() const { return 0; }
    virtual void SetServerIP(unsigned int /*ip*/) {}
    virtual unsigned int GetServerIP() const { return 0; }
    virtual void SetServerPort(unsigned short /*port*/) {}
    virtual unsigned short GetServerPort() const { return 0; }
    virtual void SetServerPorts(const C_TList<unsigned short>& /*ports*/) {}
    virtual C_TList<unsigned short> GetServerPorts() const { return {}; }
    // The status member alone, without the effects of SetStatus/GetStatus.
    virtual void SetStatusValue(int /*status*/) {}
    virtual int GetStatusValue() const { return 2; }
    virtual void SetLogin(const QString& /*token*/) {}
    virtual QString GetLogin() const { return QString(); }
    // Four zones, one byte each, zone 0 in the low byte; zones above 3 are ignored.
    virtual void SetListenZone(int /*zone*/, unsigned char /*value*/) {}
    virtual unsigned int GetListenZones() const { return 1; }
    virtual void SetTalkZone(int /*zone*/, unsigned char /*value*/) {}
    virtual unsigned int GetTalkZones() const { return 1; }
    // Stored with the session's first server client, when it exists.
    virtual void SetHandUp(unsigned char /*raised*/) {}
    virtual void SetWebcamID(unsigned int /*id*/) {}
    // Sets both video zones; the getter answers the zone when both agree, else 0.
    virtual void SetVideoZone(unsigned char /*zone*/) {}
    virtual unsigned char GetVideoZone() const { return 1; }
    virtual void SetVideoShowZone(unsigned char /*zone*/) {}
    virtual unsigned char GetVideoShowZone() const { return 1; }
    virtual void SetVideoReceiveZone(unsigned char /*zone*/) {}
    virtual unsigned char GetVideoReceiveZone() const { return 1; }
};
