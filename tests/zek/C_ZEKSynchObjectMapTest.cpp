// The member maps of a real scripted object as scripts use them: what each
// kind of value becomes, how names are read from keys, what a map value is
// to the binder, and what the object maps accept.

#include "ShapeFixture.h"

#include <gtest/gtest.h>

#include "items/I_TItem.h"
#include "zek/C_ZEKSynchObject.h"

using shapes::ShapeFixture;

namespace {

// Writes script values into the member maps of one object and reads them back both from script and
// through the C++ object. Names and values pass through conversions on the way, so the rows cover
// truncation, overflow, odd keys, text encoding and missing names. The map values themselves are
// tested as views that depend on their owner, and the object maps as typed windows on one set of
// named members. The fixture's owner pointer is borrowed from the item and is valid only until the
// object is removed.
class SynchObjectMaps : public ShapeFixture
{
protected:
    void SetUp() override
    {
        ShapeFixture::SetUp();
        Eval("o = ZEK.SynchObject(0, false)");
        m_owner = Item(IdOf("o"))->GetZEKObject(false);
        ASSERT_NE(m_owner, nullptr);
    }

    // One piece of script with the text it should produce, or, in the error and refusal tables,
    // the message or the follow-up check.
    struct Row
    {
        const char* code;
        const char* result;
    };

    C_ZEKSynchObject* m_owner = nullptr;
};

TEST_F(SynchObjectMaps, ValuesBecomeTheMembersKind)
{
    // Numbers are cut towards zero, so 3.7 gives 3 and -3.7 gives -3, and 2147483648 wraps to
    // -2147483648. Tables and non-numeric text become 0. Booleans follow Lua's truth, where '' and
    // 0 are true. Numeric keys are read as text, so 7 and '7' name the same member. A missing name
    // reads as the neutral value of its map's kind.
    const Row rows[] = {
        {"local m = o.MemberLongs; m.a = 3.7; m.b = -3.7; m.c = '12'; m.d = {}; m.e = 'x'; m.f = 2147483648; "
         "result = m.a .. ' ' .. m.b .. ' ' .. m.c .. ' ' .. m.d .. ' ' .. m.e .. ' ' .. m.f",
         "3 -3 12 0 0 -2147483648"},
        {"o.MemberLongs[7] = 5; result = o.MemberLongs['7']", "5"},
        {"o.MemberLongs[1.5] = 6; result = o.MemberLongs['1.5']", "6"},
        {"local b = o.MemberBools; b.a = ''; b.b = 0; b.c = true; b.c = nil; "
         "result = tostring(b.a) .. tostring(b.b) .. tostring(b.c)",
         "truetruefalse"},
        {"o.MemberFloats.a = 0.1; o.MemberFloats.b = '2.5'; o.MemberFloats.c = {}; "
         "result = string.format('%.17g', o.MemberFloats.a) .. ' ' .. o.MemberFloats.b .. ' ' .. o.MemberFloats.c",
         "0.10000000149011612 2.5 0"},
        {"o.MemberStrings.a = 42; o.MemberStrings.b = 'x'; o.MemberStrings.b = nil; "
         "result = o.MemberStrings.a .. '[' .. o.MemberStrings.b .. ']'",
         "42[]"},
        {"result = o.MemberLongs.none .. tostring(o.MemberBools.none) .. o.MemberFloats.none .. '[' .. "
         "o.MemberStrings.none .. ']' .. tostring(o.MemberObjects.none) .. tostring(o.MemberSprites.none)",
         "0false0[]nilnil"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Eval(row.code), row.result) << row.code;
    // Written as a subtraction because 2147483648 does not fit an int literal, so putting a minus
    // sign before it would not give an int.
    EXPECT_EQ(m_owner->GetSynchMemberLong(QStringLiteral("f")), -2147483647 - 1);
    EXPECT_EQ(m_owner->GetSynchMemberLong(QStringLiteral("7")), 5);
    EXPECT_FLOAT_EQ(m_owner->GetSynchMemberFloat(QStringLiteral("a")), 0.1F);
}

TEST_F(SynchObjectMaps, AZeroByteEndsTheNameButNotTheValue)
{
    // The doubled backslash lets Lua, not C++, read the zero byte. The key 'ab\0cd' becomes the
    // name "ab", while the value keeps all three bytes.
    Eval("o.MemberStrings['ab\\0cd'] = 'x\\0y'; o.MemberLongs['n\\0m'] = 4; result = 1");
    const QString value = m_owner->GetSynchMemberString(QStringLiteral("ab"));
    // The explicit length 3 is needed, since without it the conversion would stop at the zero byte
    // and give just "x".
    EXPECT_EQ(value, QString::fromLatin1("x\0y", 3));
    EXPECT_EQ(m_owner->GetMemberStringsName(), QStringList{QStringLiteral("ab")});
    EXPECT_EQ(m_owner->GetMemberLongsName(), QStringList{QStringLiteral("n")});
    EXPECT_EQ(Eval("result = #o.MemberStrings.ab"), "3");
}

TEST_F(SynchObjectMaps, NamesReadAsUtf8OnEveryRoad)
{
    // Maps, name methods and name lists agree on every name, and the names
    // reach the program as the text the script wrote.
    struct Name
    {
        const char* lua;
        QString text;
        const char* listed; // what the name lists give back to the script
    };
    // The row '\255x' holds a Lua decimal escape for a byte that is not valid UTF-8. It turns into
    // a replacement character, so the listed name no longer equals the script's literal, hence
    // "other". The remaining names come back unchanged.
    const Name names[] = {
        {"'\u00e9tat'", QString::fromUtf8("\u00e9tat"), "same"},
        {"'d\u00e9'", QString::fromUtf8("d\u00e9"), "same"},
        {"'\U0001F3B2 d\u00e9s'", QString::fromUtf8("\U0001F3B2 d\u00e9s"), "same"},
        {"'\u65e5\u672c'", QString::fromUtf8("\u65e5\u672c"), "same"},
        {"'plain'", QStringLiteral("plain"), "same"},
        // Invalid UTF-8 is one replacement character on every road.
        {"'\\255x'", QString(QChar(0xFFFD)) + "x", "other"},
    };
    for (const Name& name : names) {
        // "$" stands for the name's Lua literal.
        QString code = "p = ZEK.SynchObject(0, false); q = ZEK.SynchObject(0, false); "
                       "p.MemberLongs[$] = 5; p.MemberStrings[$] = 's'; p.MemberBools[$] = true; "
                       "p.MemberFloats[$] = 2; p.MemberObjects[$] = q; "
                       "result = tostring(p:MemberLongExists($)) .. tostring(p:MemberStringExists($)) .. "
                       "tostring(p:MemberBoolExists($)) .. tostring(p:MemberFloatExists($)) .. ' ' .. "
                       "p.MemberLongs[$] .. p.MemberStrings[$] .. ' ' .. "
                       "(p:GetMemberObjectsName():at(0) == $ and 'same' or 'other') .. ' ' .. "
                       "tostring(ZEK.rawptr(p.MemberObjects[$]) == ZEK.rawptr(q))";
        code.replace(QLatin1Char('$'), QString::fromUtf8(name.lua));
        const std::string listed = name.listed;
        EXPECT_EQ(Eval(code.toStdString()), "truetruetruetrue 5s " + listed + " true") << name.lua;
        C_ZEKSynchObject* p = Item(IdOf("p"))->GetZEKObject(false);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetMemberLongsName(), QStringList{name.text}) << name.lua;
        EXPECT_EQ(QStringList(p->GetMemberObjectsName()), QStringList{name.text}) << name.lua;
        EXPECT_EQ(p->GetSynchMemberLong(name.text), 5) << name.lua;
    }
}

TEST_F(SynchObjectMaps, MapValuesAreViewsOfTheirOwner)
{
    // Comparing m with itself is true because Lua finds the two values identical and calls no
    // __eq.
    const Row rows[] = {
        {"result = ZEK.type(o.MemberLongs)", "SynchObjectMapLong"},
        {"result = ZEK.type(o.RefSprites) .. ' ' .. ZEK.type(o:GetMemberStrings())",
         "SynchObjectMapSprite SynchObjectMapString"},
        {"local m = o.MemberLongs; result = tostring(m == m)", "true"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Eval(row.code), row.result) << row.code;
    // Each read of o.MemberLongs gives a separate value, so comparing two reads goes to __eq,
    // which has no implementation. The maps cannot be constructed from script, and a copy of one
    // can be neither read nor written.
    const Row errors[] = {
        {"result = o.MemberLongs == o.MemberLongs", "__eq metamethod called but no implementation was given"},
        {"ZEK.SynchObjectMapString()",
         "ClassInfo 'SynchObjectMapString' is abstract ( or doesn't have a constructor )"},
        {"ZEK.SynchObjectMapObject()", "ClassInfo 'SynchObjectMapObject' is abstract"},
        {"local c = ZEK.copy(o.MemberLongs); result = c.a", "Invalid object for this method"},
        {"local c = ZEK.copy(o.MemberStrings); c.a = 'x'", "Invalid object for this method"},
        {"local c = ZEK.copy(o.RefObjects); c.a = o", "Invalid object for this method"},
    };
    // The Run after the colon is evaluated only when the expectation fails, so a passing row does
    // not run its code a second time for the message.
    for (const Row& error : errors)
        EXPECT_TRUE(Fails(error.code, error.result)) << error.code << ": " << Run(error.code);
    // The failed writes through copies must not have reached the owner, so both name lists are
    // still empty.
    EXPECT_TRUE(m_owner->GetMemberLongsName().isEmpty());
    EXPECT_TRUE(m_owner->GetMemberStringsName().isEmpty());

    // A map kept after its owner's end reaches nothing.
    Eval("kept = o.MemberLongs; keptObjects = o.MemberObjects; result = 1");
    // Ends the owner while the script still holds two of its maps. m_owner must not be used after
    // this line.
    Item(IdOf("o"))->RemoveSynchObject();
    for (const char* code : {"result = kept.a", "kept.a = 1", "result = keptObjects.a"})
        EXPECT_TRUE(Fails(code, "Invalid object for this method")) << code << ": " << Run(code);
}

TEST_F(SynchObjectMaps, ObjectMapsTakeObjectsOfTheirKindOrNil)
{
    // Fills five member names, each through the map of its kind, and one reference. The script
    // keeps its own variables, so later rows can compare ids.
    Eval("die = ZEK.SynchObject(0, false); sprite = ZEK.Sprite(0, false); curve = ZEK.Spline(0, false); "
         "label = ZEK.Text(0, false); stream = ZEK.SpriteStream(0, false); "
         "o.MemberObjects.die = die; o.MemberSprites.face = sprite; o.MemberSplines.curve = curve; "
         "o.MemberTexts.label = label; o.MemberSpriteStreams.video = stream; o.RefSprites.seen = sprite");
    const Row rows[] = {
        {"result = o.MemberObjects.die:GetID() == die:GetID()", "true"},
        {"result = ZEK.type(o.MemberSprites.face) .. tostring(o.MemberSprites.face:GetID() == sprite:GetID())",
         "Spritetrue"},
        {"result = ZEK.type(o.MemberSplines.curve) .. ZEK.type(o.MemberTexts.label) .. "
         "ZEK.type(o.MemberSpriteStreams.video)",
         "SplineTextSpriteStream"},
        {"result = o.RefSprites.seen:GetID() == sprite:GetID()", "true"},
        // A name of another kind reads as nothing through a typed map.
        {"result = tostring(o.MemberTexts.face) .. tostring(o.MemberSprites.label) .. tostring(o.MemberSplines.die)",
         "nilnilnil"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Eval(row.code), row.result) << row.code;
    // The five are die, face, curve, label and video. All the typed member maps feed this one
    // list, and the reference "seen" is not part of it.
    EXPECT_EQ(m_owner->GetMemberObjectsName().size(), 5);

    // A value of another kind is refused and the name keeps its object.
    const Row refusals[] = {
        {"o.MemberObjects.die = 7", "result = o.MemberObjects.die:GetID() == die:GetID()"},
        {"o.MemberObjects.die = ZEK.Color(1, 2, 3, 4)", "result = o.MemberObjects.die:GetID() == die:GetID()"},
        {"o.MemberTexts.label = sprite", "result = o.MemberTexts.label:GetID() == label:GetID()"},
        {"o.MemberSprites.face = 'sprite'", "result = o.MemberSprites.face:GetID() == sprite:GetID()"},
        {"o.RefSprites.seen = curve", "result = o.RefSprites.seen:GetID() == sprite:GetID()"},
    };
    for (const Row& refusal : refusals) {
        EXPECT_TRUE(Fails(refusal.code, "Invalid object for this method")) << refusal.code;
        EXPECT_EQ(Eval(refusal.result), "true") << refusal.code;
    }

    // nil removes the member or clears the reference.
    EXPECT_EQ(Eval("o.MemberObjects.die = nil; o.RefSprites.seen = nil; "
                   "result = tostring(o.MemberObjects.die) .. tostring(o.RefSprites.seen)"),
              "nilnil");
    // Only "die" leaves the list, taking it from 5 to 4. Clearing the reference "seen" changes
    // nothing here, as it was never counted.
    EXPECT_EQ(m_owner->GetMemberObjectsName().size(), 4);
}

} // namespace
