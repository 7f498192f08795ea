/*
 * Writes copies of the item and resource tables to disk on a background thread. SetDataToSave
 * hands over the copies, the save record and an optional chat history under m_mutex and wakes run,
 * which goes through CheckForSave to DoSave. One hand-over is held at a time: m_dataToSave stays
 * true until the copies are written and deleted, and until then NeedToSave answers false and
 * another hand-over is refused. The catalogue update and the failure message are queued to the
 * thread this object belongs to.
 */
#include "manager/C_TAutoSave.h"

#include "contacts/C_TChatHistory.h"
#include "contacts/C_TRoomChat.h"
#include "global/CoreMessageIds.h"
#include "items/I_TItemManager.h"
#include "manager/C_TMain.h"
#include "manager/C_TSaveManager.h"
#include "manager/C_TWholeSave.h"
#include "resources/I_TResourceManager.h"
#include "utils/C_TDatetime.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// Less room than this on the save's disk: the failure is the full disk's.
constexpr qint64 kFullDiskBytes = 4 * 1024 * 1024;

} // namespace

C_TAutoSave::C_TAutoSave(int periodSeconds)
    : m_periodSeconds(periodSeconds)
    , m_lastSaveMs(C_TDatetime::currentTimestamp())
{
}

C_TAutoSave::~C_TAutoSave()
{
    if (m_running)
        Stop();
    // Up to 20 waits of 100 ms, two seconds in all, before the thread is terminated. The copies
    // are deleted only after the final wait, when the thread no longer uses them.
    for (int i = 0; i < 20 && isRunning(); ++i)
        wait(100);
    if (isRunning())
        terminate();
    wait();
    // Copies handed over but never written.
    delete m_itemManager;
    delete m_resourceManager;
}

void C_TAutoSave::Start()
{
    // Must be set before start, or run could find it false and return at once.
    m_running = true;
    start(QThread::InheritPriority);
}

void C_TAutoSave::Stop()
{
    {
        // The flag changes under the lock, so run cannot test it, miss the wake and then sleep.
        QMutexLocker lock(&m_mutex);
        m_running = false;
        m_waitCondition.wakeAll();
    }
    // Waits in slices of 250 ms for as long as a save is being written.
    do {
        wait(250);
    } while (m_saving);
}

bool C_TAutoSave::NeedToSave(unsigned int connectedUsers) const
{
    if (!m_running || m_dataToSave || connectedUsers == 0)
        return false;
    const unsigned long long now = C_TDatetime::currentTimestamp();
    const unsigned long long last = m_lastSaveMs;
    // A clock set back counts as 0 seconds instead of wrapping to a huge unsigned difference.
    const long long seconds = now > last ? static_cast<long long>((now - last) / 1000) : 0;
    // With a period of 300 seconds, 300 / 5 is 60, so a save is due from the 61st second.
    return seconds > m_periodSeconds / 5;
}

// On true this object owns both tables and deletes them; on false they remain the caller's.
bool C_TAutoSave::SetDataToSave(I_TItemManager* items, I_TResourceManager* resources, const C_TSave& save,
                                std::shared_ptr<const C_TChatHistory> chat)
{
    QMutexLocker lock(&m_mutex);
    if (m_dataToSave) {
        LOG_ERROR(QStringLiteral(
            "C_TAutoSave::SetDataToSave() Datas already set, processing maybe too long or it's buggy !"));
        m_waitCondition.wakeAll();
        return false;
    }
    m_itemManager = items;
    m_resourceManager = resources;
    m_save = save;
    m_chat = std::move(chat);
    m_dataToSave = true;
    m_waitCondition.wakeAll();
    return true;
}

void C_TAutoSave::run()
{
    while (m_running) {
        {
            QMutexLocker lock(&m_mutex);
            // A hand-over made before the thread waited is not slept through.
            if (m_running && !m_dataToSave)
                m_waitCondition.wait(&m_mutex);
        }
        if (!m_running)
            return;
        // A wake without data does no harm: CheckForSave returns and the loop waits again.
        CheckForSave();
    }
}

void C_TAutoSave::CheckForSave()
{
    I_TItemManager* items = nullptr;
    I_TResourceManager* resources = nullptr;
    C_TSave save;
    std::shared_ptr<const C_TChatHistory> chat;
    {
        // The lock covers only the taking of the data, so a caller is not blocked during the
        // write. The members keep their pointers meanwhile.
        QMutexLocker lock(&m_mutex);
        if (!m_dataToSave || m_itemManager == nullptr || m_resourceManager == nullptr)
            return;
        items = m_itemManager;
        resources = m_resourceManager;
        save = m_save;
        chat = std::move(m_chat);
    }
    DoSave(items, resources, save, chat.get());
    items->DeleteAllItems();
    resources->DeleteAllItems();
    QMutexLocker lock(&m_mutex);
    delete m_itemManager;
    delete m_resourceManager;
    m_itemManager = nullptr;
    m_resourceManager = nullptr;
    // Cleared last, which opens the way for the next hand-over.
    m_dataToSave = false;
}

void C_TAutoSave::DoSave(I_TItemManager* items, I_TResourceManager* resources, C_TSave& save,
                         const C_TChatHistory* chat)
{
    m_saving = true;
    QStringList required = {QStringLiteral("item.vorl"), QStringLiteral("res.vorl")};
    if (chat != nullptr)
        required << QStringLiteral("chat.txt");
    // The copies are written beside the save and take its place only once
    // all of them are whole: a full disk or a killed process never leaves a
    // part of a save, nor moves one over the last whole backup.
    const bool written = C_TWholeSave::Write(save, true, required, [&](const QString& folder) {
        // A failure does not stop the other writes, so each one gets its own log line.
        bool whole = true;
        if (!items->Save(folder)) {
            LOG_ERROR(QStringLiteral(" C_TAutoSave::DoSave() Error while saving items"));
            whole = false;
        }
        if (!resources->Save(folder)) {
            LOG_ERROR(QStringLiteral(" C_TAutoSave::DoSave() Error while saving res"));
            whole = false;
        }
        if (chat != nullptr && !C_TRoomChat::SaveHistory(*chat, folder))
            whole = false;
        return whole;
    });
    if (written) {
        // The catalogue is the GUI thread's: it learns of the write there.
        QMetaObject::invokeMethod(
            this,
            [save] {
                // Runs later, so save is captured by value: the original is a local of
                // CheckForSave.
                if (C_TMain* core = C_TMain::getInstance(); core != nullptr && core->m_saveManager != nullptr)
                    core->m_saveManager->FinishWrite(save);
            },
            Qt::QueuedConnection);
        m_failing = false;
    } else {
        LOG_ERROR(QStringLiteral(" C_TAutoSave::DoSave() Error while saving file info"));
        // Only the first of several failures in a row is told; a success resets this.
        if (!m_failing)
            TellFailure(save);
        m_failing = true;
    }
    // Also set after a failure, so the next try waits its full turn.
    m_lastSaveMs = C_TDatetime::currentTimestamp();
    m_saving = false;
}

QString C_TAutoSave::FailureReason(const QString& folder)
{
    // The nearest folder that exists says which disk the save is on.
    QString existing = folder;
    // With only /a existing, /a/b/c/ becomes /a/b/ and then /a/. cleanPath drops the final slash,
    // without which path would return the same folder again.
    while (!existing.isEmpty() && !QFileInfo(existing).isDir())
        existing = QFileInfo(QDir::cleanPath(existing)).path() + "/";
    const QStorageInfo disk(existing);
    // A read-only disk reads as having no free space: whether the folder
    // can be written comes first.
    if ((disk.isValid() && disk.isReadOnly()) || !QFileInfo(existing).isWritable())
        return QCoreApplication::translate("VorlCore", "its folder cannot be written to");
    if (disk.isValid() && disk.bytesAvailable() < kFullDiskBytes)
        return QCoreApplication::translate("VorlCore", "the disk holding it is full");
    return QCoreApplication::translate("VorlCore", "its files could not be written");
}

void C_TAutoSave::TellFailure(C_TSave& save)
{
    const QString folder = save.GetPath();
    const QString why = FailureReason(folder);
    const QString title = QCoreApplication::translate("VorlCore", "Meeting not saved");
    const QString text =
        QCoreApplication::translate("VorlCore", "The meeting could not be saved in \"%1\": %2. Its last save is "
                                                "kept, and saving will be tried again.")
            .arg(QDir::toNativeSeparators(folder), why);
    LOG_WARNING(QStringLiteral("C_TAutoSave::DoSave() the person is told: ") + why);
    QMetaObject::invokeMethod(
        this,
        [title, text] {
            // Title and text travel as one string, joined by a separator.
            if (C_TMain* core = C_TMain::getInstance())
                core->CoreCallToGUI(CORE_MSG_INFORMATION_BOX, 0, title + QStringLiteral("#|:|~") + text);
        },
        Qt::QueuedConnection);
}
