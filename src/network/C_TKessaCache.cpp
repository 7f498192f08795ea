#include "network/C_TKessaCache.h"

#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/WholeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>

C_TKessaCache* C_TKessaCache::_instance = nullptr;

namespace {

const QString kImageSuffix = QStringLiteral(".img");
const QString kHashSuffix = QStringLiteral(".hash");

} // namespace

void C_TKessaCache::Create(const QString& folder)
{
    if (_instance == nullptr)
        _instance = new C_TKessaCache(folder);
}

void C_TKessaCache::Destroy()
{
    C_TKessaCache* cache = _instance;
    _instance = nullptr;
    delete cache;
}

C_TKessaCache::C_TKessaCache(const QString& folder)
    : m_folder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
{
    QDir().mkpath(m_folder);
}

QString C_TKessaCache::UserKey(const char* kind, unsigned long long userId)
{
    return QLatin1String(kind) + QString::number(userId, 16);
}

QString C_TKessaCache::BaseName(const QString& key) const
{
    return m_folder + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString C_TKessaCache::HashOf(const QString& key) const
{
    const QString base = BaseName(key);
    if (!QFile::exists(base + kImageSuffix))
        return QString();
    QFile file(base + kHashSuffix);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString C_TKessaCache::FileOf(const QString& key) const
{
    const QString path = BaseName(key) + kImageSuffix;
    return QFile::exists(path) ? path : QString();
}

bool C_TKessaCache::Add(const QString& key, const QByteArray& bytes, const QString& hash)
{
    if (QImage::fromData(bytes).isNull()) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > not an image: ") + key);
        return false;
    }
    const QString base = BaseName(key);
    // The folder may have gone while the client runs (a cleared cache).
    QDir().mkpath(m_folder);
    // The hash goes last: a picture without its hash is fetched again.
    QFile::remove(base + kHashSuffix);
    if (!WriteWholeFile(base + kImageSuffix, bytes) || !WriteWholeFile(base + kHashSuffix, hash.toUtf8())) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > cannot write ") + key);
        return false;
    }
    return true;
}

QString C_TKessaCache::GetRoomLogoHash(const QString& roomId) const
{
    return HashOf(QStringLiteral("Room#") + roomId);
}

QString C_TKessaCache::GetRoomLogoPDFHash(const QString& roomId) const
{
    return HashOf(QStringLiteral("RoomPDF#") + roomId);
}

QString C_TKessaCache::GetUserAvatarHash(unsigned long long userId) const
{
    return HashOf(UserKey("User#", userId));
}

QString C_TKessaCache::GetUserWebcamHash(unsigned long long userId) const
{
    return HashOf(UserKey("Webcam#", userId));
}

bool C_TKessaCache::AddRoomLogo(const QString& roomId, const QByteArray& bytes, const QString& hash)
{
    return Add(QStringLiteral("Room#") + roomId, bytes, hash);
}

bool C_TKessaCache::AddRoomLogoPDF(const QString& roomId, const QByteArray& bytes, const QString& hash)
{
    return Add(QStringLiteral("RoomPDF#") + roomId, bytes, hash);
}

bool C_TKessaCache::AddUserAvatar(unsigned long long userId, const QByteArray& bytes, const QString& hash)
{
    return Add(UserKey("User#", userId), bytes, hash);
}

bool C_TKessaCache::AddUserWebcam(unsigned long long userId, const QByteArray& bytes, const QString& hash)
{
    return Add(UserKey("Webcam#", userId), bytes, hash);
}

QString C_TKessaCache::GetRoomLogoFile(const QString& roomId) const
{
    return FileOf(QStringLiteral("Room#") + roomId);
}

QString C_TKessaCache::GetUserAvatarFile(unsigned long long userId) const
{
    return FileOf(UserKey("User#", userId));
}

QString C_TKessaCache::GetRoomLogoPDFFile(const QString& roomId) const
{
    return FileOf(QStringLiteral("RoomPDF#") + roomId);
}

QString C_TKessaCache::GetUserWebcamFile(unsigned long long userId) const
{
    return FileOf(UserKey("Webcam#", userId));
}
