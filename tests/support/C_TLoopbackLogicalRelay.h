#pragma once

#include "support/C_TLoopbackProbes.h"
#include "synch/C_TSynchChat.h"
#include "utils/C_TByteArray.h"
#include "utils/C_TCryptoAES.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class C_TSynchItem;
class QTcpServer;
class QTimer;
class QTcpSocket;
class S_TMessage;
class S_TUpdateTransfertResourceStatus;
class S_TUserInformations;

// A logical server for several participants of one session, for the
// end-to-end tests: TCP on 127.0.0.1, records through the real framing. Each
// login token is a participant (user id, slot); the creator is answered with a
// session create (62), the others with a session connect (44). It keeps a copy
// of every announced item and resource item and their owners, answers the
// item requests and relays the answers in numbered logical frames (87) to
// every participant:
//   110 add            -> 111 (an id already known is refused)
//   140 add resource   -> 141 (likewise); 142 remove resource -> 143 (owner)
//   103 acquire        -> 104 granted when every item is free or the asker's;
//                         a refusal goes to the asker only
//   105 release        -> 106 (owner only)
//   112 update         -> 113 (owner only)
//   116 ask table      -> 117 snapshot of the copies, to the asker only; while
//                         the session's creator builds its table (from its
//                         62 to its 119) the request waits for the 119, so
//                         nobody receives part of a table
//   100 dispatch       -> 100 from the sender to everybody; a system
//                         message (kind 2) to its addressee alone
// The room's chat is kept as the room's server keeps it: every chat text
// (dispatch kind 1) with its sender, time and zone, a clear (kind 4) empties
// its zone (zone 0: all of it); a newcomer receives it (121) right after its
// table snapshot.
// A connection that sends nothing within kSilentMs is closed.
// Refused requests get no relay and are counted. A participant whose socket
// closes leaves the session: it receives nothing more, no longer counts as
// connected and may log in again.
//
// A logical log-in is answered as the room's logical server does: 43, then 62
// or 44, the session description (60) and the user descriptions (67) of every
// participant present, the newcomer's own among them; the others receive the
// newcomer's 67. The user descriptions come before the session description
// (own user first) or once the newcomer has its table: right after the
// description for the creator, who builds the table on it, and after the
// snapshot (117) for the others (table first).
//
// The same participants reach its file server on a second port (FilePort):
// the file link logs in with the session token (answered with 2 alone, or
// with 2, 44 and 60 under SetFileLinkJoinsSession) and
// exchanges bare records, every one stamped with the sending participant:
//   154 low resolution, 157 image-stream picture
//                      -> to the others, and 156 back to the sender
//   160, 162, 163      -> to the others
//   155, 161           -> to the resource's owner (read from its resource item)
//   165                -> kept by the server, as the room's file server does:
//                         the content's packets (163) for a paused download
//                         wait there, a resume sends them on, a cancel drops them
// A record of the first kind about a resource whose item has not arrived yet
// waits for the item, and follows its 141.
// What the server itself sends (the repeat request 164) carries sender 0.
// With SetKeepsContent the file server keeps, as a deployment's does, what
// lies on the table: each resource's low resolution (154), announcement (160)
// and packets (163), which it asks the owner for itself (155 for a picture's
// low resolution or whole content, 164 for a shared file's packets) as soon
// as the owner announces them; what it asked for alone goes to nobody else.
// It answers the asks (155, 161) from what it keeps, with sender 0, whoever
// left since; an ask for what is still on its way waits for it, and only
// what it does not keep goes on to the owner. A resource's content goes with
// its item (143) or its table; a 162 from the owner drops it. What it keeps
// of one table is bounded (SetStoreBound: kStoreBytes of pictures and
// contents in kStoreEntries resources by default): a resource past the bound
// is not kept, the server asks its owner for nothing of it and says so in
// its log, and its records and asks go on as those of a server that keeps
// nothing.
// On both servers every round-trip ping (130) of a logged-in link is
// answered; with a keep-alive set the relay pings those links itself.
//
// Exclusion: an 82 from the session's owner (its master; the owner's user
// description is followed by its rights, 68, saying so) ends the named
// participant's session with 64, info 4; the others receive the session's
// description without it, and it receives nothing more on that link. An 82
// from anybody else, about the sender or about someone absent is refused.
//
// Room protection: the creator's log-in (its door and password flags and
// password) and its later 81 set how the room lets others in. While the
// password lock is on, a later log-in is answered 43 with error 29 and waits
// for its 70 carrying the password; while the door is closed, with error 28,
// and the owner receives that log-in (42, stamped with the asker) and answers
// with a 70 for that user. Admitted, the log-in goes on as any other; refused
// (or a wrong password), it ends with 43 error 99.
//
// Who creates the table: by default the participant added as creator is
// answered with 62 whenever it logs in. With SetFirstInCreates the session
// is the room's, as on the room servers: the first participant to log in,
// whoever it is, creates it in slot 0, and everybody after, the room's owner
// too, connects to it (44) in their own slot and asks for its table. A
// permanent room's table outlives them all; an ordinary room's ends when its
// last participant leaves, so the next one in creates it afresh (from a save,
// say); a session nobody built a table in is new again once everybody left.
// Lives on the thread that
// creates it: its sockets are served while that thread processes events (the
// tests' bounded waits do), so it needs no lock.
class C_TLoopbackLogicalRelay : public QObject
{
public:
    // hexKey: the session key of the framing; empty: no AES layer.
    explicit C_TLoopbackLogicalRelay(const QByteArray& hexKey = QByteArray(), unsigned long long sessionId = 0x5E55);
    ~C_TLoopbackLogicalRelay() override;

    bool Start();
    unsigned short Port() const { return m_port; }

    // The room server's "INFO_MAX_CLIENT_PER_USER_REACHED".
    static constexpr unsigned char kSeatTaken = 18;
    // How many participants the relayed room holds: as many as the room model does.
    static constexpr unsigned short kMaxUsers = 120;

    // A participant known by its login token; unknown tokens are refused
    // (record 43 with error 8), and so is a token whose participant is still
    // connected by a link of the same kind (error kSeatTaken).
    // Its contact room is its e-mail, when given (else its name in lower case).
    void AddParticipant(const QString& token, unsigned long long user, unsigned char slot, bool creator,
                        const QString& name = QString(), const QString& email = QString());

    enum class eUsers
    {
        OwnUserFirst,
        TableFirst,
    };
    void SetUserDescriptions(eUsers order) { m_usersOrder = order; }
    void SetFirstInCreates(bool firstIn) { m_firstInCreates = firstIn; }
    // Whether the description says the room is permanent.
    void SetPermanent(bool permanent) { m_permanent = permanent; }
    // The session's owner the description names; 0: whoever created it.
    void SetSessionOwner(unsigned long long user) { m_sessionOwner = user; }
    // A file link's log-in is also answered with the session's 44 (the
    // participant's slot) and description (60), as a room's own file server
    // answers a client that waits for them before its table starts.
    void SetFileLinkJoinsSession(bool joins) { m_fileJoinsSession = joins; }
    // Pings every logged-in link every intervalMs (0: never, the default).
    void SetKeepAlive(int intervalMs);
    int PingsSent() const { return m_pingsSent; }
    // The backend's id of the room, which the session's description names.
    void SetRoomId(unsigned long long roomId) { m_roomId = roomId; }
    // The session's time: its description gives each participant the
    // seconds left when it logged in, and once the time has passed since the
    // session was created every participant's session ends (64, info 16) and
    // the next log-in creates a new one. 0, the default: the description says
    // an hour and the session never ends on its time.
    void SetSessionDuration(unsigned int seconds) { m_duration = seconds; }
    // The info of the session's end (64) for a participant a master excluded.
    static constexpr unsigned int kKicked = 4;
    // The info of a session's end when its time has passed.
    static constexpr unsigned int kTimeOver = 16;
    // The server ends the participant's session (record 64 with that info:
    // 4 for a kick) or closes its logical socket; false when it is not connected.
    bool EndSession(unsigned long long user, unsigned int info);
    bool CloseLink(unsigned long long user);
    // A table an earlier participant left on the server: the snapshot a
    // joiner asks for holds a copy of the item.
    void HoldItem(const C_TSynchItem& item);

    // What the relay saw.
    int Received(unsigned short id) const { return m_received.value(id); }
    int Refused(unsigned short id) const { return m_refused.value(id); }
    // Records of that kind the relay wrote to the participant's links.
    int SentTo(unsigned long long user, unsigned short id) const
    {
        const auto sent = m_sent.find({user, id});
        return sent == m_sent.end() ? 0 : sent->second;
    }
    bool HasItem(unsigned int id) const { return m_items.count(id) != 0; }
    // The room's chat the relay keeps for newcomers.
    const C_TSynchChat& RoomChat() const { return m_chat; }
    // The owner of the relay's copy; 0 for a free or unknown item.
    unsigned long long Owner(unsigned int id) const;
    unsigned int LastFrame() const { return m_frame; }
    // Logged-in links still connected (logical and file ones apart).
    int Connected(bool file = false) const;

    // ---- the file server ----
    unsigned short FilePort() const { return m_filePort; }
    // Sees every file record after its sender is stamped and before it goes
    // on: it may change the record (corrupt its bytes, forge its sender) or
    // answer false to drop it. Empty: every record goes on as it came.
    void SetFileFilter(const std::function<bool(S_TMessage*)>& filter) { m_fileFilter = filter; }
    // Sends a record from the server (sender 0) to the participant's file
    // link; false when that participant has none.
    bool SendToFileLink(unsigned long long user, S_TMessage* record);
    // The owner of a resource as its resource item names it; 0 when unknown.
    unsigned long long ResourceOwner(unsigned int id) const;
    // The file server keeps the table's resources and answers their asks.
    void SetKeepsContent(bool keeps) { m_keepsContent = keeps; }
    // The bound of what it keeps: bytes of low resolutions and contents
    // (a content counts whole from its announcement on), and resources.
    static constexpr qint64 kStoreBytes = 512LL * 1024 * 1024;
    static constexpr std::size_t kStoreEntries = 4096;
    void SetStoreBound(qint64 bytes, std::size_t entries)
    {
        m_storeBytes = bytes;
        m_storeEntries = entries;
    }
    // Resources it did not keep (or not whole) for the bound, each told once.
    int NotKept() const { return m_notKept; }
    // A hostile room server, for the clients' bounds: while on, every
    // logged-in logical link receives random bytes, kGarbageBytes whenever
    // its socket has sent what it was given (checked every kGarbageMs), and
    // no record. Bytes sent so far in total.
    static constexpr int kGarbageBytes = 256 * 1024;
    static constexpr int kGarbageMs = 10;
    void SetSpeaksGarbage(bool on);
    qint64 GarbageSent() const { return m_garbageSent; }
    // Where its lines go (the local deployment's output); none by default.
    void SetLog(std::function<void(const QString&)> log) { m_log = std::move(log); }
    // Whether it keeps the resource's low resolution, and its whole content.
    bool KeepsLowResolution(unsigned int id) const;
    bool KeepsContent(unsigned int id) const;
    // Asks it answered from what it keeps.
    int AnsweredFromStore() const { return m_answeredFromStore; }

    // The room's secrecy level and confidentiality, as the session's
    // description gives them (0 and false by default).
    void SetRoomSecrecy(unsigned char level, bool confidential)
    {
        m_roomSecrecy = level;
        m_roomConfidential = confidential;
    }

private:
    struct S_TParticipant
    {
        unsigned long long user = 0;
        unsigned char slot = 0;
        unsigned char ownSlot = 0; // the slot it was added with
        bool creator = false;
        QString name;
        QString contactRoom;
    };
    struct S_TPeer
    {
        QTcpSocket* socket = nullptr;
        C_TByteArray buffer;
        unsigned long long user = 0; // 0 until logged in
        bool file = false;           // a file-server link
        bool describeAfterTable = false;
        // It sent something: a connection that stays silent is closed.
        bool spoke = false;
        // Excluded by a master: its session has ended, and the others no longer count it.
        bool excluded = false;
        // The session's seconds left when it logged in.
        unsigned int secondsLeft = 0;
        C_TLoopbackProbes probes;
    };

    // How long a new connection may stay silent before it is closed.
    static constexpr int kSilentMs = 8000;
    void OnNewConnection(QTcpServer* server, bool file);
    // Closes the peer's connection when it has sent nothing yet.
    void CloseIfSilent(S_TPeer* peer);
    // The peer's socket closed: it leaves the session.
    void Drop(S_TPeer* peer);
    void OnData(S_TPeer* peer);
    void Handle(S_TPeer* peer, S_TMessage* record);
    void Ping();
    void Login(S_TPeer* peer, S_TMessage* record);
    void Add(S_TPeer* peer, S_TMessage* record);
    void Acquire(S_TPeer* peer, S_TMessage* record);
    void Release(S_TPeer* peer, S_TMessage* record);
    void Update(S_TPeer* peer, S_TMessage* record);
    // Acquire, change and release in one: an undo or redo of the board's history.
    void TryChange(S_TPeer* peer, S_TMessage* record);
    // A 116: answered at once, or once the creator's table is whole.
    void AskTable(S_TPeer* peer);
    // The creator's 119: its table is whole, and those who asked receive it.
    void TableBuilt();
    void Snapshot(S_TPeer* peer);
    // The session description and the 67 records of everybody present, to the peer.
    void DescribeSession(S_TPeer* peer);
    // The session's time has passed: everybody's session ends.
    void SessionTimeOver();
    // What was built in the session is gone with it: the next log-in creates it.
    void ForgetTable();
    void DescribeUsers(S_TPeer* peer);
    const S_TParticipant* ParticipantOf(unsigned long long user) const;
    void WriteUser(S_TPeer* to, const S_TParticipant& user);
    void SelfChanged(S_TPeer* peer, S_TMessage* record);
    void Dispatch(S_TPeer* peer, S_TMessage* record);
    void AddResource(S_TMessage* record);
    void RemoveItem(S_TMessage* record);
    void RemoveResource(S_TMessage* record);
    void HandleFile(S_TPeer* peer, S_TMessage* record);
    // A file record to every other file link, or to one participant's.
    void FileToOthers(S_TPeer* from, S_TMessage* record);
    // ---- what the file server keeps (SetKeepsContent) ----
    struct S_TStored
    {
        unsigned long long owner = 0;             // who uploads it
        C_TByteArray lowRes;                      // the last 154's bytes
        std::unique_ptr<S_TMessage> announcement; // the last 160
        std::map<unsigned int, C_TByteArray> packets;
        // Asked of the owner by the server itself: its answer is kept, and
        // goes to those who asked meanwhile, to nobody else.
        bool pullingLow = false;
        bool pullingFull = false;
        std::vector<unsigned long long> waitingLow;
        std::vector<unsigned long long> waitingFull;
        bool Complete() const;
    };
    // A record from the uploader: kept; false when it must not go on to the others.
    bool Keep(S_TPeer* peer, S_TMessage* record);
    // What the kept resources hold, each content counted whole.
    qint64 StoredBytes() const;
    static qint64 EntryBytes(const S_TStored& stored);
    // Counts and logs a resource, or its bytes, not kept for the bound.
    void Unkept(unsigned int id, qint64 bytes);
    // An ask (155, 161): true when the store answered it or it waits there.
    bool AnswerFromStore(S_TPeer* peer, S_TMessage* record);
    void SendLowResolution(unsigned long long user, unsigned int id);
    void SendContent(unsigned long long user, unsigned int id);
    // Writes a record of the server's (sender 0) to a participant's file link.
    void WriteFromServer(unsigned long long user, S_TMessage* record);
    void Pull(unsigned int id, S_TStored& stored, bool full);
    // A downloader pauses, resumes or cancels its download (165).
    void ChangeDownload(S_TPeer* peer, const S_TUpdateTransfertResourceStatus* record);
    // --- Room protection -----------------------------------------------------
    // Keeps a log-in out while the room is locked or asks a password; true
    // when the log-in waits. The creator's log-in sets the protection.
    bool HoldLogin(S_TPeer* peer, S_TMessage* record);
    // A 70: the waiting peer's password, or the owner's answer for a user.
    void AnswerEntry(S_TPeer* peer, S_TMessage* record);
    void ProtectionChanged(S_TPeer* peer, S_TMessage* record);
    // A master's 82: the named participant's session ends (64, info 4) and
    // the others receive the session without it.
    void Kick(S_TPeer* peer, S_TMessage* record);
    // The waiting peer goes on into the session, or is turned away.
    void Admit(S_TPeer* peer, bool admitted);

    S_TPeer* FileLinkOf(unsigned long long user) const;
    S_TPeer* LogicalLinkOf(unsigned long long user) const;
    // The record in the next logical frame, to every logged-in peer or to one.
    void Relay(S_TMessage* record, S_TPeer* only = nullptr);
    void Write(S_TPeer* peer, S_TMessage* record);
    C_TSynchItem* Copy(unsigned int id) const;

    QTcpServer* m_server = nullptr;
    QTcpServer* m_fileServer = nullptr;
    unsigned short m_port = 0;
    unsigned short m_filePort = 0;
    std::function<bool(S_TMessage*)> m_fileFilter;
    C_TCryptoAES m_aes;
    unsigned long long m_sessionId;
    unsigned int m_frame = 0;
    QHash<QString, S_TParticipant> m_participants;
    unsigned long long m_creator = 0;
    // The creator has been told to build the table (62) and has not said
    // it is done (119): table requests wait in m_tableAskers meanwhile.
    bool m_building = false;
    std::vector<S_TPeer*> m_tableAskers;
    unsigned long long m_roomId = 0;
    bool m_firstInCreates = false;
    bool m_permanent = false;
    bool m_fileJoinsSession = false;
    unsigned long long m_sessionOwner = 0;
    QTimer* m_keepAlive = nullptr;
    unsigned int m_duration = 0;
    QElapsedTimer m_sessionClock; // from the session's creation
    QTimer* m_timeOver = nullptr;
    int m_pingsSent = 0;
    eUsers m_usersOrder = eUsers::TableFirst;
    std::vector<std::unique_ptr<S_TPeer>> m_peers;
    std::map<unsigned int, std::unique_ptr<C_TSynchItem>> m_items;
    std::map<unsigned int, std::unique_ptr<C_TSynchItem>> m_resources;
    // File records that came before their resource's item, with their sender.
    struct S_THeld
    {
        unsigned long long user = 0;
        std::unique_ptr<S_TMessage> record;
    };
    std::vector<S_THeld> m_held;
    bool m_keepsContent = false;
    std::map<unsigned int, S_TStored> m_store;
    qint64 m_storeBytes = kStoreBytes;
    std::size_t m_storeEntries = kStoreEntries;
    int m_notKept = 0;
    std::set<unsigned int> m_unkept; // told once each
    std::function<void(const QString&)> m_log;
    QTimer* m_garbage = nullptr; // running while it speaks garbage
    qint64 m_garbageSent = 0;
    int m_answeredFromStore = 0;
    // Paused downloads (downloader, resource) and the packets held for them.
    std::map<std::pair<unsigned long long, unsigned int>, std::vector<std::unique_ptr<S_TMessage>>> m_paused;
    std::map<std::pair<unsigned long long, unsigned short>, int> m_sent;
    // Each participant's last report of its zones, webcam and hand, as the
    // others read it.
    std::map<unsigned long long, std::unique_ptr<S_TUserInformations>> m_informations;
    // The room's chat as the snapshot 121 carries it.
    C_TSynchChat m_chat;
    QHash<unsigned short, int> m_received;
    QHash<unsigned short, int> m_refused;

    // Room protection: the door, the password lock and the log-ins that wait (by their token).
    bool m_doorOpen = true;
    bool m_passwordLock = false;
    QByteArray m_password;
    std::map<S_TPeer*, QString> m_waiting;

    // The room's secrecy in the session's description.
    unsigned char m_roomSecrecy = 0;
    bool m_roomConfidential = false;
};
