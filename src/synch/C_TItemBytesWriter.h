#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QList>
#include <QString>

#include "utils/C_TByteArray.h"

class I_TSynchItem;

// Writes item bytes (version 3) and change records in place, into a buffer
// sized first: every kind of item writes its bytes through this one writer and
// differs only in what it hands over (which members, where the property values
// come from). The buffer is detached and its size taken once; each field costs
// one compare against the end. A field that does not fit is not written and
// leaves Ok() false for good, so a writer checks once at the end of a record.
//
// Layout: version u8, id u32, type u8, class text, name text, owner u64,
// lockers (u16 count + u64 each), flag words (u16 count + u64 each), zone u8,
// parent u32, properties (u16 count + (u16 id, u16 length, value) each),
// members (u16 count + (u16 length, item bytes) each). Texts are a u16 byte
// count and UTF-8 without terminator.
class C_TItemBytesWriter
{
public:
    static constexpr unsigned char kVersion = 3;
    // The longest property value or member record a u16 length can count.
    static constexpr unsigned int kMaxBlock = 65535;

    using T_Members = std::map<unsigned int, std::unique_ptr<I_TSynchItem>>;
    // Which members a record carries: the plain item writes all of them, the
    // board item only those with a user-global id (the others are the room's
    // or this participant's own and travel by other ways).
    enum class E_Members
    {
        All,
        UserGlobal
    };
    struct S_TSizedMember
    {
        unsigned int id;
        const I_TSynchItem* item;
        unsigned int size;
    };

    // The size of a record with these texts and nothing in its lists (31
    // bytes with empty texts).
    static unsigned int BaseSize(const QString& className, const QString& name);

    // The bytes the carried members take, a u16 length each; a member whose
    // bytes a u16 length cannot count is left out.
    static unsigned long long MembersSize(const T_Members& members, E_Members which);
    // The carried members in ascending id with their sizes; one too large is
    // left out with an Error line naming owner (an item description).
    static std::vector<S_TSizedMember> SizedMembers(const T_Members& members, E_Members which, const QString& owner);

    C_TItemBytesWriter(C_TByteArray& out, unsigned int position);
    C_TItemBytesWriter(const C_TItemBytesWriter&) = delete;
    C_TItemBytesWriter& operator=(const C_TItemBytesWriter&) = delete;

    bool Ok() const { return m_ok; }
    unsigned int Position() const { return m_position; }

    // Version, id, type, class, name and owner: how every record begins.
    void Head(unsigned int id, unsigned char type, const QString& className, const QString& name,
              unsigned long long owner);
    // A u16 count and the words (lockers, flag words).
    void Words(const QList<unsigned long long>& words);
    // A count of 0 and no words.
    void NoWords() { PutU16(0); }
    void Place(unsigned char zone, unsigned int parentId);
    // The count in front of the properties or the members.
    void Count(unsigned int count) { PutU16(count); }
    // One property: u16 id, u16 length, the value.
    void Property(unsigned short id, const char* value, unsigned int length);
    void Property(unsigned short id, const C_TByteArray& value)
    {
        Property(id, value.constData(), static_cast<unsigned int>(value.size()));
    }
    // The next count bytes, for the caller to fill at once (a run of
    // properties kept in their written form); null when they do not fit.
    char* Claim(unsigned int count);
    // One member: a u16 length and the member's own size bytes of item bytes,
    // written in place by the member.
    void Member(const I_TSynchItem& member, unsigned int size);
    // One member whose bytes are at hand.
    void Member(const C_TByteArray& bytes);

private:
    bool Fits(unsigned long long count);
    void PutU16(unsigned int value);
    void Text(const QString& text);

    C_TByteArray& m_out;
    char* m_data;
    unsigned int m_size;
    unsigned int m_position;
    bool m_ok;
};
