#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "zek/C_ZEKStringList.h"
#include "zek/C_ZEKSynchObjectHybridList.h"
#include "zek/C_ZEKSynchObjectMapBool.h"
#include "zek/C_ZEKSynchObjectMapFloat.h"
#include "zek/C_ZEKSynchObjectMapLong.h"
#include "zek/C_ZEKSynchObjectMapObject.h"
#include "zek/C_ZEKSynchObjectMapSpline.h"
#include "zek/C_ZEKSynchObjectMapSprite.h"
#include "zek/C_ZEKSynchObjectMapSpriteStream.h"
#include "zek/C_ZEKSynchObjectMapString.h"
#include "zek/C_ZEKSynchObjectMapText.h"
#include "zek/C_ZEKULong32List.h"
#include "zek/I_ZEK.h"

class C_TScene;
class C_ZEKLayerHybrid;
class C_ZEKLinkLineHybrid;
class C_ZEKSpline;
class C_ZEKSplineHybrid;
class C_ZEKSprite;
class C_ZEKSpriteHybrid;
class C_ZEKSpriteStream;
class C_ZEKSpriteStreamHybrid;
class C_ZEKStabilineHybrid;
class C_ZEKSynchObjectHybrid;
class C_ZEKText;
class C_ZEKTextHybrid;
class I_TItem;
class I_TProperty;
class I_TSynchItem;
class QRect;

namespace ZEK {
class HybridBase;
}

// The script object of one board item. It keeps nothing of its own but a
// pending acquire action: class, owner, zone, flags, membership, members and
// geometry all live in the item, so every participant sees them and saves
// keep them. The item owns the object and deletes it; scripts never copy or
// delete it. Every write goes through the item's change rule: a refused one
// changes nothing and reports nothing. An object whose item could not be
// found or made answers neutral values. The items are reached through the
// package host (I_TPackageHost). GUI thread only.
class C_ZEKSynchObject : public I_ZEK
{
public:
    // Id 0 makes a new item (user-global when global, local otherwise) and
    // posts OnCreate; another id binds the existing item, or nothing.
    C_ZEKSynchObject(int itemId, bool global);
    // Binds an item the caller already holds, without any event.
    explicit C_ZEKSynchObject(I_TItem* item);
    C_ZEKSynchObject(const C_ZEKSynchObject&) = delete;
    C_ZEKSynchObject& operator=(const C_ZEKSynchObject&) = delete;
    ~C_ZEKSynchObject() override;

    // The script object of an existing item, made by running a constructor
    // statement in the current package's Lua state; null without a state or
    // when the statement fails (an ErrorScript line quoting it).
    static C_ZEKSynchObject* CreateSynchObject(I_TItem* item);
    // The statement CreateSynchObject runs for an item (two lines for a
    // sprite with a resource).
    static QString CreationStatement(I_TItem* item);
    // The script object of an item, made on demand, of whatever class; null
    // for none.
    static C_ZEKSynchObject* ObjectOf(I_TItem* item);
    // The same when it is a plain scripted object ("SynchObject"); null for
    // an object of another class.
    static C_ZEKSynchObjectHybrid* ScriptObjectOf(I_TItem* item);

    // --- Identity, ownership, membership ---------------------------------------
    virtual void SetClass(const QString& name) const;
    virtual QString GetClass() const;
    // The owner as lower-case hexadecimal digits, "0" without one.
    virtual QString GetOwner() const;
    virtual bool SetMemberOf(C_ZEKSynchObject* container);
    virtual C_ZEKSynchObject* GetMemberOf();
    virtual bool IsCurrentUserOwner();
    virtual bool IsGlobal();
    virtual unsigned int GetID();
    // Ids belong to the items: scripts cannot change them.
    virtual void SetID(unsigned int id);
    virtual unsigned char GetZone() const;
    virtual void SetZone(unsigned char zone);
    virtual void RegisterEvent(int type);
    virtual void UnregisterEvent(int type);
    virtual void SetULong32List(C_ZEKULong32List list);
    virtual C_ZEKULong32List GetULong32List();
    // Global: asks the logical server; local: takes the item at once.
    virtual void Acquire(int action);
    virtual void Release();
    virtual void ReleaseAll();
    virtual void Lock();
    virtual void Unlock();

    // --- Scene object ------------------------------------------------------------
    virtual C_ZEKSynchObject* GetParent() const;
    virtual void SetParent(C_ZEKSynchObject* parent);
    virtual bool HasChildren();
    virtual C_ZEKSynchObjectHybridList GetChildren();
    virtual C_TScene* GetScene() const;
    virtual void SetScene(C_TScene* scene);
    // Fingers are numbered from 1.
    virtual void StartDrag(float x, float y, int finger);
    virtual void SetOrigin(int x, int y);
    virtual void SetPos(float x, float y, float z);
    virtual void SetPosX(float x);
    virtual void SetPosY(float y);
    virtual void SetPosZ(float z);
    virtual float GetPosX();
    virtual float GetPosY();
    virtual float GetPosZ();
    virtual void SetAngle(float angle);
    virtual float GetAngle();
    // Scales are the scene's: these do nothing and answer 0.
    virtual void SetScaleX(float scale);
    virtual float GetScaleX();
    virtual void SetScaleY(float scale);
    virtual float GetScaleY();
    // Negative sizes count as 0.
    virtual void SetSize(float width, float height);
    virtual void SetWidth(float width);
    virtual float GetWidth();
    virtual void SetHeight(float height);
    virtual float GetHeight();
    virtual void SetDock(int dock);
    virtual int GetMarginLeft();
    virtual int GetMarginRight();
    virtual int GetMarginTop();
    virtual int GetMarginBottom();
    virtual void SetMarginLeft(int margin);
    virtual void SetMarginRight(int margin);
    virtual void SetMarginTop(int margin);
    virtual void SetMarginBottom(int margin);
    virtual void SetMargin(int left, int right, int top, int bottom);
    virtual int GetDock();
    // Refused with an Error line.
    virtual void SetBBox(QRect* rect);
    // A new null rectangle the caller owns.
    virtual QRect* GetBBox();
    virtual bool FitInsideScreen(int margin);

    virtual QString GetCppClass() const;
    virtual void SetCppClass(const QString& name);
    virtual I_TItem* GetItem() const { return m_item; }

    // --- Synchronised members and references ---------------------------------------
    virtual C_ZEKStringList GetMemberObjectsName();
    virtual QStringList GetMemberLongsName();
    virtual QStringList GetMemberFloatsName();
    virtual QStringList GetMemberBoolsName();
    virtual QStringList GetMemberStringsName();
    virtual QStringList GetReferenceObjectsName();
    virtual void SetReferenceObject(const QString& name, C_ZEKSynchObject* object);
    virtual C_ZEKSynchObject* GetReferenceObject(const QString& name);
    virtual void SetReferenceSprite(const QString& name, C_ZEKSprite* object);
    virtual C_ZEKSprite* GetReferenceSprite(const QString& name);
    virtual void SetReferenceSpriteStream(const QString& name, C_ZEKSpriteStream* object);
    virtual C_ZEKSpriteStream* GetReferenceSpriteStream(const QString& name);
    virtual void SetReferenceSpline(const QString& name, C_ZEKSpline* object);
    virtual C_ZEKSpline* GetReferenceSpline(const QString& name);
    virtual void SetReferenceText(const QString& name, C_ZEKText* object);
    virtual C_ZEKText* GetReferenceText(const QString& name);
    virtual void SetSynchMemberObject(const QString& name, C_ZEKSynchObject* object);
    virtual C_ZEKSynchObject* GetSynchMemberObject(const QString& name);
    virtual void SetSynchMemberSprite(const QString& name, C_ZEKSprite* object);
    virtual C_ZEKSprite* GetSynchMemberSprite(const QString& name);
    virtual void SetSynchMemberSpriteStream(const QString& name, C_ZEKSpriteStream* object);
    virtual C_ZEKSpriteStream* GetSynchMemberSpriteStream(const QString& name);
    virtual void SetSynchMemberSpline(const QString& name, C_ZEKSpline* object);
    virtual C_ZEKSpline* GetSynchMemberSpline(const QString& name);
    virtual void SetSynchMemberText(const QString& name, C_ZEKText* object);
    virtual C_ZEKText* GetSynchMemberText(const QString& name);
    virtual bool MemberLongExists(const QString& name);
    virtual bool MemberBoolExists(const QString& name);
    virtual bool MemberStringExists(const QString& name);
    virtual bool MemberFloatExists(const QString& name);
    virtual void SetSynchMemberLong(const QString& name, int value);
    virtual int GetSynchMemberLong(const QString& name);
    virtual void SetSynchMemberFloat(const QString& name, float value);
    virtual float GetSynchMemberFloat(const QString& name);
    virtual void SetSynchMemberBool(const QString& name, bool value);
    virtual bool GetSynchMemberBool(const QString& name);
    virtual void SetSynchMemberString(const QString& name, const QString& value);
    virtual QString GetSynchMemberString(const QString& name);
    // The same reads with the key as a script hands it, UTF-8: a listed name
    // is found without making a QString of it.
    int GetSynchMemberLong(const char* name);
    float GetSynchMemberFloat(const char* name);
    bool GetSynchMemberBool(const char* name);

    // --- Casts: the object itself when it is of that class, else null ----------------
    virtual C_ZEKSpriteHybrid* ToSprite() { return nullptr; }
    virtual C_ZEKLinkLineHybrid* ToLinkLine() { return nullptr; }
    virtual C_ZEKSplineHybrid* ToSpline() { return nullptr; }
    virtual C_ZEKStabilineHybrid* ToLine() { return nullptr; }
    virtual C_ZEKTextHybrid* ToText() { return nullptr; }
    virtual C_ZEKLayerHybrid* ToLayer() { return nullptr; }
    virtual C_ZEKSpriteStreamHybrid* ToSpriteStream() { return nullptr; }

    // --- Member maps (the same map on every call) ------------------------------------
    C_ZEKSynchObjectMapObject& GetMemberObjects() { return m_memberObjects; }
    C_ZEKSynchObjectMapObject& GetRefObjects() { return m_refObjects; }
    C_ZEKSynchObjectMapSprite& GetMemberSprites() { return m_memberSprites; }
    C_ZEKSynchObjectMapSprite& GetRefSprites() { return m_refSprites; }
    C_ZEKSynchObjectMapSpriteStream& GetMemberSpriteStreams() { return m_memberSpriteStreams; }
    C_ZEKSynchObjectMapSpriteStream& GetRefSpriteStreams() { return m_refSpriteStreams; }
    C_ZEKSynchObjectMapSpline& GetMemberSplines() { return m_memberSplines; }
    C_ZEKSynchObjectMapSpline& GetRefSplines() { return m_refSplines; }
    C_ZEKSynchObjectMapText& GetMemberTexts() { return m_memberTexts; }
    C_ZEKSynchObjectMapText& GetRefTexts() { return m_refTexts; }
    C_ZEKSynchObjectMapLong& GetMemberLongs() { return m_memberLongs; }
    C_ZEKSynchObjectMapBool& GetMemberBools() { return m_memberBools; }
    C_ZEKSynchObjectMapFloat& GetMemberFloats() { return m_memberFloats; }
    C_ZEKSynchObjectMapString& GetMemberStrings() { return m_memberStrings; }

    // --- Flags ------------------------------------------------------------------------
    void SetFlag(int number, bool value);
    bool GetFlag(int number);
    void SetEnable(bool enable) { SetFlag(5, !enable); }
    bool GetEnable() { return !GetFlag(5); }
    void SetSaveable(bool saveable) { SetFlag(15, !saveable); }
    bool GetSaveable() { return !GetFlag(15); }
    void SetKeepOwnership(bool keep) { SetFlag(11, keep); }
    bool GetKeepOwnership() { return GetFlag(11); }
    void SetFocus(bool value) { SetFlag(0, value); }
    bool GetFocus() { return GetFlag(0); }
    void SetMove(bool value) { SetFlag(1, value); }
    bool GetMove() { return GetFlag(1); }
    void SetContainer(bool value) { SetFlag(3, value); }
    bool GetContainer() { return GetFlag(3); }
    void SetVisible(bool visible) { SetFlag(4, !visible); }
    bool GetVisible() { return !GetFlag(4); }
    void SetReleaseOnTop(bool value) { SetFlag(6, value); }
    bool GetReleaseOnTop() { return GetFlag(6); }
    void SetLinkable(bool value) { SetFlag(7, value); }
    bool GetLinkable() { return GetFlag(7); }
    void SetNoScaleRender(bool value) { SetFlag(9, value); }
    bool GetNoScaleRender() { return GetFlag(9); }
    void SetShadow(bool value) { SetFlag(12, value); }
    bool GetShadow() { return GetFlag(12); }
    void SetNoRotationRender(bool value) { SetFlag(16, value); }
    bool GetNoRotationRender() { return GetFlag(16); }
    void SetLinkTarget(bool value) { SetFlag(18, value); }
    bool GetLinkTarget() { return GetFlag(18); }
    void SetPinned(bool value) { SetFlag(20, value); }
    bool GetPinned() { return GetFlag(20); }

    // Moves scene 0's camera and the object's own one onto the object; fit
    // shifts the target so an object too big for the view shows its start.
    void CenterCamera(float scale, bool fit);
    // Unlinks the scene object and ends its touch.
    void DropIt();

    // The pending acquire action, else the nearest container's; 0 for none.
    int AcqAct();
    void CleanAcqAct() { m_acquireAction = 0; }

    // Binds "SynchObject", its member maps and its hybrid base.
    static void RegisterZEKClass();

protected:
    // The index of name in the name list (appended when new and the item
    // may be changed); -1 when refused or full.
    int GetSynchPropertyIdx(const QString& name, int listId);
    // The index of name in the list, -1 when absent; never writes.
    int FindSynchPropertyIdx(const QString& name, int listId) const;
    int FindSynchPropertyIdx(const char* name, int listId) const;
    I_TProperty* Property(unsigned short id) const;
    // The property, created synchronised when missing; null when refused.
    I_TProperty* GetOrCreateProperty(unsigned short id, int type, unsigned int count);
    I_TSynchItem* Synch() const { return m_synch; }

    // Drops "T_Item_<id>" and "T_Item_<id>Res" when they hold this object,
    // whose hybrid part is self: hybrids call it as they are destroyed.
    void ClearScriptGlobals(const ZEK::HybridBase* self);

private:
    void Bind(I_TItem* item);
    QStringList NameList(int listId) const;
    float PositionElement(int index);
    void SetPositionElement(int index, float value);
    int IntElement(unsigned short id, int index);
    void SetIntElement(unsigned short id, unsigned int count, int index, int value);
    void SetSizeElement(int index, float value);
    bool InPrivateZone() const;

    I_TItem* m_item = nullptr;
    I_TSynchItem* m_synch = nullptr;
    C_ZEKSynchObjectMapObject m_memberObjects{this, false};
    C_ZEKSynchObjectMapObject m_refObjects{this, true};
    C_ZEKSynchObjectMapSprite m_memberSprites{this, false};
    C_ZEKSynchObjectMapSprite m_refSprites{this, true};
    C_ZEKSynchObjectMapSpriteStream m_memberSpriteStreams{this, false};
    C_ZEKSynchObjectMapSpriteStream m_refSpriteStreams{this, true};
    C_ZEKSynchObjectMapSpline m_memberSplines{this, false};
    C_ZEKSynchObjectMapSpline m_refSplines{this, true};
    C_ZEKSynchObjectMapText m_memberTexts{this, false};
    C_ZEKSynchObjectMapText m_refTexts{this, true};
    C_ZEKSynchObjectMapLong m_memberLongs{this};
    C_ZEKSynchObjectMapBool m_memberBools{this};
    C_ZEKSynchObjectMapFloat m_memberFloats{this};
    C_ZEKSynchObjectMapString m_memberStrings{this};
    int m_acquireAction = 0;

    // Per name list (302 to 306): name to index, rebuilt when the list
    // changes; this client's alone, the list itself stays as peers hold it.
    struct S_TNameIndex
    {
        const I_TProperty* list = nullptr;
        int size = -1;
        QHash<QString, int> index;
        // The names as read, by position, and their UTF-8 bytes. Sharing its
        // text with the list, a name confirms a hit against the list without
        // being copied; a QByteArray keeps its bytes where they are when the
        // vector moves it.
        struct S_TName
        {
            QString text;
            QByteArray utf8;
        };
        std::vector<S_TName> names;
        // The UTF-8 names, for the keys scripts give: looked up through views
        // of the bytes kept in names, without allocating.
        std::unordered_map<std::string_view, int> utf8;
        void Add(const QString& name, int at);
    };
    // The index of that list, rebuilt when the list grew or was replaced.
    S_TNameIndex& NameIndex(const I_TProperty* list, int listId) const;
    mutable S_TNameIndex m_nameIndex[5];
};

// Whether the object's script class (or a subclass) defines the method.
bool MethodExists(ZEK::HybridBase* object, const QString& name);
