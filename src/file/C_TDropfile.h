#pragma once

#include "file/C_TLinkDownload.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

class C_TConverter;
class I_TResourceManager;
class I_TScriptBridge;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QWidget;

// One page (or, with page index -1, the end) of a converted document.
struct s_tconvertInfo
{
    QString m_basePath;
    int m_imageFormat = 0; // I_TResourceManager::e_TFormat of the big page file
    int m_pageCount = 0;
    int m_pageIndex = 0;
    unsigned int m_docId = 0;
    int m_width = 0;
    int m_height = 0;
};

// The drop handler: the one door through which outside content reaches a
// running table. Intake (GUI thread) checks each arrival and queues it;
// Update, once per core tick under the core's mutex, has the table's script
// make documents of the queue one unit at a time and carries the pages that
// converter threads render. Converter threads call SetFileInfo, EndConvert,
// HDPageExtracted and TerminateConverter; m_mutex guards every queue they
// touch and is never held across a script call.
class C_TDropfile : public QObject
{
public:
    // Reaches the core, the room, the item table and the paths above this layer.
    struct S_THooks
    {
        // The room's zones refuse new objects to this user.
        std::function<bool()> zoneRefusesObjects;
        // The id of the topmost board item at a board point; 0 when none.
        std::function<unsigned int(int, int)> itemAt;
        std::function<void(unsigned int)> deleteItem;
        // The folder of the last file opened becomes the dialogs' folder.
        std::function<void(const QString&)> changeOpenFilePath;
        // Hides and shows the main window around a screen capture.
        std::function<void()> hideMainWindow;
        std::function<void()> showMainWindow;
        std::function<QWidget*()> tableWidget;
        // Shows the capture for the user to validate.
        std::function<void(const QPixmap&)> showScreenShot;
        // Keeps the spreadsheet the user chose and tells the script.
        std::function<void(const QString&)> userChoseExcelFile;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    // Refusals reported to the script.
    static constexpr int kErrorTooLarge = 21;
    static constexpr int kErrorNoPageInfo = 22;
    static constexpr int kErrorConversion = 25;
    static constexpr int kErrorFollowInProgress = 26;
    static constexpr int kErrorZone = 27;
    // Pending page records above which new images and files are dropped.
    static constexpr int kMaxQueuedResults = 10;
    static constexpr qint64 kMaxTextBytes = 20480;
    // Links waiting for their download; more are refused.
    static constexpr int kMaxQueuedLinks = 32;

    explicit C_TDropfile(I_TResourceManager* resources = nullptr);
    ~C_TDropfile() override;

    bool Init() { return true; }
    void Shut() {}

    // One core tick of queued work.
    virtual void Update();

    // Forgets the document shown by that item (pending pages dropped, its
    // converter stopped).
    virtual void DeleteDocument(unsigned int itemID);
    // The page of a document (counted from 1) rendered in high definition
    // as a new document.
    virtual void ExtractHDPageFromDocument(unsigned int document, int page);

    // A script's document taken in like a dropped file; the four numbers go
    // back to the script with the document.
    virtual void DeployFile(const QString& path, int p1, int p2, int p3, int p4);

    // A picture placed on the table as a new image document; origin tells
    // the script whether the local user brought it.
    virtual void NewImage(const QImage& image, bool origin);

    // One local file taken in as if dropped at pos (without a position at
    // (0, 0)), and one remote link to download.
    virtual void Newfile(const QString& path, bool origin, QPointF pos);
    virtual void NewFileToDownload(const QUrl& url);

    // Data offered as a drop at a board position (a paste offers the
    // clipboard at (0, 0)); true when taken, and then nobody else sees it.
    virtual bool NewData(const QMimeData* data, const QPointF& position);

    // A drag entering the board widget, and a drop on it.
    virtual void dragEnterEvent(QDragEnterEvent* event);
    virtual void dropEvent(QDropEvent* event);

    // The file chosen in the scripts' image dialog.
    void LoadFile(const QString& path);
    // The file chosen in the scripts' spreadsheet dialog.
    void UserHasChosenExcelFile(const QString& path);
    // A capture of the screen, 500 ms after the main window hid.
    void DropAScreenShot();
    void TakeScreenShot();
    // The user validated the capture: it becomes an image document.
    virtual void ScreenShotValidate();

    // The spreadsheet last handed to the script.
    QString GetLastExcelPath() const { return m_lastExcelPath; }

    // Converter threads.
    virtual void SetFileInfo(C_TConverter* converter, int code);
    virtual void EndConvert(const s_tconvertInfo& info);
    virtual void HDPageExtracted(const QString& path);
    virtual void TerminateConverter(unsigned int documentId);

    // The queues as tests see them.
    int ResultCount() const;
    int FileQueueCount() const { return m_files.size(); }
    int PauseCount() const { return m_pause; }
    QString PendingText() const { return m_pendingText; }
    bool HasCurrentImage() const { return !m_currentImage.isNull(); }
    int ImageQueueCount() const { return m_images.size(); }
    int LinkQueueCount() const { return m_links.size(); }
    int ConverterCount() const;

protected:
    // The script bridge of the current package; null when none.
    static I_TScriptBridge* ScriptBridge();
    // A converter started for the file; tests may answer a stand-in.
    virtual C_TConverter* StartConverter(unsigned int documentId, const QString& path);

private:
    void Report(int code) const;
    bool Admit() const;
    static bool TableStarted();
    void UsageRecord(const QString& value) const;
    // Steps of Update.
    void UpdateRefusals();
    bool UpdateCurrentImage();
    bool UpdateHDImage();
    void UpdateText();
    void UpdateFiles();
    void UpdateLinks();
    void UpdateDeployments();
    void UpdateConverters();
    void UpdateResults();
    // A step with work finding the pause counter above 0 counts it down.
    bool Paused();
    void DownloadFinished(int result, const QString& file);

    struct s_deployParam
    {
        int p1 = 0;
        int p2 = 0;
        int p3 = 0;
        int p4 = 0;
    };

    I_TResourceManager* m_resources;
    QImage m_currentImage;
    QImage m_hdImage;
    bool m_currentImageFlag = false;
    bool m_fileFlag = false;
    QList<QImage> m_images;
    QList<bool> m_imageFlags;
    QList<C_TConverter*> m_converterInfos;
    mutable QMutex m_mutex;
    QString m_lastExcelPath;
    QStringList m_files;
    QString m_pendingText;
    QList<QUrl> m_links;
    C_TLinkDownload m_download;
    bool m_downloading = false;
    int m_downloadCounter = 1;
    QList<s_tconvertInfo> m_results;
    QList<QPair<unsigned int, int>> m_refusals;
    QHash<QString, s_deployParam> m_deployParams;
    QStringList m_deploys;
    QMap<unsigned int, C_TConverter*> m_converters;
    // Every converter started and not yet deleted, stopped and joined at the end.
    QList<QPointer<C_TConverter>> m_started;
    std::atomic<int> m_pause{0};
    QPixmap m_screenshot;
};
