/*
 * Runs a complete deployment on the loopback address: per room a logical relay plus one audio and
 * one video server for each account, then a contact relay and the backend that tells clients where
 * to find them. The constructor fills tables indexed by room and by account; Start opens the room
 * servers and records their ports before the backend starts, because a join answer reads those
 * ports. Requests reach Answer on the backend's thread, which tries updates, sign-in, contacts and
 * meetings in turn before its own room and package calls. Uploaded packages sit behind a mutex,
 * since other callers can replace them while the backend serves them.
 */
#include "C_TLocalDeployment.h"

#include "global/S_TLimitBPEmiter.h"
#include "global/S_TMessage.h"
#include "global/S_TSoundBuffer.h"
#include "global/S_TVideoStream.h"
#include "support/C_TLoopbackLogicalRelay.h"
#include "support/C_TLoopbackProbes.h"
#include "support/C_TLoopbackRoomServer.h"

#include "file/C_TRccMaker.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QResource>
#include <QSaveFile>
#include <QUrlQuery>

#include <opus.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

// The video streams announced on a room's media links, by link and resource,
// and the links that were told of them since their participant logged in.
struct S_TAnnouncedStreams
{
    // Guards both members below, which the relay callbacks of all links of one medium in one room
    // share.
    std::mutex mutex;
    // The sending link is part of the key, so two participants whose streams carry the same
    // resource id do not overwrite each other. Each value is a clone already stamped with its
    // sender.
    std::map<std::pair<C_TLoopbackRoomServer*, unsigned int>, std::shared_ptr<S_TMessage>> started;
    // A link absent from this set is told of all the others' running streams the next time a
    // record is relayed.
    std::set<C_TLoopbackRoomServer*> told;
};

// The voice of one participant as its audio link takes it, for the onset
// trace: each sound record decoded, and how long the voice has been quiet.
// Only the link's own thread touches it.
struct S_TVoiceOnsets
{
    // Loud: above what silence decodes to (a few units) and below what a
    // voice keeps once the speaker's gain control has turned it down; an
    // onset follows at least 300 ms below it.
    static constexpr int kLoud = 500;
    // 48000 * 300 / 1000 = 14400 samples at the decoder's rate of 48 kHz, mono.
    static constexpr int kQuietSamples = 48000 * 300 / 1000;
    static constexpr int kMaxSamples = 5760; // 120 ms, the longest Opus packet

    S_TVoiceOnsets()
    {
        // Failure shows as a null decoder, which both the destructor and Onset test, so the error
        // code is not looked at.
        int error = 0;
        decoder = opus_decoder_create(48000, 1, &error);
    }
    ~S_TVoiceOnsets()
    {
        if (decoder != nullptr)
            opus_decoder_destroy(decoder);
    }
    // A copy would share the decoder pointer, and the second destructor would destroy it again.
    S_TVoiceOnsets(const S_TVoiceOnsets&) = delete;
    S_TVoiceOnsets& operator=(const S_TVoiceOnsets&) = delete;

    // The first loud sample of the record when it starts the voice again
    // after a quiet, -1 otherwise; samples: the record's length.
    int Onset(S_TSoundBuffer& sound, int& samples)
    {
        // Set before the early return, so the caller reads a defined length even when nothing is
        // decoded.
        samples = 0;
        if (decoder == nullptr || sound.GetSamples() == nullptr)
            return -1;
        opus_int16 pcm[kMaxSamples];
        // An Opus decoder carries state from packet to packet, so quiet records must pass through
        // it as well as loud ones. A packet it cannot decode gives a negative count: the loop does
        // not run, the quiet count stays and the result is -1.
        samples = opus_decode(decoder, sound.GetSamples(), sound.GetSampleSize(), pcm, kMaxSamples, 0);
        int onset = -1;
        for (int i = 0; i < samples; ++i) {
            // The count runs on across records: fifteen quiet records of 960 samples reach the
            // 14400 needed. The low samples inside a spoken wave are counted too, but the next
            // loud one sets the count back to zero.
            if (std::abs(pcm[i]) < kLoud) {
                ++quiet;
                continue;
            }
            // One record can hold one onset at most: after the reset below, its remaining samples
            // (fewer than 5760) cannot add up to another 14400.
            if (quiet >= kQuietSamples && onset < 0)
                onset = i;
            quiet = 0;
        }
        return onset;
    }

    OpusDecoder* decoder = nullptr;
    // Starts as a full quiet, so a participant's very first loud sample counts as an onset.
    int quiet = kQuietSamples;
};

const QString kLocalAddress = QStringLiteral("127.0.0.1");
// Ends in a slash because what follows it in a request is the percent-encoded name of the catalog.
const QByteArray kCatalogPath = "/api/catalogs/";
const QByteArray kPackagePath = "/api/packages/getlastversion";
// Has no slash at the end: the bare path creates a meeting, and the comparisons for the other
// meeting calls append their own.
const QByteArray kMeetingsPath = "/api/meetings";
const QByteArray kStatsPath = "/api/stats/activity/";
const QByteArray kUploadPath = "/api/packages/updateversion";
// A package named X_DESC describes the package X. It is left out of the catalog list and offered
// through the entry of X instead.
const QString kDescriptionSuffix = QStringLiteral("_DESC");

// Gives two hexadecimal digits per byte, so 16 bytes make 32 characters. The bytes come from the
// system's own generator, as the results serve as keys and join tokens.
QString RandomHex(int bytes)
{
    QByteArray value(bytes, '\0');
    for (char& byte : value)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(value.toHex());
}

// An account's sign-in token: the same for every run of one data folder,
// so clients signed in stay signed in across a restart of the server, and
// nobody without the folder's secret can make one.
QString AuthToken(const QByteArray& secret, const QString& email)
{
    // A keyed digest (HMAC) of the address, cut from 64 to 32 hexadecimal digits. The address is
    // lower-cased first, so a change of case in the account list leaves the token as it was.
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(email.toLower().toUtf8(), secret, QCryptographicHash::Sha256)
            .toHex()
            .left(32));
}

// Sixteen hexadecimal digits, padded with zeros: user 255 becomes 00000000000000ff. The account,
// room and join answers all name users this way, so a client can match them as text.
QString UserKey(unsigned long long user)
{
    return QStringLiteral("%1").arg(user, 16, 16, QLatin1Char('0'));
}

// Several ports are joined by an at sign, 5000 and 5001 giving 5000@5001; a single port is just
// its number.
QString Ports(const QList<unsigned short>& ports)
{
    QStringList parts;
    for (const unsigned short port : ports)
        parts << QString::number(port);
    return parts.join(QLatin1Char('@'));
}

QJsonObject Server(const QList<unsigned short>& ports)
{
    return QJsonObject{{QStringLiteral("ip_address"), kLocalAddress}, {QStringLiteral("port"), Ports(ports)}};
}

void Json(C_TLoopbackBackend::S_TAnswer& answer, int status, const QJsonObject& body)
{
    answer.status = status;
    answer.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The body is an object with one error field, so refusals look alike whatever the call.
void Refuse(C_TLoopbackBackend::S_TAnswer& answer, int status, const QString& error)
{
    Json(answer, status, QJsonObject{{QStringLiteral("error"), error}});
}

// A body that is empty, malformed or not an object gives an empty object. Callers therefore need
// no parse check: the fields they look up read as absent and the call is refused or defaulted on
// that ground.
QJsonObject BodyOf(const C_TLoopbackBackend::S_TRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// A small square of one colour per room, so that each room's logo differs.
QByteArray Logo(int room)
{
    QImage image(32, 32, QImage::Format_RGB32);
    // The hue steps by 67 degrees: rooms 0, 1 and 2 get 0, 67 and 134, and room 6 wraps to 42. As
    // 67 and 360 have no common factor, a hue returns only after 360 rooms.
    image.fill(QColor::fromHsv((room * 67) % 360, 160, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What an activity statistic carries, for the trace: every field but the token.
QString StatisticFields(const QJsonObject& body)
{
    // Works on a copy. The token stays valid across restarts of the same data folder, so it must
    // not end up in a log.
    QJsonObject fields = body;
    fields.remove(QStringLiteral("auth_token"));
    return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

// The joined room as the join answer names it, with the room's own
// configuration as the backend sends it: a JSON text.
QJsonObject RoomOfJoin(const C_TLocalRooms::S_TRoom& record)
{
    QJsonObject room{{QStringLiteral("name"), record.name}, {QStringLiteral("kind"), static_cast<int>(record.kind)}};
    if (!record.conf.isEmpty())
        room.insert(QStringLiteral("r_conf"),
                    QString::fromUtf8(QJsonDocument(record.conf).toJson(QJsonDocument::Compact)));
    return room;
}

} // namespace

// The lists filled here are parallel: position n means room n or account n in each of them, and
// the answers index them without further checks. The package folder is read once, at construction.
C_TLocalDeployment::C_TLocalDeployment(const C_TTestCertificates& certificates, LogSink log, const C_TLocalRooms& rooms,
                                       const QString& packagesFolder, const QByteArray& tokenSecret)
    : m_certificates(certificates)
    , m_log(std::move(log))
    , m_accounts(rooms.Accounts())
    , m_rooms(rooms.Rooms())
    , m_packages(ReadPackages(packagesFolder))
{
    // Each run ciphers its room links with keys of its own.
    for (int room = 0; room < m_rooms.size(); ++room) {
        m_logos << Logo(room);
        m_logoShas << QString::fromLatin1(QCryptographicHash::hash(m_logos.last(), QCryptographicHash::Sha1).toHex());
        // One key of 32 hexadecimal digits per room. The logical relay and all media links of the
        // room are built with it, and the join answer hands it to the client.
        m_hexKeys << RandomHex(16).toLatin1();
        // Room 0 gets 0x5E5501 and room 1 gets 0x5E5502, so sessions differ between rooms and the
        // id can be worked out from the room's index.
        m_sessionIds << 0x5E5500ULL + static_cast<unsigned long long>(room + 1);
    }
    // Appended in account order, because AccountOfToken takes the position of a token as the
    // account's index.
    for (const S_TAccount& account : m_accounts)
        m_authTokens << AuthToken(tokenSecret, account.email);
    // The main package is optional: when its file cannot be read the deployment still comes up,
    // and requests for it find nothing to offer.
    S_TPackage main;
    if (ReadMainPackage(QDir(packagesFolder).filePath(MainPackageKey() + QStringLiteral(".dat")), main))
        m_uploads.insert(main.key, main);
    // Each account gets a join token of its own in each room, reached as room, then account. The
    // list of accounts that joined starts empty and is filled by the join calls.
    for (int room = 0; room < m_rooms.size(); ++room) {
        QStringList seats;
        for (int account = 0; account < m_accounts.size(); ++account)
            seats << RandomHex(16);
        m_sessionTokens << seats;
        m_roomAccounts.append(QList<int>());
    }
}

C_TLocalDeployment::~C_TLocalDeployment()
{
    m_backend.reset(); // its thread answers from the tables below
}

// The key is the file name without its suffix, so chess.dat gives chess. A file that cannot be
// opened, is no resource collection or holds no version file under its key is passed over
// silently. Sorting by name keeps the order, and with it the catalog ids, the same for the same
// folder contents.
QList<C_TLocalDeployment::S_TPackage> C_TLocalDeployment::ReadPackages(const QString& folder)
{
    QList<S_TPackage> packages;
    const QDir directory(folder);
    for (const QString& name : directory.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name)) {
        S_TPackage package;
        package.key = name.chopped(4);
        QFile file(directory.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        package.bytes = file.readAll();
        // Read from the bytes kept, under a root of this server's own.
        const QString root = QStringLiteral("/localserver-package");
        // Qt reads registered resource data in place and does not copy it, so these bytes must
        // stay alive and unchanged until the unregister call below. Taking constData keeps the
        // array from detaching.
        const auto* data = reinterpret_cast<const uchar*>(package.bytes.constData());
        if (!QResource::registerResource(data, root))
            continue;
        // For the key chess this opens :/localserver-package/QRCPackage/chess/version.info. The
        // name inside the package must therefore equal the file's name, and a renamed package file
        // is no longer found.
        QFile version(QLatin1Char(':') + root + QStringLiteral("/QRCPackage/") + package.key
                      + QStringLiteral("/version.info"));
        unsigned int x = 0;
        unsigned int y = 0;
        unsigned int z = 0;
        if (version.open(QIODevice::ReadOnly)) {
            // The version text is rebuilt from the three parsed numbers, so whatever else stands
            // on the line is not passed on.
            C_TRccMaker::ParseVersion(QString::fromUtf8(version.readLine()), x, y, z);
            package.version = QStringLiteral("%1.%2.%3").arg(x).arg(y).arg(z);
            packages << package;
        }
        // The file reads from the registered bytes, so it is closed before they are unregistered.
        // Unregistering also frees the root for the next package of the loop.
        version.close();
        QResource::unregisterResource(data, root);
    }
    return packages;
}

// The result tells whether the key is known; bytes tells whether there is something to send. True
// with empty bytes means the installed version is current, false means no package has this key.
bool C_TLocalDeployment::NewerPackage(const QString& key, const QString& installed, QByteArray& bytes) const
{
    QList<S_TPackage> offered;
    {
        // The lock covers only the look-up. The copy taken here keeps its bytes even if an upload
        // replaces the entry while they are being sent.
        QMutexLocker lock(&m_uploadsMutex);
        if (m_uploads.contains(key))
            offered << m_uploads.value(key);
    }
    // Uploads come first and the first match decides, so an uploaded package stands in front of
    // the folder's package with the same key.
    for (const S_TPackage& package : offered + m_packages) {
        if (package.key != key)
            continue;
        unsigned int have[3] = {0, 0, 0};
        unsigned int offer[3] = {0, 0, 0};
        C_TRccMaker::ParseVersion(installed, have[0], have[1], have[2]);
        C_TRccMaker::ParseVersion(package.version, offer[0], offer[1], offer[2]);
        // Clears what the caller's buffer may hold, since emptiness carries a meaning in the
        // result.
        bytes.clear();
        // Compares number by number, so 1.9.3 is older than 1.10.0, which a text comparison would
        // turn round. Equal versions are not less, so nothing is sent for them.
        if (std::lexicographical_compare(have, have + 3, offer, offer + 3))
            bytes = package.bytes;
        return true;
    }
    return false;
}

QString C_TLocalDeployment::BackendHost() const
{
    return kLocalAddress + QLatin1Char(':') + QString::number(BackendPort());
}

// The media links of one room act as one server: each describes the
// participants seated when it logs in, and each passes the sound, video and
// video stream records to the room's other participants, stamped with their
// sender, whether they came by TCP or by UDP.
void C_TLocalDeployment::LinkMediaServers(S_TRoomServers& servers, const QString& room) const
{
    // Audio and video are linked separately, so a participant logged in only for sound does not
    // count as seated on the video links.
    for (auto* kind : {&servers.audio, &servers.video}) {
        std::vector<C_TLoopbackRoomServer*> links;
        // These plain pointers stay valid when Start later moves the servers into m_servers: the
        // move passes on the owning pointers and leaves the objects where they are.
        for (const auto& link : *kind)
            links.push_back(link.get());
        for (C_TLoopbackRoomServer* link : links)
            link->SetSeatedCount([links] {
                // Counted anew at each call from the clients then logged in: with four accounts
                // and two of them logged in the answer is 2.
                return static_cast<unsigned short>(std::count_if(
                    links.begin(), links.end(), [](const auto* other) { return other->HasLoggedInClient(); }));
            });
    }
    for (auto* kind : {&servers.audio, &servers.video}) {
        std::vector<C_TLoopbackRoomServer*> links;
        for (const auto& link : *kind)
            links.push_back(link.get());
        // The streams each link's participant announced and has not ended:
        // a participant who logs in later learns of them before their packets.
        auto streams = std::make_shared<S_TAnnouncedStreams>();
        // Link n belongs to account n, because Start creates the links in account order. The
        // sender's user id and the name in the trace both rest on that.
        for (size_t account = 0; account < links.size(); ++account) {
            const unsigned long long user = m_accounts.at(static_cast<int>(account)).user;
            // Each audio link needs its own decoder and quiet count, as mixing two voices in one
            // would spoil both. Without voice tracing, and for video, the pointer stays null and
            // no sound is decoded here.
            std::shared_ptr<S_TVoiceOnsets> onsets;
            if (m_traceVoice && kind == &servers.audio)
                onsets = std::make_shared<S_TVoiceOnsets>();
            const QString link =
                room + QStringLiteral(" audio link of ") + m_accounts.at(static_cast<int>(account)).email;
            // Everything the callback uses is captured by value, so it keeps no pointer to the
            // deployment itself.
            const LogSink log = m_log;
            links[account]->SetRelay(
                [links, user, streams, onsets, link, log](C_TLoopbackRoomServer* from, S_TMessage* record) {
                    // Done before the lock is taken: decoding takes time and touches only this
                    // sender's state, so it need not hold up the other links.
                    if (onsets && log && record->m_id == MSG_SOUND_BUFFER) {
                        auto* sound = static_cast<S_TSoundBuffer*>(record);
                        int samples = 0;
                        const int onset = onsets->Onset(*sound, samples);
                        if (onset >= 0)
                            log(QStringLiteral("voice: %1: onset at sample %2 of %3 in sound record %4")
                                    .arg(link)
                                    .arg(onset)
                                    .arg(samples)
                                    .arg(sound->m_counter));
                    }
                    // Held until the callback ends. A newcomer thus gets the start of a stream
                    // before another link's callback can send it packets of that stream, and the
                    // starts, ends and deliveries of one medium keep one order.
                    const std::lock_guard<std::mutex> lock(streams->mutex);
                    if (record->m_id == MSG_VIDEO_STREAM) {
                        const auto* stream = static_cast<const S_TVideoStream*>(record);
                        const std::pair<C_TLoopbackRoomServer*, unsigned int> key(from, stream->resID);
                        if (stream->start) {
                            // The table needs a copy that outlives this call. It is stamped with
                            // the sender now, so telling a newcomer later takes no more than
                            // another clone.
                            std::shared_ptr<S_TMessage> kept(record->Clone());
                            kept->m_sender = user;
                            streams->started[key] = std::move(kept);
                        } else {
                            // An ended stream is dropped, so participants who log in afterwards do
                            // not hear of it.
                            streams->started.erase(key);
                        }
                    }
                    // A participant announcing its own stream has its table ready
                    // for the others' streams: it hears of them again.
                    const bool announces =
                        record->m_id == MSG_VIDEO_STREAM && static_cast<const S_TVideoStream*>(record)->start;
                    // Takes effect in the loop right below. If B's stream is running and A now
                    // starts its own, A leaves the set, is inserted again on its turn and receives
                    // the start of B's stream.
                    if (announces)
                        streams->told.erase(from);
                    for (C_TLoopbackRoomServer* to : links) {
                        // A link without a client is forgotten, so that whoever logs in on it
                        // next, the same person after a reconnect included, is told of the streams
                        // afresh.
                        if (!to->HasLoggedInClient()) {
                            streams->told.erase(to);
                            continue;
                        }
                        // The insertion succeeds only for a link not told yet, so the list of
                        // streams goes out once. A participant's own streams are left out of it.
                        if (streams->told.insert(to).second)
                            for (const auto& started : streams->started)
                                if (started.first.first != to && started.second.get() != nullptr)
                                    to->Deliver(std::shared_ptr<S_TMessage>(started.second->Clone()));
                        // The sender does not get its own record back. This test stands after the
                        // telling above, because a sender that has just announced a stream must
                        // still hear of the others'.
                        if (to == from)
                            continue;
                        // Each receiver gets its own clone, stamped with the user id of the link
                        // the record came through, whatever sender the record itself names.
                        std::shared_ptr<S_TMessage> copy(record->Clone());
                        copy->m_sender = user;
                        to->Deliver(std::move(copy));
                    }
                });
        }
    }
}

// Installs only the trace of what travels by UDP; the UDP path itself is switched on in Start by
// SetUdpMedia. Without a log there is nothing to install.
void C_TLocalDeployment::OfferUdp(C_TLoopbackRoomServer& server, const QString& link) const
{
    if (!m_log)
        return;
    const LogSink log = m_log;
    server.SetUdpNotice(
        [log, link](C_TLoopbackRoomServer::eUdpFirst first, unsigned short id, const QString& endpoint) {
            // Any id other than the sound record's is called video. The acknowledged case does not
            // use the word.
            const QString kind = id == MSG_SOUND_BUFFER ? QStringLiteral("sound") : QStringLiteral("video");
            switch (first) {
            case C_TLoopbackRoomServer::eUdpFirst::Acknowledged:
                log(QStringLiteral("udp: %1: keep-alive acknowledged to %2").arg(link, endpoint));
                break;
            case C_TLoopbackRoomServer::eUdpFirst::Received:
                log(QStringLiteral("udp: %1: first %2 record came by UDP from %3").arg(link, kind, endpoint));
                break;
            case C_TLoopbackRoomServer::eUdpFirst::Delivered:
                log(QStringLiteral("udp: %1: relayed %2 leaves by UDP to %3").arg(link, kind, endpoint));
                break;
            }
        });
}

// Reaches the rooms that Start has brought up; before Start the list is empty and the call changes
// nothing.
void C_TLocalDeployment::SetRoomsSpeakGarbage(bool on)
{
    for (S_TRoomServers& servers : m_servers)
        if (servers.relay)
            servers.relay->SetSpeaksGarbage(on);
}

// A delay of 0, or a medium whose flag is false, puts that medium back to normal, so each call
// states the full condition of both media.
void C_TLocalDeployment::SetMediaRoundTrips(int delayMs, bool audio, bool video)
{
    // A media server that finds a link poor stops relaying its stream and
    // tells the sender so (record 132 with -1), and admits it again (0) once
    // the link recovers; the sender field names the medium, 1 for audio.
    const auto tell = [](C_TLoopbackRoomServer& server, unsigned long long medium, bool poor) {
        auto limit = std::make_shared<S_TLimitBPEmiter>();
        limit->m_sender = medium;
        limit->m_targetBP = poor ? -1.0 : 0.0;
        server.Deliver(limit);
    };
    const int audioMs = audio ? delayMs : 0;
    const int videoMs = video ? delayMs : 0;
    // Compared before the new values are stored, and only as poor or not poor. Going from 0 to 400
    // ms sends the notice, from 400 to 800 ms changes the delay without a second one, and back to
    // 0 sends the admission.
    const bool audioChanged = (audioMs != 0) != (m_audioRoundTripsMs != 0);
    const bool videoChanged = (videoMs != 0) != (m_videoRoundTripsMs != 0);
    m_audioRoundTripsMs = audioMs;
    m_videoRoundTripsMs = videoMs;
    for (S_TRoomServers& servers : m_servers) {
        for (const auto& server : servers.audio) {
            // Set on every call, even when no notice is due, because the delay itself may have
            // changed.
            server->SetRoundTripAnswers(audioMs);
            if (audioChanged)
                tell(*server, kAudioMedium, audioMs != 0);
        }
        for (const auto& server : servers.video) {
            server->SetRoundTripAnswers(videoMs);
            if (videoChanged)
                tell(*server, kVideoMedium, videoMs != 0);
        }
    }
}

// Brings up the rooms, then the contacts, then the backend, and stops at the first that fails with
// its cause in reason. Unlike in DescribeUpgradeFiles, reason must point to a string here.
bool C_TLocalDeployment::Start(unsigned short backendPort, QString* reason)
{
    for (int room = 0; room < m_rooms.size(); ++room) {
        const S_TRoom& record = m_rooms.at(room);
        S_TRoomServers servers;
        const QByteArray& hexKey = m_hexKeys.at(room);
        const unsigned long long session = m_sessionIds.at(room);
        // Key and session id are the same ones the media links below receive and JoinJson gives
        // out, so one join answer fits all servers of the room.
        servers.relay = std::make_unique<C_TLoopbackLogicalRelay>(hexKey, session);
        servers.relay->SetRoomId(record.id.toULongLong());
        // The table is the room's: whoever comes first creates it, and the
        // servers keep the link alive as the client's idle rule expects.
        servers.relay->SetFirstInCreates(true);
        // The session belongs to the room's owner even when another account comes first and
        // creates the table.
        servers.relay->SetSessionOwner(m_accounts.at(record.owner).user);
        servers.relay->SetPermanent(record.kind == C_TLocalRooms::eKind::Permanent);
        servers.relay->SetRoomSecrecy(record.secrecy, record.confidential);
        servers.relay->SetSessionDuration(record.duration);
        servers.relay->SetKeepAlive(C_TLoopbackProbes::kKeepAliveMs);
        // The relay is also the room's file server: what one participant
        // shares (pictures, pages, files) reaches the others through it.
        servers.relay->SetFileLinkJoinsSession(true);
        // And it keeps what lies on the table, as a deployment's file server
        // does: a picture, a page or a file stays readable to everyone at the
        // table, and to everyone who comes in afterwards, once its author
        // has left.
        servers.relay->SetKeepsContent(true);
        servers.relay->SetStoreBound(m_storeBytes, m_storeResources);
        if (m_log) {
            // All rooms write to one log, so each line is prefixed with its room. The sink and the
            // name are copied into the callback, as the loop's own variables end with the pass.
            const LogSink log = m_log;
            const QString name = record.name;
            servers.relay->SetLog([log, name](const QString& line) { log(name + QStringLiteral(": ") + line); });
        }
        S_TRoomPorts ports;
        // Account n takes slot n + 1 in each room, on the relay and on both media links alike. The
        // slot is a single byte, so account 254 gets the highest one, 255.
        for (int account = 0; account < m_accounts.size(); ++account) {
            // Slot 0 is the creator's, whoever comes first.
            const auto slot = static_cast<unsigned char>(account + 1);
            // A participant is described by its account's nickname, the name
            // the others' chats and lists show; its contact room is its
            // account's e-mail, which the contact table adds it by.
            servers.relay->AddParticipant(m_sessionTokens.at(room).at(account), m_accounts.at(account).user, slot,
                                          account == record.owner, m_accounts.at(account).nickname,
                                          m_accounts.at(account).email);
            // One link of each medium is appended per account, which keeps a link's position equal
            // to its account's index for LinkMediaServers.
            for (auto* kind : {&servers.audio, &servers.video}) {
                kind->push_back(std::make_unique<C_TLoopbackRoomServer>(hexKey));
                if (m_mediaOverUdp) {
                    kind->back()->SetUdpMedia(m_accounts.at(account).user);
                    OfferUdp(*kind->back(), record.name
                                                + (kind == &servers.audio ? QStringLiteral(" audio link of ")
                                                                          : QStringLiteral(" video link of "))
                                                + m_accounts.at(account).email);
                }
                // A second client of the same account must not take the link
                // of the one seated.
                kind->back()->SetKeepConnectedClient(true);
                kind->back()->SetKeepAlive(C_TLoopbackProbes::kKeepAliveMs);
                // The session and slot must match what the relay was given for this account, so
                // that all connections of one participant describe the same seat.
                kind->back()->SetSession(C_TLoopbackRoomServer::eSession::Connect, session, slot);
                // The session's description on each link lets the table start.
                kind->back()->SetDescription(static_cast<unsigned short>(m_accounts.size()), 1,
                                             m_accounts.at(record.owner).user);
                if (!kind->back()->Start()) {
                    *reason = QStringLiteral("a room server of ") + record.name + QStringLiteral(" cannot listen");
                    return false;
                }
            }
            // No port number is passed to the links; each is read back once its link listens, and
            // appended in account order for JoinJson to index.
            ports.audio << servers.audio.back()->Port();
            ports.video << servers.video.back()->Port();
        }
        // Waits until all links of the room exist, because each callback takes a fixed copy of the
        // link list.
        LinkMediaServers(servers, record.name);
        if (!servers.relay->Start()) {
            *reason = QStringLiteral("the logical server of ") + record.name + QStringLiteral(" cannot listen");
            return false;
        }
        ports.logical = servers.relay->Port();
        // The room has one file port, repeated for each account so that JoinJson can index it by
        // account in the same way as the media ports.
        for (int account = 0; account < m_accounts.size(); ++account)
            ports.file << servers.relay->FilePort();
        // Servers and ports are appended together, so the index of a room finds both.
        m_servers.push_back(std::move(servers));
        m_ports << ports;
    }

    // Created before the backend, whose answers forward contact calls to it.
    m_contacts = std::make_unique<C_TLocalContacts>(m_accounts, m_friendshipsFile, m_log);
    if (!m_contacts->Start(reason))
        return false;

    m_backend = std::make_unique<C_TLoopbackBackend>(m_certificates);
    m_backend->SetRecordRequests(false);
    // As a web server does: a client's requests reuse its few connections,
    // where a TLS handshake per request made a filling room's contact
    // exchange the deployment's main cost.
    m_backend->SetKeepAlive(true);
    // An upload travels in Base64 inside JSON: room for one just under the limit.
    m_backend->SetMaxBodyBytes(UploadLimitBytes / 3 * 4 + 1024 * 1024);
    m_backend->SetResponder([this](const C_TLoopbackBackend::S_TRequest& request,
                                   C_TLoopbackBackend::S_TAnswer& answer) {
        // Answered first, as the log line shows the resulting status. This runs on the backend's
        // thread and uses the deployment's tables, which is why the destructor stops the backend
        // before they go.
        const bool answered = Answer(request, answer);
        if (!m_log)
            return answered;
        // Only the path is written, not the query, because the query of a request can carry the
        // account's token.
        QString line = QStringLiteral("%1 %2 -> %3")
                           .arg(QString::fromLatin1(request.method), QString::fromLatin1(request.path))
                           .arg(answer.status);
        if (request.path.startsWith(kStatsPath))
            line += QLatin1Char(' ') + StatisticFields(BodyOf(request));
        // A remote-log entry shows its key; its value stays the client's.
        if (request.path == "/api/logs")
            line += QLatin1Char(' ')
                    + BodyOf(request).value(QStringLiteral("log")).toObject().value(QStringLiteral("key")).toString();
        m_log(line);
        return answered;
    });
    // The last step: from here on clients can ask, and a join needs the ports of each room to be
    // in place.
    if (!m_backend->Start(backendPort)) {
        *reason = QStringLiteral("the backend cannot listen on port %1").arg(backendPort);
        return false;
    }
    return true;
}

int C_TLocalDeployment::AccountOfToken(const QString& token) const
{
    // The position of the token is the account's index; -1 stands for nobody, be the token empty
    // or unknown.
    return token.isEmpty() ? -1 : m_authTokens.indexOf(token);
}

// Sign-in and account reading share this answer, so both give a client the same fields and the
// same token. Ids count from one: account 0 is u-1.
QJsonObject C_TLocalDeployment::AccountJson(int account) const
{
    const S_TAccount& record = m_accounts.at(account);
    return QJsonObject{
        {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), QStringLiteral("u-%1").arg(account + 1)},
                                             {QStringLiteral("key"), UserKey(record.user)},
                                             {QStringLiteral("email"), record.email},
                                             {QStringLiteral("nickname"), record.nickname},
                                             {QStringLiteral("firstname"), record.nickname},
                                             {QStringLiteral("lastname"), QStringLiteral("Local")},
                                             {QStringLiteral("society"), QStringLiteral("corvale")},
                                             {QStringLiteral("phone"), QString()},
                                             {QStringLiteral("contact_room"), record.email},
                                             {QStringLiteral("confirmed_at"), QStringLiteral("2026-01-01T00:00:00Z")},
                                             {QStringLiteral("auth_token"), m_authTokens.at(account)}}}};
}

// The room as one account sees it: everyone may open and enter it, while the remaining rights are
// 1 for its owner and 0 for the others.
QJsonObject C_TLocalDeployment::RoomJson(int room, int account) const
{
    const S_TRoom& record = m_rooms.at(room);
    const QString owner = record.owner == account ? QStringLiteral("1") : QStringLiteral("0");
    // Who joined the room, each with the digest of the avatar the contacts
    // serve for an account that has one: a client fetches what it lacks.
    QJsonArray users;
    // Filled by the join calls, so the users appear in the order in which they first joined.
    for (const int joined : m_roomAccounts.at(room)) {
        const S_TAccount& user = m_accounts.at(joined);
        // The digest is taken over the same bytes that Avatar produces for the contact side, so
        // drawing one account's avatar twice must give identical bytes. An account without an
        // avatar has an empty digest.
        const QString avatarSha =
            user.avatar ? QString::fromLatin1(
                QCryptographicHash::hash(C_TLocalContacts::Avatar(user.user), QCryptographicHash::Sha1).toHex())
                        : QString();
        users.append(QJsonObject{{QStringLiteral("user_key"), UserKey(user.user)},
                                 {QStringLiteral("nickname"), user.nickname},
                                 {QStringLiteral("avatar_sha"), avatarSha},
                                 {QStringLiteral("webcam_sha"), QString()}});
    }
    return QJsonObject{
        {QStringLiteral("room_user_list"), users},
        {QStringLiteral("id"), record.id},
        {QStringLiteral("name"), record.name},
        {QStringLiteral("kind"), static_cast<int>(record.kind)},
        {QStringLiteral("password"), QStringLiteral("0")},
        {QStringLiteral("description"), QStringLiteral("A room of the local deployment")},
        {QStringLiteral("meeting_code"), record.code},
        {QStringLiteral("package_key"), record.package},
        {QStringLiteral("logo_sha"), m_logoShas.at(room)},
        {QStringLiteral("pdf_logo_sha"), m_logoShas.at(room)},
        {QStringLiteral("active"), QStringLiteral("1")},
        {QStringLiteral("user_rights"), QJsonObject{{QStringLiteral("opener"), QStringLiteral("1")},
                                                    {QStringLiteral("enterer"), QStringLiteral("1")},
                                                    {QStringLiteral("room_owner"), owner},
                                                    {QStringLiteral("admin"), owner},
                                                    {QStringLiteral("create_link"), owner},
                                                    {QStringLiteral("animator"), owner}}},
    };
}

// Valid only for a room that Start has brought up, since it reads the room's ports. The token is
// the one AddParticipant registered for this account in this room, so it fits no other seat.
QJsonObject C_TLocalDeployment::JoinJson(int room, int account) const
{
    const S_TRoom& record = m_rooms.at(room);
    const S_TRoomPorts& ports = m_ports.at(room);
    return QJsonObject{
        {QStringLiteral("token"), m_sessionTokens.at(room).at(account)},
        {QStringLiteral("cryptkey"), QString::fromLatin1(m_hexKeys.at(room))},
        // The session is named by the room's join code: the window shows the
        // name in its code field, where the person finds it to join again.
        {QStringLiteral("session"), QJsonObject{{QStringLiteral("key"), record.code},
                                                {QStringLiteral("code"), record.code},
                                                {QStringLiteral("guests"), QString::number(m_accounts.size())},
                                                {QStringLiteral("owner_id"), UserKey(m_accounts.at(record.owner).user)},
                                                {QStringLiteral("package_key"), record.package}}},
        {QStringLiteral("room"), RoomOfJoin(record)},
        {QStringLiteral("logical"), Server({ports.logical})},
        {QStringLiteral("application"), Server({ports.logical})},
        {QStringLiteral("audio"), Server({ports.audio.at(account)})},
        {QStringLiteral("video"), Server({ports.video.at(account)})},
        {QStringLiteral("file"), Server({ports.file.at(account)})},
    };
}

// The order of the tests is part of the behaviour: first the calls that need no account, then the
// token look-up, then the calls that rely on a valid account index. Each way out returns true, as
// an unknown path is itself answered, with 404.
bool C_TLocalDeployment::Answer(const C_TLoopbackBackend::S_TRequest& request,
                                C_TLoopbackBackend::S_TAnswer& answer) const
{
    const QByteArray& path = request.path;
    // Comes before the maintenance test, so the ping is answered during maintenance too.
    if (path == "/assets/ping.txt") {
        answer.status = 200;
        answer.body = "pong\n";
        return true;
    }
    // The file is looked for at each request, so creating or removing it starts or ends
    // maintenance without a restart.
    if (!m_maintenanceFile.isEmpty() && QFile::exists(m_maintenanceFile)) {
        Refuse(answer, 503, QStringLiteral("maintenance"));
        return true;
    }
    const QJsonObject body = BodyOf(request);
    // Asked before any sign-in check, because clients look for upgrades before they have an
    // account. Each of its branches decides for itself whether a token is needed.
    if (AnswerUpdates(request, body, answer))
        return true;
    if (request.method == "POST" && path == "/api/users/login") {
        const QJsonObject user = body.value(QStringLiteral("user")).toObject();
        const QString email = user.value(QStringLiteral("email")).toString();
        const QString password = user.value(QStringLiteral("password")).toString();
        // The address matches in any case, the password only exactly. A wrong password and an
        // unknown address lead to the same refusal.
        for (int account = 0; account < m_accounts.size(); ++account)
            if (m_accounts.at(account).email.compare(email, Qt::CaseInsensitive) == 0
                && m_accounts.at(account).password == password) {
                Json(answer, 200, AccountJson(account));
                return true;
            }
        Refuse(answer, 401, QStringLiteral("Invalid email or password."));
        return true;
    }
    if (request.method == "POST" && path == "/api/users/exists") {
        // The sign-in's e-mail step: a known address goes on to its password,
        // an unknown one to account creation.
        const QString email = body.value(QStringLiteral("email")).toString();
        // Set ahead of the search, so known and unknown addresses are delayed alike; Json and
        // Refuse leave this field as it is.
        answer.delayMs = m_lookUpDelayMs;
        for (const S_TAccount& known : m_accounts)
            if (known.email.compare(email, Qt::CaseInsensitive) == 0) {
                // The contact table reads the account's nickname and id.
                Json(answer, 200,
                     QJsonObject{
                         {QStringLiteral("meeting"), QJsonObject{{QStringLiteral("owner_nickname"), known.nickname},
                                                                 {QStringLiteral("owner_id"), UserKey(known.user)}}}});
                return true;
            }
        Refuse(answer, 404, QStringLiteral("No account for this address."));
        return true;
    }
    // Accepted without a token, so a client can send its entries before sign-in. Nothing is
    // stored; the responder's log line shows the entry's key.
    if (request.method == "POST" && path == "/api/logs") {
        Json(answer, 200, {});
        return true;
    }
    // Branches off before the common token check, because a log may also come from a client that
    // has only a device token.
    if (request.method == "POST" && (path == "/api/sendlog/" || path == "/api/users/banish"))
        return AnswerReport(request, body, answer);

    // Every other call names its account by its token, in the body or the query.
    const QString queryToken =
        QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(QStringLiteral("auth_token"), QUrl::FullyDecoded);
    // A token field in the body takes precedence over the query, even if its value is empty; the
    // query counts only when the body has no such field.
    const int account = AccountOfToken(
        body.contains(QStringLiteral("auth_token")) ? body.value(QStringLiteral("auth_token")).toString() : queryToken);
    // Stands before the sign-in check below, so it can be handed -1 as the account.
    if (m_contacts && m_contacts->Answer(path, body, account, answer))
        return true;
    // Separates a path nobody serves (404) from one that needs a sign-in (401). A call added to
    // AnswerMeetings or to the chain below must be listed here as well, or it is refused as
    // unknown before it gets there.
    const bool known = path == "/api/users/readaccount" || path == "/api/rooms/list" || path.startsWith(kCatalogPath)
                       || path == "/api/rooms/join" || path == "/api/rooms/sessioncodejoin"
                       || path == "/api/rooms/linkjoin" || path == "/api/rooms/get" || path == kPackagePath
                       || path == kMeetingsPath || path.startsWith(kMeetingsPath + '/') || path == "/api/rooms/publics"
                       || path == "/api/rooms/" || path == "/api/rooms/getroomlogo" || path == "/api/rooms/linkcreate"
                       || path == "/api/gettemptoken"
                       || path.startsWith(kStatsPath)
                       // The logo of the room's summary PDFs.
                       || path == "/api/rooms/getroompdflogo";
    if (!known) {
        Refuse(answer, 404, QStringLiteral("unknown path"));
        return true;
    }
    // Past this point account is a valid index, and the tables are read with it unchecked.
    if (account < 0) {
        Refuse(answer, 401, QStringLiteral("You need to sign in or sign up before continuing."));
        return true;
    }
    // Returns false for the paths that are left to the chain below.
    if (AnswerMeetings(request, account, answer))
        return true;
    if (path == "/api/users/readaccount") {
        Json(answer, 200, AccountJson(account));
    } else if (path == "/api/rooms/list") {
        QJsonArray rooms;
        for (int room = 0; room < m_rooms.size(); ++room)
            rooms.append(RoomJson(room, account));
        Json(answer, 200, QJsonObject{{QStringLiteral("rooms"), rooms}});
    } else if (path.startsWith(kCatalogPath)) {
        QJsonArray packages;
        // The name is percent-decoded before it is compared. Another catalog's name yields an
        // empty list with status 200, not an error.
        if (QUrl::fromPercentEncoding(path.mid(kCatalogPath.size())) == CatalogName())
            for (int index = 0; index < m_packages.size(); ++index) {
                const QString& key = m_packages.at(index).key;
                if (key.endsWith(kDescriptionSuffix))
                    continue;
                // The id is the position among all packages, the skipped descriptions included:
                // for A, A_DESC and B the list shows ids 1 and 3.
                QJsonObject entry{{QStringLiteral("id"), QString::number(index + 1)},
                                  {QStringLiteral("package_key"), key},
                                  {QStringLiteral("name"), key},
                                  {QStringLiteral("description"), QStringLiteral("A table package")}};
                AddDescription(entry, key);
                packages.append(entry);
            }
        Json(answer, 200,
             QJsonObject{{QStringLiteral("catalog"), QJsonObject{{QStringLiteral("packages"), packages}}}});
    } else if (path == "/api/rooms/get") {
        int room = -1;
        for (int i = 0; i < m_rooms.size(); ++i)
            if (body.value(QStringLiteral("id")).toString() == m_rooms.at(i).id)
                room = i;
        if (room < 0)
            Refuse(answer, 404, QStringLiteral("No such room."));
        else
            Json(answer, 200, RoomJson(room, account));
    } else if (path == kPackagePath) {
        // The installed version is sent; the answer is the newer package
        // file, or nothing when the installed one is current.
        const QJsonObject package = body.value(QStringLiteral("package")).toObject();
        QByteArray bytes;
        // An unknown key is refused with 404. A current version comes back as true with empty
        // bytes and is sent as status 200 with an empty body, where the main package's answer uses
        // 204.
        if (!NewerPackage(package.value(QStringLiteral("package_key")).toString(),
                          package.value(QStringLiteral("version")).toString(), bytes)) {
            Refuse(answer, 404, QStringLiteral("No such package."));
        } else {
            answer.status = 200;
            answer.body = bytes;
        }
    } else {
        // A join: by room id, by join code, or by a link that is the code.
        int room = -1;
        // Everything the branches above did not take ends here. A meetings path that
        // AnswerMeetings declined matches none of the three forms, so it is answered with 404
        // below.
        for (int i = 0; i < m_rooms.size(); ++i) {
            const S_TRoom& record = m_rooms.at(i);
            // The typed code may differ in case, while the id and the link must match exactly.
            if ((path == "/api/rooms/join" && body.value(QStringLiteral("room_id")).toString() == record.id)
                || (path == "/api/rooms/sessioncodejoin"
                    && body.value(QStringLiteral("code")).toString().compare(record.code, Qt::CaseInsensitive) == 0)
                || (path == "/api/rooms/linkjoin" && body.value(QStringLiteral("link")).toString() == record.code))
                room = i;
        }
        if (room < 0) {
            Refuse(answer, 404, QStringLiteral("No room for this code."));
        } else {
            // Joining again, as after a reconnect, must not list the account twice in the room's
            // user list.
            if (!m_roomAccounts.at(room).contains(account))
                m_roomAccounts[room].append(account);
            Json(answer, 200, JoinJson(room, account));
        }
    }
    return true;
}

// Serves two calls with different demands: a banish needs a signed-in account, a sent log file
// accepts a device token in its place.
bool C_TLocalDeployment::AnswerReport(const C_TLoopbackBackend::S_TRequest& request, const QJsonObject& body,
                                      C_TLoopbackBackend::S_TAnswer& answer) const
{
    const int account = AccountOfToken(body.value(QStringLiteral("auth_token")).toString());
    if (request.path == "/api/users/banish") {
        if (account < 0) {
            Refuse(answer, 401, QStringLiteral("You need to sign in or sign up before continuing."));
            return true;
        }
        // The request is recorded in the log and acknowledged; this branch changes no room.
        if (m_log)
            m_log(QStringLiteral("banish device %1 from room %2 (%3)")
                      .arg(body.value(QStringLiteral("device_uuid")).toString(),
                           body.value(QStringLiteral("room_id")).toString(), m_accounts.at(account).email));
        Json(answer, 200, {});
        return true;
    }

    // A client that is not signed in sends its device token instead.
    if (account < 0 && !body.contains(QStringLiteral("device_token"))) {
        Refuse(answer, 401, QStringLiteral("You need to sign in or sign up before continuing."));
        return true;
    }
    // Only the last component of the name counts: an upload never lands
    // outside the folder, nor under a hidden name.
    const QString name = QFileInfo(body.value(QStringLiteral("filename")).toString()).fileName();
    // Tested on the reduced name: ../../x/report.zip has become report.zip, a name that ends in a
    // slash has become empty, and two dots are caught by the leading dot. With no upload folder
    // configured the call gets the same refusal.
    if (m_uploadFolder.isEmpty() || name.isEmpty() || name.startsWith(QLatin1Char('.'))) {
        Refuse(answer, 400, QStringLiteral("No file name."));
        return true;
    }
    const QByteArray bytes = QByteArray::fromBase64(body.value(QStringLiteral("file")).toString().toLatin1());
    // Measures the decoded file, not its Base64 text, which is a third longer. A file of exactly
    // the limit is refused too.
    if (bytes.size() >= UploadLimitBytes) {
        Refuse(answer, 413, QStringLiteral("File too big."));
        return true;
    }
    // The name is appended directly, so the folder's path must end in a slash. QSaveFile writes to
    // a temporary file and puts it in place on commit, so a failed write leaves an earlier file of
    // that name untouched.
    QSaveFile file(m_uploadFolder + name);
    // The tests run from left to right: the folder must exist before the file can be opened, and
    // the commit comes only after all bytes were written.
    if (!QDir().mkpath(m_uploadFolder) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        Refuse(answer, 500, QStringLiteral("Cannot keep the file."));
        return true;
    }
    if (m_log)
        m_log(QStringLiteral("kept %1 (%2 bytes, %3)")
                  .arg(name)
                  .arg(bytes.size())
                  .arg(body.value(QStringLiteral("ftppath")).toString()));
    Json(answer, 200, {});
    return true;
}
// The room as the public lists show it, the same for every account. It therefore carries no rights
// and no users, unlike RoomJson.
QJsonObject C_TLocalDeployment::ListedRoomJson(int room) const
{
    const S_TRoom& record = m_rooms.at(room);
    const bool permanent = record.kind == C_TLocalRooms::eKind::Permanent;
    return QJsonObject{{QStringLiteral("room"),
                        QJsonObject{{QStringLiteral("name"), record.name},
                                    {QStringLiteral("description"), QStringLiteral("A room of the local deployment")},
                                    {QStringLiteral("logo_sha"), m_logoShas.at(room)},
                                    {QStringLiteral("meeting_code"), record.code},
                                    {QStringLiteral("package_key"), record.package},
                                    {QStringLiteral("tags"),
                                     QJsonArray{permanent ? QStringLiteral("permanent") : QStringLiteral("ordinary")}},
                                    {QStringLiteral("catalog"), QJsonArray{CatalogName()}}}}};
}

// Returns false when the path, or a meetings path with another method or form, is not its own, and
// Answer then goes on. The account must be a valid index.
bool C_TLocalDeployment::AnswerMeetings(const C_TLoopbackBackend::S_TRequest& request, int account,
                                        C_TLoopbackBackend::S_TAnswer& answer) const
{
    const QByteArray& path = request.path;
    const QJsonObject body = BodyOf(request);
    // Privacy travels as the text true or false, the form in which the requests below are read as
    // well.
    const auto meetingJson = [](const S_TMeeting& meeting) {
        return QJsonObject{
            {QStringLiteral("id"), meeting.id},
            {QStringLiteral("code"), meeting.code},
            {QStringLiteral("package_key"), meeting.package},
            {QStringLiteral("is_private"), meeting.isPrivate ? QStringLiteral("true") : QStringLiteral("false")}};
    };
    // Acknowledged only; the fields of the statistic go into the responder's log line.
    if (path.startsWith(kStatsPath)) {
        Json(answer, 200, {});
    } else if (path == "/api/gettemptoken") {
        // A fresh token for each call. It is not entered among the account tokens, so
        // AccountOfToken does not recognise it.
        Json(answer, 200,
             QJsonObject{{QStringLiteral("user"), QJsonObject{{QStringLiteral("temp_auth_token"), RandomHex(16)}}}});
    } else if (path == "/api/rooms/getroomlogo" || path == "/api/rooms/getroompdflogo"
               || path == "/api/rooms/linkcreate") {
        // The link call names its room in room_id, the two logo calls in id.
        const QString id =
            body.value(path == "/api/rooms/linkcreate" ? QStringLiteral("room_id") : QStringLiteral("id")).toString();
        int room = -1;
        for (int i = 0; i < m_rooms.size(); ++i)
            if (m_rooms.at(i).id == id)
                room = i;
        if (room < 0) {
            Refuse(answer, 404, QStringLiteral("No such room."));
        } else if (path == "/api/rooms/getroomlogo" || path == "/api/rooms/getroompdflogo") {
            // The summary PDFs' logo is the room's own.
            answer.status = 200;
            answer.body = m_logos.at(room);
        } else {
            // An invitation link joins the room by its code.
            Json(answer, 200, QJsonObject{{QStringLiteral("link"), m_rooms.at(room).code}});
        }
    } else if (path == "/api/rooms/publics" || path == "/api/rooms/") {
        // The bare rooms path lists all rooms, the publics path only the permanent ones.
        QJsonArray rooms;
        for (int room = 0; room < m_rooms.size(); ++room)
            if (path == "/api/rooms/" || m_rooms.at(room).kind == C_TLocalRooms::eKind::Permanent)
                rooms.append(ListedRoomJson(room));
        // The answer is a JSON array at the top level, so it is written directly: the Json helper
        // takes an object.
        answer.status = 200;
        answer.body = QJsonDocument(rooms).toJson(QJsonDocument::Compact);
    } else if (path == kMeetingsPath + "/privaterooms") {
        QJsonArray meetings;
        for (const S_TMeeting& meeting : m_meetings)
            if (meeting.owner == account && meeting.isPrivate)
                meetings.append(QJsonObject{{QStringLiteral("meeting"), meetingJson(meeting)}});
        answer.status = 200;
        answer.body = QJsonDocument(meetings).toJson(QJsonDocument::Compact);
    } else if (path == kMeetingsPath + "/list") {
        // The package is named in the query, percent-encoded, not in the body as for the calls
        // that create or change a meeting.
        const QString package = QUrlQuery(QString::fromLatin1(request.query))
                                    .queryItemValue(QStringLiteral("package_key"), QUrl::FullyDecoded);
        QJsonArray meetings;
        for (const S_TMeeting& meeting : m_meetings)
            if (meeting.package == package)
                meetings.append(meetingJson(meeting));
        Json(answer, 200, QJsonObject{{QStringLiteral("meetings"), meetings}});
    } else if (path == kMeetingsPath && request.method == "POST") {
        const QJsonObject asked = body.value(QStringLiteral("meeting")).toObject();
        S_TMeeting meeting;
        // The first meeting is mt-1, the second mt-2. The ids stay distinct because this code only
        // ever appends to the list.
        meeting.id = QStringLiteral("mt-%1").arg(m_meetings.size() + 1);
        meeting.code = asked.value(QStringLiteral("code")).toString();
        // A meeting asked for without a code gets the letter m and eight random hexadecimal
        // digits.
        if (meeting.code.isEmpty())
            meeting.code = QStringLiteral("m") + RandomHex(4);
        meeting.package = asked.value(QStringLiteral("package_key")).toString();
        meeting.owner = account;
        // Only the text true makes a meeting private; an absent field or any other text leaves it
        // open.
        meeting.isPrivate = asked.value(QStringLiteral("is_private")).toString() == QLatin1String("true");
        // Compared without regard to case, as prepare looks codes up that way and two codes
        // differing in case would be one to it. The meeting is appended after this check, so a
        // refusal leaves no trace.
        for (const S_TMeeting& other : m_meetings)
            if (other.code.compare(meeting.code, Qt::CaseInsensitive) == 0) {
                Refuse(answer, 422, QStringLiteral("This code is already taken."));
                return true;
            }
        m_meetings << meeting;
        Json(answer, 200, QJsonObject{{QStringLiteral("meeting"), meetingJson(meeting)}});
    } else if (path.startsWith(kMeetingsPath + '/')) {
        // "meetings/<id>" (PUT) or "meetings/<id or code>/prepare" (GET).
        QList<QByteArray> parts = path.mid(kMeetingsPath.size() + 1).split('/');
        // A path ending in mt-1/prepare splits into two parts, one ending in mt-1 into one. The
        // method must fit as well.
        const bool prepare = parts.size() == 2 && parts.at(1) == "prepare" && request.method == "GET";
        const bool update = parts.size() == 1 && request.method == "PUT";
        if (!prepare && !update)
            return false;
        const QString name = QUrl::fromPercentEncoding(parts.at(0));
        // Points into the list itself, so an update below changes the stored meeting. It holds
        // only while nothing is added to the list.
        S_TMeeting* found = nullptr;
        // Prepare finds a meeting by its id or its code, an update by its id alone.
        for (S_TMeeting& meeting : m_meetings)
            if (meeting.id == name || (prepare && meeting.code.compare(name, Qt::CaseInsensitive) == 0))
                found = &meeting;
        if (prepare) {
            // A room's join code leads to the room's package and its participants.
            QJsonObject info;
            if (found != nullptr)
                info = {{QStringLiteral("package_key"), found->package},
                        {QStringLiteral("guests"), QStringLiteral("0")}};
            // Runs after the meeting's look-up and overwrites its result, so where a room and a
            // meeting share a code the room wins. It reports the number of accounts as guests,
            // where a meeting reports 0.
            for (const S_TRoom& room : m_rooms)
                if (room.code.compare(name, Qt::CaseInsensitive) == 0)
                    info = {{QStringLiteral("package_key"), room.package},
                            {QStringLiteral("guests"), QString::number(m_accounts.size())}};
            if (info.isEmpty())
                Refuse(answer, 404, QStringLiteral("No meeting for this code."));
            else
                Json(answer, 200, QJsonObject{{QStringLiteral("meeting"), info}});
        } else if (found == nullptr || found->owner != account) {
            // Another account's meeting is answered like one that does not exist.
            Refuse(answer, 404, QStringLiteral("No such meeting."));
        } else {
            const QJsonObject asked = body.value(QStringLiteral("meeting")).toObject();
            // The code changes only when the request carries one. The package and the privacy
            // below are taken from each request, so an update must repeat them to keep them.
            if (asked.contains(QStringLiteral("code")))
                found->code = asked.value(QStringLiteral("code")).toString();
            found->package = asked.value(QStringLiteral("package_key")).toString();
            found->isPrivate = asked.value(QStringLiteral("is_private")).toString() == QLatin1String("true");
            Json(answer, 200, QJsonObject{{QStringLiteral("meeting"), meetingJson(*found)}});
        }
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Updates

namespace {

// Serves two purposes: its order pairs each file with its answer field in DescribeUpgradeFiles,
// and AnswerUpdates lets only these names be downloaded.
QStringList UpgradeFileNames()
{
    return {QStringLiteral("updater"), QStringLiteral("file_list.xml"), QStringLiteral("app.zip")};
}

} // namespace

// Returns false at the first file it cannot open. By then the folder is set and the description
// may hold the files before it, so the upgrade is complete only on true. A null reason is allowed.
bool C_TLocalDeployment::DescribeUpgradeFiles(const QString& folder, S_TUpgrade& upgrade, QString* reason)
{
    // The answer's field of each file.
    const QStringList fields{QStringLiteral("updater"), QStringLiteral("fileList"), QStringLiteral("app")};
    const QStringList names = UpgradeFileNames();
    // Made absolute, so later downloads do not depend on the working directory.
    upgrade.filesFolder = QDir(folder).absolutePath();
    // Emptied first, so no field of a folder described earlier remains.
    upgrade.filesDescription = QJsonObject();
    for (int i = 0; i < names.size(); ++i) {
        QFile file(upgrade.filesFolder + QLatin1Char('/') + names.at(i));
        if (!file.open(QIODevice::ReadOnly)) {
            if (reason != nullptr)
                *reason = QStringLiteral("no update file ") + file.fileName();
            return false;
        }
        // Size and digest are taken once, here, while a download reads the file anew. The files
        // must stay unchanged afterwards, or what a client receives no longer fits its
        // description.
        const QByteArray bytes = file.readAll();
        // The field names are built from the list above, as in updaterSize and fileListSha256. The
        // size is sent as text.
        upgrade.filesDescription.insert(fields.at(i) + QStringLiteral("Size"), QString::number(bytes.size()));
        upgrade.filesDescription.insert(
            fields.at(i) + QStringLiteral("Sha256"),
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    }
    return true;
}

// On an unknown word state keeps its former value and the result is false.
bool C_TLocalDeployment::ParseUpgrade(const QString& text, eUpgrade& state)
{
    if (text == QLatin1String("none"))
        state = eUpgrade::None;
    else if (text == QLatin1String("outdated"))
        state = eUpgrade::Outdated;
    else if (text == QLatin1String("banned"))
        state = eUpgrade::Banned;
    else
        return false;
    return true;
}

// Can replace the main package while the backend is answering. The file is read before the lock is
// taken, and a file that cannot be read leaves the package served so far in place.
bool C_TLocalDeployment::ServeMainPackage(const QString& path)
{
    S_TPackage main;
    if (!ReadMainPackage(path, main))
        return false;
    QMutexLocker lock(&m_uploadsMutex);
    m_uploads.insert(main.key, main);
    return true;
}

// Works as ReadPackages does for one file, but the key is fixed and the version is looked for at
// one fixed path, so the file's own name does not matter. When it returns false the package may be
// partly filled and callers drop it.
bool C_TLocalDeployment::ReadMainPackage(const QString& path, S_TPackage& package)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    package.key = MainPackageKey();
    package.bytes = file.readAll();
    const QString root = QStringLiteral("/localserver-main");
    // As in ReadPackages, the registered bytes are read in place and must not change before they
    // are unregistered.
    const auto* data = reinterpret_cast<const uchar*>(package.bytes.constData());
    if (!QResource::registerResource(data, root))
        return false;
    QFile version(QLatin1Char(':') + root + QStringLiteral("/Vorlequin/Main/version.info"));
    const bool read = version.open(QIODevice::ReadOnly);
    if (read) {
        unsigned int x = 0;
        unsigned int y = 0;
        unsigned int z = 0;
        C_TRccMaker::ParseVersion(QString::fromUtf8(version.readLine()), x, y, z);
        package.version = QStringLiteral("%1.%2.%3").arg(x).arg(y).arg(z);
    }
    // Reached whether or not a version was read, so the root is always given back.
    version.close();
    QResource::unregisterResource(data, root);
    return read;
}

// For the key A this looks for A_DESC among the folder's packages. Without one the entry keeps its
// fields and simply names no description.
void C_TLocalDeployment::AddDescription(QJsonObject& entry, const QString& key) const
{
    const QString description = key + kDescriptionSuffix;
    for (const S_TPackage& package : m_packages)
        if (package.key == description) {
            entry.insert(QStringLiteral("desc_package_version"), package.version);
            // The address leads back to this backend, to the descriptions branch of AnswerUpdates,
            // which expects the same path and suffix.
            entry.insert(QStringLiteral("description_resource_url"), QStringLiteral("https://") + BackendHost()
                                                                         + QString::fromLatin1(DescriptionsPath())
                                                                         + description + QStringLiteral(".dat"));
        }
}

// Returns true once it has answered and false for paths that Answer must go on with, package
// requests for other keys than the main one among them.
bool C_TLocalDeployment::AnswerUpdates(const C_TLoopbackBackend::S_TRequest& request, const QJsonObject& body,
                                       C_TLoopbackBackend::S_TAnswer& answer) const
{
    const QByteArray& path = request.path;
    // "/api/packages/<application>/upgrade/<version>/<protocol>", asked
    // before and after sign-in alike.
    const QList<QByteArray> parts = path.split('/');
    // The path starts with a slash, so the first part is empty and a full path has seven; upgrade
    // is then at index 4. The count is tested before that index is read. The application, version
    // and protocol do not influence the answer.
    if (request.method == "GET" && parts.size() == 7 && path.startsWith("/api/packages/") && parts.at(4) == "upgrade") {
        // At most one of the two flags is 1, as the state holds one value; with None both are 0.
        const auto flag = [this](eUpgrade state) {
            return m_upgrade.state == state ? QStringLiteral("1") : QStringLiteral("0");
        };
        QJsonObject upgrade{{QStringLiteral("outdated"), flag(eUpgrade::Outdated)},
                            {QStringLiteral("banned"), flag(eUpgrade::Banned)},
                            {QStringLiteral("validating"), QStringLiteral("0")},
                            {QStringLiteral("urlUpgrade"), m_upgrade.upgradeUrl},
                            {QStringLiteral("urlBanned"), m_upgrade.bannedUrl},
                            {QStringLiteral("urlValidating"), QString()}};
        // Adds the sizes and digests collected by DescribeUpgradeFiles, and nothing when no folder
        // was described.
        for (auto field = m_upgrade.filesDescription.begin(); field != m_upgrade.filesDescription.end(); ++field)
            upgrade.insert(field.key(), field.value());
        Json(answer, 200, QJsonObject{{QStringLiteral("upgrade"), upgrade}});
        return true;
    }
    // Downloads live under the path of the upgrade address: if that path is /files/, a request for
    // /files/updater leaves the name updater. An empty path is ruled out below, because any
    // request would start with it.
    const QByteArray filesPath = QUrl(m_upgrade.upgradeUrl).path().toUtf8();
    if (!m_upgrade.filesFolder.isEmpty() && (request.method == "GET" || request.method == "HEAD")
        && !filesPath.isEmpty() && path.startsWith(filesPath)) {
        const QByteArray name = path.mid(filesPath.size());
        QFile file(m_upgrade.filesFolder + QLatin1Char('/') + QString::fromLatin1(name));
        // The name is checked against the fixed list before the file is opened, so no other file
        // of the folder, nor a path leading out of it, can be read.
        if (!UpgradeFileNames().contains(QString::fromLatin1(name)) || !file.open(QIODevice::ReadOnly)) {
            Refuse(answer, 404, QStringLiteral("No such update file."));
            return true;
        }
        answer.status = 200;
        answer.body = file.readAll();
        return true;
    }
    // Sent without sign-in from the bytes in memory. Only packages with the description suffix
    // match, so the other packages cannot be fetched this way.
    if ((request.method == "GET" || request.method == "HEAD") && path.startsWith(DescriptionsPath())) {
        const QString name = QString::fromLatin1(path.mid(DescriptionsPath().size()));
        for (const S_TPackage& package : m_packages)
            if (package.key.endsWith(kDescriptionSuffix) && name == package.key + QStringLiteral(".dat")) {
                answer.status = 200;
                answer.body = package.bytes;
                return true;
            }
        Refuse(answer, 404, QStringLiteral("No such description."));
        return true;
    }
    const QJsonObject package = body.value(QStringLiteral("package")).toObject();
    const QString key = package.value(QStringLiteral("package_key")).toString();
    const int account = AccountOfToken(body.value(QStringLiteral("auth_token")).toString());
    // Only the main package is answered here. A request for any other key falls through to Answer,
    // which demands a signed-in account.
    if (request.method == "POST" && path == kPackagePath && key == MainPackageKey()) {
        // A device not signed in asks for the main package with its own
        // token, which this deployment never hands out: it may be empty.
        if (account < 0 && !body.contains(QStringLiteral("device_token"))) {
            Refuse(answer, 401, QStringLiteral("You need to sign in or sign up before continuing."));
            return true;
        }
        QByteArray bytes;
        // The result is not needed: an unknown package and a current one both leave bytes empty,
        // and both are answered with 204, no content.
        NewerPackage(key, package.value(QStringLiteral("version")).toString(), bytes);
        answer.status = bytes.isEmpty() ? 204 : 200;
        answer.body = bytes;
        return true;
    }
    if (request.method == "POST" && path == kUploadPath) {
        if (account < 0) {
            Refuse(answer, 401, QStringLiteral("You need to sign in or sign up before continuing."));
            return true;
        }
        S_TPackage upload;
        upload.key = key;
        upload.version = package.value(QStringLiteral("version")).toString();
        upload.bytes = QByteArray::fromBase64(body.value(QStringLiteral("file")).toString().toLatin1());
        // Two dots are required, so 1.2.3 passes and 1.2 does not. Only this shape is checked, not
        // that the parts are numbers.
        const bool named = !upload.key.isEmpty() && upload.version.count(QLatin1Char('.')) == 2;
        if (!named || upload.bytes.isEmpty()) {
            Refuse(answer, 422, QStringLiteral("A package upload names its key and version and holds its file."));
            return true;
        }
        // Written before the lock is taken, so the log is not called while other threads wait for
        // the uploads.
        if (m_log)
            m_log(QStringLiteral("package %1 version %2 uploaded").arg(upload.key, upload.version));
        QMutexLocker lock(&m_uploadsMutex);
        // Replaces an earlier upload of the same key, the main package included. NewerPackage
        // offers it from the next request on, and it is held in memory only.
        m_uploads.insert(upload.key, upload);
        Json(answer, 200, {});
        return true;
    }
    return false;
}
