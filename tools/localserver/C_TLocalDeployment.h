#pragma once

#include "support/C_TLoopbackBackend.h"
#include "support/C_TPingServers.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class C_TLoopbackLogicalRelay;
class C_TLoopbackMediaServer;
class C_TLoopbackRoomServer;

// A whole deployment on 127.0.0.1 for one machine: the backend's REST
// service over TLS (a few accounts, their rooms with join codes, the package
// catalogue with the sample table package) and, for each room, the room
// servers its join answers point at: one logical relay that every
// participant of the room shares (it also serves the application role), and
// an audio, a video and a file server per account, since each of those
// serves one client at a time.
//
// Threads: the backend answers on its own thread from the tables below,
// which are filled before Start and never change afterwards; the relays live
// on the thread that calls Start and are served by its event loop.
class C_TLocalDeployment
{
public:
    struct S_TAccount
    {
        QString email;
        QString password;
        QString nickname;
        unsigned long long user = 0; // also the account's key, in hexadecimal
    };
    struct S_TRoom
    {
        QString id;
        QString name;
        QString code;      // the join code
        QString package;   // the table package's key and name
        QByteArray hexKey; // the session cipher key of its links
        unsigned long long session = 0;
        int owner = 0; // index of the owning account
    };

    // One line per answered request, from the backend's thread.
    using LogSink = std::function<void(const QString& line)>;

    C_TLocalDeployment(const C_TTestCertificates& certificates, LogSink log);
    ~C_TLocalDeployment();

    // Listens everywhere, the backend on backendPort (0: any free port);
    // false with a reason when a server cannot listen.
    bool Start(unsigned short backendPort, QString* reason);
    unsigned short BackendPort() const { return m_backend ? m_backend->Port() : 0; }
    // "127.0.0.1:<port>", the form of the client's backend host list.
    QString BackendHost() const;

    static QList<S_TAccount> Accounts();
    static QList<S_TRoom> Rooms();
    // The catalogue's name the client asks for.
    static QString CatalogName() { return QStringLiteral("VorlFree"); }

private:
    struct S_TRoomServers
    {
        std::unique_ptr<C_TLoopbackLogicalRelay> relay;
        std::vector<std::unique_ptr<C_TLoopbackMediaServer>> audio; // by account
        std::vector<std::unique_ptr<C_TLoopbackMediaServer>> video; // by account
        std::vector<std::unique_ptr<C_TLoopbackRoomServer>> file;   // by account
    };
    // The ports of one account's servers in one room, copied at Start for
    // the backend's thread.
    struct S_TRoomPorts
    {
        unsigned short logical = 0;
        QList<unsigned short> audio;
        QList<unsigned short> video;
        QList<unsigned short> file;
    };

    bool Answer(const C_TLoopbackBackend::S_TRequest& request, C_TLoopbackBackend::S_TAnswer& answer) const;
    // The account an authentication token names, -1 when none.
    int AccountOfToken(const QString& token) const;
    QJsonObject AccountJson(int account) const;
    QJsonObject RoomJson(int room, int account) const;
    QJsonObject JoinJson(int room, int account) const;

    const C_TTestCertificates& m_certificates;
    LogSink m_log;
    const QList<S_TAccount> m_accounts;
    const QList<S_TRoom> m_rooms;
    // Random per run: a token names an account or a seat only while this
    // process runs, and nobody guesses another participant's.
    QStringList m_authTokens;              // by account
    QList<QStringList> m_sessionTokens;    // by room, then account
    std::vector<S_TRoomServers> m_servers; // by room
    QList<S_TRoomPorts> m_ports;           // by room
    std::unique_ptr<C_TLoopbackBackend> m_backend;
};
