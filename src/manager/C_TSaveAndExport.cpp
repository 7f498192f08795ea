/*
 * Saves and exports a meeting from copies of its items and resources, split between the calling
 * thread and a worker. Start records what is wanted; SetDataToSave then takes the copies, paints
 * the view files, does the whole export and starts the thread. The worker writes the save to disk,
 * queues the outcome back to the thread this object lives in, and frees the copies. m_dataToSave
 * bars a second request until that is done.
 */
#include "manager/C_TSaveAndExport.h"

#include "file/C_TTableExporter.h"
#include "global/CoreMessageIds.h"
#include "items/I_TItemManager.h"
#include "manager/C_TAutoSave.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSaveManager.h"
#include "manager/C_TWholeSave.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "resources/I_TResourceManager.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/OsServices.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

static_assert(S_TEvent::FinishSaveMeeting == 107, "the script hears a finished save as event 107");

namespace {

constexpr unsigned char kAllZones = 255;

C_TSaveManager* Saves()
{
    C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_saveManager : nullptr;
}

} // namespace

// Gives the worker up to 20 waits of 100 ms, about two seconds, before ending it by force. The
// last wait() makes sure it has stopped before anything is freed. A flag still set means run() did
// not reach its end, so the copies are still held here.
C_TSaveAndExport::~C_TSaveAndExport()
{
    for (int i = 0; i < 20 && isRunning(); ++i)
        wait(100);
    if (isRunning())
        terminate();
    wait();
    // The worker's last write is m_working: reading it orders everything the
    // worker did before what this destructor frees.
    if (m_working.load() || m_dataToSave.load())
        FreeCopies();
}

// Starts no thread: it must be called before SetDataToSave, which reads both requests.
void C_TSaveAndExport::Start(bool save, bool exportMeeting)
{
    m_saveRequested = save;
    m_exportRequested = exportMeeting;
}

// On true this object owns both managers and FreeCopies deletes them; on false nothing was taken
// and they remain the caller's.
bool C_TSaveAndExport::SetDataToSave(I_TItemManager* items, I_TResourceManager* resources)
{
    if (m_dataToSave) {
        LOG_ERROR(
            QStringLiteral("C_TSaveAndExport::StartDataToSave() Datas already set, wait for save & export to finish"));
        return false;
    }
    // A thread that ended its previous run is joined before it starts again.
    wait();
    // Both flags must be set before start(), as run() returns at once if either is false.
    m_dataToSave = true;
    m_working = true;
    m_itemManager = items;
    m_resourceManager = resources;
    m_saveOk = !m_saveRequested || DoSave();
    m_exportOk = !m_exportRequested || DoExport();
    // Copied after DoSave, which sets the room's secrecy level on the current save; an earlier
    // copy would miss it.
    if (C_TSaveManager* saves = Saves())
        m_save = saves->CopyCurrentSave();
    start(QThread::InheritPriority);
    return true;
}

// False means there is no valid save to write, and run() then reports a failure without trying. A
// missing view folder still gives true, because the view files are optional.
bool C_TSaveAndExport::DoSave()
{
    C_TMain* core = C_TMain::getInstance();
    C_TSaveManager* saves = Saves();
    if (saves == nullptr || !saves->GetCurrentSave()->IsValid())
        return false;
    if (core != nullptr && core->m_room != nullptr)
        saves->GetCurrentSave()->SetSecrecy(core->m_room->GetSecrecy());
    // The view is painted here, on the GUI thread, beside the save: the
    // worker copies it into the save it writes whole.
    m_viewFolder = std::make_unique<QTemporaryDir>();
    if (!m_viewFolder->isValid()) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > no folder for the view files: the save is written without them"));
        m_viewFolder.reset();
        return true;
    }
    if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
        view->Save(m_viewFolder->path() + QLatin1Char('/'));
    return true;
}

bool C_TSaveAndExport::DoExport()
{
    C_TMain* core = C_TMain::getInstance();
    C_TSaveManager* saves = Saves();
    if (core == nullptr || saves == nullptr)
        return false;
    const C_TSave save = saves->CopyCurrentSave();
    const QString base = core->GetConf(QStringLiteral("ExportSavePath"))
                         + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + " "
                         + GetValidFileName(save.GetName());
    // An existing folder is never reused: if "2024-03-05 Budget" is taken, "2024-03-05 Budget_02"
    // is tried, then on up to "_99", after which the export fails.
    QString folder = base;
    if (QFileInfo::exists(folder)) {
        folder.clear();
        QString candidate;
        for (int number = 2; number <= 99 && folder.isEmpty(); ++number) {
            candidate = base + QStringLiteral("_%1").arg(number, 2, 10, QChar('0'));
            if (!QFileInfo::exists(candidate))
                folder = candidate;
        }
        if (folder.isEmpty()) {
            LOG_ERROR(" C_TSaveAndExport::DoExport() invalid path " + candidate);
            return false;
        }
    }
    if (!ForceDirectory(folder)) {
        LOG_ERROR(" C_TSaveAndExport::DoExport() cannot create path " + folder);
        return false;
    }
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    C_TRendererDisplay* display = view != nullptr ? view->GetDisplay() : nullptr;
    const QPixmap image = display != nullptr ? display->PaintTableToPixmap(0, 0, kAllZones, false) : QPixmap();
    // The image carries the save's own date, the folder today's; the save's
    // name is cleaned as the folder's is, so a "/" in it names no subfolder.
    const QString path =
        folder + "/"
        + C_TMain::SafeFileName(save.GetDate().toString(QStringLiteral("yyyy-MM-dd")) + "_" + save.GetName(),
                                QStringLiteral(".jpg"));
    const bool written = !image.isNull() && image.save(path, "JPG");
    if (image.isNull())
        LOG_WARNING(QStringLiteral(" C_TSaveAndExport::DoExport() no table image without a display"));
    else if (!written)
        LOG_ERROR(" C_TSaveAndExport::DoExport() cannot write the table image " + path);
    m_exportFolder = folder;
    // The table's script adds its own part of the export.
    if (!C_TTableExporter::Export())
        LOG_WARNING(QStringLiteral(" C_TSaveAndExport::DoExport() the table's script declined the export"));
    OsOpenUrl(QUrl::fromLocalFile(folder));
    // Only the table image decides the result; a script that declines is just logged, and the
    // folder is opened either way.
    return written;
}

void C_TSaveAndExport::run()
{
    if (!m_working || !m_dataToSave)
        return;
    const bool save = m_saveRequested.exchange(false);
    m_exportRequested = false;
    // A save that was not requested counts as done, so an export alone can succeed. DoThreadedSave
    // is skipped when DoSave failed.
    const bool saved = !save || (m_saveOk && DoThreadedSave());
    const bool succeeded = saved && m_exportOk;
    const C_TSave written = m_save;
    QString box;
    if (!saved) {
        // GetPath and GetDescriptorPath can change a record, so a local copy is asked. Whether a
        // descriptor is on disk selects the wording of the box.
        C_TSave folder = m_save;
        box = FailureBox(folder.GetPath(), QFileInfo(folder.GetDescriptorPath()).isFile());
    }
    // The catalogue, the window and the script hear of it on the GUI thread, in order.
    QMetaObject::invokeMethod(
        this,
        [written, save, saved, succeeded, box] {
            C_TMain* core = C_TMain::getInstance();
            if (core == nullptr)
                return;
            if (save && saved && core->m_saveManager != nullptr) {
                core->m_saveManager->FinishWrite(written);
                core->m_saveManager->ContinueWithANewSave(written.GetID());
            }
            if (!box.isEmpty()) {
                LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > the person is told: ")
                            + box.mid(box.indexOf(QLatin1String("#|:|~")) + 5));
                core->CoreCallToGUI(CORE_MSG_INFORMATION_BOX, 0, box);
            }
            if (core->m_eventManager != nullptr) {
                S_TEvent event(S_TEvent::FinishSaveMeeting);
                event.m_bValue = succeeded;
                core->m_eventManager->AddEvent(event);
            }
        },
        Qt::QueuedConnection);
    // The order matters: once m_dataToSave is false, SetDataToSave may install new managers, which
    // a later FreeCopies would delete. Its wait() also keeps the m_working write below from
    // undoing the next run's true.
    FreeCopies();
    m_dataToSave = false;
    m_working = false;
}

// Title and text are joined by a five-character mark, which the log line in run() skips with + 5.
// Passing both values to one arg() call keeps a "%2" inside the folder name from being replaced.
QString C_TSaveAndExport::FailureBox(const QString& folder, bool kept)
{
    const QString title = QCoreApplication::translate("VorlCore", "Meeting not saved");
    const QString why = C_TAutoSave::FailureReason(folder);
    const QString text = kept ? QCoreApplication::translate(
                                    "VorlCore", "The meeting could not be saved in \"%1\": %2. Its last save is kept.")
                                    .arg(QDir::toNativeSeparators(folder), why)
                              : QCoreApplication::translate(
                                    "VorlCore", "The meeting could not be saved in \"%1\": %2. Nothing of it was kept.")
                                    .arg(QDir::toNativeSeparators(folder), why);
    return title + QStringLiteral("#|:|~") + text;
}

bool C_TSaveAndExport::DoThreadedSave()
{
    const QStringList required = {QStringLiteral("item.vorl"), QStringLiteral("res.vorl")};
    return C_TWholeSave::Write(m_save, false, required, [this](const QString& folder) {
        bool whole = true;
        if (m_itemManager == nullptr || !m_itemManager->Save(folder)) {
            LOG_ERROR(QStringLiteral(" C_TSaveAndExport::DoSave() Error while saving items"));
            whole = false;
        }
        if (m_resourceManager == nullptr || !m_resourceManager->Save(folder)) {
            LOG_ERROR(QStringLiteral(" C_TSaveAndExport::DoSave() Error while saving res"));
            whole = false;
        }
        // CopyViewFiles stands first so that it runs even after an earlier part failed, which gets
        // each problem logged.
        return CopyViewFiles(folder) && whole;
    });
}

bool C_TSaveAndExport::CopyViewFiles(const QString& folder) const
{
    if (m_viewFolder == nullptr)
        return true;
    const QString from = m_viewFolder->path() + QLatin1Char('/');
    for (const QString& name : {QStringLiteral("view.vorl"), QStringLiteral("preview.jpg")}) {
        if (!QFileInfo(from + name).isFile())
            continue;
        // The view file is listed, as its writer lists it; the preview is not.
        const bool copied = QFile::copy(from + name, folder + name);
        // QFile::copy does not overwrite, so a file of that name already in the folder counts as a
        // failure. A source file that was not painted is skipped above and is no error.
        if (!copied || (name != QLatin1String("preview.jpg") && !C_TSaveManager::RecordFileHash(folder + name))) {
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + folder + name + QStringLiteral(" cannot be written"));
            return false;
        }
    }
    return true;
}

// Called by the worker at the end of run(), or by the destructor once the thread has stopped. The
// pointers are cleared, so a second call does nothing.
void C_TSaveAndExport::FreeCopies()
{
    if (m_itemManager != nullptr)
        m_itemManager->DeleteAllItems();
    if (m_resourceManager != nullptr)
        m_resourceManager->DeleteAllItems();
    delete m_itemManager;
    delete m_resourceManager;
    m_itemManager = nullptr;
    m_resourceManager = nullptr;
    m_viewFolder.reset();
}
