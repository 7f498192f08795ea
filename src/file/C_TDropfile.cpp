/*
 * Queues images, files and links as they arrive and has the table's script turn them into
 * documents step by step in Update. A file goes from Newfile to UpdateFiles, which starts a
 * converter thread; SetFileInfo brings back its size, UpdateConverters has the script make the
 * sized document, and EndConvert feeds UpdateResults with pages. Images need no converter: their
 * page is added at once and only their end record passes through UpdateResults. The steps share
 * the m_pause counter, which spaces the work out. Lists that converter threads touch are used
 * under m_mutex, while script calls are made after it is released.
 */
#include "file/C_TDropfile.h"

#include "file/C_TConverter.h"
#include "global/I_TCore.h"
#include "global/I_TFolders.h"
#include "network/C_TVorlBE.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TRendererView2DM.h"
#include "resources/C_TResourceImage.h"
#include "resources/I_TResourceManager.h"
#include "utils/FileUtils.h"
#include "utils/LogMacros.h"
#include "zek/C_TEventManager.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"
#include "zek/S_TEvent.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QScreen>
#include <QTextCodec>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

C_TDropfile::S_THooks& DropfileHooks()
{
    // Built on first use, so the hooks exist whatever order the statics of other files are
    // initialised in.
    static C_TDropfile::S_THooks hooks;
    return hooks;
}

// Pauses are counts taken down by Paused, not ticks: several waiting steps can use up more than
// one in a single tick.
constexpr int kPauseAfterImage = 5;
constexpr int kPauseAfterPage = 2;
constexpr int kDownloadTimeoutMs = 300000;
// 2 GiB, refused from exactly this size on, so an accepted size fits the 32-bit event field.
constexpr qint64 kMaxItemFileBytes = Q_INT64_C(2147483648);
constexpr int kScreenShotDelayMs = 500;
constexpr int kMaxImageSide = 4096;

// The kind a script is told: 3 office, 2 PDF, 1 image.
int DocumentKind(const QString& path)
{
    if (C_TConverter::IsValidOffice(path))
        return 3;
    if (C_TConverter::IsPDF(path))
        return 2;
    // The fallback for whatever is neither office nor PDF, so callers must have sorted out
    // unsupported files first, as UpdateFiles does with IsFileManaged.
    return 1;
}

} // namespace

void C_TDropfile::SetHooks(const S_THooks& hooks)
{
    // Replaces the whole set without a lock; a hook left empty in the new set is simply skipped by
    // its callers here.
    DropfileHooks() = hooks;
}

const C_TDropfile::S_THooks& C_TDropfile::GetHooks()
{
    return DropfileHooks();
}

C_TDropfile::C_TDropfile(I_TResourceManager* resources)
    : m_resources(resources)
{
}

C_TDropfile::~C_TDropfile()
{
    // A link's download stops at once: a quit never waits for its server.
    m_download.Cancel();
    // Converters call back into this object from their threads: every one
    // still alive is stopped and joined before the queues go.
    QList<QPointer<C_TConverter>> started;
    {
        // Only the copy is made under the mutex. Converter threads take the same mutex in
        // EndConvert and the other callbacks, so holding it through wait() below could deadlock.
        const QMutexLocker lock(&m_mutex);
        started = m_started;
    }
    // Every converter is told to stop before the first wait, so they wind down side by side rather
    // than one after another. A QPointer reads null once its converter has been deleted.
    for (const QPointer<C_TConverter>& converter : started)
        if (converter != nullptr)
            converter->Stop();
    for (const QPointer<C_TConverter>& converter : started)
        if (converter != nullptr) {
            converter->wait();
            delete converter.data();
        }
}

I_TScriptBridge* C_TDropfile::ScriptBridge()
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    return package != nullptr ? package->GetScriptBridge() : nullptr;
}

bool C_TDropfile::TableStarted()
{
    // A missing core counts as a table not started, so the intake methods that ask here turn
    // content away.
    const I_TCore* core = I_TCore::getInstance();
    return core != nullptr && core->IsTableStarted();
}

void C_TDropfile::Report(int code) const
{
    if (I_TScriptBridge* bridge = ScriptBridge())
        bridge->Error(code);
}

// Reports the reason for a refusal to the script as well as answering false. Without a view or a
// zone hook, the matching check passes.
bool C_TDropfile::Admit() const
{
    const C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    if (view != nullptr && view->FollowInProgress()) {
        Report(kErrorFollowInProgress);
        return false;
    }
    if (DropfileHooks().zoneRefusesObjects && DropfileHooks().zoneRefusesObjects()) {
        Report(kErrorZone);
        return false;
    }
    return true;
}

void C_TDropfile::UsageRecord(const QString& value) const
{
    if (C_TVorlBE* backend = C_TVorlBE::getInstance())
        backend->LogInfo(QStringLiteral("Vorlequin_Usage"), value, true, true, false);
}

int C_TDropfile::ResultCount() const
{
    const QMutexLocker lock(&m_mutex);
    return m_results.size();
}

int C_TDropfile::ConverterCount() const
{
    const QMutexLocker lock(&m_mutex);
    return m_converters.size();
}

// ---- Intake ----

void C_TDropfile::dragEnterEvent(QDragEnterEvent* event)
{
    if (!TableStarted()) {
        LOG_WARNING(QStringLiteral("DragEnterEvent : Table not started"));
        return;
    }
    const QMimeData* mime = event->mimeData();
    if (mime == nullptr) {
        LOG_WARNING(QStringLiteral("DragEnterEvent : no mime data"));
        return;
    }
    // Qt delivers the drop only to a widget that accepted the drag, so content with neither an
    // image nor a link ends here.
    if (mime->hasImage())
        event->acceptProposedAction();
    if (mime->hasUrls()) {
        if (!mime->urls().isEmpty())
            event->acceptProposedAction();
    } else {
        LOG_WARNING(QStringLiteral("DragEnterEvent : no url"));
    }
}

void C_TDropfile::dropEvent(QDropEvent* event)
{
    if (!Admit())
        return;
    const QMimeData* mime = event->mimeData();
    if (mime == nullptr)
        return;
    // A drop is not a mouse move, so the input handler is first given one at the drop point,
    // before the content is taken in.
    if (C_TInput* input = C_TInput::getInstance()) {
        QMouseEvent move(QEvent::MouseMove, event->posF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        input->MouseEvent(&move);
    }
    if (NewData(mime, event->posF()))
        event->acceptProposedAction();
}

bool C_TDropfile::NewData(const QMimeData* data, const QPointF& position)
{
    if (data == nullptr)
        return false;
    LOG1(QStringLiteral("C_TDropfile::NewData > image %1, links %2").arg(data->hasImage()).arg(data->urls().size()));
    // An image wins over links: a drag that carries both, such as a picture from a web page,
    // becomes one image document and its links are ignored.
    if (data->hasImage()) {
        NewImage(qvariant_cast<QImage>(data->imageData()), false);
        return true;
    }
    if (!data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            Newfile(url.toLocalFile(), false, position);
        else
            NewFileToDownload(url);
    }
    // True means there was something to offer, not that a document will follow: a single file may
    // still be refused in Newfile.
    return !urls.isEmpty();
}

void C_TDropfile::NewImage(const QImage& image, bool origin)
{
    if (!TableStarted() || !Admit())
        return;
    UsageRecord(QStringLiteral("Drop an image"));
    // The limit is compared with "greater than", so 10 waiting records still let an image in and
    // 11 drop it without a report. A null image is dropped here too.
    if (ResultCount() > kMaxQueuedResults || image.isNull())
        return;
    // m_currentImage is the head of the image queue and m_images the rest. Images and flags sit in
    // two parallel lists, so whatever adds to or takes from one must do the same to the other.
    if (m_currentImage.isNull()) {
        m_currentImage = image;
        m_currentImageFlag = origin;
        m_pause = 1;
    } else {
        m_images.append(image);
        m_imageFlags.append(origin);
    }
}

void C_TDropfile::Newfile(const QString& path, bool origin, QPointF pos)
{
    if (!TableStarted() || !Admit())
        return;
    LOG1(QStringLiteral("C_TDropfile::Newfile > ") + path);
    const QFileInfo info(path);
    // A null position, (0, 0), means no place on the board was given, so no item is looked up;
    // LoadFile, DeployFile and finished downloads rely on this.
    if (!pos.isNull() && DropfileHooks().itemAt) {
        const unsigned int item = DropfileHooks().itemAt(static_cast<int>(pos.x()), static_cast<int>(pos.y()));
        if (item != 0) {
            if (info.size() >= kMaxItemFileBytes) {
                Report(kErrorTooLarge);
                return;
            }
            // The item under the drop is offered the file first, by name and size. If SendEvent
            // answers true the file belongs to the item, and the same event is queued again with
            // the resource id once the resource exists. If it answers false, the file goes on
            // below as an ordinary drop.
            S_TEvent event(S_TEvent::OnFileDrop);
            event.m_itemID = item;
            event.m_text = ExtractName(path);
            event.m_ID32 = static_cast<unsigned int>(info.size());
            I_TCore* core = I_TCore::getInstance();
            C_TEventManager* events = core != nullptr ? core->EventManager() : nullptr;
            if (events != nullptr && events->SendEvent(event)) {
                const unsigned int resource =
                    m_resources != nullptr ? m_resources->CreateResourceFromDropedFile(path) : 0;
                if (resource != 0) {
                    event.m_iValue = static_cast<int>(resource);
                    events->AddEvent(event);
                }
                // The file counts as taken even when no resource could be made, so it does not
                // also become a document.
                return;
            }
        }
    }
    if (C_TConverter::IsValidExcel(path)) {
        if (I_TScriptBridge* bridge = ScriptBridge()) {
            // Stored before the call, so the script can already ask for the path while it checks
            // the file. When the script declines, the file continues like any other.
            m_lastExcelPath = path;
            if (bridge->CheckExcelFile(path))
                return;
        }
    }
    // The usage record gets the extension only, not the file's name or folder.
    UsageRecord(QStringLiteral("Drop a file : ") + ExtractFileExt(path));
    if (C_TConverter::IsFileManaged(path)) {
        if (ResultCount() > kMaxQueuedResults)
            return;
        m_files.append(path);
        m_fileFlag = origin;
        m_pause = 1;
        return;
    }
    if (path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
        if (info.size() > kMaxTextBytes) {
            Report(kErrorTooLarge);
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        QByteArray bytes = file.readAll();
        // The text ends at the first zero byte: "ab\0cd" gives "ab". The size test above keeps
        // files over 20480 bytes from being read at all.
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        m_pendingText = QString::fromLocal8Bit(bytes);
        m_pause = 1;
        return;
    }
    // Whatever no branch above has taken is passed to the GUI with its path.
    if (I_TCore* core = I_TCore::getInstance())
        core->CoreCallToGUI(54, 0, path);
}

void C_TDropfile::NewFileToDownload(const QUrl& url)
{
    if (!TableStarted())
        return;
    const QString scheme = url.scheme().toLower();
    // Only web links are followed; any other scheme, ftp for example, is logged and dropped
    // without a report to the script.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        LOG_WARNING(QStringLiteral("C_TDropfile::NewFileToDownload > link refused: ") + scheme);
        return;
    }
    UsageRecord(QStringLiteral("Drop an url : ") + ExtractFileExt(url.path(QUrl::FullyDecoded)));
    // With 32 links waiting the next one is refused. The link being downloaded has already left
    // the list and does not count.
    if (m_links.size() >= kMaxQueuedLinks) {
        LOG_WARNING(QStringLiteral("C_TDropfile::NewFileToDownload > too many links waiting"));
        return;
    }
    m_links.append(url);
}

void C_TDropfile::DeployFile(const QString& path, int p1, int p2, int p3, int p4)
{
    m_deployParams.insert(path, s_deployParam{p1, p2, p3, p4});
    m_deploys.append(path);
    Newfile(path, false, QPointF(0, 0));
}

void C_TDropfile::LoadFile(const QString& path)
{
    if (DropfileHooks().changeOpenFilePath)
        DropfileHooks().changeOpenFilePath(ExtractPath(path));
    Newfile(path, true, QPointF(0, 0));
}

void C_TDropfile::UserHasChosenExcelFile(const QString& path)
{
    if (DropfileHooks().userChoseExcelFile)
        DropfileHooks().userChoseExcelFile(path);
}

void C_TDropfile::DropAScreenShot()
{
    if (DropfileHooks().hideMainWindow)
        DropfileHooks().hideMainWindow();
    // The delay gives the hidden window time to leave the screen before the capture. Passing this
    // as context cancels the call if the object is destroyed first.
    QTimer::singleShot(kScreenShotDelayMs, this, &C_TDropfile::TakeScreenShot);
}

void C_TDropfile::TakeScreenShot()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QPixmap capture;
    // Window 0 stands for the whole screen; only the first screen is captured. With no screen the
    // capture stays null, yet the windows are still brought back below.
    if (!screens.isEmpty())
        capture = screens.first()->grabWindow(0);
    if (QWidget* board = DropfileHooks().tableWidget ? DropfileHooks().tableWidget() : nullptr)
        board->activateWindow();
    if (DropfileHooks().showMainWindow)
        DropfileHooks().showMainWindow();
    m_screenshot = capture;
    if (DropfileHooks().showScreenShot)
        DropfileHooks().showScreenShot(capture);
}

void C_TDropfile::ScreenShotValidate()
{
    // A null capture converts to a null image, which NewImage drops.
    NewImage(m_screenshot.toImage(), true);
}

// ---- Converter threads ----

C_TConverter* C_TDropfile::StartConverter(unsigned int documentId, const QString& path)
{
    auto* converter = new C_TConverter(this);
    {
        const QMutexLocker lock(&m_mutex);
        // Entries of deleted converters are cleared out here, so the list does not grow with every
        // file of a long session.
        m_started.erase(std::remove_if(m_started.begin(), m_started.end(),
                                       [](const QPointer<C_TConverter>& c) { return c.isNull(); }),
                        m_started.end());
        // Registered before the thread starts, so the destructor can find and join it however
        // early the object goes.
        m_started.append(converter);
    }
    converter->StartConvert(documentId, path);
    return converter;
}

// Runs on a converter thread and sorts its answer: complete, non-zero measures within the page
// limit go to UpdateConverters, the rest to UpdateRefusals. Too many pages replaces the given code
// by 3; a zero measure keeps the converter's own code.
void C_TDropfile::SetFileInfo(C_TConverter* converter, int code)
{
    if (converter->GetPageCount() != 0 && converter->GetWidth() != 0 && converter->GetHeight() != 0) {
        if (converter->GetPageCount() <= C_TConverter::kMaxPages) {
            const QMutexLocker lock(&m_mutex);
            m_converterInfos.append(converter);
            return;
        }
        code = 3;
    }
    const QMutexLocker lock(&m_mutex);
    m_refusals.append(qMakePair(converter->GetDropDocId(), code));
}

void C_TDropfile::EndConvert(const s_tconvertInfo& info)
{
    const QMutexLocker lock(&m_mutex);
    m_results.append(info);
}

void C_TDropfile::HDPageExtracted(const QString& path)
{
    if (!TableStarted())
        return;
    // The file is decoded before the mutex is taken, so a large page does not hold up the other
    // users of the queues.
    const QImage image(path);
    const QMutexLocker lock(&m_mutex);
    // There is one slot: a page that arrives while another still waits for UpdateHDImage is
    // discarded.
    if (!m_hdImage.isNull())
        return;
    m_hdImage = image;
    m_pause = 1;
}

void C_TDropfile::TerminateConverter(unsigned int documentId)
{
    const QMutexLocker lock(&m_mutex);
    // Only the lookup by document id goes; the object itself stays in m_started until it is
    // deleted.
    m_converters.remove(documentId);
}

// ---- Per tick ----

bool C_TDropfile::Paused()
{
    // Steps call this only after finding work of their own, so an idle tick leaves the counter
    // alone. Example: at 2, with a text and a file waiting, UpdateText takes it to 1 and
    // UpdateFiles to 0, and a waiting deployment then runs in that same tick.
    if (m_pause > 0) {
        --m_pause;
        return true;
    }
    return false;
}

void C_TDropfile::Update()
{
    // The steps below use ScriptBridge() without a null check and depend on this guard. Queued
    // work stays where it is until a table and a package are there.
    if (!TableStarted() || ScriptBridge() == nullptr)
        return;
    UpdateRefusals();
    UpdateCurrentImage();
    UpdateHDImage();
    UpdateText();
    UpdateFiles();
    UpdateLinks();
    UpdateDeployments();
    UpdateConverters();
    UpdateResults();
}

void C_TDropfile::UpdateRefusals()
{
    QPair<unsigned int, int> refusal;
    {
        const QMutexLocker lock(&m_mutex);
        if (m_refusals.isEmpty())
            return;
        // One refusal per tick, taken out under the mutex and handled after its release, because
        // the hook and the script are called below.
        refusal = m_refusals.takeFirst();
    }
    if (DropfileHooks().deleteItem)
        DropfileHooks().deleteItem(refusal.first);
    const int code = refusal.second;
    // Code 3 reports 21, any other positive code 25, and zero or less 22.
    Report(code == 3 ? kErrorTooLarge : code > 0 ? kErrorConversion : kErrorNoPageInfo);
}

bool C_TDropfile::UpdateCurrentImage()
{
    if (m_currentImage.isNull() || Paused())
        return false;
    I_TScriptBridge* bridge = ScriptBridge();
    double factor = 1.0;
    // The longer side decides. For 8192 × 6000 the width gives 0.5 and the height about 0.68; the
    // smaller wins and the image becomes 4096 × 3000. Smaller images keep factor 1.0 and are not
    // resampled.
    if (m_currentImage.width() > kMaxImageSide)
        factor = static_cast<double>(kMaxImageSide) / m_currentImage.width();
    if (m_currentImage.height() > kMaxImageSide)
        factor = std::min(factor, static_cast<double>(kMaxImageSide) / m_currentImage.height());
    const int width = static_cast<int>(m_currentImage.width() * factor);
    const int height = static_cast<int>(m_currentImage.height() * factor);
    // The exact truncated size: keeping the ratio would round a side back up.
    const QImage scaled = factor == 1.0
                              ? m_currentImage
                              : m_currentImage.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto document = static_cast<unsigned int>(
        bridge->CreateADocument(QString(), 1, width, height, 0, m_currentImageFlag, 1, false));
    const unsigned int resource =
        m_resources != nullptr ? m_resources->CreateResourceFromDropedImage(scaled, false) : 0;
    bridge->AddAPageToDocument(document, resource);
    {
        // The page is already added, so only an end record is queued; its index -1 makes
        // UpdateResults call EndDocument. With nothing else waiting, the pause of 5 set below puts
        // that off by five counts.
        s_tconvertInfo end;
        end.m_pageCount = 1;
        end.m_pageIndex = -1;
        end.m_docId = document;
        const QMutexLocker lock(&m_mutex);
        m_results.append(end);
    }
    if (m_images.isEmpty()) {
        m_currentImage = QImage();
        m_currentImageFlag = false;
    } else {
        m_currentImage = m_images.takeFirst();
        m_currentImageFlag = m_imageFlags.takeFirst();
    }
    m_pause = kPauseAfterImage;
    return true;
}

bool C_TDropfile::UpdateHDImage()
{
    QImage image;
    {
        const QMutexLocker lock(&m_mutex);
        // Copying a QImage shares its pixels, so this is cheap. The slot stays filled until the
        // document is made, which keeps HDPageExtracted from storing another page meanwhile.
        image = m_hdImage;
    }
    if (image.isNull() || Paused())
        return false;
    I_TScriptBridge* bridge = ScriptBridge();
    const auto document = static_cast<unsigned int>(
        bridge->CreateADocument(QString(), 1, image.width(), image.height(), 0, true, 1, false));
    const unsigned int resource = m_resources != nullptr ? m_resources->CreateResourceFromDropedImage(image, false) : 0;
    bridge->AddAPageToDocument(document, resource);
    s_tconvertInfo end;
    end.m_pageCount = 1;
    end.m_pageIndex = -1;
    end.m_docId = document;
    const QMutexLocker lock(&m_mutex);
    m_results.append(end);
    m_hdImage = QImage();
    m_pause = kPauseAfterImage;
    return true;
}

void C_TDropfile::UpdateText()
{
    if (m_pendingText.isEmpty() || Paused())
        return;
    const QString text = m_pendingText;
    m_pendingText.clear();
    ScriptBridge()->CreateATxtDocument(QString(), text);
}

void C_TDropfile::UpdateFiles()
{
    if (m_files.isEmpty() || Paused())
        return;
    const QString path = m_files.takeFirst();
    if (!C_TConverter::IsFileManaged(path))
        return;
    // The document is created with no pages or size, as these are not known yet. Its id travels
    // with the converter as GetDropDocId, and UpdateConverters hands it back to the script with
    // the real measures.
    const auto document = static_cast<unsigned int>(
        ScriptBridge()->CreateADocument(QString(), 0, 0, 0, 0, m_fileFlag, DocumentKind(path), false));
    if (document != 0)
        StartConverter(document, path);
}

void C_TDropfile::UpdateLinks()
{
    // One download at a time, on the download's own thread; its file comes
    // back through DownloadFinished on this thread.
    if (m_links.isEmpty() || m_downloading)
        return;
    const QUrl url = m_links.takeFirst();
    const I_TFolders* folders = I_TFolders::getInstance();
    if (folders == nullptr)
        return;
    // The name is built from a running counter and the link's extension, so two links to files of
    // the same name do not overwrite each other within a session.
    const QString file = folders->GetCachePath() + QStringLiteral("td_") + QString::number(m_downloadCounter)
                         + ExtractFileExt(url.path(QUrl::FullyDecoded));
    ++m_downloadCounter;
    // Set before Start and cleared only in DownloadFinished, which must therefore run after
    // failures too, or no further link would be fetched.
    m_downloading = true;
    m_download.Start(url.toString(QUrl::FullyEncoded), file, kDownloadTimeoutMs, this,
                     [this](int result, const QString& done) { DownloadFinished(result, done); });
}

void C_TDropfile::DownloadFinished(int result, const QString& file)
{
    m_downloading = false;
    // Zero is success, and the file then passes all of Newfile's checks. Any other result drops
    // the link without a report, and the next one can start.
    if (result == 0)
        Newfile(file, true, QPointF(0, 0));
}

void C_TDropfile::UpdateDeployments()
{
    if (m_deploys.isEmpty() || Paused())
        return;
    // A deployed file has no placeholder document, hence the id 0; its parameters wait in
    // m_deployParams under its path.
    StartConverter(0, m_deploys.takeFirst());
}

void C_TDropfile::UpdateConverters()
{
    C_TConverter* converter = nullptr;
    {
        const QMutexLocker lock(&m_mutex);
        if (m_converterInfos.isEmpty())
            return;
    }
    if (Paused())
        return;
    {
        const QMutexLocker lock(&m_mutex);
        // The list cannot have emptied since the check above: converter threads only append to it,
        // and this is the one place that takes entries out.
        converter = m_converterInfos.takeFirst();
    }
    I_TScriptBridge* bridge = ScriptBridge();
    const QString path = converter->GetPath();
    const int kind = DocumentKind(path);
    unsigned int document = 0;
    const auto deploy = m_deployParams.constFind(path);
    if (deploy != m_deployParams.constEnd()) {
        // Copied before the entry is removed, since removal invalidates the iterator. Parameters
        // serve once: a later converter for the same path takes the other branch.
        const s_deployParam parameters = deploy.value();
        m_deployParams.remove(path);
        document = static_cast<unsigned int>(bridge->DeployADocument(
            ExtractFileName(path), parameters.p1, parameters.p2, parameters.p3, parameters.p4,
            converter->GetPageCount(), converter->GetWidth(), converter->GetHeight(), kind, converter->HasAlpha()));
    } else {
        document = static_cast<unsigned int>(bridge->CreateADocument(
            ExtractFileName(path), converter->GetPageCount(), converter->GetWidth(), converter->GetHeight(),
            static_cast<int>(converter->GetDropDocId()), false, kind, converter->HasAlpha()));
    }
    if (document == 0) {
        // The script made no document: nobody would ever give this converter an id.
        converter->Stop();
    } else {
        const QMutexLocker lock(&m_mutex);
        // Listed before SetIDDoc hands over the id, so a converter that finishes quickly finds its
        // entry when it calls TerminateConverter. The other order could leave a finished converter
        // in the map.
        m_converters.insert(document, converter);
    }
    if (document != 0)
        converter->SetIDDoc(document);
    m_pause = kPauseAfterPage;
}

void C_TDropfile::UpdateResults()
{
    s_tconvertInfo info;
    {
        const QMutexLocker lock(&m_mutex);
        if (m_results.isEmpty())
            return;
    }
    if (Paused())
        return;
    {
        const QMutexLocker lock(&m_mutex);
        info = m_results.takeFirst();
    }
    I_TScriptBridge* bridge = ScriptBridge();
    if (info.m_pageIndex == -1) {
        bridge->EndDocument(info.m_docId);
    } else {
        // Records are taken in arrival order, so pages reach the document as the converter
        // delivered them. Without a resource manager the page is still added, with resource 0.
        const unsigned int resource =
            m_resources != nullptr ? m_resources->CreateResourceFromDropedPage(
                info.m_basePath, static_cast<I_TResourceManager::e_TFormat>(info.m_imageFormat), info.m_pageIndex == 0)
                                   : 0;
        if (m_resources != nullptr)
            if (auto* image = dynamic_cast<C_TResourceImage*>(m_resources->GetResource(resource)))
                image->SetSize(info.m_width, info.m_height);
        bridge->AddAPageToDocument(info.m_docId, resource);
    }
    m_pause = kPauseAfterPage;
}

void C_TDropfile::ExtractHDPageFromDocument(unsigned int document, int page)
{
    const QMutexLocker lock(&m_mutex);
    const auto found = m_converters.constFind(document);
    // Works only while the converter is still listed under this document; afterwards the request
    // does nothing. It is called with m_mutex held, so ExtractHDPage must not call back into a
    // method that locks it on the same thread.
    if (found != m_converters.constEnd())
        found.value()->ExtractHDPage(page);
}

void C_TDropfile::DeleteDocument(unsigned int itemID)
{
    const QMutexLocker lock(&m_mutex);
    // Walks backwards so that removing a record does not shift those still to be visited.
    for (int i = m_results.size() - 1; i >= 0; --i)
        if (m_results.at(i).m_docId == itemID)
            m_results.removeAt(i);
    const auto found = m_converters.constFind(itemID);
    if (found != m_converters.constEnd())
        found.value()->Stop();
}
