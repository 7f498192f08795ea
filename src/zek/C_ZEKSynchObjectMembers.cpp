// The synchronised members and references of scripted objects: named values
// stored as item properties. One name-list property per kind holds the names;
// the position of a name selects the property that holds its value. Names
// are only ever appended, so an index stays valid for the item's life.
#include "zek/C_ZEKSynchObject.h"

#include <cstring>

#include <QString>

#include "synch/I_TProperty.h"
#include "synch/I_TSynchItem.h"
#include "utils/LogMacros.h"
#include "zek/C_ZEKSpline.h"
#include "zek/C_ZEKSprite.h"
#include "zek/C_ZEKSpriteStream.h"
#include "zek/C_ZEKSynchObjectHybrid.h"
#include "zek/C_ZEKText.h"
#include "zek/I_TPackageHost.h"

namespace {

// Also the width of each value range below: the last long index, 4095, gives id 9191, one below
// kFloatValues. Raising the limit alone would make the ranges overlap.
constexpr int kMaxNames = 4096;

// The name-list ids must stay consecutive, since a list id minus kLongNames selects its slot in
// m_nameIndex: kStringNames gives 2. The value ranges follow another order than the lists, with
// bools before strings.
enum : unsigned short
{
    kLongNames = 302,
    kFloatNames = 303,
    kStringNames = 304,
    kBoolNames = 305,
    kReferenceNames = 306,
    kLongValues = 5096,
    kFloatValues = 9192,
    kBoolValues = 13288,
    kStringValues = 17384,
    kReferenceValues = 21480
};

// The float name at index 3 has its value in property 9192 + 3 = 9195. The largest id, 21480 +
// 4095 = 25575, fits an unsigned short.
unsigned short ValueId(int base, int index)
{
    return static_cast<unsigned short>(base + index);
}

template <class T>
void WriteValue(I_TProperty* property, const T& value)
{
    // Callers pass the result of a lookup or creation unchecked; without a property the write is
    // dropped.
    if (property != nullptr)
        property->SetPropertyValue(0, value, false);
}

// The script object of a member's or a referenced item, whatever its class
// (made on demand, as the item makes its own).
C_ZEKSynchObject* AnyObjectOf(I_TItem* item)
{
    // Null passes through, so an item lookup that found nothing can be handed in directly.
    return item != nullptr ? I_TPackageHost::Get()->ItemScriptObject(item, true) : nullptr;
}

} // namespace

// Must be called once per list element in list order, because FindSynchPropertyIdx uses the list
// position to index names as well.
void C_ZEKSynchObject::S_TNameIndex::Add(const QString& name, int at)
{
    // The first of equal names wins, as a scan from the start finds it.
    if (!index.contains(name))
        index.insert(name, at);
    // The keys of utf8 are views into the byte arrays kept in names. Growing names moves the
    // QByteArray handles but not the heap bytes they point to, so earlier views stay valid.
    names.push_back({name, name.toUtf8()});
    const QByteArray& bytes = names.back().utf8;
    // emplace leaves an existing key alone, so here too the first of equal names wins.
    utf8.emplace(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), at);
}

// Returns the lookup cache of one name list, refilled first when it was built from another list or
// another size. A name rewritten in place changes neither, which is why the lookups check their
// hits against the list itself.
C_ZEKSynchObject::S_TNameIndex& C_ZEKSynchObject::NameIndex(const I_TProperty* list, int listId) const
{
    S_TNameIndex& cache = m_nameIndex[listId - kLongNames];
    const int count = list->GetSize();
    if (cache.list != list || cache.size != count) {
        // The wire format stays the plain list, the index is this client's
        // alone.
        cache.list = list;
        cache.size = count;
        // The views in utf8 point into names, so both are emptied together, the views first.
        cache.index.clear();
        cache.utf8.clear();
        cache.names.clear();
        cache.index.reserve(count);
        cache.utf8.reserve(static_cast<std::size_t>(count));
        cache.names.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            // A fresh string each round keeps a failed read from repeating the previous name.
            QString element;
            list->GetPropertyValue(i, &element);
            cache.Add(element, i);
        }
    }
    return cache;
}

// Gives the position of a name in its list, or -1 when the list or the name does not exist. It
// adds nothing to the list, so the getters can use it freely.
int C_ZEKSynchObject::FindSynchPropertyIdx(const QString& name, int listId) const
{
    const I_TProperty* list = Property(static_cast<unsigned short>(listId));
    if (list == nullptr)
        return -1;
    S_TNameIndex& cache = NameIndex(list, listId);
    const auto found = cache.index.constFind(name);
    if (found == cache.index.constEnd())
        return -1;
    // A peer may rewrite names in place: a stale hit is checked and rebuilt.
    if (list->HoldsString(found.value(), name))
        return found.value();
    // Forgetting the list makes NameIndex refill the cache on the next call. The repeated search
    // then works on the list's present names, so the recursion ends.
    cache.list = nullptr;
    return FindSynchPropertyIdx(name, listId);
}

// Searches by the raw UTF-8 bytes to spare the common read a QString conversion. The name must not
// be null, since strlen reads it; the getters replace null by the empty name first.
int C_ZEKSynchObject::FindSynchPropertyIdx(const char* name, int listId) const
{
    const I_TProperty* list = Property(static_cast<unsigned short>(listId));
    if (list == nullptr)
        return -1;
    const int size = static_cast<int>(std::strlen(name));
    const S_TNameIndex& cache = NameIndex(list, listId);
    // A miss on the bytes is not final, since different bytes can decode to the same text. The
    // malformed byte FF decodes to U+FFFD, which is indexed as EF BF BD, so only the search by
    // QString finds it.
    const auto found = cache.utf8.find(std::string_view(name, static_cast<std::size_t>(size)));
    // The listed text that gave the key, still in the list, is still the key.
    if (found != cache.utf8.end()
        && list->HoldsString(found->second, cache.names[static_cast<std::size_t>(found->second)].text))
        return found->second;
    // A miss, or a hit that no longer holds: the decoded name decides.
    return FindSynchPropertyIdx(QString::fromUtf8(name, size), listId);
}

// Finds a name or appends it, and returns its index; the setters use this where the getters use
// FindSynchPropertyIdx. It returns -1 without an item, when the list cannot be created or grown,
// when it is full, or when this participant may not change the item.
int C_ZEKSynchObject::GetSynchPropertyIdx(const QString& name, int listId)
{
    if (m_item == nullptr || m_synch == nullptr)
        return -1;
    I_TProperty* list = Property(static_cast<unsigned short>(listId));
    if (list == nullptr) {
        // The first name of a kind creates its list with one element, so the new name has index 0.
        list = I_TPackageHost::Get()->CreateItemProperty(m_item, static_cast<unsigned short>(listId),
                                                         I_TProperty::TString, 1, false);
        if (list == nullptr)
            return -1;
        list->SetPropertyValue(0, name, false);
        return 0;
    }
    // Searching before the checks below lets names already listed be found even when the list is
    // full or the item may not be changed.
    const int found = FindSynchPropertyIdx(name, listId);
    if (found >= 0)
        return found;
    const int count = list->GetSize();
    // With 4096 names listed the last index is 4095, and one more would take its value id into the
    // next kind's range.
    if (count >= kMaxNames) {
        LOG_ERROR(QStringLiteral("ZEK >  C_ZEKSynchObject::GetSynchPropertyIdx(") + name
                  + QStringLiteral(") to much synch object"));
        return -1;
    }
    // A participant who may not change the item keeps the list as it is.
    if (!m_synch->CanChangeItem())
        return -1;
    // The list has to grow before the name is written, because position count does not exist until
    // then.
    if (!list->ResizeProperty(static_cast<unsigned int>(count + 1)))
        return -1;
    list->SetPropertyValue(count, name, false);
    S_TNameIndex& cache = m_nameIndex[listId - kLongNames];
    // Extends the cache only if it matched the list before the append, which spares a full refill
    // for each new name. With five names before, the new one goes in at index 5 and the size
    // becomes 6. A cache that did not match is left for NameIndex to refill.
    if (cache.list == list && cache.size == count) {
        cache.Add(name, count);
        cache.size = count + 1;
    }
    return count;
}

// The position of a name in the result is its index in the list, and equal names are kept. Without
// a list the result is empty.
QStringList C_ZEKSynchObject::NameList(int listId) const
{
    QStringList names;
    const I_TProperty* list = Property(static_cast<unsigned short>(listId));
    if (list == nullptr)
        return names;
    for (int i = 0; i < list->GetSize(); ++i) {
        QString element;
        list->GetPropertyValue(i, &element);
        names.append(element);
    }
    return names;
}

QStringList C_ZEKSynchObject::GetMemberLongsName()
{
    return NameList(kLongNames);
}

QStringList C_ZEKSynchObject::GetMemberFloatsName()
{
    return NameList(kFloatNames);
}

QStringList C_ZEKSynchObject::GetMemberBoolsName()
{
    return NameList(kBoolNames);
}

QStringList C_ZEKSynchObject::GetMemberStringsName()
{
    return NameList(kStringNames);
}

QStringList C_ZEKSynchObject::GetReferenceObjectsName()
{
    return NameList(kReferenceNames);
}

// Object members have no name list: their names are the item names of the container's members.
C_ZEKStringList C_ZEKSynchObject::GetMemberObjectsName()
{
    C_ZEKStringList names;
    if (m_synch == nullptr)
        return names;
    for (const I_TSynchItem* member : m_synch->GetAllSubMembers()) {
        // GetAllSubMembers can yield items whose container is another one; only direct members are
        // named.
        if (member != nullptr && member->GetMemberOf() == m_synch)
            names.append(member->GetName());
    }
    return names;
}

// Tells only whether the name is listed, not whether its value property exists. The float, string
// and bool checks work the same way.
bool C_ZEKSynchObject::MemberLongExists(const QString& name)
{
    return FindSynchPropertyIdx(name, kLongNames) >= 0;
}

bool C_ZEKSynchObject::MemberFloatExists(const QString& name)
{
    return FindSynchPropertyIdx(name, kFloatNames) >= 0;
}

bool C_ZEKSynchObject::MemberStringExists(const QString& name)
{
    return FindSynchPropertyIdx(name, kStringNames) >= 0;
}

bool C_ZEKSynchObject::MemberBoolExists(const QString& name)
{
    return FindSynchPropertyIdx(name, kBoolNames) >= 0;
}

namespace {

// The value property of a listed name (index >= 0), or null: a listed name
// without its value logs the "exists but not the value" line of its kind.
const I_TProperty* ValueProperty(int index, const QString& name, const char* kind, const I_TProperty* property)
{
    // An unknown name is an ordinary case and is not logged.
    if (index < 0)
        return nullptr;
    if (property == nullptr)
        LOG_ERROR(QStringLiteral("ZEK >  C_ZEKSynchObject::GetSynch") + QLatin1String(kind)
                  + QStringLiteral("() property name ") + name + QStringLiteral(" exists but not the value"));
    return property;
}

} // namespace

// Lists the name first, as its index decides the value's property id. The first long name of an
// object gets index 0 and so property 5096. When no index can be had, the value is not stored.
void C_ZEKSynchObject::SetSynchMemberLong(const QString& name, int value)
{
    const int index = GetSynchPropertyIdx(name, kLongNames);
    if (index >= 0)
        WriteValue(GetOrCreateProperty(ValueId(kLongValues, index), I_TProperty::TLong, 1), value);
}

int C_ZEKSynchObject::GetSynchMemberLong(const QString& name)
{
    const int index = FindSynchPropertyIdx(name, kLongNames);
    const I_TProperty* property =
        ValueProperty(index, name, "Long", index >= 0 ? Property(ValueId(kLongValues, index)) : nullptr);
    int value = 0;
    // A failed read gives 0 whatever it may have left in value.
    if (property == nullptr || !property->GetPropertyValue(0, &value))
        return 0;
    return value;
}

int C_ZEKSynchObject::GetSynchMemberLong(const char* name)
{
    if (name == nullptr)
        name = "";
    const int index = FindSynchPropertyIdx(name, kLongNames);
    if (index < 0)
        return 0;
    const I_TProperty* property = Property(ValueId(kLongValues, index));
    // The name is listed but has no value; the QString overload repeats the lookup and logs that.
    if (property == nullptr)
        return GetSynchMemberLong(QString::fromUtf8(name));
    int value = 0;
    if (!property->GetPropertyValue(0, &value))
        return 0;
    return value;
}

// The property is created as TDouble, although the value is passed to it and read back as a float.
void C_ZEKSynchObject::SetSynchMemberFloat(const QString& name, float value)
{
    const int index = GetSynchPropertyIdx(name, kFloatNames);
    if (index >= 0)
        WriteValue(GetOrCreateProperty(ValueId(kFloatValues, index), I_TProperty::TDouble, 1), value);
}

float C_ZEKSynchObject::GetSynchMemberFloat(const QString& name)
{
    const int index = FindSynchPropertyIdx(name, kFloatNames);
    const I_TProperty* property =
        ValueProperty(index, name, "Float", index >= 0 ? Property(ValueId(kFloatValues, index)) : nullptr);
    float value = 0.0f;
    if (property == nullptr || !property->GetPropertyValue(0, &value))
        return 0.0f;
    return value;
}

float C_ZEKSynchObject::GetSynchMemberFloat(const char* name)
{
    if (name == nullptr)
        name = "";
    const int index = FindSynchPropertyIdx(name, kFloatNames);
    if (index < 0)
        return 0.0f;
    const I_TProperty* property = Property(ValueId(kFloatValues, index));
    // Left to the QString overload for its log line, so that the usual path needs no QString.
    if (property == nullptr)
        return GetSynchMemberFloat(QString::fromUtf8(name));
    float value = 0.0f;
    if (!property->GetPropertyValue(0, &value))
        return 0.0f;
    return value;
}

void C_ZEKSynchObject::SetSynchMemberBool(const QString& name, bool value)
{
    const int index = GetSynchPropertyIdx(name, kBoolNames);
    if (index >= 0)
        WriteValue(GetOrCreateProperty(ValueId(kBoolValues, index), I_TProperty::TBool, 1), value);
}

// An unknown name, an unreadable value and a stored false all give false; MemberBoolExists tells
// an unknown name apart.
bool C_ZEKSynchObject::GetSynchMemberBool(const QString& name)
{
    const int index = FindSynchPropertyIdx(name, kBoolNames);
    const I_TProperty* property =
        ValueProperty(index, name, "Bool", index >= 0 ? Property(ValueId(kBoolValues, index)) : nullptr);
    bool value = false;
    if (property == nullptr || !property->GetPropertyValue(0, &value))
        return false;
    return value;
}

bool C_ZEKSynchObject::GetSynchMemberBool(const char* name)
{
    if (name == nullptr)
        name = "";
    const int index = FindSynchPropertyIdx(name, kBoolNames);
    if (index < 0)
        return false;
    const I_TProperty* property = Property(ValueId(kBoolValues, index));
    if (property == nullptr)
        return GetSynchMemberBool(QString::fromUtf8(name));
    bool value = false;
    if (!property->GetPropertyValue(0, &value))
        return false;
    return value;
}

// Text values start at 17384, so the string name at index 2 is stored in property 17386.
void C_ZEKSynchObject::SetSynchMemberString(const QString& name, const QString& value)
{
    const int index = GetSynchPropertyIdx(name, kStringNames);
    if (index >= 0)
        WriteValue(GetOrCreateProperty(ValueId(kStringValues, index), I_TProperty::TString, 1), value);
}

QString C_ZEKSynchObject::GetSynchMemberString(const QString& name)
{
    const int index = FindSynchPropertyIdx(name, kStringNames);
    const I_TProperty* property =
        ValueProperty(index, name, "String", index >= 0 ? Property(ValueId(kStringValues, index)) : nullptr);
    QString value;
    // Returns a new empty string, so nothing of a failed read gets out.
    if (property == nullptr || !property->GetPropertyValue(0, &value))
        return QString();
    return value;
}

// Stores the object's id, not the object, so a reference does not own what it names. Null keeps
// the name listed and sets the id to 0, which GetReferenceObject reads as no object.
void C_ZEKSynchObject::SetReferenceObject(const QString& name, C_ZEKSynchObject* object)
{
    const int index = GetSynchPropertyIdx(name, kReferenceNames);
    if (index < 0)
        return;
    const unsigned short id = ValueId(kReferenceValues, index);
    if (object != nullptr) {
        // The id is kept in a signed long property: 4000000000 is stored as -294967296, and the
        // cast in GetReferenceObject brings it back.
        WriteValue(GetOrCreateProperty(id, I_TProperty::TLong, 1), static_cast<int>(object->GetID()));
        return;
    }
    // Uses Property rather than GetOrCreateProperty, so clearing does not create a value.
    WriteValue(Property(id), 0);
}

C_ZEKSynchObject* C_ZEKSynchObject::GetReferenceObject(const QString& name)
{
    const int index = FindSynchPropertyIdx(name, kReferenceNames);
    if (index < 0)
        return nullptr;
    const I_TProperty* property = Property(ValueId(kReferenceValues, index));
    if (property == nullptr) {
        LOG_ERROR(QStringLiteral("ZEK >  C_ZEKSynchObject::GetSynchObject() property name ") + name
                  + QStringLiteral(" exists but not the value"));
        return nullptr;
    }
    int id = 0;
    if (!property->GetPropertyValue(0, &id) || id == 0)
        return nullptr;
    // The id is looked up anew on each read, so a reference whose item cannot be found gives null.
    return AnyObjectOf(I_TPackageHost::Get()->FindBoardItem(static_cast<unsigned int>(id)));
}

namespace {

// The direct member of that item name, or null.
I_TSynchItem* MemberNamed(const I_TSynchItem* container, const QString& name)
{
    // The container must not be null. With equal names, the first member in the container's order
    // is returned.
    for (I_TSynchItem* member : container->GetAllSubMembers()) {
        if (member != nullptr && member->GetMemberOf() == container && member->GetName() == name)
            return member;
    }
    return nullptr;
}

} // namespace

void C_ZEKSynchObject::SetSynchMemberObject(const QString& name, C_ZEKSynchObject* object)
{
    if (m_synch == nullptr)
        return;
    if (object == nullptr) {
        // A member lives inside its container's bytes: once out of them,
        // nothing else holds it.
        I_TSynchItem* member = MemberNamed(m_synch, name);
        // The item is deleted only once RemoveMember has succeeded; until then the container still
        // holds it.
        if (member != nullptr && m_synch->RemoveMember(member))
            delete member;
        return;
    }
    // Nothing is renamed or added unless SetMemberOf succeeds. Testing Synch first also keeps the
    // calls below from using a null item.
    if (object->Synch() == nullptr || !object->SetMemberOf(this)) {
        LOG_ERROR(QStringLiteral("ZEK >  C_ZEKSynchObject::SetSynchMemberObject(") + name
                  + QStringLiteral(") Cannot add a member not owned"));
        return;
    }
    // Members are looked up by item name, so the object's item is renamed to the key before it
    // joins the container.
    object->Synch()->SetName(name);
    m_synch->AddMember(object->Synch());
}

C_ZEKSynchObject* C_ZEKSynchObject::GetSynchMemberObject(const QString& name)
{
    if (m_synch == nullptr)
        return nullptr;
    I_TSynchItem* member = MemberNamed(m_synch, name);
    // The lookup finds a synch item; its script object is reached through the matching board item.
    return member != nullptr ? AnyObjectOf(I_TPackageHost::Get()->BoardItem(member)) : nullptr;
}

namespace {

// A typed getter's check: the object found, when it is of that script class.
template <class T>
T* Typed(C_ZEKSynchObject* object, const char* getter, const QString& name, const char* scriptClass,
         const char* kindText)
{
    // No object under that name is an ordinary case and is not logged.
    if (object == nullptr)
        return nullptr;
    // Compares the script class name exactly, so an object of any other script class is refused
    // with a log line, even if its C++ type would convert.
    if (object->GetCppClass() != QLatin1String(scriptClass)) {
        LOG_ERROR(QStringLiteral("ZEK > ") + QLatin1String(getter) + QStringLiteral("() object ") + name
                  + QStringLiteral(" is not a ") + QLatin1String(kindText));
        return nullptr;
    }
    // Gives null without a log line when the script class matches but the C++ type does not.
    return dynamic_cast<T*>(object);
}

} // namespace

// References of all classes share one name list. Setting sprite "a" and then text "a" leaves only
// the text, and GetReferenceSprite("a") then logs that it is not a sprite and returns null.
void C_ZEKSynchObject::SetReferenceSprite(const QString& name, C_ZEKSprite* object)
{
    SetReferenceObject(name, object);
}

C_ZEKSprite* C_ZEKSynchObject::GetReferenceSprite(const QString& name)
{
    return Typed<C_ZEKSprite>(GetReferenceObject(name), "GetReferenceSprite", name, "Sprite", "sprite.");
}

void C_ZEKSynchObject::SetReferenceSpriteStream(const QString& name, C_ZEKSpriteStream* object)
{
    SetReferenceObject(name, object);
}

C_ZEKSpriteStream* C_ZEKSynchObject::GetReferenceSpriteStream(const QString& name)
{
    return Typed<C_ZEKSpriteStream>(GetReferenceObject(name), "GetReferenceSpriteStream", name, "SpriteStream",
                                    "spriteStream.");
}

// Null clears the reference and leaves the spline itself alone.
void C_ZEKSynchObject::SetReferenceSpline(const QString& name, C_ZEKSpline* object)
{
    SetReferenceObject(name, object);
}

C_ZEKSpline* C_ZEKSynchObject::GetReferenceSpline(const QString& name)
{
    return Typed<C_ZEKSpline>(GetReferenceObject(name), "GetReferenceSpline", name, "Spline", "Spline.");
}

void C_ZEKSynchObject::SetReferenceText(const QString& name, C_ZEKText* object)
{
    SetReferenceObject(name, object);
}

C_ZEKText* C_ZEKSynchObject::GetReferenceText(const QString& name)
{
    return Typed<C_ZEKText>(GetReferenceObject(name), "GetReferenceText", name, "Text", "Text.");
}

// The sprite's item takes the given name, as SetSynchMemberObject renames it; a sprite that cannot
// become a member is logged and not added.
void C_ZEKSynchObject::SetSynchMemberSprite(const QString& name, C_ZEKSprite* object)
{
    SetSynchMemberObject(name, object);
}

// The lookup ignores the class, so a text member of that name is found and then refused by Typed.
C_ZEKSprite* C_ZEKSynchObject::GetSynchMemberSprite(const QString& name)
{
    return Typed<C_ZEKSprite>(GetSynchMemberObject(name), "GetSynchMemberSprite", name, "Sprite", "sprite.");
}

void C_ZEKSynchObject::SetSynchMemberSpriteStream(const QString& name, C_ZEKSpriteStream* object)
{
    SetSynchMemberObject(name, object);
}

C_ZEKSpriteStream* C_ZEKSynchObject::GetSynchMemberSpriteStream(const QString& name)
{
    return Typed<C_ZEKSpriteStream>(GetSynchMemberObject(name), "GetSynchMemberSpriteStream", name, "SpriteStream",
                                    "spriteStream.");
}

void C_ZEKSynchObject::SetSynchMemberSpline(const QString& name, C_ZEKSpline* object)
{
    SetSynchMemberObject(name, object);
}

C_ZEKSpline* C_ZEKSynchObject::GetSynchMemberSpline(const QString& name)
{
    return Typed<C_ZEKSpline>(GetSynchMemberObject(name), "GetSynchMemberSpline", name, "Spline", "Spline.");
}

// Null deletes the member's item, whatever its class, whereas SetReferenceText with null only
// clears an id.
void C_ZEKSynchObject::SetSynchMemberText(const QString& name, C_ZEKText* object)
{
    SetSynchMemberObject(name, object);
}

C_ZEKText* C_ZEKSynchObject::GetSynchMemberText(const QString& name)
{
    return Typed<C_ZEKText>(GetSynchMemberObject(name), "GetSynchMemberText", name, "Text", "Text.");
}
