#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <QHash>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include "items/I_TItem.h"
#include "synch/C_TSynchItem.h"
#include "synch/S_TItemRecord.h"
#include "utils/C_TIdSet.h"

class C_TItemBytesWriter;
class C_TResourceImage;
class C_TScene;
class C_TSynchItem;
class I_TResource;
class I_TResourceManager;

// The board item: every object on a table and every system item of the item
// table. It owns its properties, its members and its script object; its scene
// object belongs to the scene. Runs on the GUI thread only.
//
// Item bytes (version 3): version u8, id u32, type u8, class and name texts,
// owner u64, lockers (u16 count + u64 each), flag words (u16 count + u64
// each), zone u8, parent u32, properties (u16 count + (u16 id, u16-length
// value) each), user-global members (u16 count + u16-length item bytes each).
// 31 bytes when everything is empty. Versions 2 (no zone), 1 and 0 are read.
// An item without members keeps its bytes once encoded, for the table's
// snapshots to copy, until anything they hold changes; its properties report
// every change of theirs (OnPropertyRewritten).
//
// Received bytes are parsed and checked completely (lengths, id, identity,
// members up to kMaxDepth levels) before anything changes: refused bytes leave
// the item as it was. Parent chains may be cyclic in received bytes, so every
// walk over parents or children is bounded.
class C_TItem : public I_TItem
{
public:
    // Members nested deeper than this are refused when read.
    static constexpr int kMaxDepth = S_TItemRecord::kMaxDepth;
    // Walks over parent chains stop after this many steps.
    static constexpr int kMaxChain = 4096;
    // The walks that recurse from item to item (a zone handed down to the
    // children, parents given their scene objects first) go no deeper than
    // this: a chain a peer builds must not exhaust the stack.
    static constexpr int kMaxRecursion = 256;

    // Property ids the shared id list does not name.
    static constexpr unsigned short PROPERTY_ORIGIN_SIZE = 14;
    static constexpr unsigned short PROPERTY_SPRITE_ADJUST_TO_BITMAP = 70;
    static constexpr unsigned short PROPERTY_LINK_ANCHOR = 91;
    static constexpr unsigned short PROPERTY_LINK_START_ARROW = 92;
    static constexpr unsigned short PROPERTY_LINK_END_ARROW = 94;
    static constexpr unsigned short PROPERTY_LINK_ARROW_LENGTH = 95;

    C_TItem(I_TItemManager* table, unsigned int id);
    C_TItem(I_TItemManager* table, unsigned int id, unsigned char type, const QString& className, const QString& name);
    C_TItem(const C_TItem&) = delete;
    C_TItem& operator=(const C_TItem&) = delete;
    ~C_TItem() override;

    // I_TLockable
    bool CanAcquire(unsigned long long user, unsigned char zone) override;
    bool Acquire(unsigned long long user) override;
    bool AcquireNoCallBack(unsigned long long user) override;
    void Release() override;
    unsigned long long GetOwner() const override { return m_owner; }
    bool CanLock(unsigned long long user) override;
    bool Lock(unsigned long long user) override;
    bool Unlock(unsigned long long user) override;
    void UnlockAll() override;
    QList<unsigned long long> GetLockers() const override { return m_lockers; }
    void ForceAcquire(unsigned long long user) override;
    // The owner set without asking the room: an export renders items as
    // their owner sees them.
    void SetOwnerForExport(unsigned long long user) { m_owner = user; }

    // I_TSynchItem
    C_TSynchItem* Clone() const override;
    unsigned char GetType() const override { return m_type; }
    unsigned int GetID() const override { return m_id; }
    QString GetClass() const override { return m_class; }
    QString GetName() const override { return m_name; }
    unsigned char GetZone() const override { return m_zone; }
    unsigned int GetParentID() const override { return m_parentId; }
    I_TSynchItem* GetMemberOf() const override { return m_memberOf; }
    unsigned short GetMembersCount() const override;
    QList<I_TSynchItem*> GetAllSubMembers() const override;
    bool GetFlag(unsigned short flag) const override;
    bool SetType(unsigned char type) override;
    bool SetID(unsigned int id) override;
    bool SetClass(const QString& className) override;
    bool SetName(const QString& name) override;
    bool SetZone(unsigned char zone) override;
    bool SetParentID(unsigned int id) override;
    bool SetMemberOf(I_TSynchItem* container) override;
    bool AddMember(I_TSynchItem* member) override;
    bool RemoveMember(I_TSynchItem* member) override;
    bool SetFlag(unsigned short flag, bool on) override;
    bool DeserializeMember(const C_TByteArray& bytes) override;
    unsigned short PropertyCount() const override;
    bool SetProperty(unsigned short id, const C_TByteArray& bytes) override;
    C_TByteArray GetProperty(unsigned short id) const override;
    bool CanChangeItem() const override;
    bool ItemChanged() const override;
    void SetItemChanged(bool changed) override;
    unsigned int SerializeChangesSize() override;
    C_TByteArray SerializeChanges() override;
    C_TByteArray Serialize() const override;
    unsigned int SerializeSize() const override;
    unsigned int SerializeInto(C_TByteArray& out, unsigned int pos) const override;
    bool Deserialize(const C_TByteArray& bytes) override;
    bool DeserializeView(const char* data, unsigned int size) override;

    // I_TItem
    bool CreateSceneObject(bool createParents, bool force) override;
    // The last CreateSceneObject found the item a scene but could not place
    // or draw it there (no position, no picture, no font): the item itself
    // cannot be shown, on this table or any other.
    bool ContentRefused() const { return m_contentRefused; }
    C_TSceneObject* GetSceneObject() override { return m_sceneObject; }
    void RemoveSceneObject() override;
    void SetZEKObject(C_ZEKSynchObject* object) override;
    C_ZEKSynchObject* GetZEKObject(bool create) override;
    void RemoveSynchObject() override;
    void SceneObjectDeleted() override;
    bool SceneObjectNeedUpdate() const override;
    bool UpdateSceneObject() override;
    bool ResNeedUpload() override { return m_resNeedUpload; }
    void UpdateResUploading() override;
    void SetForceAcquirePending() override { m_forceAcquirePending = true; }
    I_TSynchItem* GetMember(const QString& name) override;
    I_TSynchItem* GetMember(unsigned int id) override;
    QList<I_TSynchItem*> GetMembers() const override;
    void AddChild(unsigned int id) override;
    int GetNbChild() override { return m_children.size(); }
    void RemoveChild(unsigned int id) override;
    QList<unsigned int> GetChildren() override { return m_children; }
    I_TProperty* CreateProperty(unsigned short id, I_TProperty::ePropertyType type, unsigned int count,
                                bool local) override;
    bool DeleteProperty(unsigned short id) override;
    int GetNbProperty() override;
    I_TProperty* GetIProperty(unsigned short id) const override;
    QList<unsigned short> GetPropertyIDList() const override;
    void Dump(QString& out, unsigned short property) override;
    bool IsTrashed() override;
    bool MustBeSaved() override;
    QString GetCppClass() const override { return TypeToCppClass(m_type); }
    bool SetPropertyValue(unsigned short id, int index, int value, bool quiet) override;
    bool SetPropertyValue(unsigned short id, int index, bool value, bool quiet) override;
    bool SetPropertyValue(unsigned short id, int index, float value, bool quiet) override;
    bool SetPropertyValue(unsigned short id, int index, const QString& value, bool quiet) override;
    bool GetPropertyValue(unsigned short id, int index, int* out) const override;
    bool GetPropertyValue(unsigned short id, int index, bool* out) const override;
    bool GetPropertyValue(unsigned short id, int index, float* out) const override;
    bool GetPropertyValue(unsigned short id, int index, QString* out) const override;
    bool ChangeProperty(unsigned short id, int index, int value, bool local) override;
    bool ChangeProperty(unsigned short id, int index, bool value, bool local) override;
    bool ChangeProperty(unsigned short id, int index, float value, bool local) override;
    bool ChangeProperty(unsigned short id, int index, const QString& value, bool local) override;
    void SetItemChange(unsigned short id) override;
    void OnPropertyChanged(unsigned short id) override;
    void OnPropertyRewritten(unsigned short id) override;
    void OnFlagChanged() override;
    void OnParentChanged(unsigned int previousParent, bool linkFlag) override;
    I_TItem* Clone(I_TItemManager* table) override;
    void SetClickCallback(const QString& name) override { m_clickCallback = name; }
    bool OnClick() override;
    void OnZoneChanged(unsigned char zone) override;
    bool NeedsUpdatePass() const override;
    bool QueuedForUpdate() const override { return m_queuedForUpdate; }
    void SetQueuedForUpdate(bool queued) override { m_queuedForUpdate = queued; }
    // Where the item's table last found it: at which membership count of the
    // table, under which id, owned or referenced. Kept by the table
    // (C_TItemManager::Holds), so its update pass searches again only after
    // its items changed.
    struct S_THeld
    {
        const void* table = nullptr;
        unsigned long long version = ~0ULL;
        unsigned int id = 0;
        bool owned = false;
    };
    S_THeld& Held() { return m_held; }

    // Not virtual.
    static QString TypeToCppClass(unsigned char type);
    static unsigned char CppClasstoType(const QString& name);
    // Whether a click-callback name may be handed to the scripts: a plain
    // identifier that is neither a keyword nor a standard script library name.
    // The name is chosen by other participants, so it must not reach the
    // script runtime's own functions (loading code, the operating system).
    static bool IsValidClickCallback(const QString& name);
    QString GetClickCallback() const { return m_clickCallback; }
    void AcquireRefuse();
    bool RemoveFromParent(unsigned int parent);
    // The resource named by the current resource index; null (with a warning).
    I_TResource* GetResource();
    void SetMigrated();
    bool IsMigrated() const { return m_migrated; }
    bool IsReleasePending() const { return m_releasePending; }
    void SetReleasePending(bool pending) { m_releasePending = pending; }
    unsigned int GetPropertySize(unsigned short id) const;
    bool DesirializeMigrateBeforeV2(const C_TByteArray& bytes);
    // "Item <name> ID <id> type <type> class <class>".
    QString LogItem() const;
    I_TItemManager* GetItemManager() const { return m_itemManager; }
    QList<unsigned long long> GetFlags() const { return m_flags; }
    QList<unsigned short> GetChangedPropertyIDs() const
    {
        return QList<unsigned short>(m_changedProperties.begin(), m_changedProperties.end());
    }
    bool MembersChanged() const { return m_membersChanged; }
    bool FlagsChanged() const { return m_flagsChanged; }

    // Scene-object building steps and property reads.
    bool NewSceneObject(bool createParents, bool force);
    bool PosSceneObject();
    bool ResSceneObject();
    bool PropSceneObject();
    bool GetSize(float& width, float& height) const;
    bool GetOriginSize(int& width, int& height) const;
    int GetAlpha() const;
    QString GetText() const;
    bool GetPosAngle(float& x, float& y, float& layer, float& angle) const;
    bool GetMargin(int& left, int& right, int& top, int& bottom) const;
    bool GetColor(int& r, int& g, int& b, int& a) const;
    bool GetHLColor(int& r, int& g, int& b, int& a) const;
    QList<I_TResource*> GetAllUsedResources();

protected:
    // Makes the scene object of the item's type in the scene (null for types
    // without one). The scene owns what it returns.
    virtual C_TSceneObject* MakeSceneObject(C_TScene* scene);

private:
    // A change to send: the item goes on its table's update list.
    void MarkChanged();
    // Puts the item on its table's update list (once).
    void QueueForUpdate();
    void SetSceneNeedsUpdate(bool needed);
    void SetResNeedUpload(bool needed);
    bool AcceptsHeader(const S_TItemRecord& record, bool log) const;
    bool AcceptsRecord(const S_TItemRecord& record, int depth) const;
    static bool AcceptsMembers(I_TItemManager* table, const S_TItemRecord& record, const C_TItem* owner,
                               std::vector<unsigned int>& containers);
    // data: the bytes the record was parsed from (its value slots point there).
    // A fresh item takes the record's texts.
    bool ApplyRecord(S_TItemRecord& record, const char* data);
    // A received property value: size bytes at data. place: room for the
    // property in the item's block (null: a block of its own).
    bool ReadProperty(unsigned short id, const char* data, unsigned int size, void* place = nullptr);
    C_TByteArray Finish(C_TByteArray& out, const C_TItemBytesWriter& writer) const;
    // Whether the encoded bytes may be kept: a member changes without telling
    // its container, so an item with members encodes afresh every time.
    bool KeepsEncoding() const { return m_members.empty(); }
    // The item bytes, encoded once and kept (KeptBytes) until the next change.
    const C_TByteArray& Encoded() const;
    C_TByteArray Encode() const;
    unsigned int EncodedSize() const;
    // Something the item bytes hold changed: the kept bytes are stale.
    void Touched() { Keep(nullptr, 0); }
    I_TResourceManager* ResourceManager() const;
    bool ReadColor(unsigned short id, int& r, int& g, int& b, int& a) const;
    bool ReadBoolish(unsigned short id, bool& value) const;
    // Shows a colour or text-range value on the scene object; false for other ids.
    bool ShowSceneValue(unsigned short id);
    // The resource; without one, null with the update and upload markers cleared.
    I_TResource* ResourceOrIdle();
    void ApplyTextStyle(unsigned short id);
    void ApplyAlign();
    void ApplyMargins();
    void ApplyAnchor(bool create);
    void ApplyLinePoints();
    void ImageRefresh(C_TResourceImage* image);
    bool RefreshResource(const QString& bitmapWarning, const QString& streamWarning, bool setMarker);
    bool StreamRefresh(const QString& warning, bool setMarker);
    bool HighlightRefresh(const QString& zeroWarning, const QString& typeWarning);
    void ForceLinkChildren();
    bool ParentChainReaches(unsigned int parent, unsigned int target) const;
    static int SceneOf(unsigned int id);

    // A property made in the item's property block is destroyed in place
    // (the block goes with the item); any other is deleted.
    struct S_TPropertyDelete
    {
        bool inBlock = false;
        S_TPropertyDelete() = default;
        explicit S_TPropertyDelete(bool block)
            : inBlock(block)
        {
        }
        template <typename T>
        S_TPropertyDelete(const std::default_delete<T>&) // NOLINT(google-explicit-constructor)
        {
        }
        void operator()(I_TProperty* property) const
        {
            if (inBlock)
                property->~I_TProperty();
            else
                delete property;
        }
    };
    using T_PropertyPtr = std::unique_ptr<I_TProperty, S_TPropertyDelete>;
    struct S_TBlockFree
    {
        void operator()(void* block) const { ::operator delete(block); }
    };

    // Properties by id, in id order. An item holds a handful: one sorted
    // array costs one allocation per item where a tree costs one per
    // property (a snapshot of a large board creates tens of thousands). A
    // fresh item reading its first record lends the array room in its
    // property block (UseRoom), so the array costs no allocation of its own;
    // past that room it moves to the heap, as a vector would.
    class C_TPropertyMap
    {
    public:
        using T_Entry = std::pair<unsigned short, T_PropertyPtr>;
        using iterator = T_Entry*;
        using const_iterator = const T_Entry*;

        C_TPropertyMap() = default;
        C_TPropertyMap(const C_TPropertyMap&) = delete;
        C_TPropertyMap& operator=(const C_TPropertyMap&) = delete;
        ~C_TPropertyMap()
        {
            clear();
            FreeOwned();
        }

        iterator begin() { return m_entries; }
        iterator end() { return m_entries + m_size; }
        const_iterator begin() const { return m_entries; }
        const_iterator end() const { return m_entries + m_size; }
        std::size_t size() const { return m_size; }
        std::size_t capacity() const { return m_capacity; }
        // The map looks empty while its properties are destroyed.
        void clear()
        {
            const std::size_t count = m_size;
            m_size = 0;
            for (std::size_t i = 0; i < count; ++i)
                m_entries[i].~T_Entry();
        }
        void reserve(std::size_t count)
        {
            if (count > m_capacity)
                Grow(count);
        }
        // Room for count entries that outlives the map's entries, for a map
        // without room yet (else nothing changes).
        void UseRoom(void* room, std::size_t count)
        {
            if (m_capacity != 0 || count == 0)
                return;
            m_entries = static_cast<T_Entry*>(room);
            m_capacity = static_cast<unsigned int>(count);
            m_owned = false;
        }
        iterator lower_bound(unsigned short id)
        {
            return std::lower_bound(begin(), end(), id,
                                    [](const T_Entry& entry, unsigned short key) { return entry.first < key; });
        }
        const_iterator lower_bound(unsigned short id) const
        {
            return std::lower_bound(begin(), end(), id,
                                    [](const T_Entry& entry, unsigned short key) { return entry.first < key; });
        }
        iterator find(unsigned short id)
        {
            const auto found = lower_bound(id);
            return found != end() && found->first == id ? found : end();
        }
        const_iterator find(unsigned short id) const
        {
            const auto found = lower_bound(id);
            return found != end() && found->first == id ? found : end();
        }
        std::size_t count(unsigned short id) const { return find(id) != end() ? 1 : 0; }
        // place: lower_bound(id), where id is not held.
        iterator emplace_hint(iterator place, unsigned short id, T_PropertyPtr property)
        {
            const std::size_t index = static_cast<std::size_t>(place - m_entries);
            if (m_size == m_capacity)
                Grow(m_capacity == 0 ? 4 : 2 * m_capacity);
            T_Entry* at = m_entries + index;
            if (index == m_size) {
                new (at) T_Entry(id, std::move(property));
            } else {
                new (m_entries + m_size) T_Entry(std::move(m_entries[m_size - 1]));
                std::move_backward(at, m_entries + m_size - 1, m_entries + m_size);
                *at = T_Entry(id, std::move(property));
            }
            ++m_size;
            return at;
        }
        T_PropertyPtr& operator[](unsigned short id)
        {
            auto found = lower_bound(id);
            if (found == end() || found->first != id)
                found = emplace_hint(found, id, nullptr);
            return found->second;
        }
        std::size_t erase(unsigned short id)
        {
            const auto found = find(id);
            if (found == end())
                return 0;
            // The property leaves the array before it is destroyed.
            T_PropertyPtr gone = std::move(found->second);
            std::move(found + 1, end(), found);
            --m_size;
            m_entries[m_size].~T_Entry();
            return 1;
        }

    private:
        void Grow(std::size_t count)
        {
            auto* grown = static_cast<T_Entry*>(::operator new(count * sizeof(T_Entry)));
            for (std::size_t i = 0; i < m_size; ++i) {
                new (grown + i) T_Entry(std::move(m_entries[i]));
                m_entries[i].~T_Entry();
            }
            FreeOwned();
            m_entries = grown;
            m_capacity = static_cast<unsigned int>(count);
            m_owned = true;
        }
        void FreeOwned()
        {
            if (m_owned)
                ::operator delete(m_entries);
            m_owned = false;
        }

        T_Entry* m_entries = nullptr;
        // Property ids are 16 bits: a map never holds more than 65,536.
        unsigned int m_size = 0;
        unsigned int m_capacity = 0;
        // Whether m_entries is the map's own allocation (else lent room).
        bool m_owned = false;
    };

    // A fresh item's first properties share one block: room for entries of
    // map, then room for count properties, whose start is returned. Null (no
    // block) when the item has its block already or map has room.
    char* MakePropertyBlock(C_TPropertyMap& map, std::size_t entries, std::size_t count);

    // The numbers and flags first, side by side: a board holds many
    // thousand items, and each byte of padding is paid for in every one.
    I_TItemManager* m_itemManager;
    unsigned int m_id;
    unsigned int m_parentId = 0;
    unsigned int m_checkCode = 0;
    unsigned char m_type;
    unsigned char m_zone = 1;
    bool m_changed = true;
    bool m_membersChanged = true;
    bool m_flagsChanged = true;
    bool m_releasePending = false;
    bool m_sceneNeedsUpdate = false;
    bool m_resNeedUpload = false;
    bool m_forceAcquirePending = false;
    bool m_migrated = false;
    // Guards CreateSceneObject against re-entry through a parent or anchor cycle.
    bool m_buildingScene = false;
    bool m_contentRefused = false;
    // On the table's update list (see C_TItemManager::UpdateAllItem).
    bool m_queuedForUpdate = false;
    unsigned long long m_owner = 0;
    // The properties a fresh item makes first (those of the first record it
    // reads, or the first it creates), made side by side in one allocation
    // behind the room for their map's entries; declared before the maps so
    // that it outlives them.
    std::unique_ptr<void, S_TBlockFree> m_propertyBlock;
    C_TPropertyMap m_properties;
    C_TPropertyMap m_localProperties;
    QString m_class;
    QString m_name;
    // The children in the order they came, and the same ids for membership
    // (a board holds thousands of items under one parent).
    QList<unsigned int> m_children;
    C_TIdSet m_childSet;
    I_TSynchItem* m_memberOf = nullptr;
    std::map<unsigned int, std::unique_ptr<I_TSynchItem>> m_members;
    QHash<QString, unsigned int> m_memberNames;
    QList<unsigned long long> m_lockers;
    // The properties changed since the last change record, oldest first: a
    // few at a time, kept in the item.
    QVarLengthArray<unsigned short, 4> m_changedProperties;
    QList<unsigned long long> m_flags;
    C_TSceneObject* m_sceneObject = nullptr;
    C_ZEKSynchObject* m_zekObject = nullptr;
    QString m_clickCallback;
    S_THeld m_held;
    // Valid while KeptBytes() points into it.
    mutable C_TByteArray m_encoded;
};
