#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

// The process-wide table of backend hosts. Several equivalent hosts serve the
// REST interface: one is current until a call to it fails, then another is
// chosen at random among those not marked failed (the lowest healthy one when
// two draws miss; all marks cleared when every host failed). A second table
// of the same shape holds the TCP-ping servers of the connectivity checker.
//
// Threads: REST calls use it on the GUI thread, the connectivity checker on
// its own. One lock guards the choice, the marks and the texts; host names are
// returned as copies. The lists are replaced only at start-up.
class C_TBESwitch
{
public:
    static constexpr int MaxServers = 10;

    C_TBESwitch() = delete;

    // Replaces the API and second host lists (at most 10 entries, same
    // length; else false and nothing changes) and clears their marks. The
    // current index and the TCP-ping table stay.
    static bool InitHosts(const QStringList& apiHosts, const QStringList& emHosts);
    // Sends every API call to host, whatever index is current.
    static void RedirectApiHost(const QString& host);
    // TCP-ping servers (none by default): replaces the list, clears its marks.
    static bool InitTCPPingUrls(const QStringList& urls);

    static QString GetAPIHost();
    // The current API host followed by "/assets/ping.txt", without scheme.
    static QString GetPingUrl();
    static QString GetTCPPingUrl();
    // Chooses a fresh index (even when the current one is valid), makes it
    // current and resolves its second-list host.
    static QHostAddress GetEMHost();
    static int GetValidServer();
    static int GetValidTCPPingServer();
    static bool IsValidServer();
    static bool IsValidTCPPingServer();
    // Marks the current API host (TCP-ping server) failed; nothing while none is current.
    static void LastCallFail();
    static void LastTCPPingFail();

    // Back to the built-in defaults, nothing chosen, no marks (tests).
    static void ResetToDefaults();
    // The current API index, -1 when none (tests and logs).
    static int CurrentIndex();
    static int ServerCount();
};
