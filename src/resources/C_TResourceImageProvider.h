#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "resources/I_ResourceContentProvider.h"
#include "resources/I_TPacketizer.h"
#include "utils/C_TByteArray.h"

class C_TPermanentRoomCache;
class C_TResourceImage;
class C_TResourcePacketizer;
class C_TResourceUnPacketizer;
class I_TResourceManager;
class QImage;
class S_TMessage;
class S_TAskTexture;
class S_TAskResourceData;
class S_TAskUploadResourceData;
class S_TDeleteResourceData;
class S_TNewResourceData;
class S_TResourceData;
class S_TTextureBuffer;

// The content provider of images and shared files.
//
// An image travels in two steps: a low-resolution JPEG (a quarter of each
// side) in one message that every participant keeps and draws at once, then,
// when somebody needs the real picture, the full encoded content as packets
// announced with its size and MD5. Shared files travel only when a
// participant downloads them. Everything goes through the file server's
// sequencer client; without one, messages are dropped and work goes on.
//
// Who may say what: an announcement (160) or a removal (162) comes from the
// resource's owner or the server (sender 0), a repeat request (164) from the
// server only; an announcement never replaces content this participant owns.
// Anything else is dropped with a warning. An image or a file announced
// before its item, or before the item names its owner (which may come a frame
// later), waits for the owner (TakeEarlyAnnouncement, or the first packet
// after it); its packets that came before are asked again then.
//
// Threads: the GUI thread, within the core tick. m_textureMutex guards
// m_texturePackets, m_fileMutex guards m_filePackets; when both are needed
// m_textureMutex is taken first. No lock is held while images unload (their
// Unload calls back into FreeHighResource).
class C_TResourceImageProvider : public I_ResourceContentProvider
{
public:
    // Calls into the core and the script events, installed at start-up; an
    // empty hook answers as if the neighbour did not exist.
    struct S_THooks
    {
        // Register and unregister the provider as receiver of room messages.
        std::function<void(I_ResourceContentProvider*, const QList<int>&)> listen;
        std::function<void(I_ResourceContentProvider*)> stopListening;
        // The core's high-memory mode, its image memory limit, whether the
        // user is in a meeting.
        std::function<bool()> highMemoryMode;
        std::function<void(bool)> setHighMemoryMode;
        std::function<unsigned long long()> memoryLimit;
        std::function<bool()> inAMeeting;
        // The bitrate of the file traffic source, bytes per second.
        std::function<unsigned long long()> fileBitrate;
        // The JPEG quality of shared images.
        std::function<int()> imageQuality;
        // A script event of that type for the shared file's resource id.
        std::function<void(int type, unsigned int resourceId, unsigned int id32, int value)> postEvent;
        // The export folder of downloaded files (ends with a separator).
        std::function<QString()> exportFolder;
        // The largest content accepted from another participant.
        std::function<unsigned long long()> maxDownloadSize;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& Hooks();

    // Received contents from this size on are reassembled in a file.
    static constexpr unsigned int kInMemoryLimit = 0xA00000;
    // The quiet time before a shown image's full content is fetched.
    static constexpr unsigned long long kBackgroundRequestMs = 15000;
    // Downloads above this are refused when no setting says otherwise.
    static constexpr unsigned long long kDefaultMaxDownloadSize = 2147483648ULL;
    static constexpr int kMaxSide = 4096;
    // Times a content whose digest fails is asked for again before giving up.
    static constexpr int kMaxDigestRetries = 3;
    // How long an ask (155, 161) may stay unanswered before it is made
    // again, and how many asks are made in all before the content is said
    // to be unreadable. A content on its way (a packet came) is answered.
    static constexpr unsigned long long kAskAnswerMs = 8000;
    static constexpr int kMaxAsks = 4;
    // How long an image that came to the table without its low resolution
    // waits for its owner's push before asking the room for it.
    static constexpr unsigned long long kPushWaitMs = 500;

    explicit C_TResourceImageProvider(I_TResourceManager* resources = nullptr);
    ~C_TResourceImageProvider() override;
    C_TResourceImageProvider(const C_TResourceImageProvider&) = delete;
    C_TResourceImageProvider& operator=(const C_TResourceImageProvider&) = delete;

    I_TResource::eResourceType GetResourceType() const override { return I_TResource::TBitmap; }
    void ReceiveMessage(S_TMessage* message) override;
    void Start() override;
    void Stop() override;
    bool HaveResource(unsigned int id) override;
    void FreeResource(unsigned int id) override;
    // The images held at low resolution.
    unsigned int GetNbResource() override;

    // The room's cache folder (ends with a separator), set at each join.
    void SetCache(const QString& folder);
    C_TPermanentRoomCache* GetCache() const { return m_cache.get(); }

    // The per-tick work: uploads, then the background request.
    virtual void Update();

    // ---- images, owner's side ----
    // Shares an own image whose content is a file (the low-resolution file
    // may be empty: it is made from the full one); width and height come back.
    virtual bool GenerateTextureFromfiles(unsigned int id, const QString& lowResPath, const QString& path, int& width,
                                          int& height, bool full);
    // Shares an own image given as pixels.
    virtual bool GenerateTextureFromImage(unsigned int id, const QImage& image, int& width, int& height, bool full);
    // Sends an own image's low resolution (and announces its full content),
    // or queues its full content for upload.
    virtual bool GiveResource(unsigned int id, bool full);
    // Asks the room for an image's low resolution or full content.
    virtual bool AskResource(unsigned int id, bool full);
    // An image another participant has just put on the table: its owner
    // pushes the low resolution to everyone, on the file server's link while
    // the item travels on the room's, so it may come a little after the
    // item. It is asked for only when it has not come within kPushWaitMs: an
    // ask made at once crosses the push, and the file server answers it with
    // the same bytes again.
    virtual void AwaitLowResolution(unsigned int id);
    virtual bool HaveResource(C_TResourceImage* image, bool full);
    // Forgets the full content of an image whose texture was unloaded.
    virtual void FreeHighResource(unsigned int id);
    // Build the image's texture from what is held.
    virtual void LoadLowResTexture(unsigned int id);
    virtual void LoadFullResTexture(unsigned int id);
    virtual unsigned int GetNbLoadedTexture();

    // ---- shared files ----
    // An own file offered to the room; false when it cannot be read.
    virtual bool GenerateResourceFromFile(unsigned int id, const QString& path);
    // A downloader's controls; true when the message was taken.
    bool DownloadFile(unsigned int id);
    bool PauseDownloadFile(unsigned int id);
    bool CancelDownloadFile(unsigned int id);
    // The owner takes the content back from the room.
    void RemoveFile(unsigned int id);
    bool HaveFile(unsigned int id);
    unsigned int GetResourceSize(unsigned int id);
    // Whether this participant may control the file's download.
    bool CheckResFile(unsigned int id, const QString& caller);
    // Records the path and owner of a shared file, and takes the file's
    // announcement that came before its item.
    virtual void addToHistoryFile(unsigned int id);
    // The item of an image or a file has arrived: an announcement that came
    // before it on the other link is taken once the item names its owner,
    // checked against that owner, and content sent before it is asked again.
    void TakeEarlyAnnouncement(unsigned int id);

    // ---- pacing and memory ----
    void UpdateUpload();
    void UpdateDownload();
    // Past the memory limit, in a meeting: the high-memory mode and the
    // unloading of every texture it can (exceptId is left alone).
    bool CheckMemory(unsigned int exceptId);

    // ---- what tests and tools read ----
    unsigned long long MemoryUsed() const { return m_memoryUsed; }
    const std::vector<I_TPacketizer*>& UploadQueue() const { return m_uploadQueue; }
    I_TPacketizer* TextureHolder(unsigned int id);
    I_TPacketizer* FileHolder(unsigned int id);
    QByteArray LowResolution(unsigned int id) const;
    // Asks that wait for their answer (what, and how many were made), and
    // those given up on.
    int AsksWaiting() const { return static_cast<int>(m_asks.size()); }
    bool AwaitsPush(unsigned int id) const { return m_awaitedPushes.count(id) != 0; }
    bool GaveUp(unsigned int id, bool full) const { return m_gaveUp.count({id, AskKind(full, false)}) != 0; }

    struct S_THistoryEntry
    {
        QString path;
        unsigned long long owner = 0;
        unsigned int size = 0;
    };
    const std::map<unsigned int, S_THistoryEntry>& History() const { return m_history; }

    // Handlers.
    void Ret_TextureBuffer(S_TTextureBuffer* message);
    void Ret_AskTexture(S_TAskTexture* message);
    void Ret_ReceiveTexture(unsigned int id);
    void Ret_NewResourceData(S_TNewResourceData* message);
    void Ret_ResourceData(S_TResourceData* message);
    void Ret_AskFile(S_TAskResourceData* message);
    void Ret_DeleteResourceData(S_TDeleteResourceData* message);
    void Ret_AskUploadResourceData(S_TAskUploadResourceData* message);

protected:
    // Sends through the file server's client; false without one.
    virtual bool Send(S_TMessage* message);

private:
    using Holders = std::map<unsigned int, std::unique_ptr<I_TPacketizer>>;

    C_TResourceImage* Image(unsigned int id);
    bool HighMemoryMode() const;
    // The owner of a resource's item; 0 when unknown.
    unsigned long long OwnerOf(unsigned int id);
    // A 160, 162 or 163 may come from the resource's owner or from the server.
    bool FromOwnerOrServer(const S_TMessage* message, unsigned int id, const char* handler);
    // Whether the announced size fits the setting and the temporary folder.
    bool AcceptableSize(unsigned int id, unsigned int size);
    // The low-resolution version of a picture of width x height.
    static QByteArray LowResolutionOf(const QImage& picture, int width, int height);
    // Replaces the full content of an own image and checks the memory.
    void ReplaceTexture(unsigned int id, std::unique_ptr<I_TPacketizer> holder, unsigned long long size);
    // Deletes a holder of m_texturePackets (under m_textureMutex).
    void DropTextureLocked(Holders::iterator it);
    void Announce(const s_TResInfo& info, s_TResType type);
    void SendDelete(unsigned int id, unsigned char cause);
    void PostEvent(int type, unsigned int id, unsigned int id32 = 0, int value = 0);
    void RemoveFromQueue(const I_TPacketizer* holder);
    // The file steps of an announcement (160 of a shared file).
    void Ret_NewFileData(S_TNewResourceData* message);
    // A downloaded file written into the export folder.
    void StoreDownload(unsigned int id, I_TPacketizer* holder);
    // All packets arrived but the digest failed: the content again, bounded.
    void AskAgainAfterBadDigest(unsigned int id, C_TResourceUnPacketizer* receiver, bool file);
    // Asks the owner for the whole content of a file, or of an image at full resolution.
    void AskWholeContent(unsigned int id, bool file);
    // A received image stored in the cache and loaded.
    void StoreImage(unsigned int id, I_TPacketizer* holder);
    // ---- asks that wait for their answer ----
    enum class eAsk
    {
        LowResolution,
        Content,
        File,
    };
    static eAsk AskKind(bool full, bool file)
    {
        return file ? eAsk::File : (full ? eAsk::Content : eAsk::LowResolution);
    }
    // An ask was sent: it waits for its answer (a repeated ask keeps its count).
    void Asked(unsigned int id, eAsk kind);
    // Its answer came, or it is no longer wanted.
    void Answered(unsigned int id, eAsk kind);
    // A packet came: the content is on its way.
    void Progressed(unsigned int id);
    // Asks for the low resolutions whose push did not come within kPushWaitMs.
    void AskUnpushed();
    // Asks again what has had no answer within kAskAnswerMs; past kMaxAsks,
    // says what could not be loaded.
    void CheckAsks();
    void GiveUp(unsigned int id, eAsk kind, int asks);
    // A pass over the upload queue; answers the bytes counted.
    unsigned long long UploadPass(std::vector<I_TPacketizer*>& finished, std::vector<I_TPacketizer*>& dropped);

    I_TResourceManager* m_resources;
    std::map<unsigned int, QByteArray> m_lowRes;
    Holders m_texturePackets;
    Holders m_filePackets;
    // Bytes of full image content held in memory, and what each id added
    // to it, so dropping an entry never takes more than it gave.
    unsigned long long m_memoryUsed = 0;
    std::map<unsigned int, unsigned long long> m_counted;
    unsigned long long m_lastTextureTime = 0;
    std::vector<I_TPacketizer*> m_uploadQueue;
    std::vector<std::unique_ptr<C_TResourcePacketizer>> m_resendPackets;
    unsigned long long m_lastUploadTime = 0;
    std::map<unsigned int, S_THistoryEntry> m_history;
    // New requests made per id after a failed digest.
    std::map<unsigned int, int> m_digestRetries;
    // Images and files announced (160) before their item, or its owner,
    // arrived on the other link: the sender cannot be checked yet. One per
    // id, a few at most. Packets that overtook the item too are not kept, only noted: the
    // content is asked again whole once the item names who may send it.
    struct S_TEarlyAnnouncement
    {
        unsigned char type = RT_File;
        unsigned long long sender = 0;
        unsigned int size = 0;
        C_TByteArray md5;
        bool missedData = false;
    };
    std::map<unsigned int, S_TEarlyAnnouncement> m_early;
    struct S_TWaitingAsk
    {
        unsigned long long sentAt = 0;
        int asks = 1;
    };
    std::map<std::pair<unsigned int, eAsk>, S_TWaitingAsk> m_asks;
    std::set<std::pair<unsigned int, eAsk>> m_gaveUp;
    // Images waiting for their owner's push of the low resolution, and since when.
    std::map<unsigned int, unsigned long long> m_awaitedPushes;
    // Images whose picture nobody sent: they show the box that says so
    // where the table would show the loading picture.
    std::set<unsigned int> m_notLoaded;
    std::unique_ptr<C_TPermanentRoomCache> m_cache;
    QMutex m_textureMutex;
    QMutex m_fileMutex;
};
