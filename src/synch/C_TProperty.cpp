/*
 * Keeps a property's elements and moves them between callers, the owning item and their byte form.
 * Numbers, bools and floats share one array of 64-bit cells, m_values; texts live in m_strings,
 * where a null string means an element not yet written. A write is checked, stored and then
 * reported to the item, which can refuse it and have the old value restored; bulk changes such as
 * resizing or reading bytes just notify the item. Serialize() and Read() are each other's
 * counterpart and must agree on the layout. The static functions at the end keep a process-wide
 * table of property names by id, guarded by a read-write lock.
 */
#include "synch/C_TProperty.h"

#include <algorithm>
#include <cstring>

#include <QFile>
#include <QMap>
#include <QReadWriteLock>
#include <QtEndian>

#include "items/I_TItem.h"
#include "synch/SynchText.h"
#include "utils/C_TInstanceCounter.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {

// Properties come and go by the thousand when a table is read: their
// counters are looked up once.
C_TInstanceCounter& PropertyCounter()
{
    static C_TInstanceCounter& counter = C_TInstanceCounter::For(QStringLiteral("C_TProperty"));
    return counter;
}

// Counts written strings, not properties. Each place that turns a null element into a written one
// calls New(), and FreeStrings() calls Delete(); new code that fills or drops elements has to keep
// this balance.
C_TInstanceCounter& StringCounter()
{
    static C_TInstanceCounter& counter = C_TInstanceCounter::For(QStringLiteral("PropertyValueString"));
    return counter;
}

struct S_TRegistry
{
    QReadWriteLock lock;
    QMap<unsigned short, QString> names;
};

S_TRegistry& Registry()
{
    // Built at the first call, so static initialisers in other files can register names whatever
    // order they run in.
    static S_TRegistry registry;
    return registry;
}

const char* BuiltInName(unsigned short id)
{
    // The position in the table is the id: 19 gives PROPERTY_COLOR. A null entry keeps the place
    // of an id without a name; taking one out would shift all the names behind it.
    static const char* const names[101] = {"PROPERTY_FLAG",
                                           "PROPERTY_POSITION_VALUE",
                                           "PROPERTY_POSITION_DOCK",
                                           "PROPERTY_POSITION_MARGIN",
                                           "PROPERTY_RESSOURCE_TYPE",
                                           "PROPERTY_RESSOURCE_VALUE",
                                           "PROPERTY_RESSOURCE_INDEX",
                                           nullptr,
                                           "PROPERTY_SIZE_VALUE",
                                           "PROPERTY_ORIGIN_POSITION",
                                           "PROPERTY_RESSOURCE_PRIVATE_VALUE",
                                           "PROPERTY_RESSOURCE_HIGHLIGHT_VALUE",
                                           "PROPERTY_TYPE",
                                           nullptr,
                                           nullptr,
                                           "PROPERTY_TEXT_FONT_NAME",
                                           "PROPERTY_TEXT_ITALIC",
                                           "PROPERTY_TEXT_UNDERLINE",
                                           "PROPERTY_TEXT_ALIGN",
                                           "PROPERTY_COLOR",
                                           "PROPERTY_RENDERERVIEW_SIZE",
                                           "PROPERTY_RENDERERVIEW_FULLSCREEN",
                                           "PROPERTY_RENDERERVIEW_SHOWCURSOR",
                                           "PROPERTY_TEXT_WORDWRAP",
                                           "PROPERTY_SCENE_VISIBLE",
                                           "PROPERTY_SCENE_ENABLE",
                                           "PROPERTY_SCENE_INTERACTIVE",
                                           "PROPERTY_SCENE_FIXE",
                                           "PROPERTY_CLIC_CALLBACK",
                                           nullptr,
                                           "PROPERTY_ROOM_KEY",
                                           "PROPERTY_ROOM_MAX_USER",
                                           "PROPERTY_ROOM_NB_USER",
                                           "PROPERTY_ROOM_CURRENT_USER_ID",
                                           "PROPERTY_ROOM_REMAINING_TIME",
                                           "PROPERTY_ROOM_NAME",
                                           "PROPERTY_SLOT_STATUS",
                                           "PROPERTY_NETWORK_STATUS",
                                           nullptr,
                                           "PROPERTY_TEXT_BOLD",
                                           "PROPERTY_REFERENCES_FOR_ALL",
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           "PROPERTY_HAS_CHANGED",
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           "PROPERTY_CHAT_MESSAGE",
                                           "PROPERTY_CHAT_RECEIVER",
                                           "PROPERTY_CHAT_SENDER",
                                           "PROPERTY_SOUND_DIMENSION",
                                           "PROPERTY_SOUND_PLAY",
                                           "PROPERTY_SOUND_LOOP",
                                           "PROPERTY_SOUND_STATUS",
                                           "PROPERTY_VIDEO_PLAY",
                                           "PROPERTY_VIDEO_STATUS",
                                           "PROPERTY_VIDEO_LOOP",
                                           "PROPERTY_USER_ID",
                                           "PROPERTY_USER_NAME",
                                           "PROPERTY_USER_COLOR",
                                           "PROPERTY_USER_IS_OWNER",
                                           "PROPERTY_USER_IS_MASTER",
                                           "PROPERTY_USER_LISTEN_ZONE",
                                           "PROPERTY_USER_TALK_ZONE",
                                           "PROPERTY_USER_WEBCAMID",
                                           "PROPERTY_USER_HANDUP",
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr, // 69..78
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr, // 79..88
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr, // 89..98
                                           nullptr,
                                           "PROPERTY_SPLINE"};
    return id <= 100 ? names[id] : nullptr;
}

// The item type that a script resource-type constant gives.
unsigned char ItemTypeOfResource(int value)
{
    // Resource constants and item types are numbered separately: 2 gives type 9, 6 gives type 5. A
    // constant that is not listed, 4 for instance, gives 0.
    switch (value) {
    case 1: return 1;
    case 2: return 9;
    case 3: return 7;
    case 6: return 5;
    case 8: return 10;
    case 9: return 11;
    case 10: return 12;
    case 11: return 13;
    default: return 0;
    }
}

unsigned long long ToCell(int value)
{
    // Going through 32 unsigned bits stops sign extension: -1 becomes 0x00000000FFFFFFFF, with the
    // upper half of the cell left at zero.
    return static_cast<quint32>(value);
}
unsigned long long ToCell(bool value)
{
    return value ? 1 : 0;
}
unsigned long long ToCell(float value)
{
    // Keeps the bit pattern, not a converted number: 1.0f is stored as 0x3F800000. FromCell()
    // copies the same bits back, so a float returns exactly as it was written.
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void FromCell(unsigned long long cell, int& value)
{
    value = static_cast<int>(static_cast<quint32>(cell));
}
void FromCell(unsigned long long cell, bool& value)
{
    value = (cell & 0xFF) != 0;
}
void FromCell(unsigned long long cell, float& value)
{
    const quint32 bits = static_cast<quint32>(cell);
    std::memcpy(&value, &bits, sizeof value);
}

// Equality of the value type: a NaN never equals anything.
bool SameCell(C_TProperty::ePropertyType type, unsigned long long a, unsigned long long b)
{
    switch (type) {
    case C_TProperty::TLong: return static_cast<quint32>(a) == static_cast<quint32>(b);
    case C_TProperty::TBool: return (a & 0xFF) == (b & 0xFF);
    // Compared as floats, not as bits: 0.0 and -0.0 are the same although their cells differ.
    case C_TProperty::TDouble: {
        float x = 0;
        float y = 0;
        FromCell(a, x);
        FromCell(b, y);
        return x == y;
    }
    default: return a == b;
    }
}

QString CutString(const QString& value)
{
    QString cut = value;
    if (cut.size() > C_TProperty::kMaxStringLength) {
        int length = C_TProperty::kMaxStringLength;
        // The limit counts UTF-16 units. If the last unit kept is the first half of a surrogate
        // pair, it goes too, or the text would end in half a character.
        if (cut.at(length - 1).isHighSurrogate())
            --length;
        cut.truncate(length);
    }
    // A text within the unit limit can still take up to three UTF-8 bytes a unit, while its length
    // is written as a u16, so the byte size is bounded separately.
    return FitUtf8(cut);
}

// A written string is never null: null marks an element never written.
QString Written(const QString& value)
{
    return value.isNull() ? QString(QLatin1String("")) : value;
}

} // namespace

// Starts without elements, so an access by index is refused until the property is given a type and
// cells, as Read() does.
C_TProperty::C_TProperty(unsigned short id, I_TItem* item, bool local)
    : m_item(item)
    , m_type(static_cast<ePropertyType>(0))
    , m_id(id)
    , m_size(0)
    , m_local(local)
{
    PropertyCounter().New();
}

C_TProperty::C_TProperty(unsigned short id, I_TItem* item, ePropertyType type, unsigned short size, bool local)
    : m_item(item)
    , m_type(type)
    , m_values(size)
    , m_id(id)
    , m_size(size)
    , m_local(local)
{
    // The elements start null, that is unwritten and not counted. A text property made here has
    // numeric cells beside its strings, but one filled by ReadTexts() has none, so code for texts
    // must not index m_values.
    if (m_type == TString)
        m_strings.resize(size);
    PropertyCounter().New();
}

C_TProperty::~C_TProperty()
{
    // Gives the written strings back to their counter before the members are destroyed.
    FreeStrings(0);
    PropertyCounter().Delete();
}

// Makes the elements from first onward unwritten again. The list keeps its length; callers that
// shrink or clear it must call this beforehand, or the string counter would stay too high.
void C_TProperty::FreeStrings(std::size_t first)
{
    for (std::size_t i = first; i < static_cast<std::size_t>(m_strings.size()); ++i) {
        if (!m_strings[i].isNull()) {
            m_strings[i] = QString();
            StringCounter().Delete();
        }
    }
}

C_TProperty::ePropertyType C_TProperty::GetType() const
{
    return m_type;
}
unsigned short C_TProperty::GetSize() const
{
    return m_size;
}
void C_TProperty::SetID(unsigned short id)
{
    m_id = id;
}
unsigned short C_TProperty::GetID() const
{
    return m_id;
}
I_TItem* C_TProperty::GetItem() const
{
    return m_item;
}
bool C_TProperty::IsLocal() const
{
    return m_local;
}
bool C_TProperty::IsSynchronised() const
{
    return !m_local;
}
bool C_TProperty::IsWriteProtected() const
{
    return m_id == PROPERTY_RESSOURCE_TYPE;
}

bool C_TProperty::CanChangeProperty() const
{
    // A property without an item has nobody to refuse the write.
    return m_local || !m_item || m_item->CanChangeItem();
}

bool C_TProperty::HasBeenInit(int index) const
{
    // A negative index turns into a huge unsigned one (-1 into 4294967295) and fails the same
    // bound test as an index past the end.
    const unsigned int position = static_cast<unsigned int>(index);
    if (position >= m_size)
        return false;
    if (m_type == TString)
        return !m_strings[position].isNull();
    // For the numeric types "written" means a cell other than zero: a stored 0 or false counts
    // like an element never set.
    return m_values[position] != 0;
}

void C_TProperty::fillZero(int first)
{
    // A negative start means the whole property. Texts become unwritten rather than empty, and the
    // item is notified without being asked for its consent.
    const std::size_t from = first < 0 ? 0 : static_cast<std::size_t>(first);
    for (std::size_t i = from; i < m_values.size(); ++i)
        m_values[i] = 0;
    FreeStrings(from);
    Rewritten();
}

void C_TProperty::Rewritten()
{
    // The notice for changes already made: unlike ChangeProperty(), its outcome is not looked at,
    // so nothing is rolled back.
    if (m_item)
        m_item->OnPropertyRewritten(m_id);
}

QString C_TProperty::ItemText() const
{
    return m_item ? QString::number(m_item->GetID()) : QStringLiteral("NULL");
}

bool C_TProperty::CheckTypeAndIndex(ePropertyType type, int index, bool forWrite) const
{
    // Scripts read and write properties many times a frame: an access that
    // passes builds no text.
    if (type == m_type && static_cast<unsigned int>(index) < m_size && !(forWrite && IsWriteProtected()))
        return true;
    // Also reached by the permitted first write of a write-protected property, so the call below
    // can still answer true.
    return RefuseTypeOrIndex(type, index, forWrite);
}

bool C_TProperty::RefuseTypeOrIndex(ePropertyType type, int index, bool forWrite) const
{
    // A protected property accepts writes to an element as long as its cell is zero. With an index
    // out of range HasBeenInit() is false, so the refusal then comes from the index test further
    // down.
    if (forWrite && IsWriteProtected() && HasBeenInit(index)) {
        LOG_ERROR(
            "C_TProperty::SetPropertyValue(bool) > this property can't be written after inititlisation step, itemID="
            + ItemText() + " property name=" + Name());
        return false;
    }
    const QString access = forWrite ? QStringLiteral("Set") : QStringLiteral("Get");
    if (type != m_type) {
        LOG_ERROR("C_TProperty::" + access + "PropertyValue(type=" + QString::number(type) + ")  on item " + ItemText()
                  + " > bad type : name=" + Name() + " current type=" + QString::number(m_type));
        return false;
    }
    if (static_cast<unsigned int>(index) >= m_size) {
        LOG_ERROR("C_TProperty::" + access + "PropertyValue() > propery name=" + Name() + " on item " + ItemText()
                  + " index invalid : index=" + QString::number(index) + " and size=" + QString::number(m_size));
        LOG_ERROR("On Item: " + ItemText());
        return false;
    }
    // What arrives here is a first write to a protected property with the right type and a valid
    // index.
    return true;
}

// Common path of the int, bool and float writes. The result tells whether the access was allowed,
// not whether the value stayed: with 3 stored and a write of 5 that the item refuses, the cell
// goes back to 3, the item is notified twice, and the result is still true.
template <typename T>
bool C_TProperty::SetFixed(ePropertyType type, int index, T value, bool quiet)
{
    if (!CanChangeProperty() || !CheckTypeAndIndex(type, index, true))
        return false;
    // The item takes its type from this property, and does so before the comparison below, so
    // writing the same resource again still sets it. The test is an ordinary if, so the block has
    // to compile for bool and float too; the detour through a cell gives an int for each of them.
    if (std::is_same<T, int>::value && m_id == PROPERTY_RESSOURCE_TYPE && m_item) {
        int resource = 0;
        FromCell(ToCell(value), resource);
        m_item->SetType(ItemTypeOfResource(resource));
    }
    const unsigned long long old = m_values[index];
    const unsigned long long cell = ToCell(value);
    // Stored before the item is asked, so that whatever reads the property during ChangeProperty()
    // sees the new value. An equal value is stored as well but ends here without notice, as when
    // -0.0 replaces 0.0.
    m_values[index] = cell;
    if (SameCell(type, old, cell))
        return true;
    if (!m_item)
        return true;
    m_item->OnPropertyRewritten(m_id);
    // A quiet write does not ask the item and cannot be rolled back; it just marks the id as
    // changed, and that only for a property that is not local.
    if (quiet) {
        if (!m_local)
            m_item->SetItemChange(m_id);
    } else if (!m_item->ChangeProperty(m_id, index, value, m_local)) {
        m_values[index] = old;
        m_item->OnPropertyRewritten(m_id);
    }
    return true;
}

bool C_TProperty::SetPropertyValue(int index, int value, bool quiet)
{
    return SetFixed(TLong, index, value, quiet);
}
bool C_TProperty::SetPropertyValue(int index, bool value, bool quiet)
{
    return SetFixed(TBool, index, value, quiet);
}
bool C_TProperty::SetPropertyValue(int index, float value, bool quiet)
{
    return SetFixed(TDouble, index, value, quiet);
}

bool C_TProperty::SetPropertyValue(int index, const QString& value, bool quiet)
{
    if (!CanChangeProperty() || !CheckTypeAndIndex(TString, index, true))
        return false;
    // Comparison, storage and the item's notice all use the shortened text, not the caller's.
    const QString stored = CutString(value);
    // The reference is used again for the rollback after the item has been called, so the item's
    // handlers must not resize this property meanwhile.
    QString& cell = m_strings[index];
    // The first write turns the null element into an empty, counted string before the old value is
    // taken. Writing an empty text to a fresh element is therefore no change for the item, and a
    // refused first write leaves the element empty, not unwritten.
    if (cell.isNull()) {
        StringCounter().New();
        cell = Written(cell);
    }
    const QString old = cell;
    cell = Written(stored);
    if (old == stored)
        return true;
    if (!m_item)
        return true;
    m_item->OnPropertyRewritten(m_id);
    if (quiet) {
        if (!m_local)
            m_item->SetItemChange(m_id);
    } else if (!m_item->ChangeProperty(m_id, index, stored, m_local)) {
        cell = old;
        m_item->OnPropertyRewritten(m_id);
    }
    return true;
}

template <typename T>
bool C_TProperty::GetFixed(ePropertyType type, int index, T* out) const
{
    if (!CheckTypeAndIndex(type, index, false))
        return false;
    // With a null out the call is a pure check of type and index.
    if (out)
        FromCell(m_values[index], *out);
    return true;
}

bool C_TProperty::GetPropertyValue(int index, int* out) const
{
    return GetFixed(TLong, index, out);
}
bool C_TProperty::GetPropertyValue(int index, bool* out) const
{
    return GetFixed(TBool, index, out);
}
bool C_TProperty::GetPropertyValue(int index, float* out) const
{
    return GetFixed(TDouble, index, out);
}

bool C_TProperty::GetPropertyValue(int index, QString* out) const
{
    if (!CheckTypeAndIndex(TString, index, false))
        return false;
    // An element never written leaves *out as it was and the result is still true, so a caller
    // should set its default beforehand.
    if (out && !m_strings[index].isNull())
        *out = m_strings[index];
    return true;
}

bool C_TProperty::HoldsString(int index, const QString& value) const
{
    if (!CheckTypeAndIndex(TString, index, false))
        return false;
    // Shared text cannot change while value holds it: the same characters
    // at the same length are the same name.
    const QString& held = m_strings[index];
    if (held.constData() == value.constData() && held.size() == value.size())
        return true;
    // Reached for texts in different buffers. Qt compares a null string equal to an empty one, so
    // an unwritten element holds the empty name here, whereas Same() keeps the two apart.
    return held == value;
}

bool C_TProperty::ResizeProperty(unsigned int size)
{
    if (size > kMaxSize) {
        LOG_ERROR(CORVALE_FUNC + " > property " + Name() + " on item " + ItemText() + " cannot hold "
                  + QString::number(size) + " elements: kept at " + QString::number(kMaxSize));
        // Too large a size is cut down, not refused: the call still succeeds, and GetSize() tells
        // what was granted.
        size = kMaxSize;
    }
    if (m_type == TString) {
        // The strings about to vanish are released while they are still in the list: going from 5
        // elements to 2 frees those at 2, 3 and 4.
        if (size < static_cast<unsigned int>(m_strings.size()))
            FreeStrings(size);
        m_strings.resize(static_cast<int>(size));
    }
    m_values.resize(size);
    m_size = static_cast<unsigned short>(size);
    Rewritten();
    return true;
}

// ---- property bytes ----

unsigned int C_TProperty::SerializeSize() const
{
    // Four bytes of header (u16 type, u16 count), then the elements. Three longs take 16 bytes,
    // three bools 7; a text property with "ab" and an unwritten element takes 4 + (2 + 2) + 2 =
    // 10.
    switch (m_type) {
    case TLong:
    case TDouble: return 4U + 4U * m_size;
    case TBool: return 4U + m_size;
    case TString: {
        unsigned int size = 4;
        for (const auto& text : m_strings)
            size += 2U + (text.isNull() ? 0U : static_cast<unsigned int>(Utf8Size(text)));
        return size;
    }
    default: return 4;
    }
}

C_TByteArray C_TProperty::Serialize() const
{
    // The buffer is created uninitialised at exactly this size, so SerializeSize() and the writes
    // below must agree byte for byte, type by type.
    const unsigned int size = SerializeSize();
    C_TByteArray out(QByteArray(static_cast<int>(size), Qt::Uninitialized));
    unsigned int pos = out.SetData(0U, static_cast<unsigned short>(m_type));
    pos = out.SetData(pos, m_size);
    switch (m_type) {
    case TLong:
    case TDouble:
        // The low half of a cell is the whole value: an int or the bit pattern of a float, so the
        // two types share this loop.
        for (const unsigned long long cell : m_values)
            pos = out.SetData(pos, static_cast<unsigned int>(cell));
        break;
    case TBool:
        for (const unsigned long long cell : m_values)
            pos = out.SetData(pos, static_cast<unsigned char>((cell & 0xFF) != 0));
        break;
    case TString:
        // An unwritten text goes out with length 0, just like an empty one. The difference is lost
        // in the bytes: after reading, both are written and empty.
        for (const auto& text : m_strings)
            pos = text.isNull() ? out.SetData(pos, static_cast<unsigned short>(0)) : out.SetData(pos, text);
        break;
    default: break;
    }
    return out;
}

bool C_TProperty::Deserialize(const C_TByteArray& bytes)
{
    return Read(bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

bool C_TProperty::Read(const char* data, unsigned int total)
{
    if (total < 4)
        return false;
    // Both header fields are little-endian whatever the host is: the count bytes 03 00 mean three
    // elements. Bytes left over behind the last element are ignored.
    const auto type = static_cast<ePropertyType>(qFromLittleEndian<quint16>(data));
    const unsigned int count = qFromLittleEndian<quint16>(data + 2);
    if (type == TString)
        return ReadTexts(data, total, count);
    // Numeric cells are only measured here: once they fit, nothing can
    // fail, and they are read straight into the property below.
    if ((type == TLong || type == TDouble) && total - 4 < 4ULL * count)
        return false;
    if (type == TBool && total - 4 < count)
        return false;
    // The old strings give way to the new cells.
    if (!m_strings.isEmpty()) {
        FreeStrings(0);
        m_strings.clear();
    }
    // No failure is possible from here on, so type, cells and size change together and a refused
    // input leaves the property as it was.
    m_type = type;
    if (type == TLong || type == TDouble) {
        m_values.SetCount(count);
        unsigned long long* cells = m_values.begin();
        // Fills every cell up to count, so nothing depends on what SetCount() leaves in them.
        for (unsigned int i = 0; i < count; ++i)
            cells[i] = qFromLittleEndian<quint32>(data + 4 + 4 * i);
    } else if (type == TBool) {
        m_values.SetCount(count);
        unsigned long long* cells = m_values.begin();
        // Any byte other than zero becomes 1, so cells read from bytes look like those made by
        // ToCell().
        for (unsigned int i = 0; i < count; ++i)
            cells[i] = data[4 + i] != 0 ? 1 : 0;
    } else {
        // Cells of an unknown type are zero.
        m_values.resize(0);
        // After the shrink to none, every cell is a new one and no value of the former type
        // survives.
        m_values.resize(count);
    }
    m_size = static_cast<unsigned short>(count);
    Rewritten();
    return true;
}

// Reads all texts into a local list first and touches the property after the last one has parsed,
// so a false result leaves it unchanged. With count 2, the bytes 02 00 61 62 00 00 behind the
// header give "ab" and an empty text.
bool C_TProperty::ReadTexts(const char* data, unsigned int total, unsigned int count)
{
    // Counted once the whole value is read.
    QVarLengthArray<QString, 1> texts;
    // Read() has made sure of the four header bytes, and pos moves on only past bytes known to be
    // there. So total - pos cannot wrap below zero in the tests that follow.
    unsigned int pos = 4;
    // Every text takes two bytes at least: a count the bytes cannot hold
    // reserves no more than they can.
    texts.reserve(static_cast<int>(std::min(count, (total - pos) / 2)));
    for (unsigned int i = 0; i < count; ++i) {
        if (total - pos < 2)
            return false;
        const unsigned int length = qFromLittleEndian<quint16>(data + pos);
        pos += 2;
        if (total - pos < length)
            return false;
        // A text ends at its first zero byte, yet pos still moves by the full length: five bytes
        // holding "ab", a zero and "cd" give "ab", and the next text begins after all five.
        const void* nul = std::memchr(data + pos, 0, length);
        const int used =
            nul ? static_cast<int>(static_cast<const char*>(nul) - (data + pos)) : static_cast<int>(length);
        // Up to 21845 bytes re-encode to at most 65535, which a u16 length can still count, so the
        // usual short text is not measured again.
        QString decoded = TextFromUtf8(data + pos, used);
        // A byte decodes to at most three bytes again (a replacement
        // character): only longer texts can outgrow the limit.
        if (used > 65535 / 3 && Utf8Size(decoded) > 65535)
            decoded = FitUtf8(decoded);
        // An element read from bytes counts as written even when it is empty; left null, it would
        // upset the string counter, which is raised for each element below.
        if (decoded.isNull())
            decoded = Written(decoded);
        texts.append(std::move(decoded));
        pos += length;
    }
    // Everything parsed: the old strings give way to the new ones. A text
    // property keeps its cells in its strings: no numeric cells are made
    // for it (nothing reads them by index).
    if (!m_strings.isEmpty()) {
        FreeStrings(0);
        m_strings.clear();
    }
    m_type = TString;
    m_values.resize(0);
    m_size = static_cast<unsigned short>(count);
    // Moved one by one: this Qt's QVarLengthArray would copy itself whole.
    m_strings.reserve(texts.size());
    for (QString& text : texts) {
        m_strings.append(std::move(text));
        StringCounter().New();
    }
    Rewritten();
    return true;
}

bool C_TProperty::Same(const I_TProperty* other) const
{
    if (!other || other->GetType() != m_type || other->GetSize() != m_size)
        return false;
    // A property of another class can be compared through its bytes alone. There an unwritten text
    // equals an empty one, which the element-wise path below tells apart.
    const auto* plain = dynamic_cast<const C_TProperty*>(other);
    if (!plain)
        return other->Serialize() == Serialize();
    if (m_type == TString) {
        for (int i = 0; i < m_strings.size(); ++i) {
            const QString& a = m_strings[i];
            const QString& b = plain->m_strings[i];
            // The null test is needed beside the comparison because Qt takes null and empty
            // strings as equal.
            if (a.isNull() != b.isNull() || a != b)
                return false;
        }
        return true;
    }
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        // Follows the rule of the value type, so a property holding a NaN differs even from its
        // own clone.
        if (!SameCell(m_type, m_values[i], plain->m_values[i]))
            return false;
    }
    return true;
}

C_TProperty* C_TProperty::Clone() const
{
    return Clone(m_item);
}

// The caller owns the copy. Giving it another item neither asks nor notifies that item; the copy
// only points to it.
C_TProperty* C_TProperty::Clone(I_TItem* item) const
{
    auto* copy = new C_TProperty(m_id, item, m_type, m_size, m_local);
    // Copies the number of cells as well: the constructor has made m_size of them, but a text
    // property read from bytes has none.
    copy->m_values = m_values;
    for (int i = 0; i < m_strings.size(); ++i) {
        if (!m_strings[i].isNull()) {
            // Unwritten elements stay null and uncounted in the copy. For the others Qt shares the
            // characters, but each copy counts as a string of its own.
            StringCounter().New();
            copy->m_strings[i] = m_strings[i];
        }
    }
    return copy;
}

void C_TProperty::Dump(QString& out) const
{
    // Pads the name to 36 characters and, through the last argument, also cuts a longer one, so
    // the columns stay aligned.
    out += " name=" + Name().leftJustified(36, QLatin1Char(' '), true);
    switch (m_type) {
    case TLong: out += QStringLiteral("  type=TLong  "); break;
    case TDouble: out += QStringLiteral("  type=TDouble"); break;
    case TBool: out += QStringLiteral("  type=TBool  "); break;
    case TString: out += QStringLiteral("  type=TString"); break;
    default: out += QStringLiteral("     type=UNKNOW"); break;
    }
    out += "     size=" + QString::number(m_size);
    for (int i = 0; i < m_size; ++i) {
        // Relies on the four known types lying between TLong and TString in the enumeration; for
        // any other type each element is printed as unknown without touching its cell.
        if (m_type < TLong || m_type > TString) {
            out += QStringLiteral(" value=???");
            continue;
        }
        out += "  value[" + QString::number(i) + "]=";
        switch (m_type) {
        case TLong: {
            int value = 0;
            FromCell(m_values[i], value);
            out += QString::number(value);
            break;
        }
        case TDouble: {
            float value = 0;
            FromCell(m_values[i], value);
            out += QString::asprintf("%g", static_cast<double>(value));
            break;
        }
        case TBool: out += QString::number((m_values[i] & 0xFF) != 0 ? 1 : 0); break;
        // The range test above leaves only TString for this case; an unwritten text prints nothing
        // after the equals sign.
        default:
            if (!m_strings[i].isNull())
                out += m_strings[i];
            break;
        }
    }
}

// ---- name registry ----

unsigned short C_TProperty::GeneratePropertyID(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    // The id is a 16-bit checksum of the name's UTF-8 bytes, so programs that register the same
    // name get the same id without exchanging it. Two names can share a checksum, which is why the
    // registry is consulted below.
    const unsigned short id = qChecksum(utf8.constData(), static_cast<uint>(utf8.size()));
    // The outcome is noted under the lock and logged after its release, so other threads do not
    // wait for the log.
    enum class e_TOutcome
    {
        Registered,
        NameTaken,
        IdTaken
    } outcome = e_TOutcome::Registered;
    {
        S_TRegistry& registry = Registry();
        // One write lock spans the search and the insertion; otherwise two threads could both find
        // an id free and the second would replace the first one's name.
        QWriteLocker locker(&registry.lock);
        // The map is keyed by id, so a name has to be searched for entry by entry. This comes
        // before the id test: a repeated name has a taken id too and would otherwise be reported
        // as a checksum clash.
        for (auto it = registry.names.cbegin(); it != registry.names.cend(); ++it) {
            if (it.value() == name) {
                outcome = e_TOutcome::NameTaken;
                break;
            }
        }
        if (outcome == e_TOutcome::Registered && registry.names.contains(id))
            outcome = e_TOutcome::IdTaken;
        if (outcome == e_TOutcome::Registered)
            registry.names.insert(id, name);
    }
    switch (outcome) {
    case e_TOutcome::NameTaken: LOG_ERROR("C_TProperty::GeneratePropertyID(" + name + ") already exists"); return 0;
    case e_TOutcome::IdTaken:
        LOG_ERROR("C_TProperty::GeneratePropertyID(" + name + ") CRC16 already exists !");
        return 0;
    case e_TOutcome::Registered: break;
    }
    return id;
}

QString C_TProperty::GetPropertyName(unsigned short id)
{
    {
        S_TRegistry& registry = Registry();
        QReadLocker locker(&registry.lock);
        // Registered names come first, so a generated id that equals a built-in one shows the
        // registered name.
        const auto found = registry.names.constFind(id);
        if (found != registry.names.cend())
            return found.value();
    }
    if (const char* builtIn = BuiltInName(id))
        return QString::fromLatin1(builtIn);
    // Id 100 has its name in the table; from there 101 gives PROPERTY_SPLINE_1 and 299 gives
    // PROPERTY_SPLINE_199.
    if (id >= 101 && id <= 299)
        return "PROPERTY_SPLINE_" + QString::number(id - 100);
    // Takes ids from 300 up as well as the gaps in the built-in table: 7 gives USER_PROPERTY_7.
    return "USER_PROPERTY_" + QString::number(id);
}

void C_TProperty::SavePopertyIDs(QFile* file)
{
    if (!file)
        return;
    // The text is gathered under the read lock and written after it is released, so slow file
    // access does not hold up a registration.
    QByteArray text;
    {
        S_TRegistry& registry = Registry();
        QReadLocker locker(&registry.lock);
        // One line per name in ascending id: lower-case hex without padding, a hash sign and the
        // name, so id 255 with name "Score" gives "ff#Score".
        for (auto it = registry.names.cbegin(); it != registry.names.cend(); ++it)
            text += (QString::number(it.key(), 16) + "#" + it.value() + "\n").toUtf8();
    }
    if (!text.isEmpty())
        file->write(text);
}

void C_TProperty::Reset()
{
    S_TRegistry& registry = Registry();
    QWriteLocker locker(&registry.lock);
    // Properties keep their ids, but GetPropertyName() then falls back to the built-in or
    // generated names, and the forgotten names can be registered again.
    registry.names.clear();
}
