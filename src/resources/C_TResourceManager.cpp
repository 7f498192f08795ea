#include "resources/C_TResourceManager.h"

#include "global/I_TCore.h"
#include "global/I_TFolders.h"
#include "global/S_TTextureBuffer.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "resources/C_TBitMask.h"
#include "resources/C_TResourceAtlasManager.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceImageProvider.h"
#include "resources/C_TResourceImageStream.h"
#include "resources/C_TResourceLocalFile.h"
#include "resources/C_TResourceStreamImageProvider.h"
#include "resources/C_TResourceStreamVideoProvider.h"
#include "resources/C_TTexture.h"
#include "synch/C_TSynchResource.h"
#include "utils/C_TByteArray.h"
#include "utils/Crc24.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QFile>
#include <QFontDatabase>

#include <algorithm>
#include <utility>

namespace {

C_TResourceManager::S_THooks& ManagerHookStore()
{
    static C_TResourceManager::S_THooks hooks;
    return hooks;
}

// The named fonts every table holds from Init: id name, family, points.
struct S_TNamedFont
{
    const char* idName;
    const char* family;
    int size;
};

constexpr S_TNamedFont kNamedFonts[] = {
    {"Serif_6", "Tahoma", 6},
    {"Serif_8", "Tahoma", 8},
    {"Serif_10", "Tahoma", 10},
    {"Serif_12", "Tahoma", 12},
    {"roboto", "roboto", 12},
    {"verdana_tiny", "Arial Narrow", 6},
    {"verdana_7", "Arial Narrow", 7},
    {"verdana_8", "Arial Narrow", 8},
    {"verdana_small", "Arial Narrow", 8},
    {"verdana_10", "Arial Narrow", 9},
    {"verdana_11", "Arial Narrow", 10},
    {"verdana_medium", "Arial Narrow", 11},
    {"verdana_13", "Arial Narrow", 12},
    {"verdana_14", "Arial Narrow", 14},
    {"verdana_medium2", "Arial Narrow", 15},
    {"verdana_18", "Arial Narrow", 17},
    {"verdana_large", "Arial Narrow", 19},
    {"verdana_big", "Arial Narrow", 28},
    {"verdana_huge", "Arial Narrow", 46},
    {"verdana_giant", "Arial Narrow", 60},
    {"verdana_kraken", "Arial Narrow", 90},
    {"verdana_titan", "Arial Narrow", 110},
    {"verdana_keyboard", "Terminal", 17},
    {"Handwriting", "Liberation Mono", 15},
    {"Handwriting_2", "Liberation Mono", 30},
    {"Handwriting_3", "Liberation Mono", 46},
    {"Handwriting_4", "Liberation Mono", 78},
    {"Handwriting_5", "Liberation Mono", 125},
};

const char* const kApplicationFonts[] = {"LiberationMono-Regular.ttf", "segoeui.ttf"};

constexpr int kInTableStatus = 8;

QString ResourceIdText(unsigned int id)
{
    return QString::number(id);
}

// The low-resolution file beside a converted page's image: "x_b.jpg" and
// "x_b.png" have "x_s.jpg"; any other image has none.
QString LowResPageFile(const QString& path)
{
    for (const char* suffix : {"_b.jpg", "_b.png"}) {
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return path.left(path.size() - 6) + QStringLiteral("_s.jpg");
    }
    return QString();
}

} // namespace

const QString C_TResourceManager::kResourceFileName = QStringLiteral("res.vorl");
const QString C_TResourceManager::kProgressSeparator = QStringLiteral("#|:|~");

void C_TResourceManager::SetHooks(const S_THooks& hooks)
{
    ManagerHookStore() = hooks;
}

const C_TResourceManager::S_THooks& C_TResourceManager::Hooks()
{
    return ManagerHookStore();
}

C_TResourceManager::S_TGiveBacks::~S_TGiveBacks()
{
    // The live table is gone: nobody defers any more.
    I_TResourceManager none;
    for (const auto& entry : pending)
        none.TextureToDelete(entry.first, entry.second);
}

// ---- life ----

C_TResourceManager::C_TResourceManager()
    : m_giveBacks(std::make_shared<S_TGiveBacks>())
{
    m_thread = QThread::currentThread();
    if (I_TCore::openGLOK)
        m_atlas = std::make_unique<C_TResourceAtlasManager>(this);
}

C_TResourceManager::C_TResourceManager(S_TCloneTag, std::shared_ptr<S_TGiveBacks> giveBacks)
    : m_clone(true)
    , m_giveBacks(std::move(giveBacks))
{
    m_thread = QThread::currentThread();
}

C_TResourceManager::~C_TResourceManager()
{
    Shut();
    if (!m_clone)
        DrainGiveBacks();
    DeleteUnused(false);
    m_atlas.reset();
    for (const int font : std::as_const(m_applicationFonts))
        QFontDatabase::removeApplicationFont(font);
}

std::unique_ptr<C_TResourceImageProvider> C_TResourceManager::NewImageProvider()
{
    return std::make_unique<C_TResourceImageProvider>(this);
}

std::unique_ptr<C_TResourceStreamImageProvider> C_TResourceManager::NewImageStreamProvider()
{
    return std::make_unique<C_TResourceStreamImageProvider>(this);
}

std::unique_ptr<C_TResourceStreamVideoProvider> C_TResourceManager::NewVideoStreamProvider()
{
    return std::make_unique<C_TResourceStreamVideoProvider>(this);
}

bool C_TResourceManager::Init()
{
    if (m_atlas)
        m_atlas->Reset();
    m_imageProvider = NewImageProvider();
    m_imageStreamProvider = NewImageStreamProvider();
    m_videoStreamProvider = NewVideoStreamProvider();

    if (Hooks().customResourcePath) {
        for (const char* file : kApplicationFonts) {
            const QString path = Hooks().customResourcePath(QString::fromLatin1(file));
            if (path.isEmpty() || m_applicationFonts.contains(path) || !QFile::exists(path))
                continue;
            const int font = QFontDatabase::addApplicationFont(path);
            if (font >= 0)
                m_applicationFonts.insert(path, font);
            else
                LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > font not added ") + path);
        }
    }
    // The home package and then each table's package start on the same live
    // table: what an earlier start made is still there and stays.
    for (const S_TNamedFont& font : kNamedFonts) {
        const QString name = QString::fromLatin1(font.idName);
        if (GetResourceByName(name) == nullptr)
            CreateResource(I_TResource::TText, I_TResource::TLocal, QString::fromLatin1(font.family), name, false,
                           false, font.size, 0);
    }

    for (unsigned int id : {kEmptyImageId, kLoadingImageId}) {
        if (ResourceExists(id))
            continue;
        auto* image = new C_TResourceImage(this, I_TResource::TLocal);
        image->SetPath(C_TResourceImage::kEmptyPath);
        image->SetID(id);
        image->SetMipmap(true);
        image->LoadRessource();
        if (id == kLoadingImageId)
            image->SetNeedUpdate(true);
        Insert(image);
    }
    return true;
}

void C_TResourceManager::Start()
{
    if (m_imageProvider)
        m_imageProvider->Start();
    if (m_imageStreamProvider)
        m_imageStreamProvider->Start();
    if (m_videoStreamProvider)
        m_videoStreamProvider->Start();
}

bool C_TResourceManager::Shut()
{
    if (m_atlas)
        m_atlas->ExportToFolder();
    m_names.clear();
    m_nameCrcs.clear();
    m_migration.clear();
    C_TSynchCommonManager::Shut();
    m_imageProvider.reset();
    m_imageStreamProvider.reset();
    m_videoStreamProvider.reset();
    m_userGlobalCounter = 0;
    m_localCounter = 0;
    m_fullResRequests.clear();
    m_ownShared.clear();
    if (m_atlas)
        m_atlas->Reset();
    return true;
}

void C_TResourceManager::DeleteAllItems()
{
    C_TSynchCommonManager::DeleteAllItems();
    std::map<unsigned int, std::unique_ptr<I_TResource>> gone;
    m_lock.lock();
    gone.swap(m_resources);
    m_lock.unlock();
    // Ascending: a sub-image never outlives the lookup of its root.
    for (auto& entry : gone) {
        LOG1("Deleting " + ResourceIdText(entry.first));
        entry.second.reset();
    }
    DeleteUnused(false);
}

I_TResourceManager* C_TResourceManager::Clone() const
{
    auto* clone = new C_TResourceManager(S_TCloneTag{}, m_giveBacks);
    for (const auto& entry : m_resources) {
        I_TResource* copy = entry.second->Clone(clone);
        if (!copy)
            continue;
        // A clone's image shows the texture it shares and never loads one of
        // its own: the save thread makes no pixmap.
        if (copy->GetType() == I_TResource::TBitmap)
            copy->SetNeedUpdate(true);
        clone->Insert(copy);
    }
    return clone;
}

// ---- deferred deletion ----

void C_TResourceManager::SetRenderContextHooks(std::function<bool()> makeCurrent, std::function<void()> doneCurrent)
{
    m_makeContextCurrent = std::move(makeCurrent);
    m_doneContextCurrent = std::move(doneCurrent);
}

void C_TResourceManager::TextureToDelete(C_TTexture* texture, C_TBitMask* mask)
{
    if (!texture && !mask)
        return;
    if (m_clone) {
        QMutexLocker lock(&m_giveBacks->mutex);
        m_giveBacks->pending.emplace_back(texture, mask);
        return;
    }
    if (texture && texture->dropUse() <= 1
        && std::find(m_texturesToDelete.begin(), m_texturesToDelete.end(), texture) == m_texturesToDelete.end())
        m_texturesToDelete.push_back(texture);
    if (mask && mask->dropUse() <= 1
        && std::find(m_masksToDelete.begin(), m_masksToDelete.end(), mask) == m_masksToDelete.end())
        m_masksToDelete.push_back(mask);
}

void C_TResourceManager::DrainGiveBacks()
{
    std::vector<std::pair<C_TTexture*, C_TBitMask*>> pending;
    {
        QMutexLocker lock(&m_giveBacks->mutex);
        pending.swap(m_giveBacks->pending);
    }
    for (const auto& entry : pending)
        TextureToDelete(entry.first, entry.second);
}

void C_TResourceManager::Update(bool full)
{
    C_TSynchCommonManager::Update(full);
    if (!full)
        return;
    DrainGiveBacks();
    DeleteUnused(true);
    if (m_imageProvider)
        m_imageProvider->Update();
}

void C_TResourceManager::DeleteUnused(bool dropKept)
{
    const bool needsContext =
        std::any_of(m_texturesToDelete.begin(), m_texturesToDelete.end(),
                    [](const C_TTexture* texture) { return texture->useCount() <= 0 && texture->HasOpenGlObjects(); });
    const bool madeCurrent = needsContext && m_makeContextCurrent && m_makeContextCurrent();
    std::vector<C_TTexture*> keptTextures;
    for (C_TTexture* texture : m_texturesToDelete) {
        if (texture->useCount() > 0)
            keptTextures.push_back(texture);
        else
            delete texture;
    }
    if (madeCurrent && m_doneContextCurrent)
        m_doneContextCurrent();
    std::vector<C_TBitMask*> keptMasks;
    for (C_TBitMask* mask : m_masksToDelete) {
        if (mask->useCount() > 0)
            keptMasks.push_back(mask);
        else
            delete mask;
    }
    // A texture taken back leaves the list; its holder gives it back again.
    m_texturesToDelete = dropKept ? std::vector<C_TTexture*>() : keptTextures;
    m_masksToDelete = dropKept ? std::vector<C_TBitMask*>() : keptMasks;
}

// ---- map ----

bool C_TResourceManager::Insert(I_TResource* resource)
{
    const unsigned int id = resource->GetID();
    bool stored = false;
    m_lock.lock();
    if (m_resources.count(id) == 0) {
        m_resources.emplace(id, std::unique_ptr<I_TResource>(resource));
        stored = true;
    }
    m_lock.unlock();
    if (!stored) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > resource ID=") + ResourceIdText(id) + " already exists");
        delete resource;
    }
    return stored;
}

std::unique_ptr<I_TResource> C_TResourceManager::Take(unsigned int id)
{
    std::unique_ptr<I_TResource> taken;
    m_lock.lock();
    const auto found = m_resources.find(id);
    if (found != m_resources.end()) {
        taken = std::move(found->second);
        m_resources.erase(found);
    }
    m_lock.unlock();
    return taken;
}

// ---- synchronised items ----

I_TSynchItem* C_TResourceManager::GetItem(unsigned int id)
{
    I_TSynchItem* item = C_TSynchCommonManager::GetItem(id);
    if (!item)
        LOG_WARNING("C_TResourceManager::GetItem() > resource doesn't exists, itemID=" + ResourceIdText(id));
    return item;
}

I_TSynchItem* C_TResourceManager::FactoryItemNew()
{
    return new C_TSynchResource(I_TResource::TBitmap, I_TResource::TPackage, 0);
}

unsigned long long C_TResourceManager::OwnUserId()
{
    const I_TServersManager* servers = I_TServersManager::getInstance();
    return servers ? servers->GetUserID() : 0;
}

bool C_TResourceManager::InTable() const
{
    return !m_clone && Hooks().coreStatus && Hooks().coreStatus() == kInTableStatus;
}

bool C_TResourceManager::OnNewItem(I_TSynchItem* item)
{
    if (!item)
        return false;
    const unsigned int id = item->GetID();
    if (m_resources.count(id) != 0)
        return true;
    LOG1("C_TResourceManager::OnNewItem() " + ResourceIdText(id));
    C_TResource* resource = C_TResource::CreateFromSynchItem(this, dynamic_cast<C_TSynchResource*>(item));
    if (!resource)
        return false;
    const bool userGlobal = IsUserGlobal(id);
    if (IsALocalImage(resource)) {
        // The path an item names is someone else's file: only the path this
        // participant recorded when it shared the id is ever read.
        auto* image = static_cast<C_TResourceImage*>(resource);
        const auto own = m_ownShared.find(id);
        const bool owned = userGlobal && own != m_ownShared.end() && image->GetOwner() == OwnUserId();
        image->SetPath(owned ? own->second : QString());
    }
    if (!Insert(resource))
        return false;
    if (m_imageProvider && IsALocalImage(resource))
        m_imageProvider->TakeEarlyAnnouncement(id);
    if (!userGlobal)
        return true;

    if (IsALocalImage(resource)) {
        OnNewSharedImage(static_cast<C_TResourceImage*>(resource));
    } else if (resource->GetType() == I_TResource::TImageStream) {
        auto* stream = static_cast<C_TResourceStream*>(resource);
        if (!m_imageStreamProvider || m_imageStreamProvider->HaveResource(id) || stream->GetOwner() == OwnUserId())
            return true;
        stream->SetNeedUpdate(true);
        m_imageStreamProvider->AskResource(id);
    } else if (IsALocalFile(resource)) {
        if (m_imageProvider)
            m_imageProvider->addToHistoryFile(id);
    }
    return true;
}

bool C_TResourceManager::Deserialize(const C_TByteArray& bytes)
{
    m_readingTable = true;
    const bool read = C_TSynchCommonManager::Deserialize(bytes);
    m_readingTable = false;
    return read;
}

void C_TResourceManager::OnNewSharedImage(C_TResourceImage* image)
{
    const unsigned int id = image->GetID();
    image->SetNoHitMask(true);
    if (m_imageProvider && m_imageProvider->HaveResource(image, false)) {
        if (m_imageProvider->HaveResource(image, true))
            m_imageProvider->LoadFullResTexture(id);
        else
            m_imageProvider->LoadLowResTexture(id);
        return;
    }
    const auto own = m_ownShared.find(id);
    if (own == m_ownShared.end() || image->GetOwner() != OwnUserId()) {
        image->SetNeedUpdate(true);
        if (m_imageProvider && m_readingTable)
            m_imageProvider->AskResource(id, false);
        else if (m_imageProvider)
            m_imageProvider->AwaitLowResolution(id);
        return;
    }
    if (!m_imageProvider)
        return;
    const QString full = own->second;
    int width = 0;
    int height = 0;
    if (!m_imageProvider->GenerateTextureFromfiles(id, LowResPageFile(full), full, width, height, false)) {
        m_imageProvider->AskResource(id, false);
        return;
    }
    S_TTextureBuffer record;
    record.m_resID = id;
    record.m_fullRes = false;
    if (I_TServersManager* servers = I_TServersManager::getInstance())
        servers->SendThroughSequencer(SERVER_FILE, &record);
}

void C_TResourceManager::OnDeleteItem(I_TSynchItem* item)
{
    if (!item)
        return;
    const unsigned int id = item->GetID();
    if (m_imageProvider)
        m_imageProvider->FreeResource(id);
    if (m_imageStreamProvider)
        m_imageStreamProvider->FreeResource(id);
    if (m_videoStreamProvider)
        m_videoStreamProvider->FreeResource(id);
    m_fullResRequests.erase(std::remove(m_fullResRequests.begin(), m_fullResRequests.end(), id),
                            m_fullResRequests.end());
    m_ownShared.erase(id);
    std::unique_ptr<I_TResource> gone = Take(id);
}

// ---- ids ----

unsigned int C_TResourceManager::GetNewLocalID(const QString& name, bool registerName)
{
    if (m_nameCrcs.contains(name)) {
        if (registerName)
            LOG_ERROR("C_TResourceManager::GetNewLocalID(" + name + ") already exists");
        return 0;
    }
    const QByteArray utf8 = name.toUtf8();
    const unsigned short checksum = qChecksum(utf8.constData(), static_cast<uint>(utf8.size()));
    const unsigned int crc = crc24(C_TByteArray(utf8));
    const auto other = m_names.find(crc);
    if (other != m_names.end()) {
        if (registerName)
            LOG_ERROR("C_TResourceManager::GetNewLocalID(" + name + ") CRC24 already exists for resource "
                      + other->second);
        return 0;
    }
    if (!registerName)
        return crc;
    m_migration.emplace(checksum, crc); // the first name of a checksum keeps it
    m_names.emplace(crc, name);
    m_nameCrcs.insert(name, crc);
    return kLocalBase + crc;
}

unsigned int C_TResourceManager::GetExistingLocalID(const QString& name)
{
    const auto found = m_nameCrcs.constFind(name);
    if (found == m_nameCrcs.constEnd() || m_names.count(found.value()) == 0)
        return 0;
    return kLocalBase + found.value();
}

unsigned int C_TResourceManager::GetMigratedLocalID(unsigned short checksum)
{
    const auto found = m_migration.find(checksum);
    if (found != m_migration.end())
        return found->second;
    LOG_ERROR("C_TResourceManager::GetMigratedLocalID(" + QString::number(checksum, 16) + ") unknown CRC16");
    return 0;
}

bool C_TResourceManager::IsALocalImage(const I_TResource* resource)
{
    return resource && resource->GetType() == I_TResource::TBitmap && IsALocalFile(resource)
           && dynamic_cast<const C_TResourceImage*>(resource) != nullptr;
}

bool C_TResourceManager::IsALocalFile(const I_TResource* resource)
{
    return resource && resource->IsLocalFile() && resource->GetLocation() == I_TResource::TLocal;
}

bool C_TResourceManager::IsAGlobalLocalImage(unsigned int id)
{
    if (!IsUserGlobal(id))
        return false;
    const auto found = m_resources.find(id);
    return found != m_resources.end() && IsALocalImage(found->second.get());
}

bool C_TResourceManager::IsAGlobalLocalFile(unsigned int id)
{
    if (!IsUserGlobal(id))
        return false;
    const auto found = m_resources.find(id);
    return found != m_resources.end() && IsALocalFile(found->second.get());
}

// ---- lookup ----

I_TResource* C_TResourceManager::GetResource(unsigned int id)
{
    const auto found = m_resources.find(id);
    if (found != m_resources.end()) {
        I_TResource* resource = found->second.get();
        // A shared image without its low resolution yet shows the loading
        // image; a clone saves what it holds.
        if (!m_clone && IsUserGlobal(id) && IsALocalImage(resource)
            && (!m_imageProvider || !m_imageProvider->HaveResource(static_cast<C_TResourceImage*>(resource), false))) {
            const auto loading = m_resources.find(kLoadingImageId);
            return loading != m_resources.end() ? loading->second.get() : nullptr;
        }
        return resource;
    }
    if (id <= kLastSystemId) {
        const auto empty = m_resources.find(kEmptyImageId);
        return empty != m_resources.end() ? empty->second.get() : nullptr;
    }
    LOG_WARNING("C_TResourceManager::GetResource() > invalid resource ID=" + ResourceIdText(id));
    // The counters belong to the table's thread; a producer's lookup of a
    // stream just removed leaves them alone.
    if (QThread::currentThread() == m_thread)
        UpdateCounterIfNeed(id);
    return nullptr;
}

bool C_TResourceManager::ResourceExists(unsigned int id)
{
    return m_resources.count(id) != 0;
}

I_TResource* C_TResourceManager::GetResourceByName(const QString& name)
{
    const auto found = m_nameCrcs.constFind(name);
    if (found == m_nameCrcs.constEnd())
        return nullptr;
    const auto resource = m_resources.find(kLocalBase + found.value());
    return resource != m_resources.end() ? resource->second.get() : nullptr;
}

QList<unsigned int> C_TResourceManager::GetResourceIDList()
{
    QList<unsigned int> ids;
    ids.reserve(static_cast<int>(m_resources.size()));
    for (const auto& entry : m_resources)
        ids.append(entry.first);
    return ids;
}

unsigned int C_TResourceManager::GetNbResource()
{
    return static_cast<unsigned int>(m_resources.size());
}

I_TResource::eResourceType C_TResourceManager::GetType(unsigned int id)
{
    const auto found = m_resources.find(id);
    if (found != m_resources.end())
        return found->second->GetType();
    LOG_WARNING("C_TResourceManager::GetType() > invalid resource ID=" + ResourceIdText(id));
    return static_cast<I_TResource::eResourceType>(0);
}

I_TResource::eResourceLocation C_TResourceManager::GetLocation(unsigned int id)
{
    const auto found = m_resources.find(id);
    if (found != m_resources.end())
        return found->second->GetLocation();
    LOG_WARNING("SYSTEM > invalid resource ID=" + ResourceIdText(id));
    LOG_WARNING("C_TResourceManager::GeGetLocationtPath() > invalid resource ID=" + ResourceIdText(id));
    return static_cast<I_TResource::eResourceLocation>(0);
}

void C_TResourceManager::Dump(unsigned int id, QString& text)
{
    static const QString banner = QStringLiteral(
        "\r\n\r\n***********************************   RESOURCES DUMP    ***********************************\r\n");
    const auto dumpOne = [&text](unsigned int key, I_TResource* resource) {
        text += QStringLiteral("ID=") + ResourceIdText(key) + QStringLiteral(" ");
        resource->Dump(text);
        text += QStringLiteral("\r\n");
    };
    if (id == 0) {
        text += QStringLiteral("DUMP TResources All\r\n") + banner;
        for (const auto& entry : m_resources)
            dumpOne(entry.first, entry.second.get());
    } else {
        text += QStringLiteral("DUMP TResources ID=") + ResourceIdText(id) + banner;
        const auto found = m_resources.find(id);
        if (found != m_resources.end())
            dumpOne(id, found->second.get());
        else
            text += QStringLiteral("Resource doesn't exists, resource_id=") + ResourceIdText(id);
    }
    text += QString(91, QLatin1Char('*')) + QStringLiteral("\r\n");
}

I_ResourceContentProvider* C_TResourceManager::GetResourceContentProvider(I_TResource::eResourceType type)
{
    switch (type) {
    case I_TResource::TBitmap:
    case I_TResource::TFile: return m_imageProvider.get();
    case I_TResource::TImageStream: return m_imageStreamProvider.get();
    case I_TResource::TVideoStream: return m_videoStreamProvider.get();
    default: return nullptr;
    }
}

QString C_TResourceManager::GetLuaLibrariesPath() const
{
    const I_TFolders* paths = I_TFolders::getInstance();
    return paths ? paths->GetLuaLibrariesPath() : QString();
}

QString C_TResourceManager::GetThemePath() const
{
    return Hooks().themePath ? Hooks().themePath() : QString();
}

// ---- images ----

bool C_TResourceManager::HasTexture(C_TResourceImage* image, bool full)
{
    return m_imageProvider && m_imageProvider->HaveResource(image, full);
}

void C_TResourceManager::LoadFullResTexture(unsigned int id)
{
    if (m_imageProvider)
        m_imageProvider->LoadFullResTexture(id);
}

void C_TResourceManager::AskFullResTexture(unsigned int id)
{
    if (!m_imageProvider
        || std::find(m_fullResRequests.begin(), m_fullResRequests.end(), id) != m_fullResRequests.end())
        return;
    m_imageProvider->AskResource(id, true);
    m_fullResRequests.push_back(id);
}

unsigned int C_TResourceManager::GetNbLoadedTexture()
{
    return m_imageProvider ? m_imageProvider->GetNbLoadedTexture() : 0;
}

bool C_TResourceManager::HasAllGlobalResFull()
{
    for (const auto& entry : m_resources) {
        I_TResource* resource = entry.second.get();
        if (resource->GetType() != I_TResource::TBitmap || !IsUserGlobal(entry.first)
            || resource->GetLocation() != I_TResource::TLocal)
            continue;
        resource->CheckUpdate();
        const auto* image = dynamic_cast<const C_TResourceImage*>(resource);
        if (image && image->Top()->IsLowResolution())
            return false;
    }
    return true;
}

QString C_TResourceManager::CopyToCache(const QString& path)
{
    I_TFolders* paths = I_TFolders::getInstance();
    if (!paths)
        return QString();
    const QString copy = paths->GetUniqueCacheFilename(path) + ExtractFileExt(path);
    return QFile::copy(path, copy) ? copy : QString();
}

// ---- participants ----

void C_TResourceManager::CreateResourceForUser(C_ZEKUser* user)
{
    int slot = 0;
    unsigned long long userId = 0;
    if (!user || !Hooks().describeUser || !Hooks().describeUser(user, slot, userId))
        return;
    CreateResourceForUser(slot, userId);
}

void C_TResourceManager::CreateResourceForUser(int slot, unsigned long long userId)
{
    const std::pair<const std::function<QString(unsigned long long)>*, unsigned int> pictures[] = {
        {&Hooks().avatarFile, kAvatarBase}, {&Hooks().webcamFile, kWebcamBase}};
    for (const auto& picture : pictures) {
        const QString path = *picture.first ? (*picture.first)(userId) : QString();
        if (path.isEmpty())
            continue;
        const unsigned int id = static_cast<unsigned int>(slot) + picture.second;
        // Only this thread changes the map: the look before the build holds.
        const auto found = m_resources.find(id);
        if (found != m_resources.end()) {
            auto* held = dynamic_cast<C_TResourceLocalFile*>(found->second.get());
            if (held && held->GetPath() == path)
                continue;
        }
        auto* image = new C_TResourceImage(this, I_TResource::TLocal);
        image->SetPath(path);
        image->SetID(id);
        image->SetMipmap(true);
        image->LoadRessource();
        image->SetNeedUpdate(true);
        image->SetUpdatedOnce();
        std::unique_ptr<I_TResource> replaced = Take(id);
        Insert(image);
    }
}
