#pragma once

#include "C_TLocalContacts.h"
#include "C_TLocalRooms.h"

#include "support/C_TLoopbackBackend.h"
#include "support/C_TLoopbackLogicalRelay.h"
#include "support/C_TPingServers.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class C_TLoopbackLogicalRelay;
class C_TLoopbackRoomServer;

// A whole deployment on 127.0.0.1 for one machine: the backend's REST
// service over TLS (the accounts and rooms of a rooms file, with their join
// codes, and the package catalogue with the sample table package) and, for
// each room, the room
// servers its join answers point at: one logical relay that every
// participant of the room shares (it also serves the application role and,
// on its second port, the file role, so that what one participant shares
// reaches the others), and an audio and a video server per account, since
// each of those serves one client at a time: each lets its client into the session and
// refuses a second client of the account while the first is connected, as
// the relay refuses a second log-in to a seat taken; like a room's media
// servers, they take and deliver sound and video by UDP too. A room may name a
// package the catalogue does not hold: its join succeeds and the package
// stays missing. The backend also serves the meeting calls (the meetings
// created are kept while the server runs), the public and domain room
// lists, each room's logo, invitation links (the room's code) and
// temporary tokens, and accepts the activity statistics, whose fields the
// trace line shows.
//
// Threads: the backend answers on its own thread from the tables below,
// which are filled before Start and never change afterwards (but for the
// meetings, which only that thread touches); the relays live
// on the thread that calls Start and are served by its event loop.
class C_TLocalDeployment
{
public:
    using S_TAccount = C_TLocalRooms::S_TAccount;
    using S_TRoom = C_TLocalRooms::S_TRoom;

    // A table package the catalogue offers: the file the client downloads.
    struct S_TPackage
    {
        QString key;
        QString version; // "X.Y.Z", from the package's own version file
        QByteArray bytes;
    };

    // One line per answered request, from the backend's thread.
    using LogSink = std::function<void(const QString& line)>;

    // packagesFolder holds the table packages ("<key>.dat") the catalogue
    // offers; the rooms' packages that are not there stay missing. The
    // accounts' sign-in tokens are made from tokenSecret (the data folder's),
    // so they outlive a restart.
    C_TLocalDeployment(const C_TTestCertificates& certificates, LogSink log, const C_TLocalRooms& rooms,
                       const QString& packagesFolder, const QByteArray& tokenSecret);
    ~C_TLocalDeployment();

    // Listens everywhere, the backend on backendPort (0: any free port);
    // false with a reason when a server cannot listen.
    bool Start(unsigned short backendPort, QString* reason);
    unsigned short BackendPort() const { return m_backend ? m_backend->Port() : 0; }
    // "127.0.0.1:<port>", the form of the client's backend host list.
    QString BackendHost() const;

    const QList<S_TAccount>& Accounts() const { return m_accounts; }
    const QList<S_TRoom>& Rooms() const { return m_rooms; }
    // The packages of a folder, each read whole with its version; files that
    // are no table package are left out.
    static QList<S_TPackage> ReadPackages(const QString& folder);
    const QList<S_TPackage>& Packages() const { return m_packages; }
    // The catalogue's name the client asks for.
    static QString CatalogName() { return QStringLiteral("VorlFree"); }

    // --- The clients' log and crash archives, and removals by an owner ---------
    // Uploads ("sendlog/") are kept in folder + "sendlog/", under their own
    // file name; before Start. Without a folder they are refused.
    // While a file "maintenance" exists in the same folder, every backend
    // request but the connectivity ping is answered 503, as the real backend
    // does during its maintenance: a test creates it and removes it again to
    // watch running clients enter and leave their maintenance page.
    void SetDataFolder(const QString& folder)
    {
        m_uploadFolder = folder + QStringLiteral("/sendlog/");
        m_maintenanceFile = folder + QStringLiteral("/maintenance");
    }
    // Decoded uploads of this many bytes or more are refused, as the real backend does.
    static constexpr qint64 UploadLimitBytes = 50000000;
    // Contacts: the file the friendships are kept in (before Start; none:
    // they last as long as the process), and the contact server's port.
    void KeepFriendshipsIn(const QString& file) { m_friendshipsFile = file; }
    unsigned short ContactPort() const { return m_contacts ? m_contacts->RelayPort() : 0; }
    // --- Updates: the application's update answer, uploaded package
    // versions, the main package and the package descriptions -------------
    enum class eUpgrade
    {
        None,
        Outdated,
        Banned,
    };
    // What every update check hears: the state and its two addresses, sent
    // as they stand (a relative one is completed by the client).
    struct S_TUpgrade
    {
        eUpgrade state = eUpgrade::None;
        QString upgradeUrl;
        QString bannedUrl;
        // The folder whose "updater", "file_list.xml" and "app.zip" are
        // served under the upgrade address's path (empty: none), and their
        // sizes and digests as the answer gives them, taken at start: a file
        // changed afterwards is served as it is then, a corrupted download.
        QString filesFolder;
        QJsonObject filesDescription;
    };
    // "none", "outdated" or "banned"; false for any other text.
    static bool ParseUpgrade(const QString& text, eUpgrade& state);
    // Reads the three update files of folder into upgrade; false with the
    // reason when one is missing.
    static bool DescribeUpgradeFiles(const QString& folder, S_TUpgrade& upgrade, QString* reason);
    // Before Start.
    void SetUpgrade(const S_TUpgrade& upgrade) { m_upgrade = upgrade; }
    // The main package's key: "corvale_CUSTO.dat" of the packages folder,
    // replaced by each upload, served to signed-out devices too.
    static QString MainPackageKey() { return QStringLiteral("corvale_CUSTO"); }
    // Offers the main package of that file in place of the folder's, before
    // Start; false, offering nothing new, when it is no main package.
    bool ServeMainPackage(const QString& path);
    // The catalogue names "<key>_DESC.dat" of the packages folder as the
    // description of the package key, served under this path.
    static QByteArray DescriptionsPath() { return "/descriptions/"; }

    // --- A poor network on demand, for the regulation's tests ---------------
    // Every room's audio and video servers answer the clients' round-trip
    // pings that many milliseconds late (0: at once), or not at all
    // (C_TLoopbackRoomServer::kDropRoundTrips). While they are late or lost
    // the servers exclude each client's streams, and admit them again when
    // the answers come at once. Only the audio or only the video servers
    // when the other is false; the others then answer at once. After Start,
    // on its thread.
    void SetMediaRoundTrips(int delayMs, bool audio = true, bool video = true);
    // While on, every room's logical server sends its clients random bytes
    // and no record, as a hostile room server would.
    void SetRoomsSpeakGarbage(bool on);
    // The audio and video servers take and deliver sound and video by UDP as
    // a room's do (true, the default), or over TCP only, as a room seen
    // through a network that blocks UDP; before Start. On each link the
    // first acknowledged keep-alive, the first sound or video record that
    // came by UDP and the first one relayed to the participant by UDP are
    // logged.
    void SetMediaOverUdp(bool udp) { m_mediaOverUdp = udp; }
    // Logs each onset of a participant's voice as its audio link takes it
    // (a loud sound record after 300 ms of quiet, and where in the record the
    // voice starts), for the voice's delay benchmark; before Start.
    void SetTraceVoice(bool trace) { m_traceVoice = trace; }
    // The sign-in's account look-up (POST /api/users/exists) is answered that
    // many milliseconds late, as over a slow network: what is typed meanwhile
    // meets the panel still waiting. Before Start.
    void SetLookUpDelay(int delayMs) { m_lookUpDelayMs = delayMs; }
    // What each room's file server keeps of its table at most: bytes of
    // pictures and contents, and resources; past it a resource is not kept
    // (a log line says so) and reaches only those present. Before Start.
    void SetTableStoreBound(qint64 bytes, std::size_t resources)
    {
        m_storeBytes = bytes;
        m_storeResources = resources;
    }

private:
    struct S_TRoomServers
    {
        std::unique_ptr<C_TLoopbackLogicalRelay> relay;
        std::vector<std::unique_ptr<C_TLoopbackRoomServer>> audio; // by account
        std::vector<std::unique_ptr<C_TLoopbackRoomServer>> video; // by account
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

    // A meeting created through the backend: its package's room session,
    // reachable by its code.
    struct S_TMeeting
    {
        QString id;
        QString code;
        QString package;
        int owner = 0; // index of the creating account
        bool isPrivate = false;
    };

    bool Answer(const C_TLoopbackBackend::S_TRequest& request, C_TLoopbackBackend::S_TAnswer& answer) const;
    // The meeting calls and the room lists; false for a path they do not serve.
    bool AnswerMeetings(const C_TLoopbackBackend::S_TRequest& request, int account,
                        C_TLoopbackBackend::S_TAnswer& answer) const;
    // A room as the public and domain lists give it.
    QJsonObject ListedRoomJson(int room) const;
    // The account an authentication token names, -1 when none.
    int AccountOfToken(const QString& token) const;
    QJsonObject AccountJson(int account) const;
    QJsonObject RoomJson(int room, int account) const;
    QJsonObject JoinJson(int room, int account) const;
    // The package file newer than the installed version, empty when the
    // installed one is current; false for a key outside the catalogue.
    bool NewerPackage(const QString& key, const QString& installed, QByteArray& bytes) const;

    // "sendlog/" and "users/banish".
    bool AnswerReport(const C_TLoopbackBackend::S_TRequest& request, const QJsonObject& body,
                      C_TLoopbackBackend::S_TAnswer& answer) const;
    QString m_uploadFolder;
    QString m_maintenanceFile;

    const C_TTestCertificates& m_certificates;
    LogSink m_log;
    const QList<S_TAccount> m_accounts;
    const QList<S_TRoom> m_rooms;
    const QList<S_TPackage> m_packages;
    // By room: the session cipher key of its links, made for each run, and
    // its session's id.
    QList<QByteArray> m_hexKeys;
    QList<unsigned long long> m_sessionIds;
    // Sign-in tokens come from the data folder's secret; seat tokens are
    // random per run: a seat is named only while this process runs, and
    // nobody guesses another participant's.
    QStringList m_authTokens;           // by account
    QList<QStringList> m_sessionTokens; // by room, then account
    // room: the room's name, for the log.
    void LinkMediaServers(S_TRoomServers& servers, const QString& room) const;
    std::vector<S_TRoomServers> m_servers; // by room
    int m_audioRoundTripsMs = 0;
    int m_videoRoundTripsMs = 0;
    bool m_mediaOverUdp = true;
    bool m_traceVoice = false;
    int m_lookUpDelayMs = 0;
    qint64 m_storeBytes = C_TLoopbackLogicalRelay::kStoreBytes;
    std::size_t m_storeResources = C_TLoopbackLogicalRelay::kStoreEntries;
    // Logs the firsts of a media link's UDP road (any server's thread).
    void OfferUdp(C_TLoopbackRoomServer& server, const QString& link) const;
    // The sender field of a server limit: the medium it means.
    static constexpr unsigned long long kAudioMedium = 1;
    static constexpr unsigned long long kVideoMedium = 10;
    QList<S_TRoomPorts> m_ports; // by room
    // Contacts: the contact server and the friendships.
    QString m_friendshipsFile;
    std::unique_ptr<C_TLocalContacts> m_contacts;
    std::unique_ptr<C_TLoopbackBackend> m_backend;
    // By room: its logo (a PNG picture) and the logo's SHA-1 in hexadecimal.
    QList<QByteArray> m_logos;
    QStringList m_logoShas;
    // The meetings created while the server runs; the backend's thread alone
    // reads and writes them.
    mutable QList<S_TMeeting> m_meetings;
    // By room: the accounts that joined it while the server runs, in the
    // order they came, for the room's user list (the backend's thread alone).
    mutable QList<QList<int>> m_roomAccounts;

    // --- Updates (the destructor stops the backend's thread first) ---------
    // The main package of a file, its version from the package itself.
    static bool ReadMainPackage(const QString& path, S_TPackage& package);
    // The catalogue entry of key gets the version and address of its
    // description package, when the folder holds one.
    void AddDescription(QJsonObject& entry, const QString& key) const;
    // The update calls; false when the request is none of them.
    bool AnswerUpdates(const C_TLoopbackBackend::S_TRequest& request, const QJsonObject& body,
                       C_TLoopbackBackend::S_TAnswer& answer) const;
    // Packages uploaded while the server runs (and the main package), by
    // key: they replace the folder's for the later clients. The backend's
    // thread writes and reads them.
    mutable QMutex m_uploadsMutex;
    mutable QHash<QString, S_TPackage> m_uploads;
    S_TUpgrade m_upgrade;
};
