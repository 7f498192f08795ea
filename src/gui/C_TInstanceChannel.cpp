#include "gui/C_TInstanceChannel.h"

#include "gui/MacVorlApplication.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QUrl>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxArgumentLength = 255;

// What one connection brought so far; a rejected one is dropped whole.
struct S_TIncoming
{
    QByteArray bytes;
    bool rejected = false;
    bool finished = false; // the second start closed: its requests went out
};

// The socket file's identity; 0 when there is none.
unsigned long long InodeOf(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? static_cast<unsigned long long>(status.st_ino)
                                                                     : 0;
}

// The uid of the process at the other end of a connected local socket, or -1.
long long PeerUid(qintptr descriptor)
{
    struct ucred credentials = {};
    socklen_t size = sizeof(credentials);
    if (descriptor < 0 || ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return static_cast<long long>(credentials.uid);
}

bool IsSwitch(const QString& argument)
{
    return argument == QLatin1String("/restart") || argument == QLatin1String("/hide")
           || argument == QLatin1String("/maximize");
}

} // namespace

C_TInstanceChannel::C_TInstanceChannel(const QString& socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(socketPath)
{
}

C_TInstanceChannel::~C_TInstanceChannel()
{
    if (!m_server)
        return;
    if (InodeOf(m_socketPath) == m_inode) {
        m_server->close();
        return;
    }
    // A restarted client took the name over: closing removes the socket file
    // by its name, so the newcomer's is set aside meanwhile.
    const QString aside = m_socketPath + QStringLiteral(".kept");
    const bool moved = QFile::rename(m_socketPath, aside);
    m_server->close();
    if (moved)
        QFile::rename(aside, m_socketPath);
}

bool C_TInstanceChannel::IsPrivateFolder(const QString& folder, QString* reason)
{
    struct stat status = {};
    const QByteArray path = QFile::encodeName(folder);
    if (::lstat(path.constData(), &status) != 0) {
        if (::mkdir(path.constData(), 0700) != 0 || ::lstat(path.constData(), &status) != 0) {
            *reason = QStringLiteral("cannot be created");
            return false;
        }
    }
    // lstat: a symbolic link planted under the name is no folder of ours.
    if (!S_ISDIR(status.st_mode)) {
        *reason = QStringLiteral("is no folder");
        return false;
    }
    if (status.st_uid != ::getuid()) {
        *reason = QStringLiteral("belongs to another user");
        return false;
    }
    if ((status.st_mode & 077) != 0) {
        *reason = QStringLiteral("is open to others (mode %1)").arg(status.st_mode & 0777, 0, 8);
        return false;
    }
    return true;
}

QString C_TInstanceChannel::DefaultSocketPath()
{
    QString folder = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    QString reason;
    if (folder.isEmpty() || !QDir(folder).exists()) {
        // The temporary folder is everyone's: the socket goes into a folder of
        // the user's own there, or nowhere.
        folder = QDir(QDir::tempPath()).filePath(QStringLiteral("corvale-%1").arg(static_cast<qulonglong>(::getuid())));
        if (!IsPrivateFolder(folder, &reason)) {
            // Someone else holds that name: the socket goes into a folder
            // inside the user's own data folder, so that a second start still
            // finds the first instead of running on the same profile.
            LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + folder + QStringLiteral(" ") + reason
                        + QStringLiteral(": refused"));
            folder = GetLocalAppDataNoApp() + QStringLiteral("corvale-instance");
            if (!IsPrivateFolder(folder, &reason)) {
                LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + folder + QStringLiteral(" ") + reason
                            + QStringLiteral(": no single-instance channel"));
                return QString();
            }
        }
    }
    // One client per user and data folder: the user's own folders may be
    // moved elsewhere (XDG_DATA_HOME), and each such profile runs its own.
    const QByteArray profile =
        QCryptographicHash::hash(GetLocalAppDataNoApp().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QDir(folder).filePath(
        QStringLiteral("corvale-%1-%2.sock").arg(static_cast<qulonglong>(getuid())).arg(QString::fromLatin1(profile)));
}

QStringList C_TInstanceChannel::RequestsOf(const QStringList& arguments, const QString& workingFolder)
{
    QStringList requests;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (IsSwitch(argument) || argument.size() > kMaxArgumentLength)
            continue;
        if (MacVorlApplication::IsLink(argument)) {
            requests << argument;
            continue;
        }
        // The first plain argument is the file to open; nothing after it counts.
        requests << QDir(workingFolder).absoluteFilePath(argument);
        break;
    }
    return requests;
}

C_TInstanceChannel::e_TStart C_TInstanceChannel::Start(const QStringList& requests, bool handOver, int timeoutMs)
{
    if (m_socketPath.isEmpty())
        return e_TStart::Alone;
    if (handOver) {
        switch (HandOver(requests, timeoutMs)) {
        case e_THandOver::Taken: return e_TStart::HandedOver;
        case e_THandOver::Stranger:
            // Not ours to take over either.
            return e_TStart::Alone;
        case e_THandOver::NobodyListens: break;
        }
    }
    return Listen() ? e_TStart::Listening : e_TStart::Alone;
}

unsigned int C_TInstanceChannel::OwnUid() const
{
    return ::getuid();
}

C_TInstanceChannel::e_THandOver C_TInstanceChannel::HandOver(const QStringList& requests, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return e_THandOver::NobodyListens;
    // The links carry the user's sign-in token: they go to the user's own client only.
    const long long peer = PeerUid(socket.socketDescriptor());
    if (peer != static_cast<long long>(OwnUid())) {
        LOG_WARNING(CORVALE_FUNC
                    + QStringLiteral(" > the socket is held by uid %1, not ours: nothing handed over").arg(peer));
        socket.abort();
        return e_THandOver::Stranger;
    }
    QByteArray payload;
    for (const QString& request : requests)
        payload += request.toUtf8() + '\0';
    bool written = true;
    if (!payload.isEmpty()) {
        socket.write(payload);
        while (written && socket.bytesToWrite() > 0)
            written = socket.waitForBytesWritten(timeoutMs);
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    if (!written)
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > the running client did not take the requests"));
    return written ? e_THandOver::Taken : e_THandOver::NobodyListens;
}

bool C_TInstanceChannel::Listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &C_TInstanceChannel::OnNewConnection);
    bool listening = m_server->listen(m_socketPath);
    if (!listening) {
        // Nobody answered on it: the socket was left by a client that ended
        // without closing it, or by the one that is restarting us.
        QLocalServer::removeServer(m_socketPath);
        listening = m_server->listen(m_socketPath);
    }
    if (listening) {
        m_inode = InodeOf(m_socketPath);
        return true;
    }
    LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + m_server->errorString());
    m_server.reset();
    return false;
}

void C_TInstanceChannel::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (PeerUid(socket->socketDescriptor()) != static_cast<long long>(OwnUid())) {
            LOG_WARNING(QStringLiteral("C_TInstanceChannel > a connection from another user: dropped"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto incoming = std::make_shared<S_TIncoming>();
        connect(socket, &QLocalSocket::readyRead, this, [socket, incoming] {
            if (incoming->rejected)
                return;
            incoming->bytes += socket->readAll();
            if (incoming->bytes.size() > kMaxBytes) {
                LOG_WARNING(QStringLiteral("C_TInstanceChannel > a second start sent too much: dropped"));
                incoming->rejected = true;
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, incoming] {
            incoming->finished = true;
            if (!incoming->rejected) {
                incoming->bytes += socket->readAll();
                incoming->rejected = incoming->bytes.size() > kMaxBytes;
            }
            socket->deleteLater();
            if (incoming->rejected)
                return;
            bool tooMany = false;
            const QStringList requests = RequestsIn(incoming->bytes, &tooMany);
            if (tooMany)
                LOG_WARNING(
                    QStringLiteral("C_TInstanceChannel > a second start sent too many requests: the rest dropped"));
            for (const QString& request : requests)
                emit RequestReceived(request);
            LOG1(QStringLiteral("C_TInstanceChannel > a second start handed over %1 request(s)").arg(requests.size()));
        });
        QTimer::singleShot(kReadTimeoutMs, socket, [socket, incoming] {
            if (incoming->finished || incoming->rejected)
                return;
            // The window thread may have been busy past the bound while the
            // whole hand-over, and its close, waited in the socket: what has
            // arrived is taken first (a close found here hands it over).
            while (socket->state() == QLocalSocket::ConnectedState && socket->waitForReadyRead(0)) {
            }
            if (incoming->finished || incoming->rejected)
                return;
            LOG_WARNING(QStringLiteral("C_TInstanceChannel > a second start stayed connected too long: dropped"));
            incoming->rejected = true;
            socket->abort();
        });
    }
}

QStringList C_TInstanceChannel::RequestsIn(const QByteArray& bytes, bool* tooMany)
{
    QStringList requests;
    if (tooMany != nullptr)
        *tooMany = false;
    for (const QByteArray& part : bytes.split('\0')) {
        const QString request = QString::fromUtf8(part);
        if (request.isEmpty() || request.size() > kMaxRequestLength)
            continue;
        if (requests.size() == kMaxRequests) {
            if (tooMany != nullptr)
                *tooMany = true;
            break;
        }
        requests << request;
    }
    return requests;
}

void C_TInstanceChannel::PostOpenRequest(const QString& request)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return;
    if (MacVorlApplication::IsLink(request))
        QCoreApplication::postEvent(application, new QFileOpenEvent(QUrl(request)));
    else
        QCoreApplication::postEvent(application, new QFileOpenEvent(request));
}
