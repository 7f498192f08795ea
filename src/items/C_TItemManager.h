#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include "items/I_TItemManager.h"
#include "synch/I_TProperty.h"

class C_TItemHistory;
class I_TItem;
class I_TPDFExporter;
class QFileDevice;

// The table of board items: the one place where items are created, announced
// to the room, removed and deleted, and where the per-tick update turns local
// changes into update requests. It owns the fixed system items (root, render
// view, sound, touch, package manager, scenes 50..65, trash 99) and the
// one-step history. GUI thread only; the save threads work on copies (copy
// flag), which never send anything.
//
// New items wait in the announce list until the next tick (AddAllItem), so the
// creator can set type, class, flags and properties first. Walks over children
// are guarded against cycles that received bytes can build.
class C_TItemManager : public I_TItemManager
{
public:
    static constexpr unsigned int kRoot = 1;
    static constexpr unsigned int kRendererView = 10;
    static constexpr unsigned int kRendererSound = 11;
    static constexpr unsigned int kRendererTouch = 12;
    static constexpr unsigned int kPackageManager = 23;
    static constexpr unsigned int kFirstScene = 50;
    static constexpr unsigned int kLastScene = 65;
    static constexpr unsigned int kTrash = 99;
    static constexpr unsigned int kReferencer = 1024;
    // The board's undo reaches back one step: the last change, whatever
    // made it, which redo makes again.
    static constexpr int kHistoryDepth = 1;
    static constexpr unsigned short FLAG_PRIVATE_ZONE = ::FLAG_PRIVATE_ZONE;
    static constexpr unsigned short FLAG_KEEP_OWNERSHIP = ::FLAG_KEEP_OWNERSHIP;

    // Calls into the core's neighbours, installed at start-up; an empty hook
    // does nothing.
    struct S_THooks
    {
        // One read and one write pass of the user's contact-server link.
        std::function<void()> pumpContactServer;
    };
    static void SetHooks(const S_THooks& hooks) { _hooks = hooks; }
    static const S_THooks& GetHooks() { return _hooks; }

    C_TItemManager(I_TResourceManager* resources, C_TDropfile* dropfile);
    // Destroys every item it still holds and the history.
    ~C_TItemManager() override;

    // A copy bound to the same resource table, holding copies of the items.
    C_TItemManager* Clone() const override;
    // A copy for a save thread: bound to the given resource table, without
    // drop handler, never sending.
    virtual C_TItemManager* Clone(I_TResourceManager* resources) const;
    I_TSynchItem* FactoryItemNew() override;
    // Item files of a save folder (path ends with a separator): "item.vorl"
    // (version line, then u16 length + item bytes per item, parents before
    // children, link lines last) and "property.vorl" (script property names).
    // Both are written through a temporary file, so a failed save leaves the
    // previous files; false when anything could not be written, also when an
    // item outgrows the 16-bit record length (left out, Error line).
    bool Save(const QString& path) override;
    // One record; local and system items are skipped (true).
    bool Save(QFileDevice* file, I_TItem* item, bool);
    // Reads "item.vorl" back: known ids update their item, the others are
    // added and announced at the next tick; older versions are migrated.
    // Malformed records are skipped with an Error line and make it false.
    // The contact link is serviced before and after the read.
    bool Load(const QString& path) override;
    // Brings an item (and its sub-members) written by an older version up to
    // date; always true.
    virtual bool MigrateItem(I_TSynchItem* item, unsigned char major, unsigned char minor, unsigned char patch);
    // The current id of a resource id written by an older version; 0 for no
    // change.
    virtual unsigned int OldResToNewResID(unsigned int id, unsigned char major, unsigned char minor,
                                          unsigned char patch);
    void Start() override {}
    bool OnNewItem(I_TSynchItem* item) override;
    void OnDeleteItem(I_TSynchItem* item) override;
    I_TSynchItem* GetItem(unsigned int id) override;
    bool AddRefItem(I_TSynchItem* item) override;
    bool RemoveItem(unsigned int id) override;
    void RemoveItemOwnership(unsigned int id) override;
    // Announces pending items, sends the changes (when send is set), retires
    // removed items.
    void Update(bool send) override;
    bool Shut() override;

    I_TResourceManager* GetResourceManager() override { return m_resourceManager; }
    I_TItem* GetClientItem(unsigned int id) override;
    // An item found lately is answered without searching the table.
    I_TItem* HeldClientItem(unsigned int id) override;
    bool IsExporting() override { return m_exporting; }
    C_TDropfile* GetDropfile() override { return m_dropfile; }
    void QueueForUpdate(I_TItem* item) override;
    void QueueBoardItem(C_TItem* board, I_TItem* item) override;
    void ForgetQueued(I_TItem* item) override;

    // The history and the system items; true even when the system items
    // could not be made (the package then misses item 23).
    virtual bool Init();
    virtual bool InitSystemItems();
    virtual bool SystemItemsReady() const { return m_systemItemsReady; }
    // A new item under parentID, owned by the local user, announced at the
    // next tick; id 0 takes a fresh id of the range. Null when the parent is
    // unknown, the id exists already, or a shared (user-global) item would
    // pass kMaxTableRecords, with an Error line.
    virtual I_TItem* CreateItem(unsigned int parentID, bool local, unsigned int id);
    // Announces a locally created user-global item; false for any other id.
    virtual bool AddItem(unsigned int id);
    using C_TSynchCommonManager::AddItem;
    virtual void AddAllItem();
    // Visits the items on the update list, owned items then referenced ones,
    // each in ascending id: one update request per changed user-global item,
    // scene objects made or refreshed, resources uploaded. The list is taken
    // whole first, so scripts reached from here may create, change or remove
    // items; those queue for the next pass.
    virtual void UpdateAllItem();
    virtual void UpdateOneItem(I_TItem* item);
    // Removes the item, its descendants (cursors excepted) and, in a table
    // session, their room copies.
    virtual void DeleteItem(unsigned int id);

    virtual I_TProperty* AddItemProperty(unsigned int itemID, unsigned short propID, I_TProperty::ePropertyType type,
                                         unsigned int size, bool local);
    virtual I_TProperty* AddItemProperty(unsigned int itemID, unsigned short propID, const QList<int>& values,
                                         bool local);
    virtual I_TProperty* AddItemProperty(unsigned int itemID, unsigned short propID, const QList<float>& values,
                                         bool local);
    virtual I_TProperty* AddItemProperty(unsigned int itemID, unsigned short propID, const QList<bool>& values,
                                         bool local);
    virtual I_TProperty* AddItemProperty(unsigned int itemID, unsigned short propID, const QStringList& values,
                                         bool local);
    virtual bool SetItemPropertyValue(unsigned int itemID, unsigned short propID, int index, int value, bool quiet);
    virtual bool SetItemPropertyValue(unsigned int itemID, unsigned short propID, int index, float value, bool quiet);
    virtual bool RemoveItemProperty(unsigned int itemID, unsigned short propID);
    // Appends the text dump of one item (0: all) and one property (0: all).
    virtual void Dump(unsigned int itemID, unsigned short propID, QString& out);

    // Export of the board: the documents, whiteboards, snapshots, notebooks,
    // sticky notes, shapes and diagrams of the exporter's table become texts
    // and images for the exporter and, under path (a folder ending with a
    // separator; empty: no file), text files, JPEG images and one PDF per
    // multi-page document. step numbers the progress messages. False only
    // without an exporter. GUI thread: it renders with the board's display
    // and changes the exported items' flags and owners.
    virtual bool Export(const QString& path, I_TPDFExporter* exporter, int step);
    // One item by its class; other classes export nothing.
    virtual bool Export(const QString& path, I_TPDFExporter* exporter, I_TItem* item);
    virtual bool ExportViewerAndWB(const QString& path, I_TPDFExporter* exporter, I_TItem* item);
    // A document page that no document holds (a table that lays its pages
    // out by itself): a working document of one page, or, with the other
    // loose pages that name the same document, of all of them.
    bool ExportLoosePage(const QString& path, I_TPDFExporter* exporter, I_TItem* page);
    // The pages of a document, a whiteboard or a snapshot of that class,
    // under that title: images to the exporter, files in the folder. The
    // exporter's captions name the document by its own name when it has one
    // (the file it was made of), else by the title; the files keep the title.
    bool ExportPages(const QString& path, I_TPDFExporter* exporter, const QString& itemClass, const QString& title,
                     const QList<I_TSynchItem*>& pages, const QString& name = QString());
    virtual bool ExportNotebook(const QString& path, I_TPDFExporter* exporter, I_TItem* item);
    virtual bool ExportNoteBook2(const QString& path, I_TPDFExporter* exporter, I_TItem* item);
    virtual bool ExportStickyNote(const QString& path, I_TPDFExporter* exporter, I_TItem* item);
    virtual bool ExportMultiStickyNote(const QString& path, I_TPDFExporter* exporter, I_TItem* item);
    virtual bool ExportShape(const QString& path, I_TPDFExporter* exporter, I_TItem* item);
    virtual bool ExportDiagram(const QString& path, I_TPDFExporter* exporter, I_TItem* item);
    // Shows the item, its ancestors and the listed items related to it and
    // hides the other listed items, so that rendering it shows what belongs
    // to it. The export puts the flags and owners back when it ends.
    virtual void HideAllToExport(I_TItem* item);
    // The page number of an exported page's file name: two digits, three in
    // a document of 100 pages or more.
    static QString ExportPageDigits(int page, int pageCount);

    C_TItemHistory* GetHistory() const { return m_history.get(); }
    bool IsCopy() const override { return m_copy; }
    // Ids created here and not announced yet, in creation order.
    const QList<unsigned int>& PendingAnnouncements() const { return m_announce; }
    // Ids found invalid by the current update pass.
    const QList<unsigned int>& RemovalList() const { return m_removal; }
    // How many items wait for the next update pass.
    std::size_t QueuedForUpdateCount() const;

protected:
    // The status of the room links (8: in a table session).
    virtual int NetworkStatus() const;

private:
    inline static S_THooks _hooks;

    // An item on the update list. The pointers were given by the item itself,
    // so the pass needs no cast; an entry counts only while the table still
    // holds that very object under its id. A tracked item keeps its own
    // queued flag and leaves the lists when it is destroyed.
    struct S_TQueued
    {
        unsigned int id;
        const I_TSynchItem* synch;
        I_TItem* item;
        bool tracked;
        bool owned;
        // The same item as a board item of this table, when it queued itself:
        // it remembers where the table found it.
        C_TItem* board;
    };
    // Whether the table holds the entry's object (owned or referenced).
    bool Holds(S_TQueued& entry) const;
    // An item entering the table is visited at the next pass.
    void QueueEntering(I_TItem* item);
    // The pass's visit of one listed item, which then stays listed while it
    // has work left.
    void Visit(std::size_t index);

    // The property SetItemPropertyValue writes, or null with its warning line.
    I_TProperty* PropertyToSet(unsigned int itemID, unsigned short propID);
    template <typename T>
    I_TProperty* AddListProperty(unsigned int itemID, unsigned short propID, I_TProperty::ePropertyType type,
                                 const QList<T>& values, bool local);
    bool InTableSession() const;
    bool PackageStarted() const;
    I_TItem* MakeSystemItem(unsigned int id, unsigned int parent);
    void AddSceneProperties(unsigned int id);
    // The end of DeleteItem for one item whose children are gone.
    void DeleteEnteredItem(unsigned int id);
    void CleanForSave();
    // The items to write, ancestors and anchors first; link lines in links.
    void GatherSaveOrder(QList<I_TItem*>& main, QList<I_TItem*>& links);
    // The item's ancestors, topmost first, put in front of chain.
    void PrependAncestors(I_TItem* item, QList<I_TItem*>& chain);
    bool SavePropertyNames(const QString& fileName);
    // Reads one record into its item (new or existing); false when a new item
    // could not be read.
    // Load without the contact link's servicing around it.
    bool LoadItemFile(const QString& path);
    bool LoadRecord(const C_TByteArray& record, unsigned int id, unsigned char major, unsigned char minor,
                    unsigned char patch, QList<unsigned int>& loaded, QList<unsigned int>& removal);
    void ShowLoadedItem(I_TItem* item, const QString& version, QList<unsigned int>& removal);
    void MigrateResources(I_TItem* item, unsigned char major, unsigned char minor, unsigned char patch);

    // Board items found by GetClientItem, one per slot of their id's low bits,
    // each with the membership count it was found at: while the count stays,
    // the same id names the same object, so a script reading an item again
    // and again pays neither the search nor the cast across the virtual base.
    // An item the table owns stays found while the owned map's replacement
    // count stays (items only added elsewhere change nothing for it).
    struct S_TFound
    {
        unsigned int id = 0;
        unsigned long long version = ~0ULL; // no count matches: empty
        I_TItem* item = nullptr;
        bool owned = false;
        unsigned long long replacements = 0;
    };
    static constexpr std::size_t kFoundSlots = 128;
    std::array<S_TFound, kFoundSlots> m_found;
    // The item found for id while its count holds; null otherwise.
    I_TItem* FoundClientItem(unsigned int id);

    bool m_exporting = false;
    // The current export's running numbers, table, items and secrecy label.
    struct S_TExportCounters
    {
        unsigned int documents = 0;
        unsigned int whiteboards = 0;
        unsigned int notebooks = 0;
        unsigned int stickyNotes = 0;
        unsigned int shapes = 0;
        unsigned int diagrams = 0;
    };
    S_TExportCounters m_exportCounters;
    unsigned char m_exportTable = 0;
    QList<I_TItem*> m_exportList;
    // What the export's renderings change, as it was before: put back once
    // the export ends, so that nothing of it reaches the room.
    struct S_TExportedState
    {
        unsigned long long owner = 0;
        bool hidden = false;
        bool changed = false;
    };
    std::map<unsigned int, S_TExportedState> m_exportTouched;
    void TouchForExport(I_TItem* item, unsigned long long user, bool hidden);
    void RestoreAfterExport();
    QString m_exportSecrecy;
    // The item rendered as the board shows it, for an export: at its size on
    // the board, or upright at the size given (a page at its own picture's
    // resolution).
    QPixmap RenderForExport(I_TItem* item, const QSize& size = QSize());
    // Saves an exported image as a JPEG, marked while the room has a level.
    void SaveExportImage(const QPixmap& image, const QString& fileName) const;
    QList<unsigned int> m_announce;
    QList<unsigned int> m_removal;
    bool m_systemItemsReady = false;
    std::unique_ptr<C_TItemHistory> m_history;
    I_TResourceManager* m_resourceManager;
    C_TDropfile* m_dropfile;
    bool m_copy = false;
    std::vector<S_TQueued> m_updateList;
    // Items destroyed while listed in m_updateList: their entries go in one
    // sweep before the list is next read or grows (a board leaving drops
    // thousands at once). Only addresses: never dereferenced.
    std::unordered_set<const I_TSynchItem*> m_forgotten;
    // The list the running pass took.
    std::vector<S_TQueued> m_passList;

    void DropForgotten();
};
