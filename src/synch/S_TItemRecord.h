#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QList>
#include <QString>

#include "utils/C_TByteArray.h"

// One item's bytes, read and checked before any item takes them. The plain
// synchronised item (C_TSynchItem) and the board item (C_TItem) read the same
// layout through it; each then decides whether it accepts the record and how
// it applies it.
//
// Layout, version 3: version u8, id u32, type u8, class text, name text, owner
// u64, lockers (u16 count + u64 each), flag words (u16 count + u64 each), zone
// u8, parent u32, properties (u16 count + (u16 id, u16-length value) each),
// members (u16 count + u16-length item bytes each). Version 2 lacks the zone
// byte. Version 1: version u8, id u32, owner u64, lockers, parent u32,
// properties. Version 0 is version 1 without lockers, read from the first byte.
//
// Limits: texts are cut on a character boundary to 65,535 UTF-8 bytes; members
// nested deeper than kMaxDepth are refused.
struct S_TItemRecord
{
    static constexpr int kMaxDepth = 64;
    // A version-3 record with empty texts and lists.
    static constexpr unsigned int kFixedSize = 31;
    // Shorter bytes are no record of any version.
    static constexpr int kMinSize = 18;

    // Where the two readers of item bytes differ.
    struct S_TRules
    {
        // Without it the record is only checked: lengths are followed, nothing
        // is decoded or kept (no texts, lists, values or members).
        bool keepValues = true;
        // Old layouts (versions 0 and 1): property 0 carries flag words (a u16
        // byte count, rounded up to whole words) rather than a plain value.
        bool oldFlagWords = false;
        // A member must carry the id behind its version byte as its own id, and
        // only once per container. Without it a member's id need only be non-zero.
        bool strictMemberIds = true;
        // Property values are not copied: each is named by its place in the
        // parsed bytes (propertySlots), and properties stays empty.
        bool valueSlots = false;
    };

    // A property value inside the parsed bytes.
    struct S_TPropertySlot
    {
        unsigned short id;
        unsigned short length;
        unsigned int offset;
    };

    struct S_TMember
    {
        // The id behind the member's version byte.
        unsigned int id = 0;
        // A view into the bytes that were parsed: valid while they are.
        C_TByteArray bytes;
        std::unique_ptr<S_TItemRecord> record;
    };

    unsigned char version = 0;
    unsigned int id = 0;
    bool hasHeader = false;
    unsigned char type = 0;
    QString className;
    QString name;
    unsigned long long owner = 0;
    bool replaceLockers = false;
    QList<unsigned long long> lockers;
    bool replaceFlags = false;
    QList<unsigned long long> flags;
    // Old layouts read with oldFlagWords: flag entries (word index, value) in
    // reading order; an empty entry is (-1, 0).
    std::vector<std::pair<int, unsigned long long>> oldFlags;
    bool setsZone = false;
    unsigned char zone = 1;
    unsigned int parentId = 0;
    std::vector<std::pair<unsigned short, C_TByteArray>> properties;
    // With valueSlots: the values in reading order, and where the property list
    // lies in the bytes (behind its count).
    std::vector<S_TPropertySlot> propertySlots;
    unsigned int propertiesBegin = 0;
    unsigned int propertiesEnd = 0;
    std::vector<S_TMember> members;

    // Whether an item of this kind, class and name may take the record's
    // (see TypeFits, TextFits); a record without them (old layouts) fits.
    bool HeaderFits(unsigned char setType, const QString& setClass, const QString& setName) const;
    // The Error line for a record whose header does not fit: item (its
    // description) followed by the first field refused.
    void LogHeaderRefusal(const QString& item, unsigned char setType, const QString& setClass) const;

    // Parses bytes (members included, depth levels below the outer record) into
    // record; false for anything malformed.
    static bool Parse(const C_TByteArray& bytes, S_TItemRecord& record, const S_TRules& rules, int depth = 0);
    // The same over size bytes at data, which stay valid while the record is used.
    static bool Parse(const char* data, unsigned int size, S_TItemRecord& record, const S_TRules& rules, int depth = 0);
    // Whether bytes are a complete, well-formed record, without decoding or
    // keeping anything of it.
    static bool Check(const char* data, unsigned int size, const S_TRules& rules);
};
