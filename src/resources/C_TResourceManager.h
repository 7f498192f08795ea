#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "resources/I_TResourceManager.h"

class C_TResourceAtlasManager;
class C_TResourceImageProvider;
class C_TResourceStreamImageProvider;
class C_TResourceStreamVideoProvider;
class C_ZEKUser;
class I_TResource;

// The resource table: every resource by id, the ids of new resources, the
// resource items of the room, the three content providers, the texture atlas
// (with OpenGL only) and the deferred deletion of textures and hit masks.
//
// Ids: 1..1023 system (1 the empty image, 2 the loading image, slot + 10 an
// avatar, slot + 200 a webcam still), user-global ids shared with the room,
// and local ids 0x1833331B + the CRC-24 of a name, the same on every machine.
// A name keeps its id until Shut; a name whose CRC-24 collides with another
// never gets one.
//
// Threads. The table lives on the GUI thread. Producer threads of streams
// take Lock(), look a stream up with GetResource, feed it and Unlock(): the
// lock covers every insertion into and removal from the map, and is never
// held while the table calls out (resources are deleted after it is
// released). A clone lives on one save thread; the texture uses its images
// give back travel to the live table, whose next full Update hands them to
// the deferred deletion on the GUI thread.
//
// Textures and masks may be shared by several images, clones and sprites, so
// their holders give their use back through TextureToDelete; the next full
// Update deletes, with the renderer's context current, those that nobody
// took back meanwhile. Those lists belong to the GUI thread.
class C_TResourceManager : public I_TResourceManager
{
public:
    // Calls into the core and its neighbours, installed at start-up; an
    // empty hook answers as if the neighbour did not exist.
    struct S_THooks
    {
        // The core's room-link status (8: in a running table).
        std::function<int()> coreStatus;
        // A core-to-GUI message (74: save progress); any thread.
        std::function<void(int, long long, const QString&)> coreMessage;
        // A file just written into the current save's folder.
        std::function<void(const QString&)> saveFileWritten;
        // One read and one write pass of the contact-server link.
        std::function<void()> pumpContactServer;
        // The full path of a file of the customised resources.
        std::function<QString(const QString&)> customResourcePath;
        // The current theme's folder.
        std::function<QString()> themePath;
        // The full paths of a participant's avatar and webcam still in the
        // cache folder, empty when the cache holds none.
        std::function<QString(unsigned long long)> avatarFile;
        std::function<QString(unsigned long long)> webcamFile;
        // A participant record's slot and user id (false: unreadable).
        std::function<bool(const C_ZEKUser*, int&, unsigned long long&)> describeUser;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& Hooks();

    static constexpr unsigned int kEmptyImageId = 1;
    static constexpr unsigned int kLoadingImageId = 2;
    static constexpr unsigned int kLastSystemId = 1023;
    static constexpr unsigned int kAvatarBase = 10;
    static constexpr unsigned int kWebcamBase = 200;
    static constexpr int kSaveWorkPerImage = 20;
    static const QString kResourceFileName;
    static const QString kProgressSeparator;

    C_TResourceManager();
    ~C_TResourceManager() override;
    C_TResourceManager(const C_TResourceManager&) = delete;
    C_TResourceManager& operator=(const C_TResourceManager&) = delete;

    // ---- synchronised table ----
    I_TResourceManager* Clone() const override;
    I_TSynchItem* GetItem(unsigned int id) override;
    void Update(bool full) override;
    I_TSynchItem* FactoryItemNew() override;
    void DeleteAllItems() override;
    bool Save(const QString& folder) override;
    bool Load(const QString& folder) override;
    void Start() override;
    bool OnNewItem(I_TSynchItem* item) override;
    // The table as it stands, read at one's entry: nobody pushes those
    // images' low resolutions to a newcomer, who asks for them at once.
    bool Deserialize(const C_TByteArray& bytes) override;
    bool Shut() override;
    void OnDeleteItem(I_TSynchItem* item) override;

    // ---- life ----
    bool Init() override;

    // ---- creation ----
    unsigned int CreateResource(I_TResource::eResourceType type, I_TResource::eResourceLocation location,
                                const QString& path, const QString& name, bool flag, bool tiling, int value1,
                                int value2) override;
    unsigned int CreateResourceFromDropedFile(const QString& path) override;
    unsigned int CreateResourceFromDropedPage(const QString& basePath, e_TFormat format, bool flag) override;
    unsigned int CreateLocalResourceFromImage(const QImage& image, const QString& name) override;
    unsigned int CreateResourceFromDropedImage(const QImage& image, bool fullResolution) override;
    unsigned int CreateSubResource(I_TResource* parent, int x, int y, int width, int height, const QString& name,
                                   int x9, int y9, int w9, int h9) override;
    unsigned int CreateColoredResource(I_TResource* resource, const QString& name, const QColor& colour,
                                       bool overlay) override;
    // No QR-code image is made: callers accept 0.
    unsigned int CreateQrCodeResource(const QString& text, int size) override;
    // An id the table does not hold is logged (Warning) and changes nothing.
    void DeleteResource(unsigned int id) override;
    unsigned int CreateGlobalRes(I_TResource* resource, I_TResource* parent, bool fullResolution) override;

    // ---- lookup ----
    I_TResource* GetResource(unsigned int id) override;
    bool ResourceExists(unsigned int id) override;
    I_TResource* GetResourceByName(const QString& name) override;
    QList<unsigned int> GetResourceIDList() override;
    unsigned int GetNbResource() override;
    bool HasAllGlobalResFull() override;
    I_TResource::eResourceType GetType(unsigned int id) override;
    I_TResource::eResourceLocation GetLocation(unsigned int id) override;
    void Dump(unsigned int id, QString& text) override;
    I_ResourceContentProvider* GetResourceContentProvider(I_TResource::eResourceType type) override;
    void Lock() override { m_lock.lock(); }
    void Unlock() override { m_lock.unlock(); }

    void SetPackagePath(const QString& path) override { m_packagePath = path; }
    QString GetPackagePath() const override { return m_packagePath; }
    QString GetLuaLibrariesPath() const override;
    QString GetThemePath() const override;

    // ---- ids ----
    unsigned int GetNewLocalID(const QString& name, bool registerName) override;
    unsigned int GetExistingLocalID(const QString& name) override;
    // The CRC-24 registered first for an older save's 16-bit name checksum.
    unsigned int GetMigratedLocalID(unsigned short checksum);

    static bool IsALocalImage(const I_TResource* resource);
    static bool IsALocalFile(const I_TResource* resource);
    bool IsAGlobalLocalImage(unsigned int id) override;
    bool IsAGlobalLocalFile(unsigned int id);

    // ---- images ----
    bool HasTexture(C_TResourceImage* image, bool full) override;
    void LoadFullResTexture(unsigned int id) override;
    void AskFullResTexture(unsigned int id) override;
    unsigned int GetNbLoadedTexture();

    // ---- participants ----
    // The avatar (slot + 10) and webcam still (slot + 200) of a participant,
    // rebuilt only when the file changed.
    void CreateResourceForUser(C_ZEKUser* user);
    void CreateResourceForUser(int slot, unsigned long long userId);

    // ---- deferred deletion ----
    void TextureToDelete(C_TTexture* texture, C_TBitMask* mask) override;
    // The renderer's context: made current around the deletion of textures
    // that carry OpenGL objects (makeCurrent true: done is called after).
    // Installed by the start-up unit with the OpenGL board's context.
    void SetRenderContextHooks(std::function<bool()> makeCurrent, std::function<void()> doneCurrent);
    const std::vector<C_TTexture*>& TexturesToDelete() const { return m_texturesToDelete; }
    const std::vector<C_TBitMask*>& MasksToDelete() const { return m_masksToDelete; }

    // ---- resource file ----
    // Announces the amount of work of the next Save (message 74).
    void SaveProgressCount();

    C_TResourceAtlasManager* GetResourceAtlasManager() const { return m_atlas.get(); }
    bool IsClone() const { return m_clone; }
    // Own user id as the server manager reports it, 0 without one.
    static unsigned long long OwnUserId();

protected:
    // The providers Init creates; tests install recording ones.
    virtual std::unique_ptr<C_TResourceImageProvider> NewImageProvider();
    virtual std::unique_ptr<C_TResourceStreamImageProvider> NewImageStreamProvider();
    virtual std::unique_ptr<C_TResourceStreamVideoProvider> NewVideoStreamProvider();

private:
    // Texture and mask uses that a clone's images gave back on a save thread,
    // waiting for the live table's GUI thread.
    struct S_TGiveBacks
    {
        ~S_TGiveBacks();
        QMutex mutex;
        std::vector<std::pair<C_TTexture*, C_TBitMask*>> pending;
    };

    struct S_TCloneTag
    {};
    C_TResourceManager(S_TCloneTag, std::shared_ptr<S_TGiveBacks> giveBacks);

    // Stores a resource under its id (under the lock); false, and the
    // resource deleted, when the id is taken.
    bool Insert(I_TResource* resource);
    // Takes the entry out of the map under the lock; the caller deletes it
    // once the lock is released.
    std::unique_ptr<I_TResource> Take(unsigned int id);
    // The id of a new resource by name (local) or not (user-global); 0 when
    // the name cannot be registered.
    unsigned int NewId(const QString& name);
    // Stores a new resource under a fresh id; 0 (resource deleted) on failure.
    unsigned int StoreNew(I_TResource* resource, const QString& name);
    unsigned int CreateBitmap(I_TResource::eResourceLocation location, const QString& path, const QString& name,
                              bool mipmap, bool tiling, int hitMask, int radius);
    bool InTable() const;
    void SendProgress(long long done, long long total) const;
    // The images a save writes: type 1, user-global, location 4, ascending.
    QList<C_TResourceImage*> ImagesToSave();
    void LoadRecord(const QString& folder, const QByteArray& bytes, bool bareNames);
    // A copy of the file in the generated-files folder; empty when none was made.
    static QString CopyToCache(const QString& path);
    // What OnNewItem does with a shared local image.
    void OnNewSharedImage(C_TResourceImage* image);
    void DrainGiveBacks();
    // Deletes the listed objects whose count is 0 or less; keeps the others
    // listed unless dropKept.
    void DeleteUnused(bool dropKept);

    std::vector<unsigned int> m_fullResRequests;
    // While the table as it stands is read.
    bool m_readingTable = false;
    QString m_packagePath;
    std::map<unsigned int, std::unique_ptr<I_TResource>> m_resources;
    std::unique_ptr<C_TResourceImageProvider> m_imageProvider;
    std::unique_ptr<C_TResourceStreamImageProvider> m_imageStreamProvider;
    std::unique_ptr<C_TResourceStreamVideoProvider> m_videoStreamProvider;
    std::vector<C_TTexture*> m_texturesToDelete;
    std::vector<C_TBitMask*> m_masksToDelete;
    // CRC-24 -> name, and the way back.
    std::map<unsigned int, QString> m_names;
    QHash<QString, unsigned int> m_nameCrcs;
    std::map<unsigned short, unsigned int> m_migration;
    // Ids this participant shared (or loaded from its own save) with the full
    // path recorded then: the only ids whose room items may name a local file.
    std::map<unsigned int, QString> m_ownShared;
    std::unique_ptr<C_TResourceAtlasManager> m_atlas;
    // Path -> id of the application fonts this manager added: each start of
    // a table finds them there instead of adding the file again, which the
    // font database would keep once more.
    QHash<QString, int> m_applicationFonts;
    bool m_clone = false;
    // The thread the table belongs to (the GUI thread; a save thread for a
    // clone once handed over).
    QThread* m_thread = nullptr;
    std::shared_ptr<S_TGiveBacks> m_giveBacks;
    std::function<bool()> m_makeContextCurrent;
    std::function<void()> m_doneContextCurrent;
    QMutex m_lock;
};
