// Scripted board objects on the real item table: creation and binding,
// ownership, members, references and the member maps, the scene-object
// methods, and what hostile names and values do.
#include "ScriptObjectFixture.h"

#include <QFile>
#include <QString>

#include <string>

#include "support/LogCapture.h"
#include "synch/C_TSynchCommonManager.h"
#include "synch/I_TProperty.h"
#include "utils/InstanceCounters.h"
#include "zek/C_ZEKLinkLineHybrid.h"
#include "zek/C_ZEKSynchObjectHybrid.h"
#include "zek/C_ZEKSys.h"

using namespace scriptobjects;

namespace {

// The user this table runs as. In lower-case hex the id reads a11ce, which is the text the tests
// below expect from GetOwner.
constexpr unsigned long long kMe = itemtable::TestServersManager::kUser;

// Gives the tests items with chosen ids, types and classes, script objects bound to them, a way to
// change owners, and two readers for raw item properties. Tests go back and forth between Lua,
// through Eval and Run, and the C++ item behind a script variable, through Item and IdOf, so a
// value written on one side is checked on the other.
class SynchObjects : public ScriptObjectFixture
{
protected:
    // A board item of that type and class, made the way received items are.
    I_TItem* Existing(unsigned int id, unsigned char type, const QString& className = QString())
    {
        I_TItem* item = m_table->CreateItem(1, true, id);
        // The null is passed on, so the caller has to assert before using the item.
        if (item == nullptr)
            return nullptr;
        item->SetType(type);
        // Without a class name the item's class is left unset, so its creation statement uses only
        // the base class of its type.
        if (!className.isEmpty())
            item->SetClass(className);
        return item;
    }
    // Reads one integer straight from the item, past the script object. A missing property and an
    // unreadable index both give -999, so an expected 0 can't be met by a value that isn't there.
    int Property(I_TItem* item, unsigned short id, int index = 0)
    {
        int value = 0;
        const I_TProperty* property = item->GetIProperty(id);
        return property != nullptr && property->GetPropertyValue(index, &value) ? value : -999;
    }
    // A script object the item owns, bound the way the item table binds one.
    static C_ZEKSynchObjectHybrid* Bound(I_TItem* item) { return new C_ZEKSynchObjectHybrid(item); }
    // A script object of a new local item, which owns it.
    static C_ZEKSynchObjectHybrid* Made() { return new C_ZEKSynchObjectHybrid(0, false); }
    // Makes user the item's owner (0: nobody).
    static void Own(I_TItem* item, unsigned long long user)
    {
        // The former owner has to go first: with user 0 nothing is acquired afterwards, and the
        // item ends with no owner at all.
        item->Release();
        if (user != 0)
            item->AcquireNoCallBack(user);
    }
    QString Text(I_TItem* item, unsigned short id, int index)
    {
        QString value;
        const I_TProperty* property = item->GetIProperty(id);
        return property != nullptr && property->GetPropertyValue(index, &value) ? value : QStringLiteral("<none>");
    }
};

// The first constructor argument is an item id, where 0 asks for a new item; the second chooses
// between global and local.
TEST_F(SynchObjects, AScriptMakesItsItemGlobalOrLocal)
{
    const std::string made = Eval("g = ZEK.SynchObject(0, true); l = ZEK.SynchObject(0, false); "
                                  "result = tostring(g:IsGlobal()) .. ',' .. tostring(l:IsGlobal()) .. ',' .. "
                                  "g:GetOwner()");
    EXPECT_EQ(made, "true,false,a11ce");
    I_TItem* global = Item(IdOf("g"));
    ASSERT_NE(global, nullptr);
    EXPECT_TRUE(C_TSynchCommonManager::IsUserGlobal(global->GetID()));
    const I_TProperty* position = global->GetIProperty(PROPERTY_POSITION_VALUE);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->GetType(), I_TProperty::TDouble);
    EXPECT_EQ(position->GetSize(), 4);
    // One OnCreate for each of the two objects.
    EXPECT_EQ(m_scriptEvents.Queued(S_TEvent::OnCreate), 2);
    // The constructor has already bound the object to its item, so asking with creation allowed
    // must return that same object and not make a second.
    EXPECT_EQ(global->GetZEKObject(false), global->GetZEKObject(true));

    LogCapture log;
    // An id the table doesn't hold gives an object without an item. It reports id 0, logs nothing
    // and queues no OnCreate, so the count stays at 2.
    EXPECT_EQ(Eval("unbound = ZEK.SynchObject(987654, true); result = unbound:GetID()"), "0");
    EXPECT_EQ(log.Lines().size(), 0) << log.Text().toStdString();
    EXPECT_EQ(m_scriptEvents.Queued(S_TEvent::OnCreate), 2);
    // No item owns an object that found none: this test gives it back.
    lua_getglobal(m_lua->get(), "unbound");
    // The deletion goes through the raw pointer inside the Lua value. The global still refers to
    // that value afterwards, and calling a method on it must give a Lua error instead of touching
    // freed memory.
    delete ZEK::Private::ClassArg<C_ZEKSynchObject>::get_ptr(m_lua->get(), -1);
    lua_pop(m_lua->get(), 1);
    EXPECT_NE(Run("return unbound:GetID()").find("Invalid object for this method"), std::string::npos);
}

// CreationStatement only builds text; GetZEKObject(true) runs it. The item type picks the base
// class, a usable class name is appended after a dot, and a sprite's resource adds a second line.
TEST_F(SynchObjects, ExistingItemsGetTheirObjectFromAStatement)
{
    struct Case
    {
        unsigned int id;
        unsigned char type;
        const char* className;
        // The sprite's resource number; 0 means that the property isn't created at all.
        int resource;
        const char* statement;
    };
    // Types 3, 1, 10 and 13 give SynchObject, Sprite, Layer and Linkline. Item 740 with class Dice
    // becomes ZEK.SynchObject.Dice, while 741, whose class name equals its base class, isn't
    // doubled. Item 742 with resource 34 gets the extra Bitmap(34) line and 743 without one
    // doesn't.
    const Case cases[] = {
        {712, 3, "", 0, "T_Item_712 = ZEK.SynchObject(712,true)\n"},
        {740, 3, "Dice", 0, "T_Item_740 = ZEK.SynchObject.Dice(740,true)\n"},
        {741, 3, "SynchObject", 0, "T_Item_741 = ZEK.SynchObject(741,true)\n"},
        {742, 1, "", 34, "T_Item_742 = ZEK.Sprite(742,true)\nT_Item_742Res = T_Item_742:GetBitmap() or Bitmap(34)\n"},
        {743, 1, "", 0, "T_Item_743 = ZEK.Sprite(743,true)\n"},
        {744, 10, "Token", 0, "T_Item_744 = ZEK.Layer.Token(744,true)\n"},
        // Names from peers and saves are pasted only when they are identifiers.
        {745, 3, "Dice(1) os.exit()", 0, "T_Item_745 = ZEK.SynchObject(745,true)\n"},
        {746, 13, "a b", 0, "T_Item_746 = ZEK.Linkline(746,true)\n"},
    };
    for (const Case& c : cases) {
        I_TItem* item = Existing(c.id, c.type, QString::fromLatin1(c.className));
        ASSERT_NE(item, nullptr) << c.id;
        // Only item 742 comes in here. For the others the statement has to cope with a missing
        // resource property.
        if (c.resource != 0) {
            I_TProperty* resource = item->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TLong, 1, false);
            ASSERT_NE(resource, nullptr);
            resource->SetPropertyValue(0, c.resource, false);
        }
        EXPECT_EQ(C_ZEKSynchObject::CreationStatement(item).toStdString(), c.statement) << c.id;
    }
    // The characters that spoil this name come after 300 good ones, so a check that looked only at
    // the start of a long name would let it through into the script.
    I_TItem* long300 = Existing(747, 3, QString(300, QLatin1Char('x')) + QStringLiteral("()"));
    EXPECT_EQ(C_ZEKSynchObject::CreationStatement(long300).toStdString(), "T_Item_747 = ZEK.SynchObject(747,true)\n");

    // Cleared so that the later count of 1 belongs to the statement run for item 740 alone.
    m_scriptEvents.queued.clear();
    // Runs the statement for item 740. It sets the Lua global T_Item_740, which the next Eval uses
    // to reach the same object.
    C_ZEKSynchObject* dice = Item(740)->GetZEKObject(true);
    ASSERT_NE(dice, nullptr);
    EXPECT_EQ(dice->GetID(), 740U);
    EXPECT_EQ(Eval("result = T_Item_740:GetClass() .. T_Item_740:GetID()"), "Dice740");
    EXPECT_EQ(m_scriptEvents.Queued(S_TEvent::OnCreate), 1);
    // The first call creates the object and the second finds it bound, so both return one pointer.
    EXPECT_EQ(Item(744)->GetZEKObject(true), Item(744)->GetZEKObject(true));
    EXPECT_EQ(Eval("result = tostring(T_Item_744:ToLayer() ~= nil)"), "true");

    // The object's end takes the script's name for it along.
    Eval("kept = T_Item_740");
    // The variable kept is a second Lua reference to the same object. Removing the object clears
    // the global T_Item_740 but can't clear kept, so a call through kept has to be caught as an
    // invalid object.
    Item(740)->RemoveSynchObject();
    EXPECT_EQ(Eval("result = tostring(T_Item_740)"), "nil");
    EXPECT_NE(Run("return kept:GetID()").find("Invalid object for this method"), std::string::npos);
}

// The statement that gives a received sprite its object names its bitmap
// class bare: the script library every package's state loads makes the
// bound classes answer to their bare names.
TEST_F(SynchObjects, AReceivedSpriteGetsItsObjectWithTheShippedLibrary)
{
    QFile library(QStringLiteral(CORVALE_TEST_DATA "/../../packages/vrzek/TLibraries/TSystem/ZEK.lua"));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly)) << library.fileName().toStdString();
    // Run returns the error text, so an empty result means the library loaded. It must be loaded
    // before the sprite's object is asked for, because the second line of that statement calls the
    // bare Bitmap.
    EXPECT_EQ(Run(library.readAll().toStdString()), "");

    I_TItem* sprite = Existing(760, 1);
    ASSERT_NE(sprite, nullptr);
    I_TProperty* resource = sprite->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TLong, 1, false);
    ASSERT_NE(resource, nullptr);
    resource->SetPropertyValue(0, 34, false);
    m_scriptEvents.queued.clear();
    ASSERT_NE(sprite->GetZEKObject(true), nullptr);
    // Both lines of the statement succeeded, so OnCreate is queued. In the test where the bare
    // Bitmap is missing, the object is bound but this count stays 0.
    EXPECT_EQ(m_scriptEvents.Queued(S_TEvent::OnCreate), 1);
    EXPECT_EQ(Eval("result = tostring(T_Item_760Res ~= nil) .. ' ' .. tostring(Bitmap == ZEK.Bitmap)"), "true true");
}

// A constructor given the id of an existing item binds to that item. The item owns one object at a
// time, so the earlier one is deleted and Lua references to it become invalid.
TEST_F(SynchObjects, ASecondObjectOnAnItemReplacesTheFirst)
{
    Eval("first = ZEK.SynchObject(0, false)");
    const unsigned int id = IdOf("first");
    // Only the difference from this starting value counts, so objects deleted earlier don't
    // matter.
    const int deleted = DeleteCounts().value(QStringLiteral("C_ZEKSynchObject"));
    Eval("second = ZEK.Layer(" + std::to_string(id) + ", true)");
    EXPECT_EQ(DeleteCounts().value(QStringLiteral("C_ZEKSynchObject")) - deleted, 1) << "the first is not lost";
    // The cast succeeds because the item's current object is the Layer and no longer the plain
    // object.
    EXPECT_NE(Item(id)->GetZEKObject(false)->ToLayer(), nullptr);
    EXPECT_EQ(Eval("result = second:GetID()"), std::to_string(id));
    EXPECT_NE(Run("return first:GetID()").find("Invalid object for this method"), std::string::npos);
    // The item's own object bound again changes nothing.
    C_ZEKSynchObject* current = Item(id)->GetZEKObject(false);
    // Replacing deletes the old object, so without a check for the same pointer this call would
    // delete the object it is about to keep. The count must stay at 1 and second must still
    // answer.
    Item(id)->SetZEKObject(current);
    EXPECT_EQ(DeleteCounts().value(QStringLiteral("C_ZEKSynchObject")) - deleted, 1);
    EXPECT_EQ(Eval("result = second:GetID()"), std::to_string(id));
}

TEST_F(SynchObjects, AFailedStatementLeavesNoObjectWithoutAnOwner)
{
    // Audio items have no script class.
    I_TItem* audio = Existing(742, 2);
    LogCapture log;
    m_scriptEvents.queued.clear();
    // ZEK.Audio isn't a class, so the statement fails on its first line, before any object exists.
    // The caller gets null and the log names the whole statement.
    EXPECT_EQ(audio->GetZEKObject(true), nullptr);
    EXPECT_TRUE(log.Contains("SYSTEM > ZEKSys.New > T_Item_742 = ZEK.Audio(742,true)")) << log.Text().toStdString();
    EXPECT_EQ(m_scriptEvents.Queued(S_TEvent::OnCreate), 0);
    // A failed statement must leave nothing on the Lua stack, or each failure would make it grow.
    EXPECT_EQ(lua_gettop(m_lua->get()), 0);

    // Without a bare Bitmap in this state a sprite's statement fails in its
    // second line: the object its first line bound stays the item's.
    I_TItem* sprite = Existing(743, 1);
    I_TProperty* resource = sprite->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TLong, 1, false);
    ASSERT_NE(resource, nullptr);
    resource->SetPropertyValue(0, 34, false);
    // The failure in the second line doesn't undo the first: the object is returned and T_Item_743
    // works, though T_Item_743Res was not set.
    C_ZEKSynchObject* bound = sprite->GetZEKObject(true);
    ASSERT_NE(bound, nullptr);
    EXPECT_TRUE(log.Contains("T_Item_743Res = T_Item_743:GetBitmap() or Bitmap(34)")) << log.Text().toStdString();
    EXPECT_EQ(Eval("result = T_Item_743:GetID()"), "743");
    // Asking again returns the bound object, so the half-failed statement doesn't lead to a
    // replacement.
    EXPECT_EQ(sprite->GetZEKObject(true), bound);
    // OnCreate follows a statement that ran to its end, so neither the audio item nor this sprite
    // queued one.
    EXPECT_EQ(m_scriptEvents.Queued(S_TEvent::OnCreate), 0);
    EXPECT_EQ(lua_gettop(m_lua->get()), 0);

    LogCapture nullItem;
    EXPECT_EQ(C_ZEKSynchObject::CreateSynchObject(nullptr), nullptr);
    EXPECT_TRUE(nullItem.Contains("C_ZEKSynchObject::CreateSynchObject(I_TItem*) Item is NULL"));
}

// NewChunk writes the Lua text that ZEK.Sys.New relies on: construct with id 0, call CreateGlobal,
// set the class, return the object. For Layer.Token the constructor uses the whole path, while
// SetClass gets only the last part, Token.
TEST_F(SynchObjects, SysNewMakesAnObjectOfAScriptClass)
{
    EXPECT_EQ(ZEKSys::NewChunk(QStringLiteral("Layer.Token"), true, QString()).toStdString(),
              "local ZEK_TMP_VAR = ZEK.Layer.Token(0,true)\nZEK_TMP_VAR:CreateGlobal()\n"
              "ZEK_TMP_VAR:SetClass(\"Token\")\nreturn ZEK_TMP_VAR");
    // The table library gives the board classes their CreateGlobal.
    Eval("function ZEK.Layer:CreateGlobal(a, b) self.made = tostring(a) .. tostring(b) end "
         "Token = ZEK.Layer.Token; function Token:Kind() return 'token' end");
    m_scriptEvents.queued.clear();
    // No argument text was given, so CreateGlobal receives nothing and its two parameters join to
    // nilnil. Kind comes from the script class, which shows the object is a Token and not just a
    // Layer with that class name.
    EXPECT_EQ(Eval("t = ZEK.Sys.New('Layer.Token'); "
                   "result = t:Kind() .. ' ' .. t:GetClass() .. ' ' .. t.made .. ' ' .. tostring(t:IsGlobal())"),
              "token Token nilnil true");
    I_TItem* token = Item(IdOf("t"));
    ASSERT_NE(token, nullptr);
    // The type comes from the Layer base class; Token exists only in script and changes just the
    // item's class name.
    EXPECT_EQ(token->GetType(), 10);
    EXPECT_EQ(token->GetClass(), QStringLiteral("Token"));
    EXPECT_TRUE(C_TSynchCommonManager::IsUserGlobal(token->GetID()));
    EXPECT_EQ(m_scriptEvents.Queued(S_TEvent::OnCreate), 1);

    // The third argument is text holding a Lua argument list. Here it gives CreateGlobal the
    // number 1 and the string x, so made becomes 1x, while false still makes the item local.
    EXPECT_EQ(Eval("l = ZEK.Sys.New('Layer.Token', false, '1, \"x\"'); "
                   "result = l:Kind() .. ' ' .. l.made .. ' ' .. tostring(l:IsGlobal())"),
              "token 1x false");
}

// The owner id is returned as text without prefix or padding: 0 gives 0 and 255 gives ff.
TEST_F(SynchObjects, OwnersAreLowerCaseHex)
{
    I_TItem* item = Existing(3355500, 3);
    C_ZEKSynchObjectHybrid* object = Bound(item);
    Own(item, 0);
    EXPECT_EQ(object->GetOwner(), "0");
    Own(item, 255);
    EXPECT_EQ(object->GetOwner(), "ff");
    Own(item, kMe);
    EXPECT_EQ(object->GetOwner(), "a11ce");
    EXPECT_TRUE(object->IsCurrentUserOwner());
}

TEST_F(SynchObjects, AReleasingOwnerIsNoOwnerAndReleasesAgain)
{
    Eval("r = ZEK.SynchObject(0, true)");
    C_ZEKSynchObject* object = Item(IdOf("r"))->GetZEKObject(false);
    ASSERT_NE(object, nullptr);
    auto* item = dynamic_cast<C_TItem*>(object->GetItem());
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->GetOwner(), kMe);
    // The owner id stays the current user's while the release is pending, so comparing ids alone
    // would still say yes. The pending state has to turn the answer to false, and the log says
    // why.
    item->SetReleasePending(true);
    LogCapture log;
    EXPECT_FALSE(object->IsCurrentUserOwner());
    EXPECT_TRUE(log.Contains("IsCurrentUserOwner() - owned but object releasing !"));
}

// For a global item Acquire only sends a request, so no OnAcquire is queued yet. A local item has
// no server to wait for and queues its events within the call. In both cases the action number 7
// can be read at once.
TEST_F(SynchObjects, AcquireAsksTheServerForGlobalsAndTakesLocalsAtOnce)
{
    LogCapture log;
    m_scriptEvents.queued.clear();
    Eval("g = ZEK.SynchObject(0, true); g:Acquire(7)");
    auto* global = Item(IdOf("g"))->GetZEKObject(false);
    EXPECT_TRUE(log.Contains(QStringLiteral("Ask Acquire 7 on item %1").arg(global->GetID())));
    // The answer comes from the server.
    EXPECT_EQ(m_scriptEvents.Queued(S_TEvent::OnAcquire), 0);
    EXPECT_EQ(global->AcqAct(), 7);

    m_scriptEvents.queued.clear();
    Eval("l = ZEK.SynchObject(0, false); l:Acquire(7)");
    EXPECT_EQ(m_scriptEvents.Queued(S_TEvent::OnAcquire), 2);
    C_ZEKSynchObject* local = Item(IdOf("l"))->GetZEKObject(false);
    EXPECT_EQ(local->AcqAct(), 7);
    // Clears the stored action, which then reads 0. This object is in no container, so there is no
    // other action to fall back on.
    local->CleanAcqAct();
    EXPECT_EQ(local->AcqAct(), 0);

    // A member without an action of its own reports its container's, which stays.
    Eval("box = ZEK.SynchObject(0, false); die = ZEK.SynchObject(0, false); box:Acquire(5); "
         "box.MemberObjects.die = die");
    C_ZEKSynchObject* die = Item(IdOf("die"))->GetZEKObject(false);
    EXPECT_EQ(die->AcqAct(), 5);
    // Cleaning the member must not reach through to the container: die has no action of its own to
    // clear, and box keeps its 5.
    die->CleanAcqAct();
    EXPECT_EQ(Item(IdOf("box"))->GetZEKObject(false)->AcqAct(), 5);
    EXPECT_EQ(Eval("result = box.MemberObjects.die:GetID() == die:GetID()"), "true");
}

// Values are kept as unsigned 32-bit numbers: -1 comes back as 4294967295, and 4294967296 + 9
// wraps to 9. The second Eval reads the list again from the object instead of trusting the first
// chunk's local.
TEST_F(SynchObjects, TheListOfNumbersRoundTripsAndShrinks)
{
    Eval("o = ZEK.SynchObject(0, false); local l = ZEK.ULong32List(); l:append(1); l:append(-1); "
         "l:append(4294967296 + 9); o:SetULong32List(l); local r = o:GetULong32List(); "
         "result = r:size() .. ',' .. r[1] .. ',' .. r[2] .. ',' .. r[3]");
    EXPECT_EQ(Eval("local r = o:GetULong32List(); result = r:size() .. ',' .. r[1] .. ',' .. r[2] .. ',' .. r[3]"),
              "3,1,4294967295,9");
    Eval("o:SetULong32List(ZEK.ULong32List())");
    // Property 400 holds the list. Storing an empty list must shrink it to size 0, or the three
    // old numbers would still be read.
    EXPECT_EQ(Item(IdOf("o"))->GetIProperty(400)->GetSize(), 0);
    EXPECT_EQ(Eval("result = o:GetULong32List():size()"), "0");
}

// Each kind of member has a name list and a run of value properties, joined by the slot number.
// For longs the names are in property 302 and the values start at 5096, so score in slot 0 is in
// 5096 and level in slot 1 in 5097. Floats use list 303 and values from 9192, so score can exist
// in both kinds.
TEST_F(SynchObjects, MembersLiveInNamedItemProperties)
{
    Eval("o = ZEK.SynchObject(0, false); o.MemberLongs.score = 7; o.MemberLongs.level = 3; "
         "o.MemberFloats.score = 1.5; o.MemberStrings.label = 'caf\\195\\169'; o.MemberBools.ready = 0");
    I_TItem* item = Item(IdOf("o"));
    EXPECT_EQ(Text(item, 302, 0), "score");
    EXPECT_EQ(Property(item, 5096), 7);
    EXPECT_EQ(Text(item, 302, 1), "level");
    EXPECT_EQ(Property(item, 5097), 3);
    EXPECT_EQ(Text(item, 303, 0), "score");
    float score = 0;
    ASSERT_NE(item->GetIProperty(9192), nullptr);
    item->GetIProperty(9192)->GetPropertyValue(0, &score);
    EXPECT_FLOAT_EQ(score, 1.5f);
    // The value 0 was assigned to ready, yet it reads true, because in Lua only nil and false are
    // false.
    EXPECT_EQ(Eval("result = o.MemberStrings.label .. tostring(o.MemberBools.ready)"), "caf\xc3\xa9true");

    // Unknown names read neutral values and create nothing.
    const int properties = item->GetNbProperty();
    EXPECT_EQ(Eval("result = o.MemberLongs.none .. tostring(o.MemberBools.none) .. o.MemberFloats.none .. "
                   "'[' .. o.MemberStrings.none .. ']' .. tostring(o.MemberObjects.none) .. "
                   "tostring(o:MemberLongExists('none'))"),
              "0false0[]nilfalse");
    EXPECT_EQ(item->GetNbProperty(), properties);

    // Members are 32-bit; the boolean map follows Lua truth.
    EXPECT_EQ(Eval("o.MemberLongs.big = 4294967296 + 7; o.MemberLongs.minus = -1; o.MemberBools.yes = 0; "
                   "o.MemberBools.no = nil; result = o.MemberLongs.big .. ',' .. o.MemberLongs.minus .. ',' .. "
                   "tostring(o.MemberBools.yes) .. tostring(o.MemberBools.no)"),
              "7,-1,truefalse");
    // The map is the object's own: two reads reach the same values.
    EXPECT_EQ(Eval("local a = o:GetMemberLongs(); local b = o.MemberLongs; a.same = 11; result = b.same"), "11");
    C_ZEKSynchObject* object = item->GetZEKObject(false);
    EXPECT_EQ(&object->GetMemberLongs(), &object->GetMemberLongs());
}

// The limit fits the property numbers: long values fill 5096 to 9191, which is 4096 slots, and the
// float values begin at 9192. One more long would land on the first float.
TEST_F(SynchObjects, ANameListHoldsAtMost4096Names)
{
    C_ZEKSynchObjectHybrid& object = *Made();
    for (int i = 0; i < 4096; ++i)
        object.SetSynchMemberLong(QStringLiteral("n%1").arg(i), i);
    LogCapture log;
    // The full list refuses a new name with a log line, and the name doesn't exist afterwards.
    object.SetSynchMemberLong(QStringLiteral("one more"), 1);
    EXPECT_TRUE(log.Contains("ZEK >  C_ZEKSynchObject::GetSynchPropertyIdx(one more) to much synch object"));
    EXPECT_FALSE(object.MemberLongExists(QStringLiteral("one more")));
    EXPECT_EQ(object.GetSynchMemberLong(QStringLiteral("n4095")), 4095);
    // A full list refuses only new names. A name already in it keeps its slot and can still be
    // written.
    object.SetSynchMemberLong(QStringLiteral("n17"), -17);
    EXPECT_EQ(object.GetSynchMemberLong(QStringLiteral("n17")), -17);
    EXPECT_EQ(object.GetMemberLongsName().size(), 4096);
}

TEST_F(SynchObjects, ScriptReadsFollowANameListAPeerReplaced)
{
    Eval("o = ZEK.SynchObject(0, false); o.MemberLongs.a = 1; o.MemberLongs['\\195\\169'] = 2; "
         "o.MemberFloats.f = 1.5; "
         "p = ZEK.SynchObject(0, false); p.MemberLongs['\\195\\169'] = 0; p.MemberLongs.z = 0; "
         "q = ZEK.SynchObject(0, false); q.MemberLongs.a = 0; q.MemberLongs.b = 0; q.MemberLongs.c = 0");
    // Read once before the list changes, so that anything the object remembers about names and
    // slots is in place and would show up as a stale answer later.
    EXPECT_EQ(Eval("result = o.MemberLongs.a .. ',' .. o.MemberLongs['\\195\\169'] .. ',' .. o.MemberFloats.f"),
              "1,2,1.5");
    // A peer's list of the same length, each slot named otherwise: the
    // values stay in their slots, the names are the peer's.
    I_TItem* item = Item(IdOf("o"));
    // Before this, slot 0 is a with value 1 and slot 1 is the accented name with value 2. The new
    // list names slot 0 with the accented name and slot 1 z, so a is unknown and reads 0, the
    // accented name reads 1 and z reads 2.
    ASSERT_TRUE(item->SetProperty(302, Item(IdOf("p"))->GetProperty(302)));
    EXPECT_EQ(Eval("result = o.MemberLongs.a .. ',' .. o.MemberLongs['\\195\\169'] .. ',' .. o.MemberLongs.z"),
              "0,1,2");
    C_ZEKSynchObject* object = item->GetZEKObject(false);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetSynchMemberLong(QStringLiteral("z")), 2);
    EXPECT_EQ(object->GetSynchMemberLong(QString::fromUtf8("\u00e9")), 1);

    // A listed name whose value never arrived reads 0 and says so.
    ASSERT_TRUE(item->SetProperty(302, Item(IdOf("q"))->GetProperty(302)));
    LogCapture log;
    // The third list has three names over two values: a and b read slots 0 and 1, and c has a name
    // in slot 2 but no value property behind it.
    EXPECT_EQ(Eval("result = o.MemberLongs.a .. ',' .. o.MemberLongs.b .. ',' .. o.MemberLongs.c"), "1,2,0");
    EXPECT_TRUE(log.Contains("ZEK >  C_ZEKSynchObject::GetSynchLong() property name c exists but not the value"));
}

// Here the list stays the same property with the same length and only one entry changes, so
// neither its size nor its address can tell a reader that a name has moved.
TEST_F(SynchObjects, ReadsFollowANameRewrittenInItsSlot)
{
    Eval("o = ZEK.SynchObject(0, false); o.MemberLongs.a = 1; o.MemberLongs.b = 2; o.MemberLongs['\\195\\169'] = 3");
    EXPECT_EQ(Eval("result = o.MemberLongs.a .. o.MemberLongs.b .. o.MemberLongs['\\195\\169']"), "123");
    I_TItem* item = Item(IdOf("o"));
    I_TProperty* names = item->GetIProperty(302);
    ASSERT_NE(names, nullptr);
    C_ZEKSynchObject* object = item->GetZEKObject(false);
    ASSERT_NE(object, nullptr);

    // A peer renames a slot in place, the list keeping its length: the old
    // name is gone, the new one reads the slot's value.
    ASSERT_TRUE(names->SetPropertyValue(0, QStringLiteral("c"), true));
    EXPECT_EQ(Eval("result = o.MemberLongs.a .. ',' .. o.MemberLongs.c .. ',' .. o.MemberLongs.b"), "0,1,2");
    ASSERT_TRUE(names->SetPropertyValue(0, QStringLiteral("d"), true));
    // The same check through the C++ getters: after the second rename c is gone and d reads the 1
    // still stored in slot 0.
    EXPECT_EQ(object->GetSynchMemberLong(QStringLiteral("c")), 0);
    EXPECT_EQ(object->GetSynchMemberLong(QStringLiteral("d")), 1);

    // The same name written again is still that name.
    ASSERT_TRUE(names->SetPropertyValue(1, QString::fromLatin1("b"), true));
    EXPECT_EQ(Eval("result = o.MemberLongs.b"), "2");
    // A name beyond ASCII renamed to another of the same length.
    ASSERT_TRUE(names->SetPropertyValue(2, QString::fromUtf8("\u00e8"), true));
    EXPECT_EQ(Eval("result = o.MemberLongs['\\195\\169'] .. ',' .. o.MemberLongs['\\195\\168']"), "0,3");
    // Names come back in slot order, with each rename in the place of the old name.
    EXPECT_EQ(object->GetMemberLongsName(),
              (QStringList{QStringLiteral("d"), QStringLiteral("b"), QString::fromUtf8("\u00e8")}));
}

// Writing a member touches two properties, the name list and the value. If the item refuses the
// write, neither may change, or a name would be left in the list without its value.
TEST_F(SynchObjects, AParticipantWhoMayNotChangeTheItemLeavesTheListAsItWas)
{
    I_TItem* item = Existing(3355600, 3);
    Own(item, 0xB0B);
    C_ZEKSynchObjectHybrid& other = *Bound(item);
    other.SetSynchMemberLong(QStringLiteral("first"), 1);
    // The refused write didn't even create the name list.
    EXPECT_EQ(item->GetIProperty(302), nullptr);

    Own(item, kMe);
    other.SetSynchMemberLong(QStringLiteral("first"), 1);
    Own(item, 0xB0B);
    other.SetSynchMemberLong(QStringLiteral("second"), 2);
    // The refusal covers known names too: first keeps the 1 written while the current user was
    // owner, and the 9 is dropped.
    other.SetSynchMemberLong(QStringLiteral("first"), 9);
    EXPECT_EQ(other.GetMemberLongsName(), QStringList{QStringLiteral("first")});
    EXPECT_EQ(other.GetSynchMemberLong(QStringLiteral("first")), 1);
}

TEST_F(SynchObjects, ReferencesFollowTheirItems)
{
    Eval("o = ZEK.SynchObject(0, false); t = ZEK.SynchObject(0, false); o.RefObjects.target = t");
    EXPECT_EQ(Eval("result = o.RefObjects.target:GetID() == t:GetID()"), "true");
    LogCapture log;
    // Assigning nil to a new reference name lists the name but stores no value, which is why
    // reading it logs the message.
    EXPECT_EQ(Eval("o.RefObjects.empty = nil; result = tostring(o.RefObjects.empty)"), "nil");
    EXPECT_TRUE(log.Contains("ZEK >  C_ZEKSynchObject::GetSynchObject() property name empty exists but not the value"));
    log.Clear();
    // This name already had a value, so nil replaces that value. Reading gives nil again, but
    // without the message.
    EXPECT_EQ(Eval("o.RefObjects.target = nil; result = tostring(o.RefObjects.target)"), "nil");
    EXPECT_FALSE(log.Contains("exists but not the value"));

    Eval("o.RefObjects.target = t");
    const unsigned int target = IdOf("t");
    // The reference must not keep a pointer to the deleted item's object; the next read finds no
    // such item and gives nil.
    m_table->DeleteItem(target);
    EXPECT_EQ(Item(target), nullptr);
    EXPECT_EQ(Eval("result = tostring(o.RefObjects.target)"), "nil");
}

// The typed getters go by the class of the script object and not by the item type. This item has
// sprite type 1 but a plain object bound to it, so the sprite getter returns null as well, though
// without the message the spline getter logs.
TEST_F(SynchObjects, TypedGettersCheckTheScriptClass)
{
    C_ZEKSynchObjectHybrid& owner = *Made();
    I_TItem* handItem = m_table->CreateItem(1, true, 0);
    handItem->SetType(1); // a sprite
    C_ZEKSynchObjectHybrid& hand = *Bound(handItem);
    owner.SetSynchMemberObject(QStringLiteral("hand"), &hand);
    ASSERT_EQ(owner.GetSynchMemberObject(QStringLiteral("hand")), &hand);
    EXPECT_EQ(owner.GetMemberObjectsName(), QStringList{QStringLiteral("hand")});
    LogCapture log;
    EXPECT_EQ(owner.GetSynchMemberSpline(QStringLiteral("hand")), nullptr);
    EXPECT_TRUE(log.Contains("ZEK > GetSynchMemberSpline() object hand is not a Spline."));
    EXPECT_EQ(owner.GetSynchMemberSprite(QStringLiteral("hand")), nullptr);
    EXPECT_FALSE(log.Contains("is not a sprite."));

    // Unlike a reference, a member set to null under an unknown name adds nothing, and a known
    // name set to null leaves the list. That is why the list is empty at the end.
    owner.SetSynchMemberObject(QStringLiteral("nobody"), nullptr);
    owner.SetSynchMemberObject(QStringLiteral("hand"), nullptr);
    EXPECT_EQ(owner.GetSynchMemberObject(QStringLiteral("hand")), nullptr);
    EXPECT_TRUE(owner.GetMemberObjectsName().isEmpty());
}

TEST_F(SynchObjects, TheItemHoldsPlaceSizeDockAndMargins)
{
    Eval("o = ZEK.SynchObject(0, false)");
    EXPECT_EQ(Eval("o:SetX(5); result = o.X .. ',' .. o:GetX()"), "5,5");
    // X, x, SetX and GetX all reach the same stored value.
    EXPECT_EQ(Eval("o.x = 3; result = o:GetX() .. ',' .. tostring(o.x)"), "3,3");
    EXPECT_EQ(Eval("o:SetPos(1, 2, 3); o:SetAngle(45); result = o:GetX() .. o:GetY() .. o:GetZ() .. o:GetAngle()"),
              "12345");
    // Negative sizes are stored as 0, here for the width of -5 and below for SetWidth(-1).
    EXPECT_EQ(Eval("o:SetSize(-5, 10); result = o:GetWidth() .. ',' .. o:GetHeight()"), "0,10");
    EXPECT_EQ(Eval("o:SetWidth(-1); result = o:GetWidth()"), "0");
    EXPECT_EQ(Eval("result = o:GetDock(); o:SetDock(9); result = result .. ',' .. o:GetDock()"), "0,9");
    EXPECT_EQ(Eval("o:SetMargin(1, 2, 3, 4); result = o:GetMarginLeft() .. o:GetMarginRight() .. "
                   "o:GetMarginTop() .. o:GetMarginBottom()"),
              "1234");
    EXPECT_EQ(Eval("o:SetScaleX(3); result = o:GetScaleX()"), "0");
    I_TItem* item = Item(IdOf("o"));
    // Visible is stored as its opposite: false sets FLAG_HIDE. Enable and Saveable work the same
    // way with FLAG_DISABLE and FLAG_NOT_SAVEABLE.
    EXPECT_EQ(Eval("o:SetVisible(false); result = tostring(o:GetVisible()) .. tostring(o.Visible)"), "falsefalse");
    EXPECT_TRUE(item->GetFlag(FLAG_HIDE));
    // The argument follows Lua truth, so 0 enables the object and leaves FLAG_DISABLE clear.
    EXPECT_EQ(Eval("o:SetEnable(0); result = tostring(o.Enable)"), "true");
    EXPECT_FALSE(item->GetFlag(FLAG_DISABLE));
    EXPECT_EQ(Eval("o.Saveable = false; o:SetKeepOwnership(true); "
                   "result = tostring(o:GetSaveable()) .. tostring(o:GetKeepOwnership())"),
              "falsetrue");
    EXPECT_TRUE(item->GetFlag(FLAG_NOT_SAVEABLE));
    // A script may call both setters, but neither the id nor the C++ class changes.
    EXPECT_EQ(Eval("local id = o:GetID(); o:SetID(77); o:SetCppClass('Nope'); "
                   "result = tostring(o:GetID() == id) .. o:GetCppClass()"),
              "trueSynchObject");
    // Each call makes a new box, so a script that changes one doesn't change the next. An empty
    // box has width 0 and right edge -1, as an empty QRect has.
    EXPECT_EQ(Eval("local a = o:GetBBox(); local b = o:GetBBox(); "
                   "result = tostring(rawequal(a, b)) .. a:GetWidth() .. a:GetRight()"),
              "false0-1");
    // The object before the colon isn't counted, so a getter expects 0 arguments. A constructor
    // expects exactly 2.
    EXPECT_NE(Run("o:GetX(1)").find("Error number of arguments (given 1 -> expected 0)"), std::string::npos);
    EXPECT_NE(Run("ZEK.SynchObject(0)").find("Error number of arguments (given 1 -> expected 2)"), std::string::npos);
}

TEST_F(SynchObjects, ParentsScenesAndDrags)
{
    Eval("a = ZEK.SynchObject(0, false); b = ZEK.SynchObject(0, false)");
    I_TItem* a = Item(IdOf("a"));
    // Kept for comparison, because both the refused SetParent and SetScene(nil) must leave this
    // very id in place.
    const unsigned int parent = a->GetParentID();
    LogCapture log;
    // An item that was its own parent would make a walk up the parents endless, so the call is
    // refused and logged.
    Eval("a:SetParent(a)");
    EXPECT_TRUE(log.Contains(QStringLiteral("C_ZEKSynchObject::SetParent %1 recursive parent").arg(a->GetID())));
    EXPECT_EQ(a->GetParentID(), parent);
    Eval("b:SetParent(a)");
    EXPECT_EQ(Eval("result = b:GetParent():GetID() == a:GetID()"), "true");
    EXPECT_EQ(Eval("result = tostring(a:HasChildren()) .. a:GetChildren():size()"), "true1");
    EXPECT_EQ(Eval("result = tostring(a:GetParent())"), "nil");
    Eval("a:SetScene(nil)");
    EXPECT_EQ(a->GetParentID(), parent);

    Eval("a:SetBBox(nil)");
    EXPECT_TRUE(log.Contains("Call  C_ZEKSynchObject::SetBbox  "));
    C_ZEKSynchObject* object = a->GetZEKObject(false);
    object->StartDrag(10, 20, 1);
    ASSERT_EQ(m_scriptEvents.drags.size(), 1);
    EXPECT_EQ(m_scriptEvents.drags.first().first, a);
    EXPECT_EQ(m_scriptEvents.drags.first().second, 0);
    EXPECT_EQ(m_scriptEvents.dragPoints.first(), QPointF(10, 20));
}

// A cast to a class the object doesn't have gives nil, which a script can test, and a matching
// cast reaches the same item.
TEST_F(SynchObjects, CastsCheckTheRealClass)
{
    Eval("o = ZEK.SynchObject(0, false); y = ZEK.Layer(0, false); k = ZEK.Linkline(0, false)");
    EXPECT_EQ(Eval("result = tostring(o:ToLayer()) .. tostring(o:ToSprite()) .. tostring(o:ToLinkLine()) .. "
                   "tostring(o:ToText()) .. tostring(o:ToSpline())"),
              "nilnilnilnilnil");
    EXPECT_EQ(Eval("result = tostring(y:ToLayer():GetID() == y:GetID()) .. tostring(k:ToLinkLine() ~= nil)"),
              "truetrue");
}

// Constructing these classes writes the type into the new item, 13 for a link line and 10 for a
// layer. A link line also gets a resource type of 11, while a layer has no such property.
TEST_F(SynchObjects, LinkLinesAndLayersMarkTheirItems)
{
    Eval("k = ZEK.Linkline(0, true); y = ZEK.Layer(0, true)");
    I_TItem* line = Item(IdOf("k"));
    I_TItem* layer = Item(IdOf("y"));
    EXPECT_EQ(line->GetType(), 13);
    EXPECT_EQ(Property(line, PROPERTY_RESSOURCE_TYPE), 11);
    EXPECT_EQ(layer->GetType(), 10);
    EXPECT_EQ(layer->GetIProperty(PROPERTY_RESSOURCE_TYPE), nullptr);
    EXPECT_EQ(Eval("result = k:GetCppClass() .. y:GetCppClass()"), "LinklineLayer");

    EXPECT_EQ(Eval("local c = k:GetColor(); result = c:GetRed() .. c:GetGreen() .. c:GetBlue() .. c:GetAlpha()"),
              "255255255255");
    EXPECT_EQ(Eval("k:SetColor(ZEK.Color(10, 20, 30, 40)); local c = k:GetColor(); "
                   "result = c:GetRed() .. ',' .. c:GetGreen() .. ',' .. c:GetBlue() .. ',' .. c:GetAlpha()"),
              "10,20,30,40");
    // The colour is kept in item property 19. A value written there directly, as an update from
    // elsewhere would be, shows in the next GetColor: 256 reads with red and alpha both 0.
    line->GetIProperty(19)->SetPropertyValue(0, 256, false);
    EXPECT_EQ(Eval("local c = k:GetColor(); result = c:GetRed() .. c:GetAlpha()"), "00");
    EXPECT_EQ(Eval("result = k:GetPenWidth() .. tostring(k:GetStartArrow()) .. k:GetArrowLength() .. "
                   "tostring(k:GetAnchor())"),
              "0false0nil");
    EXPECT_NE(Run("k:SetColor(3)").find("Can not get a reference of class"), std::string::npos);
    EXPECT_NE(Run("k:SetPenWidth()").find("Error number of arguments (given 0 -> expected 1)"), std::string::npos);
}

// Two link lines are released, one with its anchor still on the table and one whose anchor was
// deleted. Only the second goes.
TEST_F(SynchObjects, ALinkLineWithoutItsAnchorIsDeletedOnRelease)
{
    Eval("anchor = ZEK.SynchObject(0, true); live = ZEK.Linkline(0, true); live:SetAnchor(anchor); "
         "gone = ZEK.Linkline(0, true); gone:SetAnchor(ZEK.SynchObject(0, true))");
    EXPECT_EQ(Eval("result = live:GetAnchor():GetID() == anchor:GetID()"), "true");
    const unsigned int live = IdOf("live");
    const unsigned int gone = IdOf("gone");
    // Asked for while the anchor still exists, because no script variable holds it and GetAnchor
    // couldn't find it after the deletion.
    const unsigned int goneAnchor = std::stoul(Eval("result = gone:GetAnchor():GetID()"));
    m_table->Update(false);
    m_client->sent.clear();
    m_table->DeleteItem(goneAnchor);

    m_client->sent.clear();
    Eval("live:Release()");
    EXPECT_NE(Item(live), nullptr);
    m_scriptEvents.queued.clear();
    m_scriptEvents.sent.clear();
    // The release finds no anchor and removes the line's own item, and the script's global name
    // for it must be nil too.
    Eval("gone:Release()");
    EXPECT_EQ(Item(gone), nullptr);
    EXPECT_EQ(Eval("result = tostring(T_Item_" + std::to_string(gone) + ")"), "nil");
}

TEST_F(SynchObjects, ScriptSubclassesGetOnlyTheirOwnEvents)
{
    // Indexing ZEK.SynchObject with a new name gives a script subclass, and calling that makes an
    // object of it.
    Eval("Watcher = ZEK.SynchObject.Watcher; function Watcher:OnUpdate() return true end; "
         "w = Watcher(0, false); function Watcher.Creator(self) return 1 end");
    C_ZEKSynchObject* watcher = Item(IdOf("w"))->GetZEKObject(false);
    auto* hybrid = dynamic_cast<C_ZEKSynchObjectHybrid*>(watcher);
    ASSERT_NE(hybrid, nullptr);
    // Only a method written in the script class counts. OnCreate exists in the C++ base but was
    // not defined by Watcher, so it is reported as missing, as it is for a null object.
    EXPECT_TRUE(MethodExists(hybrid, QStringLiteral("OnUpdate")));
    EXPECT_FALSE(MethodExists(hybrid, QStringLiteral("OnCreate")));
    EXPECT_FALSE(MethodExists(nullptr, QStringLiteral("OnUpdate")));
    // The lookups push values on the Lua stack and must take them off again, whether the method
    // was found or not.
    EXPECT_EQ(lua_gettop(m_lua->get()), 0);
    // Called from C++, this reaches the Lua function and brings back its true.
    EXPECT_TRUE(hybrid->OnUpdate());
    LogCapture log;
    EXPECT_EQ(Eval("result = tostring(w:OnCreate())"), "false");
    EXPECT_TRUE(log.Contains("Invalid method OnCreate"));
}

TEST_F(SynchObjects, HostileValuesGiveErrorsNotCrashes)
{
    Eval("o = ZEK.SynchObject(0, false)");
    // The results aren't compared, since some of these calls may be refused and others ignored.
    // What matters is that each one returns and the object can still be used.
    for (const char* code : {"o:SetParent(5)", "o:SetMemberOf('x')", "o.MemberLongs[{}] = 3", "o.MemberObjects.x = 7",
                             "o:SetScene(o)", "ZEK.SynchObject('x', 'y'):SetX('z')", "o.RefObjects[true] = o",
                             "o:SetULong32List(nil)", "ZEK.SynchObject.GetX(5)"}) {
        Run(code);
    }
    EXPECT_EQ(Eval("result = o.MemberLongs[''] .. o.MemberLongs[1]"), "30");
    // A peer's list of 5,000 names neither crashes nor lets the list grow.
    Eval("p = ZEK.SynchObject(0, false)");
    C_ZEKSynchObject* object = Item(IdOf("p"))->GetZEKObject(false);
    // Writing the property directly gets round the limit of 4096 that SetSynchMemberLong keeps, as
    // a list received from a peer could.
    I_TProperty* names = object->GetItem()->CreateProperty(302, I_TProperty::TString, 5000, false);
    ASSERT_NE(names, nullptr);
    for (int i = 0; i < 5000; ++i)
        names->SetPropertyValue(i, QStringLiteral("p%1").arg(i), false);
    object->SetSynchMemberLong(QStringLiteral("new"), 1);
    EXPECT_EQ(names->GetSize(), 5000);
    // Slot 4999 would give value property 5096 + 4999 = 10095, which lies among the floats that
    // start at 9192. The name is listed, but it has to read as 0.
    EXPECT_EQ(object->GetSynchMemberLong(QStringLiteral("p4999")), 0);
}

} // namespace
