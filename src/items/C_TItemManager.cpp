/*
 * Holds the board's items by id and carries them through load, save, creation, per-tick update and
 * deletion. A created or loaded item enters the table first and waits in m_announce; the next
 * Update() announces it to the room, visits the items listed as changed, then runs the base
 * table's own update. Visits work on a list swapped out of m_updateList, and an item destroyed
 * meanwhile is blanked there through ForgetQueued(). Loading first puts the file's records into
 * the table, then shows them to the scripts, then removes the refused ones. Init() has to come
 * before any use of the history or the system items, and a clone made for saving has neither its
 * own history nor any traffic with the room.
 */
#include "items/C_TItemManager.h"

#include "file/C_TDropfile.h"
#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "items/C_TItem.h"
#include "items/C_TItemHistory.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TRendererView2DM.h"
#include "resources/I_TResource.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/C_TProperty.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/WholeFile.h"
#include "zek/C_TEventManager.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"
#include "zek/S_TEvent.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Both names are appended to the caller's path as it stands, so a directory path has to bring its
// trailing separator.
constexpr const char* kItemFile = "item.vorl";
constexpr const char* kPropertyFile = "property.vorl";
constexpr char kVersionLine[] = "5.2\n";
// sizeof also counts the closing zero byte, which must not reach the file: the line is 4 bytes
// long, not 5.
constexpr qint64 kVersionLineLength = sizeof(kVersionLine) - 1;
// The most a record's two-byte length prefix can express.
constexpr unsigned int kMaxRecordLength = 65535;
// Items whose parent is not in the table land on the board's scene 2.
constexpr unsigned int kOrphanParent = 52;
// Resource ids from here on are local resources of the save.
constexpr unsigned int kFirstLocalResource = 406008603U;
// Layers this far back come from versions that had no layer limit.
constexpr float kFarLayer = 268431344.0F;
constexpr float kLayerLimit = 50000.0F;

// Count and total travel in one string with a separator between them: 5 of 200 is sent as
// "5#|:|~200". Without a core nothing is sent.
void SendSaveProgress(int count, int total)
{
    if (I_TCore* core = I_TCore::getInstance())
        core->CoreCallToGUI(CORE_MSG_SAVE_PROGRESS, 0,
                            QString::number(count) + QStringLiteral("#|:|~") + QString::number(total));
}

// major.minor[.patch]; fewer than two parts read as 0.0.0.
void ParseFileVersion(const QString& line, unsigned char& major, unsigned char& minor, unsigned char& patch)
{
    const QStringList parts = line.trimmed().split(QLatin1Char('.'));
    // Set before the early return, so the caller gets defined numbers from a malformed line too.
    major = minor = patch = 0;
    if (parts.size() < 2)
        return;
    // toUInt() answers 0 for a part that is not a number. The line "5.2" gives 5, 2 and patch 0.
    major = static_cast<unsigned char>(parts.at(0).toUInt());
    minor = static_cast<unsigned char>(parts.at(1).toUInt());
    if (parts.size() > 2)
        patch = static_cast<unsigned char>(parts.at(2).toUInt());
}

// Item bytes of layouts 1 to 3 start with the layout byte; the oldest start
// with the id. False when the record cannot hold the id.
bool RecordItemID(const C_TByteArray& record, unsigned int& id)
{
    // at(0) below needs at least one byte.
    if (record.isEmpty())
        return false;
    const unsigned char layout = static_cast<unsigned char>(record.at(0));
    // A first byte of 2 puts the id at offset 1; a first byte of 0 or 4 means the record has no
    // layout byte and the id starts at offset 0.
    const unsigned int at = layout >= 1 && layout <= 3 ? 1U : 0U;
    // GetData answers the offset after the value, or the offset it was given when the bytes do not
    // suffice; an unchanged offset therefore means that no id was read.
    return record.GetData(at, id) != at;
}

// Null as soon as one link is missing (manager, current package), so callers need a single test.
I_TScriptBridge* CurrentScriptBridge()
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages ? packages->GetCurrentPackage() : nullptr;
    return package ? package->GetScriptBridge() : nullptr;
}

// Answers 0 without a servers manager, the same value ShowLoadedItem passes to give an item back.
unsigned long long ManagerLocalUser()
{
    const I_TServersManager* servers = I_TServersManager::getInstance();
    return servers ? servers->GetUserID() : 0;
}

// Dispatched at once: the item's script object sees it while the item exists.
void SendDeleteEvent(unsigned int id)
{
    I_TCore* core = I_TCore::getInstance();
    if (!core || !core->EventManager())
        return;
    S_TEvent event(S_TEvent::OnDelete);
    event.m_itemID = id;
    core->EventManager()->SendEvent(event);
}

} // namespace

// Builds nothing yet: the history and the system items come with Init(). The drop file may be
// null, as it is for clones.
C_TItemManager::C_TItemManager(I_TResourceManager* resources, C_TDropfile* dropfile)
    : m_resourceManager(resources)
    , m_dropfile(dropfile)
{
}

C_TItemManager::~C_TItemManager()
{
    // The items go while this object's own members still exist: a dying item calls ForgetQueued(),
    // and OnDeleteItem() uses the history. Left to the base destructor, these calls would reach
    // members already destroyed.
    DeleteAllItems();
    m_history.reset();
}

C_TItemManager* C_TItemManager::Clone() const
{
    return Clone(m_resourceManager);
}

C_TItemManager* C_TItemManager::Clone(I_TResourceManager* resources) const
{
    // The caller owns the copy. It has no drop file and, as Init() is not run on it, no history,
    // which is why users of m_history test it first.
    auto* copy = new C_TItemManager(resources, nullptr);
    // Marks the table as a copy: InTableSession() then answers false, UpdateOneItem() sends no
    // updates, and CleanForSave() leaves the servers manager alone.
    copy->m_copy = true;
    copy->m_userGlobalCounter = m_userGlobalCounter;
    copy->m_localCounter = m_localCounter;
    // Clones go straight into the map, past AddItem() and so without being announced. Entries that
    // are not board items are left out, and referenced items are not copied as such.
    for (const auto& entry : m_items) {
        if (auto* item = dynamic_cast<I_TItem*>(entry.second.get()))
            copy->m_items[entry.first].reset(item->Clone(copy));
    }
    return copy;
}

I_TSynchItem* C_TItemManager::FactoryItemNew()
{
    // Id 0 is a placeholder; the real id comes with the bytes in Deserialize(). The caller takes
    // the object over.
    return new C_TItem(this, 0);
}

// ---------------------------------------------------------------------------
// Item files

bool C_TItemManager::Save(const QString& path)
{
    // Has to come before GatherSaveOrder(), which walks the table and would otherwise still find
    // the trashed items there.
    CleanForSave();
    I_TCore* core = I_TCore::getInstance();
    // The property names only document the save; a failure there still makes
    // the save incomplete, but the items are written all the same. Both files
    // enter the save's digest list, so a damaged one is noticed on opening.
    const bool namesWritten = SavePropertyNames(path + QLatin1String(kPropertyFile));
    if (namesWritten && core != nullptr)
        core->AddFileHashToCurrentSave(path + QLatin1String(kPropertyFile));

    // QSaveFile writes beside the target and replaces it on commit, so the previous item file
    // stays whole until then.
    QSaveFile file(path + QLatin1String(kItemFile));
    if (!file.open(QIODevice::WriteOnly)) {
        LOG_ERROR("C_TItemManager::Save() > cannot open " + file.fileName() + ": " + file.errorString());
        return false;
    }
    // Whether every byte written reached the file: a refused record writes none.
    bool intact = file.write(kVersionLine, kVersionLineLength) == kVersionLineLength;
    // The two flags differ on purpose: ok turns false when any item is missing from the save,
    // intact when the file itself can no longer be used.
    bool ok = intact;

    QList<I_TItem*> mainItems;
    QList<I_TItem*> linkItems;
    GatherSaveOrder(mainItems, linkItems);
    const int total = mainItems.size() + linkItems.size();
    SendSaveProgress(0, total);
    // Limits the progress messages to roughly a hundred: 250 items give a step of 2 and so 125
    // messages, 99 items give a step of 1. The step is at least 1, so the modulo below cannot
    // divide by zero.
    const int step = total >= 100 ? total / 100 : 1;
    int count = 0;
    for (const QList<I_TItem*>* list : {&mainItems, &linkItems}) {
        for (I_TItem* item : *list) {
            // Leaves the inner loop; the second list is then abandoned at its first item by the
            // same test.
            if (!intact || file.error() != QFileDevice::NoError)
                break; // the file is lost anyway; it is dropped below
            // The position tells a refused record from a broken one: after a refusal it has not
            // moved and writing goes on, after a partial write it has and the file is given up.
            const qint64 before = file.pos();
            if (!Save(&file, item, false)) {
                ok = false;
                intact = intact && file.pos() == before && file.error() == QFileDevice::NoError;
            }
            ++count;
            if (count % step == 0)
                SendSaveProgress(count, total);
        }
    }
    // An item too large for its record is refused alone and the others are
    // kept; a failed write (a full disk may show only in the final flush)
    // loses the whole file, and the old one then stays.
    if (!intact) {
        // Without the cancel, commit() would put the incomplete file in place of the old one.
        file.cancelWriting();
        file.commit(); // refused after the cancel: only removes the temporary file
    } else if (!CommitWholeFile(file)) {
        LOG_ERROR("C_TItemManager::Save() > cannot write " + file.fileName());
        ok = false;
    } else if (core != nullptr) {
        // Done after the commit, when the file stands under its final name with its final bytes.
        core->AddFileHashToCurrentSave(path + QLatin1String(kItemFile));
    }
    SendSaveProgress(total, total);
    return ok && namesWritten;
}

bool C_TItemManager::Save(QFileDevice* file, I_TItem* item, bool /*unused*/)
{
    if (!file || !item)
        return false;
    const unsigned int id = item->GetID();
    // Counts as success: local and system items do not belong in the file, and a false here would
    // mark the whole save as incomplete.
    if (IsLocal(id) || IsSystem(id))
        return true;
    const C_TByteArray bytes = item->Serialize();
    // A longer record would have its length cut to 16 bits: 70000 bytes would be announced as
    // 4464, and the loader would lose its place in the file from there on.
    if (bytes.size() > static_cast<int>(kMaxRecordLength)) {
        LOG_ERROR("C_TItemManager::Save() > item " + QString::number(id) + " is too large to be saved ("
                  + QString::number(bytes.size()) + " bytes)");
        return false;
    }
    // Length and bytes in one write, so a record is never split by a failure.
    C_TByteArray record(bytes.size() + 2, '\0');
    // The inner call stores the length at offset 0 and answers the next free offset, 2, where the
    // bytes then go. An item of 300 bytes becomes a record of 302.
    record.SetData(record.SetData(0U, static_cast<unsigned short>(bytes.size())), bytes.constData(),
                   static_cast<unsigned int>(bytes.size()));
    // A short write counts as failure too; the caller sees from the moved position that the file
    // is spoiled.
    if (file->write(record) != record.size()) {
        LOG_ERROR("C_TItemManager::Save() > cannot write item " + QString::number(id) + ": " + file->errorString());
        return false;
    }
    return true;
}

void C_TItemManager::CleanForSave()
{
    // Before the trash is emptied, because steps kept beyond this point could refer to items that
    // are about to be destroyed.
    if (m_history)
        m_history->CleanHistory();
    LOG1(QStringLiteral("C_TItemManager::Save() History cleaned."));

    // Ids are collected first, since the loop below erases from m_items and that must not happen
    // while it is being iterated.
    std::vector<unsigned int> trashed;
    for (const auto& entry : m_items) {
        auto* item = dynamic_cast<I_TItem*>(entry.second.get());
        if (item && item->IsTrashed())
            trashed.push_back(entry.first);
    }
    for (unsigned int id : trashed) {
        const auto found = m_items.find(id);
        if (found == m_items.end())
            continue;
        // References to the members die with their container.
        if (found->second) {
            for (I_TSynchItem* member : found->second->GetAllSubMembers()) {
                const auto ref = m_refItems.find(member->GetID());
                // The pointer is compared as well as the id, so a different object referenced
                // under the same id keeps its entry.
                if (ref != m_refItems.end() && ref->second == member)
                    m_refItems.erase(ref);
            }
        }
        // Taken out by hand and not through DeleteItem(): this path itself sends no delete event
        // and tells the room nothing. The object is parked in m_deletedItems, so it has already
        // left the table when CleanDeletedItems() runs.
        m_deletedItems.push_back(std::move(found->second));
        m_items.erase(found);
    }
    LOG1(QStringLiteral("C_TItemManager::Save() Trashes cleaned."));

    CleanDeletedItems();
    // The server manager belongs to the core thread and to the live table: a
    // copy saved on a saving thread leaves it alone.
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object the thread cannot be told, and the servers manager is then
    // left alone.
    const bool coreThread = app && QThread::currentThread() == app->thread();
    if (!m_copy && coreThread) {
        if (I_TServersManager* servers = I_TServersManager::getInstance())
            servers->ClearItems();
    }
    LOG1(QStringLiteral("C_TItemManager::Save() Deleted items cleaned."));
}

bool C_TItemManager::SavePropertyNames(const QString& fileName)
{
    // The registry writes into a QFile; its text is then replaced atomically.
    QTemporaryFile scratch;
    // The scratch file removes itself when it goes out of scope, so the early returns leave
    // nothing behind.
    if (!scratch.open()) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot open a temporary file for ") + fileName + ": "
                  + scratch.errorString());
        return false;
    }
    C_TProperty::SavePopertyIDs(&scratch);
    // flush() brings out write errors still held in the buffer, and seek(0) rewinds, without which
    // readAll() below would start at the end and return nothing.
    if (!scratch.flush() || scratch.error() != QFileDevice::NoError || !scratch.seek(0)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot write the property names: ") + scratch.errorString());
        return false;
    }
    if (!WriteWholeFile(fileName, scratch.readAll())) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot write ") + fileName);
        return false;
    }
    return true;
}

// Puts the ancestors of the item in front of the chain, the farthest first; the item itself is not
// added. For an item under 2000, which is under 52, the chain begins with 52, 2000.
void C_TItemManager::PrependAncestors(I_TItem* item, QList<I_TItem*>& chain)
{
    // Bounded: a parent chain may loop in received bytes.
    std::set<unsigned int> seen{item->GetID()};
    I_TItem* current = item;
    for (int steps = 0; steps < C_TItem::kMaxChain; ++steps) {
        const unsigned int parentId = current->GetParentID();
        // Existence is tested before the lookup because GetClientItem() logs a miss. When two
        // items name each other as parent, the walk stops on coming back to the starting item,
        // which seen holds from the beginning.
        if (!ItemExists(parentId) || !seen.insert(parentId).second)
            return;
        I_TItem* parent = GetClientItem(parentId);
        if (!parent)
            return;
        chain.prepend(parent);
        current = parent;
    }
}

// Orders the items so that a parent is written before its children. LoadRecord() depends on this:
// a record whose parent is not in the table yet is moved to the orphan parent.
void C_TItemManager::GatherSaveOrder(QList<I_TItem*>& mainItems, QList<I_TItem*>& linkItems)
{
    // An item can be reached as somebody's ancestor and again by the walk itself; this set keeps
    // it from entering mainItems twice.
    std::set<const I_TItem*> listed;
    auto appendMain = [&](I_TItem* item) {
        if (listed.insert(item).second)
            mainItems.append(item);
    };
    for (const auto& entry : m_items) {
        if (entry.first < kReferencer)
            continue;
        auto* item = dynamic_cast<I_TItem*>(entry.second.get());
        if (!item || !item->MustBeSaved())
            continue;
        QList<I_TItem*> chain;
        if (const I_TProperty* anchorProperty = item->GetIProperty(C_TItem::PROPERTY_LINK_ANCHOR)) {
            int anchorId = 0;
            // The id is tested first, so an anchor that is gone drops the line without a warning
            // from GetClientItem().
            if (!anchorProperty->GetPropertyValue(0, &anchorId) || !ItemExists(static_cast<unsigned int>(anchorId)))
                continue; // a line attached to nothing is not kept
            if (I_TItem* anchor = GetClientItem(static_cast<unsigned int>(anchorId))) {
                // Prepending builds the chain backwards: first the anchor, then its ancestors
                // before it, and further down the line's own ancestors before those. Appended in
                // chain order, every ancestor precedes what hangs on it.
                chain.prepend(anchor);
                PrependAncestors(anchor, chain);
            }
        }
        PrependAncestors(item, chain);
        for (I_TItem* link : chain) {
            // Ancestors have to pass the save test on their own; being the parent of a saved item
            // is not enough.
            if (listed.count(link) == 0 && link->MustBeSaved())
                appendMain(link);
        }
        // Type 13 goes to the list that Save() writes second, after everything in mainItems.
        if (item->GetType() == 13)
            linkItems.append(item);
        else
            appendMain(item);
    }
}

bool C_TItemManager::Load(const QString& path)
{
    // The read runs on the GUI thread for as long as the board is large: the
    // contact link is serviced before and after it.
    if (_hooks.pumpContactServer)
        _hooks.pumpContactServer();
    // Kept in a variable so that the contact link is serviced after a failed read as well.
    const bool ok = LoadItemFile(path);
    if (_hooks.pumpContactServer)
        _hooks.pumpContactServer();
    return ok;
}

bool C_TItemManager::LoadItemFile(const QString& path)
{
    // Returns false when anything was lost, yet whatever could be read stays in the table: a false
    // result does not mean an empty board.
    QFile file(path + QLatin1String(kItemFile));
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_WARNING("C_TItemManager::Load() > cannot open " + file.fileName() + ": " + file.errorString());
        return false;
    }
    QByteArray firstLine = file.readLine();
    // readLine() keeps the line end, which would otherwise be part of the version string handed to
    // the scripts.
    if (firstLine.endsWith('\n'))
        firstLine.chop(1);
    const QString version = QString::fromUtf8(firstLine);
    unsigned char major = 0;
    unsigned char minor = 0;
    unsigned char patch = 0;
    ParseFileVersion(version, major, minor, patch);
    LOG1("C_TItemManager::Load() version " + version);

    // Id 0 and type 0 tell the scripts that a load begins, before they are asked about single
    // items.
    if (I_TScriptBridge* bridge = CurrentScriptBridge())
        bridge->LoadItem(0, 0, version);
    else
        LOG_WARNING(QStringLiteral("C_TItemManager::Load() > no running package: the scripts are not told that "
                                   "the items load"));

    const C_TByteArray content(file.readAll());
    file.close();
    bool ok = true;
    QList<unsigned int> loaded;
    QList<unsigned int> removal;
    const unsigned int size = static_cast<unsigned int>(content.size());
    unsigned int pos = 0;
    while (pos < size) {
        const unsigned int start = pos;
        unsigned short length = 0;
        const unsigned int bytesAt = content.GetData(pos, length);
        // Two ways to run out of bytes: the length itself is cut off (offset unchanged), or it
        // promises more than is left. With a length of 300 at offset 0, the bytes start at 2 and
        // the next record at 302.
        if (bytesAt == pos || !content.Fits(bytesAt, length)) {
            // Nothing after this point can be framed again.
            LOG_ERROR("C_TItemManager::Load() > record at byte " + QString::number(start)
                      + " runs past the end of the item file");
            ok = false;
            break;
        }
        // Moved on before the record is examined, so a bad record costs only itself and reading
        // resumes at the next one.
        pos = bytesAt + length;
        const C_TByteArray record(content.constData() + bytesAt, length);
        unsigned int id = 0;
        if (!RecordItemID(record, id)) {
            LOG_ERROR("C_TItemManager::Load() > record at byte " + QString::number(start)
                      + " is shorter than its item id, skipped");
            ok = false;
            continue;
        }
        if (!LoadRecord(record, id, major, minor, patch, loaded, removal))
            ok = false;
    }

    // A second pass, so that scripts asked about one item can already find the others of the file.
    // The table is asked again for each id because a script may have removed items in the
    // meantime.
    for (unsigned int id : loaded) {
        if (ItemExists(id)) {
            if (I_TItem* item = GetClientItem(id))
                ShowLoadedItem(item, version, removal);
        }
    }
    // Removal waits until the loaded items have been shown, so that no item disappears from under
    // that loop.
    for (unsigned int id : removal)
        RemoveItem(id);
    return ok;
}

bool C_TItemManager::LoadRecord(const C_TByteArray& record, unsigned int id, unsigned char major, unsigned char minor,
                                unsigned char patch, QList<unsigned int>& loaded, QList<unsigned int>& removal)
{
    // An id already in the table is updated in place and keeps its object; only an unknown id gets
    // a new one.
    I_TItem* item = ItemExists(id) ? GetClientItem(id) : nullptr;
    std::unique_ptr<I_TSynchItem> fresh;
    if (!item) {
        fresh.reset(FactoryItemNew());
        item = dynamic_cast<I_TItem*>(fresh.get());
        // On this return the unique_ptr destroys the half-read item, which has not reached the
        // table.
        if (!item || !item->Deserialize(record)) {
            LOG_ERROR("C_TItemManager::Load error while deserializing item " + QString::number(id));
            return false;
        }
    } else {
        item->Deserialize(record); // an item of the table keeps what it refuses
    }
    // Owned for the steps below and the scripts; given back once shown.
    item->AcquireNoCallBack(ManagerLocalUser());
    if (auto* board = dynamic_cast<C_TItem*>(item); board && item->GetIProperty(PROPERTY_POSITION_VALUE)) {
        float x = 0;
        float y = 0;
        float layer = 0;
        float angle = 0;
        // Index 2 of the position is the layer. A value at or beyond the far limit is pulled to
        // 50000, quietly, while x, y and the angle stay.
        if (board->GetPosAngle(x, y, layer, angle) && layer >= kFarLayer)
            item->SetPropertyValue(PROPERTY_POSITION_VALUE, 2, kLayerLimit, true);
    }
    // At this point the table knows the parents from earlier records only, hence the parent-first
    // order of GatherSaveOrder().
    if (!ItemExists(item->GetParentID()))
        item->SetParentID(kOrphanParent);
    // Before AddItem(), so that a new item enters the table, and reaches the hooks that build its
    // scene object, with its values already converted.
    MigrateItem(item, major, minor, patch);
    if (fresh) {
        const unsigned int newId = item->GetID();
        // Ownership passes to the table whether it accepts the item or not. The id was read
        // beforehand because a refused item no longer exists here. A refusal does not count as a
        // load error.
        if (!C_TSynchCommonManager::AddItem(fresh.release()))
            return true; // refused and destroyed by the table, with its own line
        m_announce.append(newId);
        const unsigned char type = item->GetType();
        if (type == 11 || type == 12 || type == 13) {
            // A drawn line directly under a low id is attached to no ordinary item and is removed
            // again. This includes a line whose parent was missing: it has just been given parent
            // 52, which is below 1023.
            if (item->GetParentID() <= 1023) {
                // Withdrawn from the announcements, so the room is not told of a line that is
                // about to go.
                m_announce.removeAll(newId);
                removal.append(newId);
            }
            item->Release();
        }
        id = newId;
    }
    loaded.append(id);
    return true;
}

void C_TItemManager::ShowLoadedItem(I_TItem* item, const QString& version, QList<unsigned int>& removal)
{
    const unsigned int id = item->GetID();
    // Items without a type property that are not of class NoteBook are kept without asking, and so
    // is everything when no script bridge exists.
    bool keep = true;
    I_TScriptBridge* bridge = CurrentScriptBridge();
    if (const I_TProperty* type = item->GetIProperty(PROPERTY_TYPE)) {
        int value = 0;
        type->GetPropertyValue(0, &value);
        if (bridge)
            keep = bridge->LoadItem(id, value, version);
    } else if (item->GetClass() == QLatin1String("NoteBook")) {
        if (bridge)
            keep = bridge->LoadItem(id, 0, version);
    }
    // Script classes cannot answer "OnMigrate" until the script layer exists.
    if (!keep) {
        // Has to be set before the removal: OnDeleteItem() leaves the resources of a migrated item
        // in place, and RemoveItem() passes the mark on to children that are removed while their
        // parent still exists.
        if (auto* board = dynamic_cast<C_TItem*>(item))
            board->SetMigrated();
        m_announce.removeAll(id);
        removal.append(id);
    }
    // Ends the ownership that LoadRecord() took for the time of loading.
    item->AcquireNoCallBack(0);
    const I_TCore* core = I_TCore::getInstance();
    // Delivers the pending events item by item, so that they are not left to pile up until the
    // whole board has been shown.
    if (core && core->EventManager())
        core->EventManager()->Update();
}

bool C_TItemManager::MigrateItem(I_TSynchItem* item, unsigned char major, unsigned char minor, unsigned char patch)
{
    if (!item)
        return true;
    auto* board = dynamic_cast<I_TItem*>(item);
    if (major <= 2) {
        if (board)
            MigrateResources(board, major, minor, patch);
        // Members are converted through their container. An item that is itself a member does not
        // descend further, so no member is converted again from below.
        if (!item->GetMemberOf()) {
            for (I_TSynchItem* member : item->GetAllSubMembers())
                MigrateItem(member, major, minor, patch);
        }
    }
    if (major <= 3 && minor <= 6 && board && board->GetType() == 1 && board->GetIProperty(PROPERTY_COLOR))
        board->DeleteProperty(PROPERTY_COLOR);
    return true;
}

void C_TItemManager::MigrateResources(I_TItem* item, unsigned char major, unsigned char minor, unsigned char patch)
{
    // Rewrites one resource number in place. The property is left untouched when the value cannot
    // be read, is not local, or has no different successor.
    auto migrate = [&](I_TProperty* property, int index, const char* what) {
        int value = 0;
        // Compared as unsigned because ids are stored in a signed property: a stored negative
        // number stands for an id above 2147483647 and so counts as local.
        if (!property->GetPropertyValue(index, &value) || static_cast<unsigned int>(value) < kFirstLocalResource)
            return;
        const unsigned int old = static_cast<unsigned int>(value);
        const unsigned int current = OldResToNewResID(old, major, minor, patch);
        // From OldResToNewResID(), 0 means that there is nothing to replace; writing it would lose
        // the resource number.
        if (current == 0 || current == old)
            return;
        LOG3(QLatin1String(what) + QString::number(old) + " to " + QString::number(current));
        property->SetPropertyValue(index, static_cast<int>(current), true);
    };
    I_TProperty* resources = item->GetIProperty(PROPERTY_RESSOURCE_VALUE);
    // Other property types hold no resource numbers and are passed over.
    if (resources && resources->GetType() == I_TProperty::TLong) {
        for (int index = 0; index < resources->GetSize(); ++index)
            migrate(resources, index, "Migrate item resource from ");
    }
    I_TProperty* highlight = item->GetIProperty(PROPERTY_RESSOURCE_HIGHLIGHT_VALUE);
    // Only the first value of the highlight property is converted, unlike the list above.
    if (highlight && highlight->GetType() == I_TProperty::TLong && highlight->GetSize() > 0)
        migrate(highlight, 0, "Migrate item resource hl from ");
}

unsigned int C_TItemManager::OldResToNewResID(unsigned int id, unsigned char major, unsigned char minor,
                                              unsigned char patch)
{
    // Goes through the next version's table in the same call. Id 137573257 becomes 137573266,
    // which the table renames to 137599050; id 406008603 becomes 406008612, is not in the table
    // and stays so.
    if (major == 0 && minor == 9)
        return OldResToNewResID(id <= 137573250U ? 0U : id + 9U, 0, 10, 0);
    if (major == 0 && minor == 10) {
        static const std::map<unsigned int, unsigned int> kRenamed = {
            {137573222U, 137615198U}, {137573237U, 137619964U}, {137573238U, 137589398U}, {137573266U, 137599050U},
            {137573267U, 137589401U}, {137573268U, 137574373U}, {137573269U, 137574144U}, {137573270U, 137622530U},
            {137573271U, 137622451U}, {137573272U, 137614635U}, {137573273U, 137595440U}, {137573274U, 137601754U},
            {137573275U, 137604853U}, {137573276U, 137619204U}};
        const auto found = kRenamed.find(id);
        // An id without an entry keeps its number.
        return found != kRenamed.end() ? found->second : id;
    }
    if (major == 3)
        return id;
    // Other versions up to 2 kept their local resource numbers; newer ones
    // need nothing.
    Q_UNUSED(patch);
    // MigrateResources() reads 0 as "leave the property as it is".
    return 0;
}

// ---------------------------------------------------------------------------
// Neighbours

int C_TItemManager::NetworkStatus() const
{
    const I_TCore* core = I_TCore::getInstance();
    // Without a core the table behaves as disconnected.
    return core ? core->GetStatus() : static_cast<int>(I_TNetwork::eDisconnected);
}

bool C_TItemManager::InTableSession() const
{
    // A copy is never in session, whatever the network says, so working on it sends nothing to the
    // room.
    return !m_copy && NetworkStatus() == I_TNetwork::eTabbled;
}

bool C_TItemManager::PackageStarted() const
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages ? packages->GetCurrentPackage() : nullptr;
    return package && package->IsStarted();
}

// ---------------------------------------------------------------------------
// Life cycle and system items

bool C_TItemManager::Init()
{
    // Made before the first items, as OnDeleteItem() expects to clean it when items go.
    m_history = std::make_unique<C_TItemHistory>(kHistoryDepth);
    InitSystemItems();
    return true;
}

bool C_TItemManager::Shut()
{
    // Nothing listed is visited again: the items need not leave the lists
    // one by one as they go.
    m_updateList.clear();
    m_forgotten.clear();
    m_passList.clear();
    // The history is still there while the base table shuts down, because OnDeleteItem() reaches
    // into it; it is dropped two lines further on.
    C_TSynchCommonManager::Shut();
    m_systemItemsReady = false;
    m_history.reset();
    m_announce.clear();
    m_removal.clear();
    // Cleared a second time because items may have listed themselves or others while the base
    // table was shutting down.
    m_updateList.clear();
    m_forgotten.clear();
    m_passList.clear();
    // The next session numbers its items from the start again.
    m_userGlobalCounter = 0;
    m_localCounter = 0;
    return true;
}

I_TItem* C_TItemManager::MakeSystemItem(unsigned int id, unsigned int parent)
{
    // An existing item is not replaced. The null answer also keeps callers from setting its
    // properties back to the initial ones.
    if (ItemExists(id)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > item ") + QString::number(id) + " already exists");
        return nullptr;
    }
    // Straight into the table: no hooks, no counters, never announced.
    auto* item = new C_TItem(this, id);
    m_items[id].reset(item);
    if (parent != 0)
        item->SetParentID(parent);
    return item;
}

// The scene properties are created as local ones. In the position the third value, 1, is the
// layer.
void C_TItemManager::AddSceneProperties(unsigned int id)
{
    AddItemProperty(id, PROPERTY_SCENE_VISIBLE, QList<bool>{false}, true);
    AddItemProperty(id, PROPERTY_SCENE_INTERACTIVE, QList<bool>{false}, true);
    AddItemProperty(id, PROPERTY_SCENE_FIXE, QList<bool>{false}, true);
    AddItemProperty(id, PROPERTY_POSITION_VALUE, QList<float>{0.0F, 0.0F, 1.0F, 0.0F, 1.0F}, true);
    AddItemProperty(id, PROPERTY_SIZE_VALUE, QList<float>{65535.0F, 65535.0F}, true);
}

bool C_TItemManager::InitSystemItems()
{
    // The three checks come before the first item is made, so a failure leaves no partial set of
    // system items behind.
    if (!I_TPackageManager::getInstance()) {
        LOG_ERROR("C_TItemManager::InitSystemItems() > package manager ptr null");
        return false;
    }
    if (!m_resourceManager) {
        LOG_ERROR("C_TItemManager::InitSystemItems() > resource manager ptr null");
        return false;
    }
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    if (!view) {
        LOG_ERROR("C_TItemManager::InitSystemItems() > renderer view ptr null");
        return false;
    }
    MakeSystemItem(kRoot, 0);
    MakeSystemItem(kPackageManager, 0);
    // The servers manager is optional here, unlike the three neighbours checked above.
    if (I_TServersManager* servers = I_TServersManager::getInstance())
        servers->CreateItems();
    // The size and display properties are set only on a newly made item.
    if (MakeSystemItem(kRendererView, kRoot)) {
        unsigned int width = 0;
        unsigned int height = 0;
        view->GetViewportSize(width, height);
        AddItemProperty(kRendererView, PROPERTY_RENDERERVIEW_SIZE,
                        QList<int>{static_cast<int>(width), static_cast<int>(height)}, true);
        AddItemProperty(kRendererView, PROPERTY_RENDERERVIEW_FULLSCREEN, QList<bool>{false}, true);
        AddItemProperty(kRendererView, PROPERTY_RENDERERVIEW_SHOWCURSOR, QList<bool>{true}, true);
    }
    MakeSystemItem(kRendererSound, kRoot);
    MakeSystemItem(kRendererTouch, kRoot);
    for (unsigned int scene = kFirstScene; scene <= kLastScene; ++scene) {
        if (MakeSystemItem(scene, 0))
            AddSceneProperties(scene);
    }
    if (MakeSystemItem(kTrash, 0))
        AddSceneProperties(kTrash);
    // Runs the announcements and the base update but visits no listed item; those keep their place
    // for the first sending tick. The ready flag goes up after this.
    Update(false);
    m_systemItemsReady = true;
    return true;
}

// ---------------------------------------------------------------------------
// Lookups

I_TSynchItem* C_TItemManager::GetItem(unsigned int id)
{
    I_TSynchItem* item = C_TSynchCommonManager::GetItem(id);
    if (item)
        return item;
    // A miss has side effects, a counter check and a warning. Code that merely wants to know
    // whether an id is in the table asks ItemExists() first.
    UpdateCounterIfNeed(id);
    LOG_WARNING("C_TItemManager::GetItem() > item doesn't exists, itemID=" + QString::number(id));
    return nullptr;
}

bool C_TItemManager::AddRefItem(I_TSynchItem* item)
{
    // A reference the base table refuses is not listed. An accepted one gets its visit in the
    // second round of UpdateAllItem().
    if (!C_TSynchCommonManager::AddRefItem(item))
        return false;
    if (auto* board = dynamic_cast<I_TItem*>(item))
        QueueEntering(board);
    return true;
}

// Answers from a small cache of earlier lookups. Null means "not known here", not "not in the
// table": the caller still has to search.
I_TItem* C_TItemManager::FoundClientItem(unsigned int id)
{
    const unsigned long long version = MembershipVersion();
    // Ids that leave the same remainder share a slot and push each other out, so the stored id is
    // compared before the slot is believed.
    S_TFound& found = m_found[id % kFoundSlots];
    if (found.id == id && found.item != nullptr) {
        // While the membership version is unchanged nothing entered or left the table, and the
        // stored pointer still holds.
        if (found.version == version)
            return found.item;
        // An owned item stays what its id names while nothing of the owned
        // map was removed or replaced: items coming in (a snapshot read item
        // after item under one parent) leave it found.
        if (found.owned && found.replacements == m_items.Replacements()) {
            // Brought up to date, so that the next request takes the short way above.
            found.version = version;
            return found.item;
        }
    }
    return nullptr;
}

I_TItem* C_TItemManager::GetClientItem(unsigned int id)
{
    if (I_TItem* item = FoundClientItem(id))
        return item;
    I_TSynchItem* synch = GetItem(id);
    I_TItem* item = dynamic_cast<I_TItem*>(synch);
    // A miss is not kept: asking again logs again, as the search does.
    if (item != nullptr) {
        // The base lookup may have answered with a referenced item. Only one found in the owned
        // map under this id may outlast a change of version in FoundClientItem().
        const auto owned = m_items.find(id);
        m_found[id % kFoundSlots] = {id, MembershipVersion(), item,
                                     owned != m_items.end() && owned->second.get() == synch, m_items.Replacements()};
    }
    return item;
}

I_TItem* C_TItemManager::HeldClientItem(unsigned int id)
{
    if (I_TItem* item = FoundClientItem(id))
        return item;
    // The base search serves as fallback, and its result is not put in the cache.
    return I_TItemManager::HeldClientItem(id);
}

// ---------------------------------------------------------------------------
// Creation and announcement

I_TItem* C_TItemManager::CreateItem(unsigned int parentID, bool local, unsigned int id)
{
    I_TItem* parent = GetClientItem(parentID);
    if (!parent) {
        LOG_ERROR("C_TItemManager::CreateItem() > parent doesn't exists, parentID=" + QString::number(parentID));
        return nullptr;
    }
    // With a given id the id itself decides whether the item is shared, and the local argument has
    // no say; without one, the argument decides.
    const bool shared = id != 0 ? IsUserGlobal(id) : !local;
    // Local items are not counted against the limit, since a newcomer does not receive them.
    if (shared && UserGlobalTableFull()) {
        LOG_ERROR("C_TItemManager::CreateItem() > the table already holds " + QString::number(kMaxTableRecords)
                  + " shared items, as many as a newcomer can receive: no new one under parentID="
                  + QString::number(parentID));
        return nullptr;
    }
    if (id == 0)
        id = local ? GetNewLocalID() : GetNewUserGLobalID();
    auto* item = new C_TItem(this, id);
    if (!C_TSynchCommonManager::AddItem(item))
        return nullptr; // the base table logged and destroyed it
    // Owned at once by its creator; the room learns of it at the next tick.
    item->AcquireNoCallBack(ManagerLocalUser());
    item->SetParentID(parentID);
    item->SetZone(parent->GetZone());
    // Local ids are listed as well; AddItem() turns them away at its first test.
    m_announce.append(id);
    return item;
}

bool C_TItemManager::AddItem(unsigned int id)
{
    // The item may have been removed between its creation and this tick; ItemExists() sees that
    // without a warning in the log.
    if (!IsUserGlobal(id) || !ItemExists(id))
        return false;
    I_TItem* item = GetClientItem(id);
    if (!item)
        return false;
    if (item->GetFlag(FLAG_PRIVATE_ZONE))
        item->Release();
    const unsigned char type = item->GetType();
    const bool drawnLine = type == 11 || type == 12 || type == 13;
    const I_TCore* core = I_TCore::getInstance();
    const bool unplugged = core && core->IsBOUnplugged();
    // After its announcement the item is open to others, except when it is flagged to stay owned,
    // is a drawn line (types 11 to 13), or the core reports unplugged.
    if (!item->GetFlag(FLAG_KEEP_OWNERSHIP) && !drawnLine && !unplugged)
        item->Release();
    // What its creator's table cannot show leaves that table in this tick's
    // pass (UpdateOneItem): the room never hears of it, so no other table,
    // nor a permanent room's store, keeps an item nobody sees.
    auto* boardItem = dynamic_cast<C_TItem*>(item);
    // Type 0 items need no scene object and skip this. CreateSceneObject() runs only when there is
    // no object yet, and a failure stops the announcement only if the content was refused.
    if (type != 0 && boardItem && !item->GetSceneObject() && !item->CreateSceneObject(false, false)
        && boardItem->ContentRefused()) {
        LOG_WARNING(CORVALE_FUNC + " > item " + QString::number(id) + " cannot be shown: not put on the room's table");
        // With the changed mark gone, the pass of this tick does not send an update for an item
        // the room was never told about.
        item->SetItemChanged(false);
        return false;
    }
    if (InTableSession()) {
        if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
            client->AddItem(item, false);
        // The whole item has just been sent; left marked, it would be sent once more as a change
        // in the same tick. Outside a session the mark stays.
        item->SetItemChanged(false);
    }
    return item->CreateSceneObject(false, false);
}

void C_TItemManager::AddAllItem()
{
    // Each id leaves the list before it is handled, and the list is tested anew every time, so an
    // id added meanwhile is announced in the same run.
    while (!m_announce.isEmpty())
        AddItem(m_announce.takeFirst());
}

// ---------------------------------------------------------------------------
// Removal and deletion

void C_TItemManager::RemoveItemOwnership(unsigned int id)
{
    C_TSynchCommonManager::RemoveItemOwnership(id);
    // An id that this table no longer owns must not be announced by it.
    m_announce.removeAll(id);
}

bool C_TItemManager::RemoveItem(unsigned int id)
{
    if (ItemExists(id)) {
        I_TItem* item = GetClientItem(id);
        const unsigned int parentId = item ? item->GetParentID() : 0;
        // An item that names itself as parent is treated as having none. The table is asked first
        // so that a missing parent causes no warning.
        I_TItem* parent = item && parentId != id && ItemExists(parentId) ? GetClientItem(parentId) : nullptr;
        if (parent) {
            auto* boardParent = dynamic_cast<C_TItem*>(parent);
            auto* boardItem = dynamic_cast<C_TItem*>(item);
            // Children of a migrated parent take over its mark before they go, and OnDeleteItem()
            // then keeps their resources.
            if (boardParent && boardItem && boardParent->IsMigrated())
                boardItem->SetMigrated();
            // The parent forgets the id before the item goes, so its list of children does not
            // name an item that is gone.
            parent->RemoveChild(id);
        }
    }
    return C_TSynchCommonManager::RemoveItem(id);
}

void C_TItemManager::DeleteItem(unsigned int id)
{
    // Children before their parent, walked with a stack of our own: received
    // parents can make chains of any length, and children lists that loop
    // back to an item being deleted (it is not entered twice).
    struct S_TLevel
    {
        unsigned int id;
        QList<unsigned int> children; // as they were when the item was entered
    };
    std::vector<S_TLevel> levels;
    QSet<unsigned int> entered;
    const auto enter = [&](unsigned int itemId) {
        I_TItem* item = GetClientItem(itemId);
        if (item && !entered.contains(itemId)) {
            entered.insert(itemId);
            // A copy of the list, because RemoveItem() takes each deleted child out of its
            // parent's own list while the walk is under way.
            levels.push_back({itemId, item->GetChildren()});
        }
    };
    enter(id);
    while (!levels.empty()) {
        // This reference holds only until levels changes: the id is copied before pop_back(), and
        // enter(), which may move the vector, is the last step of the round.
        S_TLevel& top = levels.back();
        if (top.children.isEmpty()) {
            const unsigned int done = top.id;
            levels.pop_back();
            DeleteEnteredItem(done);
            continue;
        }
        // Taken from the end. For item 10 with children 20 and 30, where 30 has child 40, the
        // order of deletion is 40, 30, 20, 10.
        const unsigned int child = top.children.takeLast();
        // The root is not deleted as somebody's child, and an item listed among its own children
        // is passed over.
        if (child == kRoot || child == top.id)
            continue;
        if (ItemExists(child)) {
            const I_TItem* childItem = GetClientItem(child);
            // Cursors outlive the item they hang on.
            if (childItem && childItem->GetClass() == QLatin1String("Cursor"))
                continue;
        }
        enter(child);
    }
}

void C_TItemManager::DeleteEnteredItem(unsigned int id)
{
    // Before the removal, so that the scripts can still look at the item.
    SendDeleteEvent(id);
    RemoveItem(id);
    // Decided by the id alone, as the item itself has left the table by now. Local items were
    // never known to the room.
    if (IsUserGlobal(id) && InTableSession()) {
        if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
            client->RemoveItem(id, false);
    }
}

// ---------------------------------------------------------------------------
// Hooks of the base table

bool C_TItemManager::OnNewItem(I_TSynchItem* item)
{
    // A board item just read from bytes has listed itself last, with the
    // pointers it gave: found so without the cast across the virtual base.
    // A listed item destroyed since stays in m_forgotten until its entry is
    // swept, so an object new at its address is never taken for it.
    I_TItem* board = nullptr;
    if (!m_updateList.empty()) {
        const S_TQueued& last = m_updateList.back();
        if (last.synch == item && last.board && (m_forgotten.empty() || m_forgotten.count(item) == 0))
            board = last.item;
    }
    if (!board)
        board = dynamic_cast<I_TItem*>(item);
    // Anything that is not a board item is accepted without being listed or shown.
    if (!board)
        return true;
    QueueEntering(board);
    board->CreateSceneObject(true, false);
    if (!board->GetClass().isEmpty())
        board->GetZEKObject(true);
    // Walked as a const list: a mutable one would detach, allocating even when empty.
    const QList<I_TSynchItem*> members = board->GetMembers();
    // Members are treated like the item itself, down through their own members.
    for (I_TSynchItem* member : members)
        OnNewItem(member);
    return true;
}

void C_TItemManager::OnDeleteItem(I_TSynchItem* item)
{
    auto* board = dynamic_cast<I_TItem*>(item);
    if (!board)
        return;
    // The view lets go of the item first, while its resources still exist.
    if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
        view->OnRemoveItem(board);
    auto* boardItem = dynamic_cast<C_TItem*>(board);
    const unsigned char type = board->GetType();
    // Images go with the item only for types 1 and 7, and not for a migrated one, whose resources
    // stay available.
    if (boardItem && (type == 1 || type == 7) && !boardItem->IsMigrated() && m_resourceManager) {
        for (I_TResource* resource : boardItem->GetAllUsedResources()) {
            if (!resource)
                continue;
            // Of the resources used, only global local images and image streams are deleted;
            // others stay with the resource manager.
            if (m_resourceManager->IsAGlobalLocalImage(resource->GetID())
                || resource->GetType() == I_TResource::TImageStream)
                m_resourceManager->DeleteResource(resource->GetID());
        }
    }
    // Null in a clone: destroying the copied items leaves the documents of the live table alone.
    if (m_dropfile)
        m_dropfile->DeleteDocument(board->GetID());
    if (m_history)
        m_history->CleanItemFormHistory(board->GetID());
}

// ---------------------------------------------------------------------------
// Per-tick update

void C_TItemManager::Update(bool send)
{
    // Announcements come before the visits: an item has to be known to the room before a change to
    // it is sent. With send false the listed items wait for a later tick.
    AddAllItem();
    if (send)
        UpdateAllItem();
    C_TSynchCommonManager::Update(send);
}

void C_TItemManager::QueueForUpdate(I_TItem* item)
{
    // The caller gives only the interface pointer, so the entry has no board pointer and Holds()
    // searches the maps for it.
    QueueBoardItem(nullptr, item);
}

void C_TItemManager::QueueBoardItem(C_TItem* board, I_TItem* item)
{
    // The flag stays set from listing until the end of the visit, which keeps an item from being
    // listed twice.
    if (!item || item->QueuedForUpdate())
        return;
    // Sweeping comes before listing: a new item may lie at the address of a destroyed one, and a
    // later sweep by address would throw out the new entry too.
    DropForgotten();
    item->SetQueuedForUpdate(true);
    // Read back, not assumed: an item that does not keep the flag is listed as untracked, and the
    // pass then goes by the id and pointer noted here.
    const bool tracked = item->QueuedForUpdate();
    // Only a tracked item of this table leaves the lists when destroyed, so
    // only such an item may be reached through board during a pass.
    if (!tracked || (board && board->GetItemManager() != this))
        board = nullptr;
    m_updateList.push_back({item->GetID(), item, item, tracked, false, board});
}

void C_TItemManager::QueueEntering(I_TItem* item)
{
    // An item read from bytes has listed itself already: nothing to find out.
    if (item->QueuedForUpdate())
        return;
    // Only an item bound to this table says goodbye to it when destroyed; any
    // other is listed by id and pointer alone, never dereferenced unchecked.
    auto* board = dynamic_cast<C_TItem*>(item);
    if (board && board->GetItemManager() == this) {
        QueueBoardItem(board, item);
        return;
    }
    if (!item->QueuedForUpdate()) {
        DropForgotten();
        m_updateList.push_back({item->GetID(), item, item, false, false, nullptr});
    }
}

void C_TItemManager::ForgetQueued(I_TItem* item)
{
    // The two lists are treated differently. Entries of m_updateList are only noted and later
    // swept together, which spares a search per destroyed item; those of the running pass are
    // blanked at once, because their turn may come next.
    const I_TSynchItem* synch = item;
    // Swept before an item new at the same address can be listed. An empty
    // list has nothing to sweep: a table that is shutting down destroys its
    // items after emptying it.
    if (!m_updateList.empty())
        m_forgotten.insert(synch);
    // Blanked and not erased, since UpdateAllItem() walks this list by index and Visit() reads its
    // entry again after the call.
    for (S_TQueued& entry : m_passList) {
        if (entry.synch == synch) {
            entry.synch = nullptr;
            entry.item = nullptr;
            entry.board = nullptr;
        }
    }
}

void C_TItemManager::DropForgotten()
{
    if (m_forgotten.empty())
        return;
    // One walk removes the entries of all items destroyed since the last sweep, and the others
    // keep their order.
    m_updateList.erase(std::remove_if(m_updateList.begin(), m_updateList.end(),
                                      [this](const S_TQueued& entry) { return m_forgotten.count(entry.synch) != 0; }),
                       m_updateList.end());
    m_forgotten.clear();
}

std::size_t C_TItemManager::QueuedForUpdateCount() const
{
    // Counts around the entries not yet swept, as a const method cannot sweep them.
    if (m_forgotten.empty())
        return m_updateList.size();
    return static_cast<std::size_t>(
        std::count_if(m_updateList.begin(), m_updateList.end(),
                      [this](const S_TQueued& entry) { return m_forgotten.count(entry.synch) == 0; }));
}

// Tells whether the listed object is still the one the table has under its id, and notes in the
// entry whether it is owned or referenced.
bool C_TItemManager::Holds(S_TQueued& entry) const
{
    if (!entry.synch)
        return false;
    // The id of a tracked item is read afresh because it may have changed since listing. An
    // untracked item is not touched here; its noted id and pointer have to do.
    if (entry.tracked)
        entry.id = entry.item->GetID();
    // Where a board item was found stays true while the table's membership
    // stays: no search per listed item per pass.
    const unsigned long long version = MembershipVersion();
    if (entry.board) {
        // The earlier answer counts only for the same table, the same membership version and the
        // same id; if one differs, the maps are searched again.
        const C_TItem::S_THeld& held = entry.board->Held();
        if (held.table == this && held.version == version && held.id == entry.id) {
            entry.owned = held.owned;
            return true;
        }
    }
    const auto owned = m_items.find(entry.id);
    // Compared by pointer, since a different object may meanwhile stand under the same id.
    if (owned != m_items.end() && owned->second.get() == entry.synch) {
        entry.owned = true;
    } else {
        const auto referenced = m_refItems.find(entry.id);
        entry.owned = false;
        if (referenced == m_refItems.end() || referenced->second != entry.synch)
            return false;
    }
    // Remembered on the item, so the next pass can skip both searches if the membership has not
    // changed.
    if (entry.board)
        entry.board->Held() = {this, version, entry.id, entry.owned};
    return true;
}

void C_TItemManager::UpdateAllItem()
{
    m_removal.clear();
    m_passList.clear();
    // Has to precede the swap: the loop below dereferences tracked entries, and those of destroyed
    // items must be gone by then.
    DropForgotten();
    // From here on, newly changed items go into the emptied m_updateList and wait for the next
    // tick, so a visit that lists items cannot prolong this pass.
    m_passList.swap(m_updateList);
    // A listed item keeps its queued flag until its visit ends, so one
    // destroyed meanwhile is blanked out of this list, and one changed before
    // its turn is not listed twice.
    for (S_TQueued& entry : m_passList) {
        if (entry.tracked && entry.item)
            entry.id = entry.item->GetID();
    }
    std::sort(m_passList.begin(), m_passList.end(), [](const S_TQueued& a, const S_TQueued& b) { return a.id < b.id; });
    // Owned items first, then referenced ones, each in ascending id. By index:
    // the list never changes length during the pass.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < m_passList.size(); ++i) {
            S_TQueued& entry = m_passList[i];
            // In the second round the owned flag also means "already visited", so these entries
            // are passed over.
            if (!entry.item || (round == 1 && entry.owned))
                continue;
            if (!Holds(entry)) {
                // The flag is cleared when the entry is dropped; otherwise an item that comes back
                // to the table could not be listed again.
                if (entry.tracked)
                    entry.item->SetQueuedForUpdate(false);
                entry.synch = nullptr;
                entry.item = nullptr;
                continue;
            }
            // Holds() has just noted this entry as referenced; its turn comes in the second round.
            if (round == 0 && !entry.owned)
                continue;
            Visit(i);
            // Marks the entry as done, even if the visit changed where the item stands.
            m_passList[i].owned = true;
        }
    }
    m_passList.clear();
    // Removal waits for the end of the pass, as it destroys items the list may still name.
    for (unsigned int id : m_removal)
        RemoveItem(id);
}

void C_TItemManager::Visit(std::size_t index)
{
    // A copy, because the entry in the list may be blanked during the visit. Its pointers may be
    // used again only after the test that follows the visit.
    const S_TQueued entry = m_passList[index];
    UpdateOneItem(entry.item);
    if (!m_passList[index].item)
        return; // destroyed during its visit
    // An item removed from the table meanwhile is dropped by the next pass.
    const bool again =
        !m_removal.contains(entry.id) && !(IsSystem(entry.id) && !IsLocal(entry.id)) && entry.item->NeedsUpdatePass();
    // Listed directly and not through QueueBoardItem(), which would refuse it: the item still
    // carries its queued flag.
    if (again)
        m_updateList.push_back(entry);
    else if (entry.tracked)
        entry.item->SetQueuedForUpdate(false);
}

void C_TItemManager::UpdateOneItem(I_TItem* item)
{
    if (!item)
        return;
    const unsigned int id = item->GetID();
    const bool local = IsLocal(id);
    if (!local && IsSystem(id))
        return;
    // Items with a type need a scene object. When none can be made the item is noted for removal
    // at the end of the pass; the steps below still run for it.
    if (item->GetType() != 0 && !item->GetSceneObject() && !item->CreateSceneObject(true, false)) {
        if (local) {
            LOG1("Removing invalid local item (no scene object created) " + QString::number(id));
            // Only local items get their delete event here; RemoveItem() itself sends none.
            SendDeleteEvent(id);
        } else {
            LOG1("Removing invalid global item (no scene object created) " + QString::number(id));
        }
        m_removal.append(id);
    }
    if (!local && item->ItemChanged()) {
        // The change goes out only for shared items of the live table and while the package is
        // started. The mark below is cleared in either case.
        if (IsUserGlobal(id) && !m_copy && PackageStarted()) {
            if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
                client->UpdateItem(item);
        }
        item->SetItemChanged(false);
    }
    if (item->SceneObjectNeedUpdate())
        item->UpdateSceneObject();
    if (!local && item->ResNeedUpload())
        item->UpdateResUploading();
}

// ---------------------------------------------------------------------------
// Properties by item id

I_TProperty* C_TItemManager::AddItemProperty(unsigned int itemID, unsigned short propID,
                                             I_TProperty::ePropertyType type, unsigned int size, bool local)
{
    I_TItem* item = GetClientItem(itemID);
    if (!item) {
        LOG_ERROR("C_TItemManager::AddItemProperty() > item doesn't exists, itemID=" + QString::number(itemID));
        return nullptr;
    }
    // An empty value list arrives here as size 0, so the list overloads answer null for it and
    // create nothing.
    if (size == 0) {
        LOG_ERROR("C_TItemManager::AddItemProperty() > property size null");
        return nullptr;
    }
    return item->CreateProperty(propID, type, size, local);
}

template <typename T>
I_TProperty* C_TItemManager::AddListProperty(unsigned int itemID, unsigned short propID,
                                             I_TProperty::ePropertyType type, const QList<T>& values, bool local)
{
    I_TProperty* property = AddItemProperty(itemID, propID, type, static_cast<unsigned int>(values.size()), local);
    if (!property)
        return nullptr;
    // The property was created with exactly as many places as there are values, so each index
    // exists.
    for (int i = 0; i < values.size(); ++i)
        property->SetPropertyValue(i, values.at(i), false);
    return property;
}

I_TProperty* C_TItemManager::AddItemProperty(unsigned int itemID, unsigned short propID, const QList<int>& values,
                                             bool local)
{
    return AddListProperty(itemID, propID, I_TProperty::TLong, values, local);
}

I_TProperty* C_TItemManager::AddItemProperty(unsigned int itemID, unsigned short propID, const QList<float>& values,
                                             bool local)
{
    return AddListProperty(itemID, propID, I_TProperty::TDouble, values, local);
}

I_TProperty* C_TItemManager::AddItemProperty(unsigned int itemID, unsigned short propID, const QList<bool>& values,
                                             bool local)
{
    return AddListProperty(itemID, propID, I_TProperty::TBool, values, local);
}

I_TProperty* C_TItemManager::AddItemProperty(unsigned int itemID, unsigned short propID, const QStringList& values,
                                             bool local)
{
    // The cast to the base list lets the template deduce QString as its value type, which it could
    // not do from QStringList in every Qt version.
    return AddListProperty(itemID, propID, I_TProperty::TString, static_cast<const QList<QString>&>(values), local);
}

// Finds a property for the setters and does not create a missing one. The log says whether the
// item or the property was absent.
I_TProperty* C_TItemManager::PropertyToSet(unsigned int itemID, unsigned short propID)
{
    I_TItem* item = GetClientItem(itemID);
    if (!item) {
        LOG_WARNING("C_TItemManager::SetItemPropertyValue() > item doesn't exists, itemID=" + QString::number(itemID));
        return nullptr;
    }
    I_TProperty* property = item->GetIProperty(propID);
    if (!property)
        LOG_WARNING("C_TItemManager::SetItemPropertyValue() > property doesn't exists, itemID="
                    + QString::number(itemID) + " propID=" + QString::number(propID));
    return property;
}

bool C_TItemManager::SetItemPropertyValue(unsigned int itemID, unsigned short propID, int index, int value, bool quiet)
{
    I_TProperty* property = PropertyToSet(itemID, propID);
    // False stands for a missing item, a missing property, or a value the property refused; only
    // the first two are logged here.
    return property != nullptr && property->SetPropertyValue(index, value, quiet);
}

bool C_TItemManager::SetItemPropertyValue(unsigned int itemID, unsigned short propID, int index, float value,
                                          bool quiet)
{
    I_TProperty* property = PropertyToSet(itemID, propID);
    return property != nullptr && property->SetPropertyValue(index, value, quiet);
}

bool C_TItemManager::RemoveItemProperty(unsigned int itemID, unsigned short propID)
{
    I_TItem* item = GetClientItem(itemID);
    if (!item) {
        LOG_WARNING("C_TItemManager::RemoveItemProperty() > item doesn't exists, itemID=" + QString::number(itemID));
        return false;
    }
    // Tested beforehand so that a property that is not there gets its own line in the log.
    if (!item->GetIProperty(propID)) {
        LOG_WARNING("C_TItemManager::RemoveItemProperty() > property name=ID#" + QString::number(propID)
                    + " doesn't exists for itemID=" + QString::number(itemID));
        return false;
    }
    return item->DeleteProperty(propID);
}

// ---------------------------------------------------------------------------
// Dump

void C_TItemManager::Dump(unsigned int itemID, unsigned short propID, QString& out)
{
    // For both arguments 0 means "all": item 0 with property 5 writes property 5 of every owned
    // board item.
    if (itemID != 0) {
        out += QStringLiteral("DUMP item ID=") + QString::number(itemID);
        out += propID != 0 ? QStringLiteral(", property=") + QString::number(propID) + QStringLiteral("\r\n")
                           : QStringLiteral(", all properties\r\n");
    } else {
        out += propID != 0
                   ? QStringLiteral("DUMP All items, propertyID=") + QString::number(propID) + QStringLiteral("\r\n")
                   : QStringLiteral("DUMP All items, all properties\r\n");
    }
    out += QStringLiteral("\r\n\r\n") + QString(37, QLatin1Char('*')) + QStringLiteral("   ITEMS DUMP    ")
           + QString(37, QLatin1Char('*')) + QStringLiteral("\r\n");
    if (itemID != 0) {
        // The existence test keeps a wrong id out of the log; the answer appears in the dump text
        // instead.
        I_TItem* item = ItemExists(itemID) ? GetClientItem(itemID) : nullptr;
        if (item) {
            item->Dump(out, propID);
            out += QStringLiteral("\r\n");
        } else {
            out += QStringLiteral("Item doesn't exists, item_id=") + QString::number(itemID);
        }
    } else {
        // Walks the owned items only, so a referenced item shows up when asked for by id but not
        // in the full list.
        for (const auto& entry : m_items) {
            if (auto* item = dynamic_cast<I_TItem*>(entry.second.get())) {
                item->Dump(out, propID);
                out += QStringLiteral("\r\n");
            }
        }
    }
    // As wide as the heading: 37 stars, 17 characters of title and 37 stars make 91.
    out += QString(91, QLatin1Char('*')) + QStringLiteral("\r\n");
}
