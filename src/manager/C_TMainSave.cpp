/*
 * Writes the running table to disk, exports it, opens projects and feeds the background save
 * workers. SaveTable and ExportTable work on the live objects, while HandOverToSaveWorkers passes
 * clones to m_autoSave and m_saveAndExport. Opening an existing project takes two steps:
 * LoadProject notes its ID in m_projectToLoad and InternalLoadProject does the loading. ExportRoom
 * likewise only stores what ExportRoomAtEnd uses when the table ends.
 */
#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "file/C_TPermaRoomExporter.h"
#include "file/C_TTableExporter.h"
#include "global/CoreMessageIds.h"
#include "items/C_TItemManager.h"
#include "manager/C_TAutoSave.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveAndExport.h"
#include "manager/C_TSaveManager.h"
#include "renderer/C_TRendererView2DM.h"
#include "resources/C_TResourceManager.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/OsServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

namespace {

// Hands the folder to the desktop's opener; where that fails, the window
// tells the folder in a box.
void ShowExportFolder(const QString& folder)
{
    // The folder is captured by value so that the callback stays valid even if the answer comes
    // after this function has returned; the core is looked up at that moment too.
    OsOpenUrl(QUrl::fromLocalFile(folder), [folder](bool shown) {
        if (shown)
            return;
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > the export folder could not be shown: ") + folder);
        C_TMain* core = C_TMain::getInstance();
        if (core == nullptr)
            return;
        const QString title = QCoreApplication::translate("VorlCore", "Export written");
        const QString text =
            QCoreApplication::translate("VorlCore", "The exported files were written to this folder:\n%1")
                .arg(QDir::toNativeSeparators(folder));
        core->CoreCallToGUI(CORE_MSG_INFORMATION_BOX, 0, title + QStringLiteral("#|:|~") + text);
    });
}

} // namespace

bool C_TMain::SaveTable(const QString& folder)
{
    if (m_saveManager == nullptr)
        return false;
    C_TSave* save = m_saveManager->GetCurrentSave();
    // A save with a parent is logged under the parent's ID, one without under its own, in
    // hexadecimal: an own ID of 255 with no parent gives "ff".
    const unsigned long long chain = save->GetParentID() != 0 ? save->GetParentID() : save->GetID();
    BackendLog(QStringLiteral("SAVE_TABLE"), QString::number(chain, 16), true, true, false);
    if (m_resourceManager != nullptr)
        m_resourceManager->SaveProgressCount();
    LOG1(QStringLiteral("C_TMain::SaveTable() Saving items..."));
    const bool items = m_itemManager != nullptr && m_itemManager->Save(folder);
    LOG1(QStringLiteral("C_TMain::SaveTable() Saving Resources..."));
    const bool resources = m_resourceManager != nullptr && m_resourceManager->Save(folder);
    LOG1(QStringLiteral("C_TMain::SaveTable() Saving view..."));
    if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
        view->Save(folder);
    LOG1(QStringLiteral("C_TMain::SaveTable() Saving chat..."));
    if (C_TChatInstance* chat = m_chatManager != nullptr ? m_chatManager->GetCurrentRoomChat() : nullptr)
        chat->Save(folder);
    // Both results are computed before they are joined, so a failed item save does not skip the
    // resources. View and chat are saved when present and do not affect the answer.
    return items && resources;
}

// The answer is that of C_TPermaRoomExporter alone: a script that declines is just logged, and the
// folder is shown even after a failed export.
bool C_TMain::ExportTable(const QString& folder)
{
    m_exportPath = folder;
    C_TSave* save = m_saveManager != nullptr ? m_saveManager->GetCurrentSave() : nullptr;
    if (save == nullptr)
        return false;
    // A save's name may come from a descriptor file: the report stays inside the folder.
    const QString report =
        folder + "/" + SafeFileName(save->GetName(), QCoreApplication::translate("VorlCore", "_informations.txt"));
    save->ExportToFile(report);
    // The table's script adds its own part of the export.
    if (!C_TTableExporter::Export())
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > the table's script declined the export"));
    C_TPermaRoomExporter exporter(folder, save->GetName(), QString());
    const bool exported = exporter.Export();
    ShowExportFolder(folder);
    return exported;
}

void C_TMain::ExportRoom(const QString& folderText, const QString& nameText)
{
    m_exportRoomFolder = folderText;
    m_exportRoomName = nameText;
}

// m_exportRoomFolder doubles as the request flag and, despite its name, goes to the exporter where
// ExportTable passes the save's name. Reset clears both values, so a request does not carry over
// to the next table.
void C_TMain::ExportRoomAtEnd()
{
    if (m_exportRoomFolder.isEmpty())
        return;
    const C_TPathManager* paths = C_TPathManager::getInstance();
    m_exportPath = paths != nullptr ? paths->GetExportDocumentPath() : QString();
    // The script gave the summary's name and its note.
    C_TPermaRoomExporter exporter(m_exportPath, m_exportRoomFolder, m_exportRoomName);
    exporter.Export();
    ShowExportFolder(m_exportPath);
}

bool C_TMain::LoadProject(int id, const QString& creationName, QString packageId)
{
    if (m_saveManager == nullptr)
        return false;
    // Going through unsigned int keeps a negative id within 32 bits: -1 becomes 4294967295 rather
    // than a sign-extended 64-bit value.
    const auto saveId = static_cast<unsigned long long>(static_cast<unsigned int>(id));
    if (C_TSave* save = m_saveManager->FindSave(saveId); save != nullptr && save->IsValid()) {
        if (!save->IsProject()) {
            LOG_ERROR(QStringLiteral("C_TMain::LoadProject() Save %1is not a project").arg(id));
            return false;
        }
        m_projectToLoad = id;
        return true;
    }
    if (creationName.isEmpty()) {
        LOG_ERROR(QStringLiteral(" C_TMain::LoadProject() project %1 does not exist and no creationName has been given")
                      .arg(id));
        return false;
    }
    if (!m_saveManager->CreateNewProject(saveId, creationName))
        return false;
    m_saveManager->GetCurrentSave()->SetPackageID(packageId);
    PackageChoosen(packageId, QString());
    return true;
}

bool C_TMain::InternalLoadProject(int id)
{
    LOG1(QStringLiteral("C_TMain::InternalLoadProject %1").arg(id));
    // Cleared before the checks, so a project that cannot be opened does not stay noted for
    // loading.
    m_projectToLoad = 0;
    const auto saveId = static_cast<unsigned long long>(static_cast<unsigned int>(id));
    C_TSave* save = m_saveManager != nullptr ? m_saveManager->FindSave(saveId) : nullptr;
    if (save == nullptr || !save->IsValid()) {
        LOG_ERROR(QStringLiteral("C_TMain::LoadProject() Save %1 is invalid").arg(id));
        return false;
    }
    if (!save->IsProject()) {
        LOG_ERROR(QStringLiteral("C_TMain::LoadProject() Save %1is not a project").arg(id));
        return false;
    }
    bool loaded = m_saveManager->LoadSave(saveId, false);
    // Backups are tried until one loads or TryABackup returns a negative position. Each new search
    // starts one past the last position: if the backup at 0 fails to load, the next search starts
    // from 1. The save is looked up anew each round, so no pointer from before LoadSave is used.
    for (int position = 0; !loaded;) {
        C_TSave* entry = m_saveManager->FindSave(saveId);
        if (entry == nullptr)
            break;
        position = entry->TryABackup(entry->GetPath() + "Backup/", position);
        if (position < 0)
            break;
        loaded = m_saveManager->LoadSave(saveId, false);
        ++position;
    }
    if (!loaded)
        LOG_ERROR(QStringLiteral("C_TMain::LoadProject() Load %1 fails").arg(id));
    // RunMainLua picks the save's package if the current save has been loaded and otherwise heads
    // for the home script. The true below therefore does not promise loaded data.
    RunMainLua();
    return true;
}

bool C_TMain::AllResFull()
{
    return m_resourceManager == nullptr || m_resourceManager->HasAllGlobalResFull();
}

void C_TMain::HandOverToSaveWorkers()
{
    if (m_itemManager == nullptr || m_resourceManager == nullptr || m_saveManager == nullptr)
        return;
    const auto copies = [this](I_TItemManager*& items, I_TResourceManager*& resources) {
        // Resources are cloned first because the item clone is built on them. If either clone
        // fails, the caller drops what was made; deleting a null pointer does nothing.
        resources = m_resourceManager->Clone();
        items = resources != nullptr ? m_itemManager->Clone(resources) : nullptr;
        return items != nullptr;
    };
    const auto drop = [](I_TItemManager* items, I_TResourceManager* resources) {
        delete items;
        delete resources;
    };
    const bool exportBusy = m_saveAndExport != nullptr && m_saveAndExport->IsBusy();
    const unsigned int users = m_room != nullptr ? m_room->GetNbConnectedUser() : 0;
    if (m_autoSave != nullptr && !exportBusy && m_autoSave->NeedToSave(users)) {
        I_TItemManager* items = nullptr;
        I_TResourceManager* resources = nullptr;
        // This is a copy by value, so the room's secrecy is set for this auto-save and not on the
        // current save.
        C_TSave save = m_saveManager->CopyCurrentSave();
        if (m_room != nullptr)
            save.SetSecrecy(m_room->GetSecrecy());
        C_TChatInstance* roomChat = m_chatManager != nullptr ? m_chatManager->GetCurrentRoomChat() : nullptr;
        // Once SetDataToSave accepts, the clones are left to the worker; if it refuses or a clone
        // is missing, they are deleted here.
        if (!copies(items, resources)
            || !m_autoSave->SetDataToSave(items, resources, save,
                                          roomChat != nullptr ? roomChat->ShareHistory() : nullptr))
            drop(items, resources);
    }
    // Asked after the auto-save block, so that an auto-save just handed over can hold the export
    // back; each worker is fed only while the other is not busy.
    const bool autoSaveBusy = m_autoSave != nullptr && m_autoSave->IsBusy();
    if (m_saveAndExport != nullptr && !autoSaveBusy && m_saveAndExport->NeedToWork()) {
        I_TItemManager* items = nullptr;
        I_TResourceManager* resources = nullptr;
        if (!copies(items, resources) || !m_saveAndExport->SetDataToSave(items, resources))
            drop(items, resources);
    }
}
