#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;

// One running client per user. A second start hands its join links and its
// save file to the running client over a local socket and ends; the running
// client turns each request into the application's open request, as if the
// desktop had sent it. The socket lives in the user's runtime folder (without
// one, in "corvale-<uid>" of the temporary folder, a folder the user alone
// owns and reads, checked before each use) and its name carries the user id
// and the user's data folder, so two users (or two profiles of one) never
// meet. Both ends check the other's uid: a second start hands its links (and
// the sign-in token in them) only to the user's own client.
//
// The running client reads at most kMaxBytes per connection, and at most
// kMaxRequests requests of kMaxRequestLength characters: whatever the socket
// brings stays a file name or a link text and never runs anything.
class C_TInstanceChannel : public QObject
{
    Q_OBJECT

public:
    enum class e_TStart
    {
        Listening,  // this process is the running client
        HandedOver, // a running client took the requests: this process ends
        Alone,      // neither: no running client answers and the socket is taken
    };

    static constexpr int kMaxBytes = 64 * 1024;
    static constexpr int kMaxRequests = 16;
    static constexpr int kMaxRequestLength = 4096;
    // A connection that stays silent longer is dropped.
    static constexpr int kReadTimeoutMs = 2000;

    explicit C_TInstanceChannel(const QString& socketPath = DefaultSocketPath(), QObject* parent = nullptr);
    ~C_TInstanceChannel() override;

    // "<runtime folder>/corvale-<uid>-<data folder digest>.sock"; empty (no
    // channel: every start runs alone) when no private folder can be had.
    static QString DefaultSocketPath();
    // Whether folder (created 0700 when missing) is a real folder owned by
    // the user and closed to everyone else; reason says why not.
    static bool IsPrivateFolder(const QString& folder, QString* reason);

    // The requests of a command line for a running client: its links as they
    // stand and its file made absolute (the running client has its own working
    // folder), chosen by the command line's own rules.
    static QStringList RequestsOf(const QStringList& arguments, const QString& workingFolder);

    // Hands requests to a running client when handOver is set (never when the
    // previous process is restarting us: it is about to leave); else, or when
    // none answers, this process starts listening in its place.
    e_TStart Start(const QStringList& requests, bool handOver, int timeoutMs = 1000);

    // The requests in what a second start sent: its NUL-separated texts,
    // without empty or overlong ones, at most kMaxRequests (tooMany tells
    // that more came).
    static QStringList RequestsIn(const QByteArray& bytes, bool* tooMany = nullptr);

    // Posts the application's open request for one request text: a link as a
    // URL, anything else as a file.
    static void PostOpenRequest(const QString& request);

    QString SocketPath() const { return m_socketPath; }

protected:
    // The user the other end must run as; a test subclass plays another user.
    virtual unsigned int OwnUid() const;

signals:
    // One request handed over by a second start.
    void RequestReceived(const QString& request);

private:
    enum class e_THandOver
    {
        Taken,
        NobodyListens,
        Stranger, // another user's process holds the socket
    };
    e_THandOver HandOver(const QStringList& requests, int timeoutMs);
    bool Listen();
    void OnNewConnection();

    QString m_socketPath;
    std::unique_ptr<QLocalServer> m_server;
    // The socket file this channel listens on; another one at the same path
    // belongs to a client that took over.
    unsigned long long m_inode = 0;
};
