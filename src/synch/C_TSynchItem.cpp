#include "synch/C_TSynchItem.h"

#include <cstring>
#include <vector>

#include <QtEndian>

#include "synch/SynchText.h"
#include "utils/LogMacros.h"

namespace {

constexpr unsigned int kFixedSize = S_TItemRecord::kFixedSize;

// Class and name are set once: an empty text changes nothing, another text is
// refused with an Error line.
bool SetOnce(const C_TSynchItem& item, QString& field, const QString& text, const QString& what)
{
    if (text.isEmpty())
        return true;
    const QString fitted = FitUtf8(text);
    if (!field.isEmpty() && field != fitted) {
        LOG_ERROR(item.LogItem() + " " + what + " already set - cannot set it to " + fitted);
        return false;
    }
    field = fitted;
    return true;
}

} // namespace

C_TSynchItem::C_TSynchItem(unsigned int id, unsigned char type, const QString& className)
    : m_id(id), m_type(type), m_class(FitUtf8(className))
{
}

C_TSynchItem::~C_TSynchItem()
{
    m_memberOf = nullptr;
    m_properties.Clear();
    // Members first leave the map, so that nothing reaches a half-destroyed map.
    std::map<unsigned int, std::unique_ptr<I_TSynchItem>> members;
    members.swap(m_members);
    members.clear();
}

// ---- ownership and locks ----
// The checks the room applies: a free item goes to its sole locker (or to
// anyone when unlocked) inside the caller's zone (255: every zone). The board
// item (C_TItem) leaves these decisions to the room's answers.

bool C_TSynchItem::CanAcquire(unsigned long long user, unsigned char zone)
{
    if (m_owner == user)
        return true;
    if (m_owner != 0 || m_lockers.size() > 1)
        return false;
    if (m_zone != zone && m_zone != 255 && zone != 255)
        return false;
    return m_lockers.isEmpty() || m_lockers.first() == user;
}

bool C_TSynchItem::Acquire(unsigned long long user)
{
    if (m_owner == user)
        return true;
    if (m_owner != 0 || m_lockers.size() > 1)
        return false;
    if (m_lockers.size() == 1 && m_lockers.first() != user)
        return false;
    m_owner = user;
    Touched();
    bool all = true;
    for (auto& member : m_members) {
        if (member.second && !member.second->Acquire(user))
            all = false;
    }
    return all;
}

bool C_TSynchItem::AcquireNoCallBack(unsigned long long user) { return Acquire(user); }

void C_TSynchItem::Release()
{
    m_owner = 0;
    Touched();
    for (auto& member : m_members) {
        if (member.second)
            member.second->Release();
    }
}

unsigned long long C_TSynchItem::GetOwner() const { return m_owner; }

bool C_TSynchItem::CanLock(unsigned long long user) { return m_owner == 0 || m_owner == user; }

bool C_TSynchItem::Lock(unsigned long long user)
{
    if (!CanLock(user))
        return false;
    if (!m_lockers.contains(user)) {
        if (static_cast<unsigned int>(m_lockers.size()) >= kMaxCount)
            return false;
        m_lockers.append(user);
        Touched();
    }
    return true;
}

bool C_TSynchItem::Unlock(unsigned long long user)
{
    Touched();
    return m_lockers.removeAll(user) > 0;
}

void C_TSynchItem::UnlockAll()
{
    Touched();
    m_lockers.clear();
}

QList<unsigned long long> C_TSynchItem::GetLockers() const { return m_lockers; }

void C_TSynchItem::ForceAcquire(unsigned long long user)
{
    m_lockers.clear();
    m_owner = user;
    Touched();
    for (auto& member : m_members) {
        if (member.second)
            member.second->ForceAcquire(user);
    }
}

bool C_TSynchItem::SetLockers(const QList<unsigned long long>& lockers)
{
    if (static_cast<unsigned int>(lockers.size()) > kMaxCount) {
        LOG_ERROR("C_TSynchItem::SetLockers > " + LogItem() + " too many lockers: " + QString::number(lockers.size()));
        return false;
    }
    m_lockers = lockers;
    Touched();
    return true;
}

// ---- header ----

C_TSynchItem* C_TSynchItem::Clone() const
{
    auto* copy = new C_TSynchItem(m_id, m_type, m_class);
    copy->m_zone = m_zone;
    copy->m_name = m_name;
    copy->m_owner = m_owner;
    copy->m_parentId = m_parentId;
    copy->m_properties = m_properties;
    copy->m_flags = m_flags;
    copy->m_lockers = m_lockers;
    copy->m_encoded = m_encoded;
    copy->m_encodedValid = m_encodedValid;
    for (const auto& member : m_members) {
        if (!member.second)
            continue;
        std::unique_ptr<I_TSynchItem> clone(member.second->Clone());
        if (!clone)
            continue;
        if (auto* plain = dynamic_cast<C_TSynchItem*>(clone.get()))
            plain->m_memberOf = copy;
        else
            clone->SetMemberOf(copy);
        copy->m_members[member.first] = std::move(clone);
    }
    return copy;
}

unsigned char C_TSynchItem::GetType() const { return m_type; }
unsigned int C_TSynchItem::GetID() const { return m_id; }
QString C_TSynchItem::GetClass() const { return m_class; }
QString C_TSynchItem::GetName() const { return m_name; }
unsigned char C_TSynchItem::GetZone() const { return m_zone; }
unsigned int C_TSynchItem::GetParentID() const { return m_parentId; }
I_TSynchItem* C_TSynchItem::GetMemberOf() const { return m_memberOf; }
unsigned short C_TSynchItem::GetMembersCount() const { return static_cast<unsigned short>(m_members.size()); }

QList<I_TSynchItem*> C_TSynchItem::GetMembers() const
{
    QList<I_TSynchItem*> members;
    members.reserve(static_cast<int>(m_members.size()));
    for (const auto& member : m_members)
        members.append(member.second.get());
    return members;
}

QList<I_TSynchItem*> C_TSynchItem::GetAllSubMembers() const
{
    QList<I_TSynchItem*> all = GetMembers();
    for (const auto& member : m_members) {
        if (member.second)
            all.append(member.second->GetAllSubMembers());
    }
    return all;
}

bool C_TSynchItem::GetFlag(unsigned short flag) const
{
    const int word = flag / 64;
    if (word >= m_flags.size())
        return false;
    return (m_flags.at(word) >> (flag % 64)) & 1ULL;
}

QString C_TSynchItem::LogItem() const
{
    return "Item " + m_name + " ID " + QString::number(m_id) + " type " + QString::number(m_type) + " class " + m_class;
}

bool C_TSynchItem::SetType(unsigned char type)
{
    if (m_type != 0 && m_type != type) {
        LOG_ERROR(LogItem() + " type already set - cannot set it to " + QString::number(type));
        return false;
    }
    m_type = type;
    Touched();
    return true;
}

bool C_TSynchItem::SetID(unsigned int id)
{
    if (m_id != 0 && m_id != id) {
        LOG_ERROR(LogItem() + " id already set - cannot set it to " + QString::number(id));
        return false;
    }
    m_id = id;
    Touched();
    return true;
}

bool C_TSynchItem::SetClass(const QString& className)
{
    Touched();
    return SetOnce(*this, m_class, className, QStringLiteral("class"));
}

bool C_TSynchItem::SetName(const QString& name)
{
    Touched();
    return SetOnce(*this, m_name, name, QStringLiteral("name"));
}

// ---- owner-guarded structure ----

bool C_TSynchItem::SetZone(unsigned char zone)
{
    if (m_owner == 0)
        return false;
    m_zone = zone;
    Touched();
    for (auto& member : m_members) {
        if (member.second)
            member.second->SetZone(zone);
    }
    return true;
}

bool C_TSynchItem::SetParentID(unsigned int id)
{
    if (m_owner == 0)
        return false;
    m_parentId = id;
    Touched();
    return true;
}

bool C_TSynchItem::SetMemberOf(I_TSynchItem* container)
{
    if (m_owner == 0)
        return false;
    if (container && container->GetOwner() != m_owner)
        return false;
    if (m_memberOf && m_memberOf != container)
        m_memberOf->RemoveMember(this);
    m_memberOf = container;
    return true;
}

bool C_TSynchItem::AddMember(I_TSynchItem* member)
{
    if (m_owner == 0 || !member || member == this)
        return false;
    if (m_members.count(member->GetID()) != 0 || m_members.size() >= kMaxCount)
        return false;
    // A container inside its own member tree would own itself.
    for (const I_TSynchItem* outer = m_memberOf; outer; outer = outer->GetMemberOf()) {
        if (outer == member)
            return false;
    }
    if (!member->SetMemberOf(this))
        return false;
    m_members[member->GetID()].reset(member);
    Touched();
    return true;
}

bool C_TSynchItem::RemoveMember(I_TSynchItem* member)
{
    if (!member)
        return false;
    const auto found = m_members.find(member->GetID());
    // Only the very object leaves: another one under the same id stays owned.
    if (found == m_members.end() || found->second.get() != member)
        return false;
    found->second.release();
    m_members.erase(found);
    Touched();
    return true;
}

bool C_TSynchItem::SetFlag(unsigned short flag, bool value)
{
    if (m_owner == 0)
        return false;
    if (GetFlag(flag) == value)
        return true;
    Touched();
    const int word = flag / 64;
    while (m_flags.size() <= word)
        m_flags.append(0);
    if (value)
        m_flags[word] |= (1ULL << (flag % 64));
    else
        m_flags[word] &= ~(1ULL << (flag % 64));
    return true;
}

bool C_TSynchItem::SetFlags(const QList<unsigned long long>& flags)
{
    if (m_owner == 0)
        return false;
    if (static_cast<unsigned int>(flags.size()) > kMaxCount) {
        LOG_ERROR("C_TSynchItem::SetFlags > " + LogItem() + " too many flag words: " + QString::number(flags.size()));
        return false;
    }
    m_flags = flags;
    Touched();
    return true;
}

unsigned short C_TSynchItem::PropertyCount() const { return static_cast<unsigned short>(m_properties.Count()); }

bool C_TSynchItem::SetProperty(unsigned short id, const C_TByteArray& bytes)
{
    if (m_owner == 0)
        return false;
    if (static_cast<unsigned int>(bytes.size()) > kMaxCount) {
        LOG_ERROR("C_TSynchItem::SetProperty > " + LogItem() + " property " + QString::number(id) + " of "
                  + QString::number(bytes.size()) + " bytes cannot be written");
        return false;
    }
    if (!m_properties.Contains(id) && m_properties.Count() >= kMaxCount) {
        LOG_ERROR("C_TSynchItem::SetProperty > " + LogItem() + " too many properties");
        return false;
    }
    m_properties.Set(id, bytes.constData(), static_cast<unsigned int>(bytes.size()));
    Touched();
    return true;
}

C_TByteArray C_TSynchItem::GetProperty(unsigned short id) const { return m_properties.Value(id); }

bool C_TSynchItem::CanChangeItem() const { return m_owner == 0; }
bool C_TSynchItem::ItemChanged() const { return true; }
void C_TSynchItem::SetItemChanged(bool) {}
unsigned int C_TSynchItem::SerializeChangesSize() { return SerializeSize(); }
C_TByteArray C_TSynchItem::SerializeChanges() { return Serialize(); }

// ---- item bytes ----

unsigned int C_TSynchItem::SerializeSize() const
{
    if (KeepsEncoding())
        return static_cast<unsigned int>(Encoded().size());
    return EncodedSize();
}

unsigned int C_TSynchItem::EncodedSize() const
{
    unsigned long long size = kFixedSize + Utf8Size(m_class) + Utf8Size(m_name);
    size += 8ULL * (static_cast<unsigned long long>(m_lockers.size()) + m_flags.size());
    size += m_properties.EncodedSize();
    for (const auto& member : m_members) {
        if (!member.second)
            continue;
        const unsigned int memberSize = member.second->SerializeSize();
        if (memberSize <= kMaxCount)
            size += 2ULL + memberSize;
    }
    return static_cast<unsigned int>(size);
}

namespace {

// UTF-8 of a text without lone surrogates (every stored text), written in place
// behind its u16 length; the same bytes QString::toUtf8() gives.
unsigned int WriteText(C_TByteArray& out, unsigned int pos, const QString& text, unsigned int bytes)
{
    pos = out.SetData(pos, static_cast<unsigned short>(bytes));
    char* data = out.data() + pos;
    const QChar* chars = text.constData();
    const int count = text.size();
    for (int i = 0; i < count; ++i) {
        unsigned int code = chars[i].unicode();
        if (code < 0x80) {
            *data++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *data++ = static_cast<char>(0xC0 | (code >> 6));
            *data++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            if (QChar::isHighSurrogate(code) && i + 1 < count && chars[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(chars[i], chars[i + 1]);
                ++i;
                *data++ = static_cast<char>(0xF0 | (code >> 18));
                *data++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            } else {
                if (QChar::isSurrogate(code))
                    code = QChar::ReplacementCharacter;
                *data++ = static_cast<char>(0xE0 | (code >> 12));
            }
            *data++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *data++ = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return pos + bytes;
}

} // namespace

unsigned int C_TSynchItem::WriteRecord(C_TByteArray& out, unsigned int pos, const I_TSynchItem& item, unsigned int size)
{
    if (!out.Fits(pos, 2ULL + size))
        return pos;
    pos = out.SetData(pos, static_cast<unsigned short>(size));
    return item.SerializeInto(out, pos);
}

const C_TByteArray& C_TSynchItem::Encoded() const
{
    if (m_encodedValid)
        return m_encoded;
    const unsigned int size = EncodedSize();
    C_TByteArray out(QByteArray(static_cast<int>(size), Qt::Uninitialized));
    const unsigned int end = Encode(out, 0);
    if (end != size) {
        LOG_ERROR("C_TSynchItem::Serialize > " + LogItem() + " wrote " + QString::number(end) + " of "
                  + QString::number(size) + " bytes");
        out.resize(static_cast<int>(end));
    }
    m_encoded = out;
    m_encodedValid = true;
    return m_encoded;
}

C_TByteArray C_TSynchItem::Serialize() const
{
    if (KeepsEncoding())
        return Encoded();
    const unsigned int size = EncodedSize();
    C_TByteArray out(QByteArray(static_cast<int>(size), Qt::Uninitialized));
    const unsigned int end = Encode(out, 0);
    if (end != size) {
        LOG_ERROR("C_TSynchItem::Serialize > " + LogItem() + " wrote " + QString::number(end) + " of "
                  + QString::number(size) + " bytes");
        out.resize(static_cast<int>(end));
    }
    return out;
}

unsigned int C_TSynchItem::SerializeInto(C_TByteArray& out, unsigned int pos) const
{
    if (!KeepsEncoding())
        return Encode(out, pos);
    const C_TByteArray& bytes = Encoded();
    const unsigned int size = static_cast<unsigned int>(bytes.size());
    if (!out.Fits(pos, size))
        return pos;
    std::memcpy(out.data() + pos, bytes.constData(), size);
    return pos + size;
}

unsigned int C_TSynchItem::Encode(C_TByteArray& out, unsigned int pos) const
{
    const unsigned int classBytes = static_cast<unsigned int>(Utf8Size(m_class));
    const unsigned int nameBytes = static_cast<unsigned int>(Utf8Size(m_name));
    if (!out.Fits(pos, kFixedSize + classBytes + nameBytes))
        return pos;
    pos = out.SetData(pos, static_cast<unsigned char>(3));
    pos = out.SetData(pos, m_id);
    pos = out.SetData(pos, m_type);
    pos = WriteText(out, pos, m_class, classBytes);
    pos = WriteText(out, pos, m_name, nameBytes);
    pos = out.SetData(pos, static_cast<unsigned long long>(m_owner));
    pos = out.SetData(pos, static_cast<unsigned short>(m_lockers.size()));
    for (const unsigned long long locker : m_lockers)
        pos = out.SetData(pos, locker);
    pos = out.SetData(pos, static_cast<unsigned short>(m_flags.size()));
    for (const unsigned long long word : m_flags)
        pos = out.SetData(pos, word);
    pos = out.SetData(pos, m_zone);
    pos = out.SetData(pos, m_parentId);
    pos = out.SetData(pos, static_cast<unsigned short>(m_properties.Count()));
    if (!out.Fits(pos, m_properties.EncodedSize()))
        return pos;
    pos = static_cast<unsigned int>(m_properties.Write(out.data() + pos) - out.constData());
    std::vector<std::pair<const I_TSynchItem*, unsigned int>> members;
    members.reserve(m_members.size());
    for (const auto& member : m_members) {
        if (!member.second)
            continue;
        const unsigned int size = member.second->SerializeSize();
        if (size > kMaxCount) {
            LOG_ERROR("C_TSynchItem::Serialize > " + LogItem() + " member " + QString::number(member.first) + " of "
                      + QString::number(size) + " bytes left out: too large");
            continue;
        }
        members.emplace_back(member.second.get(), size);
    }
    pos = out.SetData(pos, static_cast<unsigned short>(members.size()));
    for (const auto& member : members)
        pos = WriteRecord(out, pos, *member.first, member.second);
    return pos;
}

void C_TSynchItem::LogHeaderRefusal(const S_TItemRecord& record) const
{
    if (m_type != 0 && m_type != record.type)
        LOG_ERROR(LogItem() + " type already set - cannot set it to " + QString::number(record.type));
    else if (!record.className.isEmpty() && !m_class.isEmpty() && m_class != record.className)
        LOG_ERROR(LogItem() + " class already set - cannot set it to " + record.className);
    else
        LOG_ERROR(LogItem() + " name already set - cannot set it to " + record.name);
}

bool C_TSynchItem::Accepts(const S_TItemRecord& record, bool log) const
{
    if (m_id != 0) {
        if (record.id != m_id || m_owner == 0 || m_owner != record.owner)
            return false;
        if (record.hasHeader) {
            const bool typeOk = m_type == 0 || m_type == record.type;
            const bool classOk = record.className.isEmpty() || m_class.isEmpty() || m_class == record.className;
            const bool nameOk = record.name.isEmpty() || m_name.isEmpty() || m_name == record.name;
            if (!typeOk || !classOk || !nameOk) {
                if (log)
                    LogHeaderRefusal(record);
                return false;
            }
        }
    }
    unsigned int newProperties = 0;
    for (const auto& slot : record.propertySlots) {
        if (!m_properties.Contains(slot.id))
            ++newProperties;
    }
    if (static_cast<unsigned long long>(m_properties.Count()) + newProperties > kMaxCount)
        return false;
    unsigned int newMembers = 0;
    for (const auto& member : record.members) {
        const auto found = m_members.find(member.id);
        if (found == m_members.end() || !found->second) {
            ++newMembers;
            continue;
        }
        if (const auto* plain = dynamic_cast<const C_TSynchItem*>(found->second.get())) {
            if (!plain->Accepts(*member.record, log))
                return false;
        } else if (found->second->GetOwner() == 0 || found->second->GetOwner() != member.record->owner) {
            return false;
        }
    }
    return m_members.size() + newMembers <= kMaxCount;
}

namespace {

// Plain items keep property values flat: the record names them by place.
S_TItemRecord::S_TRules PlainRules()
{
    S_TItemRecord::S_TRules rules;
    rules.valueSlots = true;
    return rules;
}

} // namespace

bool C_TSynchItem::CanTake(const C_TByteArray& bytes) const
{
    S_TItemRecord record;
    return S_TItemRecord::Parse(bytes, record, PlainRules()) && Accepts(record, false);
}

bool C_TSynchItem::DeserializeView(I_TSynchItem& item, const C_TByteArray& view)
{
    return item.DeserializeView(view.constData(), static_cast<unsigned int>(view.size()));
}

bool C_TSynchItem::IsWellFormed(const C_TByteArray& bytes)
{
    return S_TItemRecord::Check(bytes.constData(), static_cast<unsigned int>(bytes.size()), S_TItemRecord::S_TRules());
}

bool C_TSynchItem::Apply(S_TItemRecord& record, const char* data)
{
    Touched();
    if (m_id == 0) {
        m_id = record.id;
        m_owner = record.owner;
        if (record.hasHeader) {
            m_type = record.type;
            m_class = record.className;
            m_name = record.name;
        }
    } else if (record.hasHeader) {
        if (!SetType(record.type) || !SetClass(record.className) || !SetName(record.name))
            return false;
    }
    if (record.replaceLockers)
        m_lockers = record.lockers;
    if (record.replaceFlags)
        m_flags = record.flags;
    if (record.setsZone)
        m_zone = record.zone;
    m_parentId = record.parentId;
    if (!m_properties.Adopt(data, record)) {
        for (const auto& slot : record.propertySlots)
            m_properties.Set(slot.id, data + slot.offset, slot.length);
    }
    for (const auto& member : record.members) {
        if (!DeserializeMember(member.bytes))
            return false;
    }
    return true;
}

bool C_TSynchItem::Deserialize(const C_TByteArray& bytes)
{
    return DeserializeView(bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

bool C_TSynchItem::DeserializeView(const char* data, unsigned int size)
{
    S_TItemRecord record;
    if (!S_TItemRecord::Parse(data, size, record, PlainRules()) || !Accepts(record, true))
        return false;
    return Apply(record, data);
}

bool C_TSynchItem::DesirializeMigrateBeforeV2(const C_TByteArray& bytes)
{
    if (bytes.isEmpty() || static_cast<unsigned char>(bytes.at(0)) > 1)
        return false;
    return Deserialize(bytes);
}

bool C_TSynchItem::DeserializeMember(const C_TByteArray& bytes)
{
    if (bytes.size() < 5)
        return false;
    const unsigned int id = qFromLittleEndian<quint32>(bytes.constData() + 1);
    if (id == 0)
        return false;
    const auto found = m_members.find(id);
    if (found != m_members.end() && found->second)
        return DeserializeView(*found->second, bytes);
    if (m_members.size() >= kMaxCount)
        return false;
    std::unique_ptr<C_TSynchItem> fresh(new C_TSynchItem(0, 0, QString()));
    if (!fresh->Deserialize(bytes) || fresh->m_id == 0 || m_members.count(fresh->m_id) != 0)
        return false;
    fresh->m_memberOf = this;
    const unsigned int freshId = fresh->m_id;
    m_members[freshId] = std::move(fresh);
    Touched();
    return true;
}
