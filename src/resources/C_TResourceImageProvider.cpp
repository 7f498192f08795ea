/*
 * Serves and fetches picture content by resource id, in two stages: a small JPEG kept in m_lowRes
 * and the whole content kept by a packet holder in m_texturePackets. On the giving side the
 * Generate methods fill both tables, and GiveResource announces the content and sends the small
 * version, or queues the holder when the full content is asked for. On the receiving side an
 * announcement creates a holder, its packets fill it, and a digest check decides between storing
 * the content and asking again. Code here takes m_textureMutex to touch m_texturePackets, and
 * DropTextureLocked keeps the upload queue and memory count in step with it. Surroundings such as
 * settings and message registration are reached through hooks that may be unset.
 */
#include "resources/C_TResourceImageProvider.h"

#include "global/S_TAskResourceData.h"
#include "global/S_TAskTexture.h"
#include "global/S_TAskUploadResourceData.h"
#include "global/S_TDeleteResourceData.h"
#include "global/S_TMessage.h"
#include "global/S_TNewResourceData.h"
#include "global/S_TReceiveTexture.h"
#include "global/S_TResourceData.h"
#include "global/S_TTextureBuffer.h"
#include "global/ScriptEventTypes.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "resources/C_TPermanentRoomCache.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceManager.h"
#include "resources/C_TResourcePacketizer.h"
#include "resources/C_TResourceUnPacketizer.h"
#include "resources/C_TTexture.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutexLocker>
#include <QStorageInfo>

#include <algorithm>

namespace {

// The one set of hooks, shared by all providers. As a function-local static it is built on first
// call, so it can be used during static initialisation too.
C_TResourceImageProvider::S_THooks& HookStore()
{
    static C_TResourceImageProvider::S_THooks hooks;
    return hooks;
}

QString Id(unsigned int id)
{
    return QString::number(id);
}

// Quality on the 0 to 100 scale of QImage::save: low, because this version only stands in until
// the full content is there.
constexpr int kLowResQuality = 8;
constexpr int kDefaultImageQuality = 80;

} // namespace

// Replaces the whole set, so a hook left empty in the new one is switched off. The constructor
// calls listen, so the hooks must be set before a provider is created for it to be registered.
void C_TResourceImageProvider::SetHooks(const S_THooks& hooks)
{
    HookStore() = hooks;
}

const C_TResourceImageProvider::S_THooks& C_TResourceImageProvider::Hooks()
{
    return HookStore();
}

C_TResourceImageProvider::C_TResourceImageProvider(I_TResourceManager* resources)
    : m_resources(resources)
    , m_lastTextureTime(C_TDatetime::currentTimestamp())
{
    if (Hooks().listen)
        Hooks().listen(this, {MSG_ASK_TEXTURE, MSG_RECEIVE_TEXTURE, MSG_TEXTURE_BUFFER, MSG_ASK_RESOURCE_DATA,
                              MSG_NEW_RESOURCE_DATA, MSG_RESOURCE_DATA, MSG_DELETE_RESOURCE_DATA,
                              MSG_ASK_UPLOAD_RESOURCE_DATA_PART});
    if (Hooks().setHighMemoryMode)
        Hooks().setHighMemoryMode(false);
}

// Listening ends first, so that no message is handed to a provider whose tables are being emptied.
// The queue holds plain pointers and is cleared before the holders they point to.
C_TResourceImageProvider::~C_TResourceImageProvider()
{
    if (Hooks().stopListening)
        Hooks().stopListening(this);
    // The queue only points into the tables and the repeat parts.
    m_uploadQueue.clear();
    m_resendPackets.clear();
    m_texturePackets.clear();
    m_filePackets.clear();
}

// ---- neighbours ----

bool C_TResourceImageProvider::Send(S_TMessage* message)
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    return servers != nullptr && servers->SendThroughSequencer(SERVER_FILE, message);
}

// Answers null without a manager, for an unknown id and for a resource of another type. The type
// test is what makes the static_cast valid, so callers need only test for null.
C_TResourceImage* C_TResourceImageProvider::Image(unsigned int id)
{
    I_TResource* resource = m_resources ? m_resources->GetResource(id) : nullptr;
    return resource && resource->GetType() == I_TResource::TBitmap ? static_cast<C_TResourceImage*>(resource) : nullptr;
}

bool C_TResourceImageProvider::HighMemoryMode() const
{
    return Hooks().highMemoryMode && Hooks().highMemoryMode();
}

// 0 stands for no known owner: the id is unknown, the resource is not a local file, or it has not
// named its owner yet. Callers use that to tell an item that is still to come.
unsigned long long C_TResourceImageProvider::OwnerOf(unsigned int id)
{
    I_TResource* resource = m_resources ? m_resources->GetResource(id) : nullptr;
    if (resource == nullptr || !resource->IsLocalFile())
        return 0;
    return static_cast<C_TResourceLocalFile*>(resource)->GetOwner();
}

// Sender 0 passes without a look at the owner. Any other sender must equal a known owner: with
// owner 7, sender 7 passes and sender 9 is dropped, and while the owner is still 0 both are
// dropped.
bool C_TResourceImageProvider::FromOwnerOrServer(const S_TMessage* message, unsigned int id, const char* handler)
{
    const unsigned long long owner = OwnerOf(id);
    if (message->m_sender == 0 || (owner != 0 && message->m_sender == owner))
        return true;
    LOG_WARNING(QStringLiteral("C_TResourceImageProvider::") + QLatin1String(handler) + QStringLiteral("() res ")
                + Id(id) + QStringLiteral(" from ") + QString::number(message->m_sender)
                + QStringLiteral(" who is not its owner: dropped"));
    return false;
}

// Checks an announced size before a holder is made for it, against the download limit and the free
// space of the temporary folder's volume. A size equal to either bound is accepted. When the
// volume cannot be queried, available is -1 and only the limit counts.
bool C_TResourceImageProvider::AcceptableSize(unsigned int id, unsigned int size)
{
    const unsigned long long limit = Hooks().maxDownloadSize ? Hooks().maxDownloadSize() : kDefaultMaxDownloadSize;
    const QStorageInfo storage(QDir::tempPath());
    const qint64 available = storage.isValid() ? storage.bytesAvailable() : -1;
    if (size <= limit && (available < 0 || static_cast<unsigned long long>(available) >= size))
        return true;
    LOG_ERROR(CORVALE_FUNC + QStringLiteral(" res ") + Id(id) + QStringLiteral(" announces ") + QString::number(size)
              + QStringLiteral(" bytes: refused"));
    return false;
}

void C_TResourceImageProvider::PostEvent(int type, unsigned int id, unsigned int id32, int value)
{
    if (Hooks().postEvent)
        Hooks().postEvent(type, id, id32, value);
}

// Sends the size and digest without the content, which lets the receiver look in its own cache
// before it downloads.
void C_TResourceImageProvider::Announce(const s_TResInfo& info, s_TResType type)
{
    S_TNewResourceData announce;
    announce.m_resID = info.m_resID;
    announce.m_dataSize = info.m_size;
    announce.m_md5 = info.m_md5;
    announce.m_type = static_cast<unsigned char>(type);
    Send(&announce);
}

// ---- life ----

void C_TResourceImageProvider::SetCache(const QString& folder)
{
    // A new folder replaces the previous cache object. Until this is called m_cache is null, and
    // the methods here then work without writing or looking up cached files.
    m_cache = std::make_unique<C_TPermanentRoomCache>(folder);
}

void C_TResourceImageProvider::Start()
{
    CheckMemory(0);
}

void C_TResourceImageProvider::Stop()
{
    if (!m_cache)
        return;
    // The ids are copied under the lock and the lock is released before the cache is called, so
    // cleaning does not hold up users of the texture table.
    QList<unsigned int> ids;
    {
        QMutexLocker lock(&m_textureMutex);
        for (const auto& entry : m_texturePackets)
            ids << entry.first;
    }
    m_cache->CleanCache(ids);
}

unsigned int C_TResourceImageProvider::GetNbResource()
{
    // Counts entries rather than usable pictures: Ret_TextureBuffer also stores an empty buffer
    // under its id.
    return static_cast<unsigned int>(m_lowRes.size());
}

unsigned int C_TResourceImageProvider::GetNbLoadedTexture()
{
    QMutexLocker lock(&m_textureMutex);
    return static_cast<unsigned int>(m_texturePackets.size());
}

// The table keeps ownership. The pointer is returned after the lock is released and stays valid
// only until the holder is replaced or dropped.
I_TPacketizer* C_TResourceImageProvider::TextureHolder(unsigned int id)
{
    QMutexLocker lock(&m_textureMutex);
    const auto it = m_texturePackets.find(id);
    return it == m_texturePackets.end() ? nullptr : it->second.get();
}

I_TPacketizer* C_TResourceImageProvider::FileHolder(unsigned int id)
{
    QMutexLocker lock(&m_fileMutex);
    const auto it = m_filePackets.find(id);
    return it == m_filePackets.end() ? nullptr : it->second.get();
}

QByteArray C_TResourceImageProvider::LowResolution(unsigned int id) const
{
    // An empty result can mean an unknown id or an entry whose buffer is empty. The lookup uses
    // find, so asking never adds an entry.
    const auto it = m_lowRes.find(id);
    return it == m_lowRes.end() ? QByteArray() : it->second;
}

// ---- images, owner's side ----

QByteArray C_TResourceImageProvider::LowResolutionOf(const QImage& picture, int width, int height)
{
    // A quarter of each side, at least one pixel: 1000 by 600 becomes 250 by 150, while 3 by 2
    // would divide down to 0 by 0 and is asked for as 1 by 1. The ratio is that of the picture, so
    // the result may be smaller than the box on one side.
    const QImage small =
        picture.scaled(std::max(1, width / 4), std::max(1, height / 4), Qt::KeepAspectRatio, Qt::FastTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "JPG", kLowResQuality);
    return bytes;
}

// The caller must hold m_textureMutex, and the iterator is invalid afterwards. Every removal of a
// single texture goes through here, so that the memory count and the queue follow the table.
void C_TResourceImageProvider::DropTextureLocked(Holders::iterator it)
{
    // Only holders kept in memory have an entry here. The subtraction is capped because the
    // counter is unsigned: taking 150 from 100 would wrap to a huge value, whereas this leaves 0.
    const auto counted = m_counted.find(it->first);
    if (counted != m_counted.end()) {
        m_memoryUsed -= std::min(m_memoryUsed, counted->second);
        m_counted.erase(counted);
    }
    // Must come before the erase, which destroys the holder that the queue points to.
    RemoveFromQueue(it->second.get());
    m_texturePackets.erase(it);
}

void C_TResourceImageProvider::ReplaceTexture(unsigned int id, std::unique_ptr<I_TPacketizer> holder,
                                              unsigned long long size)
{
    // Read before the move further down, after which holder is null.
    const bool inMemory = holder->IsInMemory();
    {
        QMutexLocker lock(&m_textureMutex);
        const auto it = m_texturePackets.find(id);
        if (it != m_texturePackets.end())
            DropTextureLocked(it);
        m_texturePackets[id] = std::move(holder);
        // Only content held in memory weighs on the memory limit.
        if (inMemory) {
            m_memoryUsed += size;
            m_counted[id] = size;
        }
    }
    // Runs once the new content is counted and the lock's scope has ended. The id tells which
    // texture has just come in.
    CheckMemory(id);
}

bool C_TResourceImageProvider::GenerateTextureFromfiles(unsigned int id, const QString& lowResPath, const QString& path,
                                                        int& width, int& height, bool full)
{
    if (!QFile::exists(path)) {
        LOG_ERROR(QStringLiteral("C_TResourceImageProvider::GenerateTextureFromfiles() : ") + path
                  + QStringLiteral(" does not exist"));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();

    // In high memory mode the holder is given the path instead of the bytes, so the content does
    // not stay in memory. A caller that passes full gets the in-memory holder regardless.
    const bool onDisk = !full && HighMemoryMode();
    std::unique_ptr<C_TResourcePacketizer> holder = onDisk
                                                        ? std::make_unique<C_TResourcePacketizer>(id, RT_Image, path)
                                                        : std::make_unique<C_TResourcePacketizer>(id, RT_Image, bytes);

    if (m_cache) {
        // The earlier entry goes before the copy, since QFile::copy does not overwrite an existing
        // target. The digest is part of the request for the path, which is why the holder is
        // created first.
        m_cache->DeleteResource(id);
        const QString cached = m_cache->GetPathForResource(id, holder->GetInfo().m_md5);
        QFile::copy(path, cached);
        if (C_TResourceImage* image = Image(id)) {
            image->SetPath(cached);
            image->SetLocation(I_TResource::TLocal);
            LOG1(QStringLiteral("C_TResourceImageProvider::GenerateTextureFromfiles() > res ") + Id(id)
                 + QStringLiteral(" is now ") + cached);
        }
    }
    ReplaceTexture(id, std::move(holder), static_cast<unsigned long long>(bytes.size()));

    // A readable small file is taken as it is, and width and height then keep the caller's values.
    // They are set only in the other branch, where the small version is made from the picture.
    QFile low(lowResPath);
    if (!lowResPath.isEmpty() && low.open(QIODevice::ReadOnly)) {
        m_lowRes[id] = low.readAll();
    } else {
        QImage picture;
        {
            QMutexLocker lock(&m_textureMutex);
            picture = QImage::fromData(bytes);
        }
        // The smaller factor wins, so both sides fit and the ratio is kept. A picture twice
        // kMaxSide wide and three times kMaxSide high first gets 1/2, then 1/3, and ends at two
        // thirds of kMaxSide by kMaxSide. A picture within the limit keeps factor 1.
        double factor = 1.0;
        if (picture.width() > kMaxSide)
            factor = static_cast<double>(kMaxSide) / picture.width();
        if (picture.height() > kMaxSide)
            factor = std::min(factor, static_cast<double>(kMaxSide) / picture.height());
        width = static_cast<int>(picture.width() * factor);
        height = static_cast<int>(picture.height() * factor);
        m_lowRes[id] = LowResolutionOf(picture, width, height);
    }

    // Content left on disk is not decoded into a texture here, so this path succeeds even without
    // an image of that id.
    if (onDisk)
        return true;
    C_TResourceImage* image = Image(id);
    if (image == nullptr)
        return false;
    image->LoadRessourceFromImgBuffer(bytes, true);
    return true;
}

// Encodes a picture that has no file. Both versions are JPEG, which has no alpha channel, so
// transparency is not kept. The small version is stored before the image is looked up and remains
// when this answers false.
bool C_TResourceImageProvider::GenerateTextureFromImage(unsigned int id, const QImage& image, int& width, int& height,
                                                        bool full)
{
    width = image.width();
    height = image.height();
    m_lowRes[id] = LowResolutionOf(image, width, height);
    QByteArray content;
    {
        QBuffer buffer(&content);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", Hooks().imageQuality ? Hooks().imageQuality() : kDefaultImageQuality);
    }
    C_TResourceImage* resource = Image(id);
    if (resource == nullptr)
        return false;
    // full only chooses what the local image shows. The holder made below gets the full content in
    // both cases, so others can still ask for it.
    resource->LoadRessourceFromImgBuffer(full ? content : m_lowRes[id], full);

    auto holder = std::make_unique<C_TResourcePacketizer>(id, RT_Image, content);
    if (m_cache) {
        QFile cached(m_cache->GetPathForResource(id, holder->GetInfo().m_md5));
        if (cached.open(QIODevice::WriteOnly | QIODevice::Truncate))
            cached.write(content);
    }
    ReplaceTexture(id, std::move(holder), static_cast<unsigned long long>(content.size()));
    return true;
}

// A request for the small version is answered at once, preceded by the announcement of the full
// content. A request for the full content only puts the holder at the front of the upload queue,
// ahead of those already waiting. Content held by a receiver is neither announced nor queued.
bool C_TResourceImageProvider::GiveResource(unsigned int id, bool full)
{
    C_TResourceImage* image = Image(id);
    if (image == nullptr) {
        LOG_ERROR(QStringLiteral("C_TResourceImageProvider::GiveResource() no resource id ") + Id(id)
                  + QStringLiteral(" (null or not bitmap)"));
        return false;
    }
    if (!HaveResource(image, full)) {
        LOG_ERROR(QStringLiteral("C_TResourceImageProvider::GiveResource() Don't have resource id ") + Id(id));
        return false;
    }
    if (full) {
        QMutexLocker lock(&m_textureMutex);
        const auto it = m_texturePackets.find(id);
        if (it == m_texturePackets.end())
            LOG_ERROR(QStringLiteral("C_TResourceImageProvider::GiveResource() Don't have resource id ") + Id(id));
        else if (it->second->GetKind() == I_TPacketizer::kReceiverKind)
            LOG_ERROR(QStringLiteral("C_TResourceImageProvider::GiveResource() Don't own resource id ") + Id(id));
        else
            m_uploadQueue.insert(m_uploadQueue.begin(), it->second.get());
        return true;
    }
    {
        QMutexLocker lock(&m_textureMutex);
        const auto it = m_texturePackets.find(id);
        if (it == m_texturePackets.end())
            LOG_ERROR(QStringLiteral("C_TResourceImageProvider::GiveResource() Don't have hd resource id ") + Id(id));
        else if (it->second->GetKind() == I_TPacketizer::kReceiverKind)
            LOG_ERROR(QStringLiteral("C_TResourceImageProvider::GiveResource() Don't own hd resource id ") + Id(id));
        else
            Announce(it->second->GetInfo(), RT_Image);
    }
    // The image stays marked for upload until Ret_ReceiveTexture clears the mark.
    image->toUpload(true);
    S_TTextureBuffer low;
    low.m_resID = id;
    low.m_fullRes = false;
    // HaveResource also accepts an id that is only in m_notLoaded. The lookup then adds an empty
    // buffer and sends it, and the receiving side does not count an empty buffer as an answer.
    low.m_buff = m_lowRes[id];
    Send(&low);
    return true;
}

// For the small version an id in m_notLoaded counts as well, since there is something to answer.
// For the full version a holder decides alone: a download still under way gives false and the
// texture is not consulted.
bool C_TResourceImageProvider::HaveResource(C_TResourceImage* image, bool full)
{
    if (image == nullptr)
        return false;
    const unsigned int id = image->GetID();
    if (!full)
        return m_lowRes.count(id) != 0 || m_notLoaded.count(id) != 0;
    {
        QMutexLocker lock(&m_textureMutex);
        const auto it = m_texturePackets.find(id);
        if (it != m_texturePackets.end())
            return it->second->isComplete();
    }
    // Without a holder, only high memory mode leaves another source: this participant's own image,
    // provided its texture is at full resolution.
    if (!HighMemoryMode() || image->GetOwner() != C_TResourceManager::OwnUserId())
        return false;
    const C_TTexture* texture = image->GetImage();
    return texture != nullptr && texture->IsFullResolution();
}

// A looser test than the one above: a holder that is still receiving counts too.
bool C_TResourceImageProvider::HaveResource(unsigned int id)
{
    QMutexLocker lock(&m_textureMutex);
    return m_texturePackets.count(id) != 0 || m_lowRes.count(id) != 0;
}

void C_TResourceImageProvider::LoadLowResTexture(unsigned int id)
{
    C_TResourceImage* image = Image(id);
    const auto it = m_lowRes.find(id);
    if (image != nullptr && it != m_lowRes.end()) {
        // A local copy keeps the bytes alive should the table entry change during the load.
        // QByteArray shares its data, so this costs no real copy.
        const QByteArray bytes = it->second;
        image->LoadRessourceFromImgBuffer(bytes, false);
    }
}

void C_TResourceImageProvider::LoadFullResTexture(unsigned int id)
{
    C_TResourceImage* image = Image(id);
    if (image == nullptr)
        return;
    // Held during the load as well, so that the holder cannot be dropped while its data is being
    // read.
    QMutexLocker lock(&m_textureMutex);
    const auto it = m_texturePackets.find(id);
    if (it != m_texturePackets.end())
        image->LoadRessourceFromImgBuffer(it->second->GetData(), true);
}

// Forgets everything kept for the id in these tables, including requests still open or given up,
// so that the same id can be asked for afresh.
void C_TResourceImageProvider::FreeResource(unsigned int id)
{
    FreeHighResource(id);
    m_lowRes.erase(id);
    for (eAsk kind : {eAsk::LowResolution, eAsk::Content, eAsk::File}) {
        Answered(id, kind);
        m_gaveUp.erase({id, kind});
    }
    m_notLoaded.erase(id);
    m_awaitedPushes.erase(id);
}

// Drops the full content only. The small version stays and can still be shown or given.
void C_TResourceImageProvider::FreeHighResource(unsigned int id)
{
    QMutexLocker lock(&m_textureMutex);
    const auto it = m_texturePackets.find(id);
    if (it != m_texturePackets.end())
        DropTextureLocked(it);
}

// ---- images, receiving side ----

bool C_TResourceImageProvider::AskResource(unsigned int id, bool full)
{
    if (m_resources == nullptr || !m_resources->IsAGlobalLocalImage(id)) {
        LOG_ERROR(QStringLiteral("C_TResourceImageProvider::AskResource() invalid res to ask Id ") + Id(id));
        return false;
    }
    S_TAskTexture ask;
    ask.m_resID = id;
    ask.m_fullRes = full;
    // The request is noted only once it has been sent, so a failed send leaves nothing waiting for
    // an answer.
    if (!Send(&ask))
        return false;
    Asked(id, AskKind(full, false));
    return true;
}

// m_id alone decides the cast, so it must match the message's real type. Unknown ids are ignored.
void C_TResourceImageProvider::ReceiveMessage(S_TMessage* message)
{
    if (message == nullptr)
        return;
    switch (message->m_id) {
    case MSG_TEXTURE_BUFFER: Ret_TextureBuffer(static_cast<S_TTextureBuffer*>(message)); break;
    case MSG_ASK_TEXTURE: Ret_AskTexture(static_cast<S_TAskTexture*>(message)); break;
    case MSG_RECEIVE_TEXTURE: Ret_ReceiveTexture(static_cast<S_TReceiveTexture*>(message)->m_resID); break;
    case MSG_NEW_RESOURCE_DATA: Ret_NewResourceData(static_cast<S_TNewResourceData*>(message)); break;
    case MSG_ASK_RESOURCE_DATA: Ret_AskFile(static_cast<S_TAskResourceData*>(message)); break;
    case MSG_DELETE_RESOURCE_DATA: Ret_DeleteResourceData(static_cast<S_TDeleteResourceData*>(message)); break;
    case MSG_RESOURCE_DATA: Ret_ResourceData(static_cast<S_TResourceData*>(message)); break;
    case MSG_ASK_UPLOAD_RESOURCE_DATA_PART:
        Ret_AskUploadResourceData(static_cast<S_TAskUploadResourceData*>(message));
        break;
    default: break;
    }
}

void C_TResourceImageProvider::Ret_AskTexture(S_TAskTexture* message)
{
    // An id that is no image here is passed over silently, where GiveResource would log an error.
    if (Image(message->m_resID) != nullptr)
        GiveResource(message->m_resID, message->m_fullRes);
}

void C_TResourceImageProvider::Ret_ReceiveTexture(unsigned int id)
{
    if (C_TResourceImage* image = Image(id))
        image->toUpload(false);
}

void C_TResourceImageProvider::Ret_TextureBuffer(S_TTextureBuffer* message)
{
    if (message->m_fullRes) {
        LOG_ERROR(QStringLiteral("C_TResourceImageProvider::Ret_TextureBuffer() Full res texture not managed anymore "
                                 "- must transfert by packet"));
        return;
    }
    const unsigned int id = message->m_resID;
    // Stored even when empty, but only a buffer with content settles the request and clears the
    // not-loaded mark below.
    m_lowRes[id] = message->m_buff;
    if (!message->m_buff.isEmpty()) {
        Answered(id, eAsk::LowResolution);
        m_notLoaded.erase(id);
        LOG1(QStringLiteral("C_TResourceImageProvider::Ret_TextureBuffer() res ") + Id(id)
             + QStringLiteral(" low resolution received"));
    }
    if (C_TResourceImage* image = Image(id))
        image->LoadRessourceFromImgBuffer(message->m_buff, false);
    m_lastTextureTime = C_TDatetime::currentTimestamp();
}

// Prepares for content that is about to arrive. An announcement without a known owner waits in
// m_early, one from a wrong sender or for this participant's own resource is dropped, and a file
// goes to Ret_NewFileData. For an image the outcome is either a holder on the cached file or an
// empty receiver for the packets.
void C_TResourceImageProvider::Ret_NewResourceData(S_TNewResourceData* message)
{
    const unsigned int id = message->m_resID;
    if (message->m_type != RT_Image && message->m_type != RT_File)
        return;
    // An item and its announcement travel on different links: an
    // announcement first waits for the item, which names who may send it.
    constexpr size_t kMaxEarly = 64;
    if (message->m_sender != 0 && m_resources != nullptr && OwnerOf(id) == 0) {
        // A full table still accepts an id it already has, because that replaces an entry instead
        // of adding one. With 64 waiting, a new announcement for one of them is kept and one for a
        // 65th id is dropped.
        if (m_early.size() < kMaxEarly || m_early.count(id) != 0) {
            m_early[id] = S_TEarlyAnnouncement{message->m_type, message->m_sender, message->m_dataSize, message->m_md5};
            LOG1(QStringLiteral("C_TResourceImageProvider::Ret_NewResourceData() res ") + Id(id)
                 + QStringLiteral(" announced before its item: kept until it comes"));
        } else {
            LOG_WARNING(QStringLiteral("C_TResourceImageProvider::Ret_NewResourceData() res ") + Id(id)
                        + QStringLiteral(" announced before its item: too many waiting, dropped"));
        }
        return;
    }
    if (!FromOwnerOrServer(message, id, "Ret_NewResourceData"))
        return;
    // The accepted announcement supersedes one that was waiting for the same id.
    m_early.erase(id);
    // Going on would replace the holder this participant gives its content from with an empty
    // receiver.
    if (OwnerOf(id) != 0 && OwnerOf(id) == C_TResourceManager::OwnUserId()) {
        LOG_WARNING(QStringLiteral("C_TResourceImageProvider::Ret_NewResourceData() res ") + Id(id)
                    + QStringLiteral(" is this participant's own: dropped"));
        return;
    }
    if (message->m_type == RT_File) {
        Ret_NewFileData(message);
        return;
    }
    const s_TResInfo info{message->m_md5, message->m_dataSize, id, RT_Image};
    QString cachedPath;
    {
        QMutexLocker lock(&m_textureMutex);
        const auto it = m_texturePackets.find(id);
        if (it != m_texturePackets.end()) {
            // The file server announces the content again before it sends the
            // packets a participant asked for: every download meets this.
            LOG1(QStringLiteral("C_TResourceImageProvider::Ret_NewResourceData already have this texture ") + Id(id));
            DropTextureLocked(it);
        }
        // The digest must match too, so changed content under the same id is downloaded again. A
        // cached file gets the giving kind of holder, and Ret_ResourceData then turns away packets
        // that still arrive.
        if (m_cache && m_cache->HasResource(id, info.m_md5, cachedPath)) {
            m_texturePackets[id] = std::make_unique<C_TResourcePacketizer>(info, cachedPath);
        } else {
            // An empty path is the sign, after the lock, that nothing was found, so anything the
            // lookup may have left in it is removed.
            cachedPath.clear();
            if (m_cache)
                m_cache->DeleteResource(id);
            // A refusal leaves the id without a texture holder, as the old one is already gone.
            if (!AcceptableSize(id, info.m_size))
                return;
            // Both conditions must hold. The comparison is strict: content of exactly
            // kInMemoryLimit bytes is not received in memory.
            const bool inMemory = info.m_size < kInMemoryLimit && !HighMemoryMode();
            m_texturePackets[id] = std::make_unique<C_TResourceUnPacketizer>(info, inMemory);
        }
    }
    if (cachedPath.isEmpty())
        return;
    // This participant's cache holds the content: nothing more to wait for.
    Answered(id, eAsk::Content);
    LOG1(QStringLiteral("C_TResourceImageProvider::Ret_NewResourceData() res ") + Id(id)
         + QStringLiteral(" content found in the cache"));
    if (C_TResourceImage* image = Image(id)) {
        image->SetPath(cachedPath);
        image->SetLocation(I_TResource::TLocal);
    }
}

void C_TResourceImageProvider::Ret_ResourceData(S_TResourceData* message)
{
    const unsigned int id = message->m_resID;
    // Packets overtake their item as its announcement can; whose they are
    // is not known yet, so they are only noted and asked again later.
    // An item may also name its owner a frame after it arrives: the first
    // packet after that takes the announcement that waited.
    if (!m_early.empty()) {
        const auto early = m_early.find(id);
        if (early != m_early.end()) {
            if (OwnerOf(id) != 0) {
                // Comes before the holder is looked up below, so that this same packet can find
                // the holder the announcement leads to.
                TakeEarlyAnnouncement(id);
            } else {
                if (!early->second.missedData)
                    LOG1(QStringLiteral("C_TResourceImageProvider::Ret_ResourceData() res ") + Id(id)
                         + QStringLiteral(" sent before its item: asked again once it comes"));
                early->second.missedData = true;
                return;
            }
        }
    }
    // A stranger's packet would spoil the digest of the whole content.
    if (!FromOwnerOrServer(message, id, "Ret_ResourceData"))
        return;
    I_TPacketizer* holder = nullptr;
    bool file = false;
    {
        // The texture lock is taken before the file lock. Code that needs both must keep this
        // order, or two threads could block each other. The texture table is searched first and
        // wins if both know the id.
        QMutexLocker textures(&m_textureMutex);
        QMutexLocker files(&m_fileMutex);
        const auto image = m_texturePackets.find(id);
        if (image != m_texturePackets.end()) {
            holder = image->second.get();
        } else {
            const auto shared = m_filePackets.find(id);
            if (shared != m_filePackets.end()) {
                holder = shared->second.get();
                file = true;
            }
        }
    }
    if (holder == nullptr) {
        LOG_ERROR(QStringLiteral("C_TResourceImageProvider::Ret_ResourceData() Unknown res ") + Id(id));
        return;
    }
    // Must precede the cast below, which is valid only for a receiving holder. Content found in
    // the cache ends here too.
    if (holder->GetKind() == I_TPacketizer::kSenderKind) {
        LOG_WARNING(QStringLiteral("C_TResourceImageProvider::Ret_ResourceData() already owner of res ") + Id(id));
        return;
    }
    auto* receiver = static_cast<C_TResourceUnPacketizer*>(holder);
    // A completed content is stored once: later copies of its packets change nothing.
    if (receiver->IsVerified())
        return;
    if (!receiver->AddPacket(message))
        return;
    // Reached only by packets the receiver accepted, so repeated or refused ones do not count as
    // progress.
    Progressed(id);
    const s_TResInfo info = receiver->GetInfo();
    if (file)
        PostEvent(S_TEventTypes::OnDownload, id, receiver->GetCurrentTransfertSize(), static_cast<int>(info.m_size));
    if (!receiver->isComplete()) {
        // No part is missing and yet the content is not complete: all bytes came but the digest
        // does not match. In the ordinary case parts are still missing and the method just waits
        // for the next packet.
        if (receiver->MissingPart().isComplete() && receiver->GetError() == I_TPacketizer::kDataError)
            AskAgainAfterBadDigest(id, receiver, file);
        return;
    }
    m_digestRetries.erase(id);
    // The content may have been asked for as a texture or as a file, so both kinds of request are
    // closed.
    Answered(id, eAsk::Content);
    Answered(id, eAsk::File);
    LOG1(QStringLiteral("C_TResourceImageProvider::Ret_ResourceData() res ") + Id(id)
         + QStringLiteral(" download complete."));
    I_TResource* resource = m_resources ? m_resources->GetResource(id) : nullptr;
    if (resource == nullptr) {
        LOG_ERROR(QStringLiteral("C_TResourceImageProvider::Ret_ResourceData() resource NULL"));
        return;
    }
    // The resource's own type chooses how to store the content, not the table the holder was found
    // in.
    if (resource->GetType() == I_TResource::TBitmap)
        StoreImage(id, receiver);
    else if (resource->GetType() == I_TResource::TFile)
        StoreDownload(id, receiver);
}

void C_TResourceImageProvider::AskAgainAfterBadDigest(unsigned int id, C_TResourceUnPacketizer* receiver, bool file)
{
    // The digest covers the whole content: which packet went wrong is not
    // known, so the whole range is asked again, a few times at most.
    int& retries = m_digestRetries[id];
    // Were the limit 3, the first three failures would each ask again. The fourth logs the error
    // and sets the count to 4, and later ones return without logging. A completed download removes
    // the count.
    if (retries >= kMaxDigestRetries) {
        if (retries == kMaxDigestRetries)
            LOG_ERROR(QStringLiteral("C_TResourceImageProvider::Ret_ResourceData() res ") + Id(id)
                      + QStringLiteral(" still corrupted after %1 new requests: given up").arg(kMaxDigestRetries));
        retries = kMaxDigestRetries + 1;
        return;
    }
    ++retries;
    LOG_WARNING(QStringLiteral("C_TResourceImageProvider::Ret_ResourceData() res ") + Id(id)
                + QStringLiteral(" corrupted: asked again (%1 of %2)").arg(retries).arg(kMaxDigestRetries));
    // The receiver is emptied before the request goes out, so that the packets answering it are
    // taken as new.
    receiver->Reset();
    AskWholeContent(id, file);
}

// Files and images use different request messages. For an image m_fullRes must be true, otherwise
// the other side would answer with the small version.
void C_TResourceImageProvider::AskWholeContent(unsigned int id, bool file)
{
    if (file) {
        S_TAskResourceData ask;
        ask.m_resID = id;
        if (Send(&ask))
            Asked(id, eAsk::File);
        return;
    }
    S_TAskTexture ask;
    ask.m_resID = id;
    ask.m_fullRes = true;
    if (Send(&ask))
        Asked(id, eAsk::Content);
}

// The caller must have checked that the id is a bitmap and that the holder is a receiver with
// complete content: neither the image pointer nor the cast is tested here.
void C_TResourceImageProvider::StoreImage(unsigned int id, I_TPacketizer* holder)
{
    C_TResourceImage* image = Image(id);
    auto* receiver = static_cast<C_TResourceUnPacketizer*>(holder);
    if (m_cache) {
        const QString path = m_cache->GetPathForResource(id, receiver->GetInfo().m_md5);
        // The path is asked for by id and digest, so a file already there is taken as this content
        // and not written again. If writing fails, the image keeps its former path and location.
        if (QFile::exists(path) || receiver->SaveToFile(path)) {
            image->SetPath(path);
            image->SetLocation(I_TResource::TLocal);
            LOG1(QStringLiteral("C_TResourceImageProvider::Ret_ResourceData() > res ") + Id(id)
                 + QStringLiteral(" is now ") + path);
        } else {
            LOG_ERROR(QStringLiteral("C_TResourceImageProvider::Ret_ResourceData() > res ") + Id(id)
                      + QStringLiteral(" cannot be written to ") + path);
        }
    }
    if (!image->HasBeenSeen())
        image->LoadRessourceFromImgBuffer(receiver->GetData(), true);
}
