// corvale-localserver: a whole deployment for one machine on 127.0.0.1 (the
// backend's REST service over TLS and the room servers), so a person who
// cloned the project can sign in and share a table without any outside
// service. It writes its authority and certificate into its data folder on
// first start, with the secret its sign-in tokens come from (a client signed
// in stays signed in across a restart), and beside them "network.conf", the client's override file
// that points the client at it and trusts that authority for 127.0.0.1 only.
// Its accounts and rooms come from a rooms file (--rooms, the format in
// C_TLocalRooms.h) or from the built-in list. Its update check answers as
// --upgrade says (none, outdated or banned, with the addresses of
// --upgrade-url and --banned-url, and with --upgrade-files the three update
// files, described in the answer and served under the update address);
// --download-page goes into network.conf for an outdated client to show.
// With --home-package it offers the project's home package as the main
// package's update. With --network FILE it makes a
// poor network on demand: while the file holds a number, the media servers
// answer the clients' round-trip pings that many milliseconds late (only the
// audio or the video servers with "audio" or "video" after it), and while
// it holds "drop", not at all, and while it holds "garbage" the rooms' logical
// servers send their clients random bytes and no record (checked twice a
// second). Each room's file server
// keeps what lies on its table within --table-store-mib (512 MiB) in
// --table-store-resources (4096) resources. One line per request on standard output;
// SIGINT or SIGTERM stops it.
#include "C_TLocalCertificates.h"
#include "C_TLocalDeployment.h"
#include "C_TLocalRooms.h"

#include "manager/CoreWiring.h"
#include "support/C_TLoopbackLogicalRelay.h"
#include "support/C_TLoopbackRoomServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: the event loop reads the byte.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

// One line, whole, whatever thread writes it.
void Print(const QString& line)
{
    static QMutex mutex;
    const QByteArray bytes =
        QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz ")).toUtf8() + line.toUtf8() + '\n';
    QMutexLocker lock(&mutex);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

bool WriteClientConf(const QString& path, const QString& host, const QString& authority, const QString& downloadPage)
{
    QJsonObject conf{{QStringLiteral("hosts"), host}, {QStringLiteral("local_authority"), authority}};
    if (!downloadPage.isEmpty())
        conf.insert(QStringLiteral("download_page"), downloadPage);
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(conf).toJson()) > 0 && file.commit();
}

// The secret the accounts' sign-in tokens are made from: 32 random bytes in
// "tokens.key", made on first start and readable by the owner only. Empty
// when it can be neither read nor written.
QByteArray LoadOrMakeTokenSecret(const QString& folder)
{
    const QString path = QDir(folder).absoluteFilePath(QStringLiteral("tokens.key"));
    QFile kept(path);
    if (kept.open(QIODevice::ReadOnly)) {
        const QByteArray secret = QByteArray::fromHex(kept.readAll().trimmed());
        if (secret.size() == 32)
            return secret;
    }
    QByteArray secret(32, '\0');
    for (char& byte : secret)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(secret.toHex()) != 64 || !file.commit())
        return {};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return secret;
}

// What the network file asks of the media servers' round-trip answers: a
// delay in milliseconds, kDropRoundTrips, or 0 (at once) for no file, an
// empty one or anything else; a word after it, "audio" or "video", keeps
// the other medium's servers on time.
struct S_TRoundTrips
{
    int delayMs = 0;
    bool audio = true;
    bool video = true;

    bool operator==(const S_TRoundTrips& other) const
    {
        return delayMs == other.delayMs && audio == other.audio && video == other.video;
    }
    bool operator!=(const S_TRoundTrips& other) const { return !(*this == other); }
};

S_TRoundTrips ReadRoundTrips(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList words = QString::fromUtf8(file.read(64)).simplified().split(QLatin1Char(' '));
    S_TRoundTrips wanted;
    if (words.size() > 1) {
        wanted.audio = words.at(1) != QLatin1String("video");
        wanted.video = words.at(1) != QLatin1String("audio");
    }
    if (words.first() == QLatin1String("drop")) {
        wanted.delayMs = C_TLoopbackRoomServer::kDropRoundTrips;
        return wanted;
    }
    bool ok = false;
    const int delay = words.first().toInt(&ok);
    constexpr int kLongestDelayMs = 60000;
    wanted.delayMs = ok && delay > 0 ? std::min(delay, kLongestDelayMs) : 0;
    return wanted;
}

// Whether the network file asks the room servers to speak garbage.
bool SpeaksGarbage(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text)
           && QString::fromUtf8(file.read(64)).trimmed() == QLatin1String("garbage");
}

// Each room runs a relay and two media servers per account, each a thread
// with its listening sockets, wake-up descriptor and clients: a long rooms
// file needs more descriptors than a session's usual soft limit of 1,024.
// The soft limit is raised to the hard one; false with a reason when even
// that is too low, before any server starts.
bool RaiseOpenFilesLimit(qsizetype rooms, qsizetype accounts, QString* reason)
{
    constexpr rlim_t kPerServer = 8;
    constexpr rlim_t kReserve = 256;
    const rlim_t needed = static_cast<rlim_t>(rooms) * (1 + 2 * static_cast<rlim_t>(accounts)) * kPerServer + kReserve;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return true;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        *reason = QStringLiteral("%1 rooms of %2 accounts need about %3 open files, and this session allows %4 "
                                 "(ulimit -n)")
                      .arg(rooms)
                      .arg(accounts)
                      .arg(static_cast<qulonglong>(needed))
                      .arg(static_cast<qulonglong>(limit.rlim_cur));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvale-localserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A local corvale deployment on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Folder of the authority, the certificate and network.conf."),
        QStringLiteral("folder"), QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port of the backend service (0: any free port)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption packagesOption(
        QStringLiteral("packages"), QStringLiteral("Folder of the table packages (<name>.dat) the catalogue offers."),
        QStringLiteral("folder"), QStringLiteral(CORVALE_LOCALSERVER_PACKAGES));
    parser.addOption(dataOption);
    parser.addOption(portOption);
    const QCommandLineOption roomsOption(
        QStringLiteral("rooms"),
        QStringLiteral("JSON file of the accounts and rooms served (default: the built-in ones)."),
        QStringLiteral("file"));
    parser.addOption(packagesOption);
    parser.addOption(roomsOption);
    // The application's update answer and its addresses.
    const QCommandLineOption upgradeOption(
        QStringLiteral("upgrade"),
        QStringLiteral("What the update check answers: none, outdated or banned (default none)."),
        QStringLiteral("state"), QStringLiteral("none"));
    const QCommandLineOption upgradeUrlOption(QStringLiteral("upgrade-url"),
                                              QStringLiteral("The update files' address the update check sends."),
                                              QStringLiteral("address"), QStringLiteral("/downloads/"));
    const QCommandLineOption bannedUrlOption(
        QStringLiteral("banned-url"), QStringLiteral("The page a banned client opens, as the update check sends it."),
        QStringLiteral("address"), QStringLiteral("/banned"));
    const QCommandLineOption downloadPageOption(
        QStringLiteral("download-page"),
        QStringLiteral("The download page an outdated client shows, written into network.conf."),
        QStringLiteral("address"));
    const QCommandLineOption upgradeFilesOption(
        QStringLiteral("upgrade-files"),
        QStringLiteral("Serve the update files \"updater\", \"file_list.xml\" and \"app.zip\" of <folder> under "
                       "the update address, their sizes and digests in the update answer."),
        QStringLiteral("folder"));
    parser.addOption(upgradeOption);
    parser.addOption(upgradeUrlOption);
    parser.addOption(upgradeFilesOption);
    parser.addOption(bannedUrlOption);
    parser.addOption(downloadPageOption);
    // The project's home package, as a deployment that customises its home
    // serves it; without the option clients keep the shipped main package.
    const QCommandLineOption homePackageOption(
        QStringLiteral("home-package"),
        QStringLiteral("Offer the home package the build makes as the main package's update."));
    parser.addOption(homePackageOption);
    const QCommandLineOption networkOption(
        QStringLiteral("network"),
        QStringLiteral("While <file> holds a number, answer the media links' round-trip pings that many "
                       "milliseconds late (the audio or video links alone with \"audio\" or \"video\" after "
                       "it); while it holds \"drop\", never; while it holds \"garbage\", the "
                       "rooms' logical servers send random bytes and no record."),
        QStringLiteral("file"));
    parser.addOption(networkOption);
    const QCommandLineOption tcpMediaOption(
        QStringLiteral("tcp-media"),
        QStringLiteral("The audio and video servers answer no UDP: the clients send and receive sound and video "
                       "over TCP, as behind a network that blocks UDP."));
    parser.addOption(tcpMediaOption);
    const QCommandLineOption traceVoiceOption(
        QStringLiteral("trace-voice"),
        QStringLiteral("Log each onset of a participant's voice as its audio link takes it (a loud sound record "
                       "after 300 ms of quiet)."));
    parser.addOption(traceVoiceOption);
    const QCommandLineOption lateLookUpOption(
        QStringLiteral("late-lookups"),
        QStringLiteral("Answer the sign-in's account look-ups (POST /api/users/exists) <ms> milliseconds late, "
                       "as over a slow network."),
        QStringLiteral("ms"));
    parser.addOption(lateLookUpOption);
    const QCommandLineOption storeBytesOption(
        QStringLiteral("table-store-mib"),
        QStringLiteral("What each room's file server keeps of its table's pictures, pages and files at most, in "
                       "MiB; past it a resource is not kept (a line says so) and reaches only those present."),
        QStringLiteral("mib"), QString::number(C_TLoopbackLogicalRelay::kStoreBytes / (1024 * 1024)));
    const QCommandLineOption storeEntriesOption(
        QStringLiteral("table-store-resources"),
        QStringLiteral("How many resources each room's file server keeps of its table at most."),
        QStringLiteral("count"), QString::number(C_TLoopbackLogicalRelay::kStoreEntries));
    parser.addOption(storeBytesOption);
    parser.addOption(storeEntriesOption);
    parser.process(app);

    bool storeOk = false;
    const qint64 storeMib = parser.value(storeBytesOption).toLongLong(&storeOk);
    bool entriesOk = false;
    const qint64 storeEntries = parser.value(storeEntriesOption).toLongLong(&entriesOk);
    if (!storeOk || !entriesOk || storeMib < 0 || storeMib > 1024 * 1024 || storeEntries < 0) {
        Print(QStringLiteral("corvale-localserver: --table-store-mib and --table-store-resources take a count"));
        return 1;
    }

    bool portOk = false;
    const unsigned int port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        Print(QStringLiteral("corvale-localserver: --port takes a number from 0 to 65535"));
        return 2;
    }
    const QString data = QDir(parser.value(dataOption)).absolutePath();
    C_TLocalDeployment::S_TUpgrade upgrade;
    if (!C_TLocalDeployment::ParseUpgrade(parser.value(upgradeOption), upgrade.state)) {
        Print(QStringLiteral("corvale-localserver: --upgrade takes none, outdated or banned"));
        return 2;
    }
    upgrade.upgradeUrl = parser.value(upgradeUrlOption);
    upgrade.bannedUrl = parser.value(bannedUrlOption);
    QString upgradeReason;
    if (parser.isSet(upgradeFilesOption)
        && !C_TLocalDeployment::DescribeUpgradeFiles(parser.value(upgradeFilesOption), upgrade, &upgradeReason)) {
        Print(QStringLiteral("corvale-localserver: ") + upgradeReason);
        return 2;
    }
    C_TLocalRooms rooms = C_TLocalRooms::BuiltIn();
    QString reason;
    if (parser.isSet(roomsOption) && !rooms.ReadFile(parser.value(roomsOption), &reason)) {
        Print(QStringLiteral("corvale-localserver: ") + reason);
        return 2;
    }

    C_TLocalCertificates certificates;
    switch (certificates.LoadOrMake(data, &reason)) {
    case C_TLocalCertificates::eOutcome::Failed:
        Print(QStringLiteral("corvale-localserver: no certificate: ") + reason);
        return 1;
    case C_TLocalCertificates::eOutcome::Made:
        Print(QStringLiteral("new authority ") + certificates.AuthorityFile());
        break;
    case C_TLocalCertificates::eOutcome::Reused: break;
    }
    C_TTestCertificates served;
    served.m_authority = certificates.m_authority;
    served.m_certificate = certificates.m_certificate;
    served.m_key = certificates.m_key;

    const QByteArray tokenSecret = LoadOrMakeTokenSecret(data);
    if (tokenSecret.isEmpty()) {
        Print(QStringLiteral("corvale-localserver: cannot keep tokens.key in ") + data);
        return 1;
    }

    // Received item and frame records build their items through these.
    InstallRecordFactories();
    C_TLocalDeployment deployment(served, Print, rooms, parser.value(packagesOption), tokenSecret);
    deployment.SetDataFolder(data);
    // The friendships made by the clients outlive a restart.
    deployment.KeepFriendshipsIn(QDir(data).absoluteFilePath(QStringLiteral("friendships.json")));
    deployment.SetUpgrade(upgrade);
    deployment.SetMediaOverUdp(!parser.isSet(tcpMediaOption));
    deployment.SetLookUpDelay(parser.value(lateLookUpOption).toInt());
    deployment.SetTraceVoice(parser.isSet(traceVoiceOption));
    deployment.SetTableStoreBound(storeMib * 1024 * 1024, static_cast<std::size_t>(storeEntries));
    if (parser.isSet(homePackageOption)
        && !deployment.ServeMainPackage(QStringLiteral(CORVALE_LOCALSERVER_HOME_PACKAGE))) {
        Print(QStringLiteral("corvale-localserver: no home package in ")
              + QStringLiteral(CORVALE_LOCALSERVER_HOME_PACKAGE));
        return 1;
    }
    if (!RaiseOpenFilesLimit(rooms.Rooms().size(), rooms.Accounts().size(), &reason)
        || !deployment.Start(static_cast<unsigned short>(port), &reason)) {
        Print(QStringLiteral("corvale-localserver: ") + reason);
        return 1;
    }
    const QString clientConf = QDir(data).absoluteFilePath(QStringLiteral("network.conf"));
    if (!WriteClientConf(clientConf, deployment.BackendHost(), certificates.AuthorityFile(),
                         parser.value(downloadPageOption))) {
        Print(QStringLiteral("corvale-localserver: cannot write ") + clientConf);
        return 1;
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
        Print(QStringLiteral("corvale-localserver: no signal pipe"));
        return 1;
    }
    QSocketNotifier notifier(g_signalPipe[1], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[1], &byte, 1);
        Print(QStringLiteral("stopping"));
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    for (const C_TLocalRooms::S_TAccount& account : deployment.Accounts())
        Print(QStringLiteral("account %1 password %2").arg(account.email, account.password));
    for (const C_TLocalRooms::S_TRoom& room : deployment.Rooms()) {
        QString secrecy;
        if (room.secrecy != 0)
            secrecy += QStringLiteral(" secrecy %1").arg(room.secrecy);
        if (room.confidential)
            secrecy += QStringLiteral(" confidential");
        Print(QStringLiteral("room %1 join code %2 %3 owner %4 package %5")
                  .arg(room.name, room.code,
                       room.kind == C_TLocalRooms::eKind::Permanent ? QStringLiteral("permanent")
                                                                    : QStringLiteral("ordinary"),
                       deployment.Accounts().at(room.owner).email, room.package)
              + secrecy);
    }
    for (const C_TLocalDeployment::S_TPackage& package : deployment.Packages())
        Print(QStringLiteral("package %1 version %2").arg(package.key, package.version));
    Print(QStringLiteral("contact server 127.0.0.1:%1").arg(deployment.ContactPort()));
    Print(QStringLiteral("update check answers %1").arg(parser.value(upgradeOption)));
    Print(QStringLiteral("client override %1").arg(clientConf));
    Print(QStringLiteral("ready: backend https://%1").arg(deployment.BackendHost()));

    QTimer network;
    S_TRoundTrips roundTrips;
    bool garbage = false;
    if (parser.isSet(networkOption)) {
        const QString file = parser.value(networkOption);
        QObject::connect(&network, &QTimer::timeout, &app, [&deployment, &roundTrips, &garbage, file] {
            const bool hostile = SpeaksGarbage(file);
            if (hostile != garbage) {
                garbage = hostile;
                deployment.SetRoomsSpeakGarbage(hostile);
                Print(hostile ? QStringLiteral("network: room servers speak garbage")
                              : QStringLiteral("network: room servers speak the protocol"));
            }
            const S_TRoundTrips wanted = ReadRoundTrips(file);
            if (wanted == roundTrips)
                return;
            roundTrips = wanted;
            deployment.SetMediaRoundTrips(wanted.delayMs, wanted.audio, wanted.video);
            const QString media = !wanted.video   ? QStringLiteral("audio")
                                  : !wanted.audio ? QStringLiteral("video")
                                                  : QStringLiteral("media");
            if (wanted.delayMs == C_TLoopbackRoomServer::kDropRoundTrips)
                Print(QStringLiteral("network: %1 round trips dropped").arg(media));
            else if (wanted.delayMs > 0)
                Print(QStringLiteral("network: %1 round trips answered %2 ms late").arg(media).arg(wanted.delayMs));
            else
                Print(QStringLiteral("network: media round trips answered"));
        });
        network.start(500);
    }

    const int status = QCoreApplication::exec();
    sigaction(SIGINT, nullptr, nullptr);
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    return status;
}
