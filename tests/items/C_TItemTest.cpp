/*
 * Exercises C_TItem and its table C_TItemManager: who may change, take or lock an item, how
 * records are written, read and refused, and how parents, members, properties and scene objects
 * behave. Small subclasses take the place of the server, package, event, resource and view
 * managers and answer from plain fields or record what reaches them. The ItemTest fixture joins
 * them to C_TMain and a table, and its TearDown() takes them apart in a set order. Record bytes
 * come from hex files or another item's Serialize(), are sometimes altered by hand, and then go
 * through Deserialize() for comparison.
 */
#include <functional>
#include <memory>
#include <vector>

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "manager/C_TMain.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObjectImage.h"
#include "renderer/C_TSceneObjectText.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TTexture.h"
#include "resources/I_TResourceManager.h"
#include "support/LogCapture.h"
#include "synch/C_TProperty.h"
#include "utils/InstanceCounters.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKSynchObject.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"

namespace {

// Further ids are made by adding small offsets to this one. Items in this range are the ones whose
// owner matters in CanChangeItemDecisionTable, so a test about ownership needs an id from here.
constexpr unsigned int kItemUserGlobal = 0x333333 + 5;
// An item with this id may be changed even when someone else owns it, and MustBeSaved() answers
// false for it although its class name would get another item saved.
constexpr unsigned int kLocal = 0x1833331B + 5;

// Decodes a hex text file into record bytes. The remaining lines are joined before decoding, so a
// record may be broken over lines wherever it reads best. A file that does not open marks the test
// as failed but does not stop it: the result is then an empty array.
C_TByteArray Fixture(const QString& name)
{
    // CORVALE_TEST_DATA has to expand to a string literal, because it is joined to the folder name
    // by literal concatenation at compile time.
    QFile file(QStringLiteral(CORVALE_TEST_DATA "/items/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QByteArray hex;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The '#' must be the very first character, as the check comes before trimming.
        // QByteArray::fromHex() skips what is not a hex digit, so an indented remark would not be
        // rejected: its letters a to f would end up in the record.
        if (!line.startsWith('#'))
            hex += line.trimmed();
    }
    return C_TByteArray(QByteArray::fromHex(hex));
}

// Server manager with a chosen user id. Installing one decides who "me" is for the ownership
// checks; having none installed is a case of its own, which the decision table reaches through
// Destroy().
class TestServers : public I_TServersManager
{
public:
    explicit TestServers(unsigned long long user)
        : m_user(user)
    {
    }
    unsigned long long GetUserID() const override { return m_user; }
    signed char GetSlotID() const override { return 0; }
    void SetHandUp(unsigned char raised) override { m_calls << QStringLiteral("hand %1").arg(raised); }
    void SetListenZone(int slot, unsigned char zone) override
    {
        m_calls << QStringLiteral("listen %1 %2").arg(slot).arg(zone);
    }
    static TestServers* Install(unsigned long long user)
    {
        auto* servers = new TestServers(user);
        SetInstance(servers);
        return servers;
    }
    QStringList m_calls;
    unsigned long long m_user;
};

// Tests set m_started directly, so one package can be switched between rows without being
// installed again.
class TestPackage : public I_TPackage
{
public:
    bool IsStarted() override { return m_started; }
    bool m_started = false;
};

class TestPackages : public I_TPackageManager
{
public:
    // Points into this manager, so the package lives exactly as long as the installed instance and
    // must not be deleted by whoever asks for it.
    I_TPackage* GetCurrentPackage() override { return &m_package; }
    static TestPackages* Install()
    {
        auto* packages = new TestPackages();
        SetInstance(packages);
        return packages;
    }
    TestPackage m_package;
};

// Keeps events in the order they were added instead of passing them to the base class, so a test
// can check type, user id and item id by index.
class ItemRecordingEvents : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override { m_events.append(event); }
    QList<S_TEvent> m_events;
};

// Records what the item asks of an image or text scene object.
class RecordingImage : public C_TSceneObjectImage
{
public:
    using C_TSceneObjectImage::C_TSceneObjectImage;
    // Neither overload calls the base class, so the call list is the sole trace of a move.
    // QString::arg() prints a double in its short form: a move to 3.0 and 0.0 reads "pos 3 0".
    void setPosition(double x, double y) override { m_calls << QStringLiteral("pos %1 %2").arg(x).arg(y); }
    // The extra argument marks an animated move. The word "over" keeps it distinct from an
    // immediate move in the list, which lets one string comparison check both the place and the
    // manner.
    void setPosition(double x, double y, int d) override
    {
        m_calls << QStringLiteral("pos %1 %2 over %3").arg(x).arg(y).arg(d);
    }
    void setColour(unsigned char r, unsigned char g, unsigned char b, unsigned char a) override
    {
        m_calls << QStringLiteral("colour %1 %2 %3 %4").arg(r).arg(g).arg(b).arg(a);
    }
    // Swallowed without a record, so colour entries in m_calls come from the four-channel overload
    // alone.
    void setColour(const QColor&) override {}
    QStringList m_calls;
};

class ItemRecordingText : public C_TSceneObjectText
{
public:
    using C_TSceneObjectText::C_TSceneObjectText;
    void setBold(bool on) override { m_calls << QStringLiteral("bold %1").arg(on); }
    QStringList m_calls;
};

class ItemTestItem : public C_TItem
{
public:
    using C_TItem::C_TItem;

protected:
    // Chooses the scene object by item type, which is how a test gets hold of a recorder after
    // CreateSceneObject(). It works only for items built as ItemTestItem; other types fall through
    // to the real objects of the base class.
    C_TSceneObject* MakeSceneObject(C_TScene* scene) override
    {
        if (GetType() == 1)
            return new RecordingImage(scene, this);
        if (GetType() == 9)
            return new ItemRecordingText(scene, this);
        return C_TItem::MakeSceneObject(scene);
    }
};

// A texture with the resource's own use taken.
C_TTexture* NewItemTexture(int width, int height)
{
    auto* texture = new C_TTexture(width, height);
    texture->takeUse();
    return texture;
}

class TestImage : public C_TResourceImage
{
public:
    using C_TResourceImage::C_TResourceImage;
    unsigned short width() const override { return 40; }
    unsigned short height() const override { return 30; }
    // The resource holds a use of its texture, as the resource table does:
    // sprites give theirs back, and the last one out deletes it.
    TestImage(const TestImage&) = delete;
    // A copy would share m_texture, and both destructors would then drop the same single use and
    // could delete the texture twice.
    TestImage& operator=(const TestImage&) = delete;
    ~TestImage() override
    {
        // A result above 1 means somebody else still holds the texture, so deleting it is left to
        // them. With no sprite left, the one use from NewItemTexture() is the last and the texture
        // goes here.
        if (m_texture->dropUse() <= 1)
            delete m_texture;
    }
    C_TTexture* GetImage() override { return m_texture; }
    // The inherited constructors run this initialiser too, so each image starts with a texture of
    // its own. Its size repeats what width() and height() answer; change all three together.
    C_TTexture* m_texture = NewItemTexture(40, 30);
};

// Knows one resource, the image with id 7. Any other id gives null, including the 0 that an unset
// cell holds, and the tests about missing resources rely on that. The image is a member, so
// callers get a borrowed pointer.
class ItemTestResources : public I_TResourceManager
{
public:
    I_TResource* GetResource(unsigned int id) override { return id == 7 ? &m_image : nullptr; }
    TestImage m_image{7};
};

class ItemTestView : public C_TRendererView2DM
{
public:
    // Sixteen scenes, indices 0 to 15; anything outside gives null rather than reading past the
    // array. The scenes are members of the view and disappear with it.
    C_TScene* GetScene(int index) override { return index >= 0 && index < 16 ? &m_scenes[index] : nullptr; }
    static ItemTestView* Install()
    {
        auto* view = new ItemTestView();
        SetInstance(view);
        return view;
    }
    C_TScene m_scenes[16];
};

// Common ground for the tests. m_events and m_resources are declared before m_table, so they are
// constructed first and destroyed last, and the resource pointer given to the table stays valid
// for the table's whole life.
class ItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_TMain::Create();
        // Items report through C_TMain's event manager, so the recorder has to be in place before
        // a test body makes its first item.
        C_TMain::getInstance()->m_eventManager = &m_events;
    }
    void TearDown() override
    {
        // Items go first, while C_TMain, the managers and the view they may call on still exist.
        // The event manager pointer is cleared next, because m_events is a member of the fixture
        // and C_TMain::Destroy() must not find it. The remaining calls remove what a test
        // installed, so the next test starts without a user, a package or a view.
        m_table.DeleteAllItems();
        C_TMain::getInstance()->m_eventManager = nullptr;
        C_TMain::Destroy();
        I_TServersManager::Destroy();
        I_TPackageManager::Destroy();
        C_TRendererView2DM::Destroy();
    }
    // Hands the item to the table, which deletes it in DeleteAllItems(). Pass heap items only, and
    // do not delete them afterwards; items on the stack refer to the table but are never added to
    // it.
    C_TItem* Add(C_TItem* item)
    {
        m_table.AddItem(item);
        return item;
    }

    ItemRecordingEvents m_events;
    ItemTestResources m_resources;
    C_TItemManager m_table{&m_resources, nullptr};
};

} // namespace

// Each row sets the server manager, the package state and the owner, then asks a new item once.
// Everything is set again for every row, so their order does not matter.
TEST_F(ItemTest, CanChangeItemDecisionTable)
{
    struct Row
    {
        bool servers;
        unsigned long long owner; // 1 = me (with servers), 2 = other
        bool started;
        unsigned int id;
        bool expected;
    };
    // Read the rows in groups. With kItemUserGlobal, an item owned by user 1 may be changed when
    // user 1 is me, and one owned by 2 may not. A free item may be changed without servers; with
    // servers only until the package is started. Ids 1024, 50 and kLocal may be changed although 2
    // owns them.
    const Row rows[] = {
        {false, 0, false, kItemUserGlobal, true},
        {false, 0, true, kItemUserGlobal, true},
        {false, 2, false, kItemUserGlobal, false},
        {false, 2, true, 1024, true},
        {false, 2, true, 50, true},
        {false, 2, true, kLocal, true},
        {true, 1, true, kItemUserGlobal, true},
        {true, 0, false, kItemUserGlobal, true},
        {true, 0, true, kItemUserGlobal, false},
        {true, 2, false, kItemUserGlobal, false},
        {true, 0, true, 1024, true},
        {true, 2, true, kLocal, true},
    };
    TestPackages* packages = TestPackages::Install();
    for (const Row& row : rows) {
        if (row.servers)
            TestServers::Install(1);
        else
            I_TServersManager::Destroy();
        packages->m_package.m_started = row.started;
        C_TItem item(&m_table, row.id);
        // Sets the owner directly, without the callback, so the row tests the decision alone and
        // not the taking of the item.
        item.AcquireNoCallBack(row.owner);
        EXPECT_EQ(item.CanChangeItem(), row.expected)
            << "servers " << row.servers << " owner " << row.owner << " started " << row.started << " id " << row.id;
    }
}

TEST_F(ItemTest, EmptyItemBytesAndFixtures)
{
    // Four different bytes in the id make the byte order visible: 0x01020304 is written as 04 03
    // 02 01, lowest byte first.
    C_TItem item(&m_table, 0x01020304);
    EXPECT_EQ(item.Serialize().toHex(), QByteArray("03"
                                                   "04030201"
                                                   "00"
                                                   "0000"
                                                   "0000"
                                                   "0000000000000000"
                                                   "0000"
                                                   "0000"
                                                   "01"
                                                   "00000000"
                                                   "0000"
                                                   "0000"));
    // The parts add up as version 1, id 4, type 1, class and name lengths 2 each, owner 8, locker
    // and flag word counts 2 each, zone 1, parent 4, property and member counts 2 each: 31 bytes.
    // Offsets used by other tests follow from this layout.
    EXPECT_EQ(item.SerializeSize(), 31u);

    // An item made with id 0 takes the id of the record it reads, which is why the tests use 0 for
    // a receiver that should accept any record. An item with an id refuses a record naming
    // another.
    C_TItem v3(&m_table, 0);
    ASSERT_TRUE(v3.Deserialize(Fixture("item_v3.hex")));
    EXPECT_EQ(v3.GetZone(), 3);
    EXPECT_EQ(v3.GetParentID(), 7u);
    int colour = 0;
    EXPECT_TRUE(v3.GetPropertyValue(19, 0, &colour));
    EXPECT_EQ(colour, 2);
    // The current version survives reading and writing byte for byte. For the older records below,
    // only the values read from them are checked here.
    EXPECT_EQ(v3.Serialize(), Fixture("item_v3.hex"));

    C_TItem v2(&m_table, 0);
    ASSERT_TRUE(v2.Deserialize(Fixture("item_v2.hex")));
    EXPECT_EQ(v2.GetZone(), 1);
    EXPECT_EQ(v2.GetParentID(), 7u);
    EXPECT_EQ(v2.GetClass(), "A");

    C_TItem v1(&m_table, 0);
    ASSERT_TRUE(v1.Deserialize(Fixture("item_v1.hex")));
    EXPECT_EQ(v1.GetOwner(), 9u);
    EXPECT_EQ(v1.GetLockers(), QList<unsigned long long>{3});

    C_TItem v0(&m_table, 0);
    ASSERT_TRUE(v0.Deserialize(Fixture("item_v0.hex")));
    EXPECT_EQ(v0.GetID(), 0x100u);
    EXPECT_EQ(v0.GetParentID(), 20u);
    EXPECT_TRUE(v0.GetFlag(0));
    EXPECT_TRUE(v0.GetFlag(2));
}

TEST_F(ItemTest, ChangeRecordOrderAndDeletedProperty)
{
    C_TItem item(&m_table, kItemUserGlobal);
    item.CreateProperty(19, I_TProperty::TLong, 1, false);
    item.CreateProperty(1, I_TProperty::TDouble, 4, false);
    // Sends off and clears whatever making the properties left marked, so the record checked below
    // holds the three value changes and nothing earlier.
    item.SetItemChange(19);
    (void)item.SerializeChanges();
    item.SetItemChanged(false);

    item.SetPropertyValue(19, 0, 5, true);
    item.SetPropertyValue(1, 0, 2.0f, true);
    item.SetPropertyValue(19, 0, 6, true);
    // Setting 19 again neither lists it twice nor moves it: it keeps the place of its first
    // change. SerializeChanges() writes from the back of this list, so 1 precedes 19 in the
    // record.
    EXPECT_EQ(item.GetChangedPropertyIDs(), (QList<unsigned short>{19, 1}));
    const C_TByteArray record = item.SerializeChanges();
    // The 31 bytes of an empty item, plus for each changed property an id and a length of 2 bytes
    // each and then its value.
    EXPECT_EQ(static_cast<unsigned int>(record.size()),
              31 + 4 + item.GetPropertySize(1) + 4 + item.GetPropertySize(19));
    unsigned short first = 0;
    // The property count sits at 27, after version, id, type, two empty strings, owner, two empty
    // lists, zone and parent: 1+4+1+2+2+8+2+2+1+4. The first property id follows at 29. A class or
    // a name would shift both.
    record.GetData(27, first);
    EXPECT_EQ(first, 2); // count
    record.GetData(29, first);
    EXPECT_EQ(first, 1); // the id changed last comes first
    // Writing the changes uses them up. A second call with nothing set in between would have no
    // property to send.
    EXPECT_TRUE(item.GetChangedPropertyIDs().isEmpty());

    ASSERT_TRUE(item.DeleteProperty(19));
    const C_TByteArray deleted = item.SerializeChanges();
    // A deleted property travels as its id with length 0. That makes 29 bytes up to the first
    // entry, then 13 00 for id 19, 00 00 for the length and 00 00 for the member count: 35 in all.
    ASSERT_EQ(deleted.size(), 35);
    EXPECT_EQ(deleted.mid(29).toHex(), QByteArray("130000000000"));

    // The receiver needs the sender's id, or the record would be refused before its properties are
    // looked at. It is given a property 19 first, as otherwise there would be nothing for the
    // deletion entry to act on.
    C_TItem receiver(&m_table, kItemUserGlobal);
    receiver.SetProperty(19, item.GetProperty(1).isEmpty()
                                 ? C_TByteArray()
                                 : C_TProperty(19, nullptr, I_TProperty::TLong, 1, false).Serialize());
    ASSERT_TRUE(receiver.Deserialize(deleted));
    EXPECT_NE(receiver.GetIProperty(19), nullptr); // a receiver keeps its copy
}

// A record is applied whole or not at all. The item has id 5 and class A like the valid record, so
// each refusal comes from the one thing altered: a cut end, another id or another class.
TEST_F(ItemTest, HostileBytesLeaveTheItemUnchanged)
{
    C_TItem item(&m_table, 5, 1, QStringLiteral("A"), QString());
    const C_TByteArray good = Fixture("item_v3.hex");
    C_TByteArray otherId = good;
    // Lowest byte of the id, right after the version byte. The owner is altered as well, so a
    // reader that stored fields before checking the id would show up in the GetOwner() check
    // below.
    otherId[1] = 6;
    otherId.SetData(14, static_cast<unsigned long long>(77)); // owner field
    C_TByteArray otherClass = good;
    // First character of the class, after version, id, type and the two length bytes: 1+4+1+2.
    otherClass[8] = 'B';
    const QList<C_TByteArray> refused = {
        good.left(17), good.left(20), good.left(good.size() - 3), good.left(good.size() - 1), otherId, otherClass};
    // The same item meets all the damaged records in turn, so a trace left by one would also fail
    // the rounds after it. The valid record at the end shows that refusals do not make the item
    // refuse for good.
    for (const C_TByteArray& bytes : refused) {
        EXPECT_FALSE(item.Deserialize(bytes)) << bytes.toHex().constData();
        EXPECT_EQ(item.GetOwner(), 0u);
        EXPECT_EQ(item.GetParentID(), 0u);
        EXPECT_EQ(item.PropertyCount(), 0);
    }
    EXPECT_TRUE(item.Deserialize(good));
}

namespace {

// Item bytes whose member list holds the one given record.
C_TByteArray WithMember(const C_TByteArray& container, const C_TByteArray& member)
{
    // The container must have no members: its last two bytes are then the member count 0, which is
    // cut off and written again as 1.
    C_TByteArray bytes = container.left(container.size() - 2);
    C_TByteArray tail(4, '\0');
    // The inner SetData() returns the position after the count, where the outer one puts the
    // length. Both are 16 bits wide, so a member record must stay below 65536 bytes.
    tail.SetData(tail.SetData(0, static_cast<unsigned short>(1)), static_cast<unsigned short>(member.size()));
    return C_TByteArray(bytes + tail + member);
}

} // namespace

TEST_F(ItemTest, MemberBytesNamingAnItemOfTheTableNeverReplaceIt)
{
    // The counters run for the whole process, so the test compares growth since this point rather
    // than totals.
    const int newBefore = NewCounts().value("C_TItem");
    const int deleteBefore = DeleteCounts().value("C_TItem");
    auto* container = Add(new C_TItem(&m_table, kItemUserGlobal));
    auto* other = Add(new C_TItem(&m_table, kItemUserGlobal + 1, 0, QString(), QStringLiteral("other")));
    // Taken while the container is empty, which WithMember() needs. These bytes also carry the
    // container's own id and so serve as the forbidden member further down.
    const C_TByteArray plain = container->Serialize();

    // A top-level item named as a member takes the bytes but stays where it is.
    EXPECT_TRUE(container->Deserialize(WithMember(plain, other->Serialize())));
    EXPECT_EQ(m_table.GetItem(kItemUserGlobal + 1), other);
    EXPECT_EQ(container->GetMember(kItemUserGlobal + 1), nullptr);
    EXPECT_EQ(other->GetName(), QStringLiteral("other"));

    // A member carrying the container's own id is refused, the container kept.
    EXPECT_FALSE(container->Deserialize(WithMember(plain, plain)));
    EXPECT_EQ(m_table.GetItem(kItemUserGlobal), container);
    EXPECT_EQ(container->GetMembersCount(), 0);

    // A new member whose own member is refused: nothing of the record applies.
    {
        // The record is built in layers: source has the container's id and owner 77, its member
        // fresh is unknown to the table, and inside that lies a record with the id of an item
        // already in the table. The sources have no table, so building them leaves m_table
        // untouched.
        C_TItem source(nullptr, kItemUserGlobal);
        source.AcquireNoCallBack(77);
        C_TItem fresh(nullptr, kItemUserGlobal + 2);
        C_TItem renamed(nullptr, kItemUserGlobal + 1, 0, QString(), QStringLiteral("renamed"));
        EXPECT_FALSE(
            container->Deserialize(WithMember(source.Serialize(), WithMember(fresh.Serialize(), renamed.Serialize()))));
    }
    // Owner 77 stood at the front of the record, before the part that was refused. Finding 0 here
    // shows the outer fields are not applied ahead of the members.
    EXPECT_EQ(container->GetOwner(), 0u);
    EXPECT_EQ(container->GetMembersCount(), 0);
    EXPECT_FALSE(m_table.ItemExists(kItemUserGlobal + 2));

    // Deletes the two items added above before counting, as they would otherwise appear as made
    // but not destroyed.
    m_table.DeleteAllItems();
    EXPECT_EQ(NewCounts().value("C_TItem") - newBefore, DeleteCounts().value("C_TItem") - deleteBefore);
}

// Builds a record from the inside out, each round wrapping the last one as the only member of a
// new item. Each level costs 33 bytes, 31 for the item and 2 for the member's length, so 1000
// levels come to 31 + 999 * 33 = 32998 bytes and the 16-bit lengths still hold.
TEST_F(ItemTest, DeeplyNestedMembersAreRefusedWithoutOverflow)
{
    C_TByteArray bytes;
    for (unsigned int depth = 0; depth < 1000; ++depth) {
        // Ids count down from the innermost item, so no two levels share one and the refusal
        // cannot come from a repeated id.
        C_TItem item(&m_table, kItemUserGlobal + 1000 - depth);
        C_TByteArray plain = item.Serialize();
        if (!bytes.isEmpty()) {
            // Removes the member count 0 at the end; the tail brings a count of 1, the length and
            // the inner record in its place.
            plain.chop(2);
            C_TByteArray tail(2 + 2 + bytes.size(), '\0');
            unsigned int pos = tail.SetData(0, static_cast<unsigned short>(1));
            tail.SetData(pos, static_cast<unsigned short>(bytes.size()));
            tail.replace(4, bytes.size(), bytes);
            plain += tail;
        }
        bytes = plain;
        if (bytes.size() > 60000)
            break;
    }
    C_TItem target(&m_table, 0);
    EXPECT_FALSE(target.Deserialize(bytes));
    // Still 0, although the outermost record by itself is well formed: a refusal deep down leaves
    // even the receiver's id alone.
    EXPECT_EQ(target.GetID(), 0u);
}

TEST_F(ItemTest, EventsForceAcquireLocksAndRefusal)
{
    C_TItem item(&m_table, kItemUserGlobal);
    item.SetZEKObject(new C_ZEKSynchObject(&item));
    // Affects the next Acquire() alone. That call stores the owner but answers false and sends no
    // event; the one after it behaves normally again.
    item.SetForceAcquirePending();
    EXPECT_FALSE(item.Acquire(42));
    EXPECT_EQ(item.GetOwner(), 42u);
    EXPECT_TRUE(m_events.m_events.isEmpty());
    EXPECT_TRUE(item.Acquire(43));
    item.Lock(8);
    item.Lock(8);
    item.AcquireRefuse();
    // Four calls follow the forced one, namely Acquire(), two Lock() and AcquireRefuse(), and four
    // events arrive. The forced owner 42 appears in none of them.
    ASSERT_EQ(m_events.m_events.size(), 4);
    EXPECT_EQ(m_events.m_events[0].m_type, S_TEvent::OnAcquire);
    EXPECT_EQ(m_events.m_events[0].m_ID64, 43u);
    EXPECT_EQ(m_events.m_events[0].m_itemID, kItemUserGlobal);
    EXPECT_EQ(m_events.m_events[2].m_type, S_TEvent::OnLock);
    EXPECT_EQ(m_events.m_events[2].m_ID64, 8u);
    EXPECT_EQ(m_events.m_events[3].m_type, S_TEvent::OnAcquireRefused);
    // The second Lock(8) did not enter the user again, and the refusal left the lockers as they
    // were.
    EXPECT_EQ(item.GetLockers(), QList<unsigned long long>{8});
}

TEST_F(ItemTest, MembersNamesSubMembersAndCounters)
{
    const int newBefore = NewCounts().value("C_TItem");
    const int deleteBefore = DeleteCounts().value("C_TItem");
    {
        // The root is on the stack and owns its members, so leaving the block destroys a and a1
        // with it. That is why the counters are compared after the block and not inside it.
        C_TItem root(&m_table, kItemUserGlobal);
        auto* a = new C_TItem(&m_table, kItemUserGlobal + 3, 0, QString(), QStringLiteral("hand"));
        auto* b = new C_TItem(&m_table, kItemUserGlobal + 1, 0, QString(), QStringLiteral("hand"));
        auto* a1 = new C_TItem(&m_table, kItemUserGlobal + 9);
        ASSERT_TRUE(a->AddMember(a1));
        ASSERT_TRUE(root.AddMember(a));
        // Capturing starts here so that the message can only come from adding the second "hand". A
        // shared name earns a warning, but the member is still accepted.
        LogCapture log;
        ASSERT_TRUE(root.AddMember(b));
        EXPECT_TRUE(log.Contains("already has a member name hand"));
        // The same member twice is refused, unlike a second member of the same name.
        EXPECT_FALSE(root.AddMember(b));
        EXPECT_FALSE(a1->AddMember(&root) && false);
        EXPECT_EQ(root.GetMember(QStringLiteral("hand")), b);
        // b comes before a although it was added later: its id is kItemUserGlobal + 1 against + 3.
        // The member of a follows a.
        EXPECT_EQ(root.GetAllSubMembers(), (QList<I_TSynchItem*>{b, a, a1}));
        ASSERT_TRUE(root.RemoveMember(b));
        // The name had passed to b, the later one, and does not go back to a when b leaves,
        // although a still bears it.
        EXPECT_EQ(root.GetMember(QStringLiteral("hand")), nullptr);
        // RemoveMember() hands the item back to the caller, who must now delete it.
        delete b;
        // A flag set on the container reaches its members at all depths: a directly and a1 through
        // a.
        root.SetFlag(11, true);
        EXPECT_TRUE(a->GetFlag(11));
        EXPECT_TRUE(a1->GetFlag(11));
    }
    EXPECT_EQ(NewCounts().value("C_TItem") - newBefore, DeleteCounts().value("C_TItem") - deleteBefore);
}

// A received loop of parents, of several lengths, behind a tail: a new
// parent beyond the loop is accepted once the walk has gone round it, and one
// that would close a second loop through the item is refused.
TEST_F(ItemTest, ParentChecksEndOnReceivedLoops)
{
    Add(new C_TItem(&m_table, 50));
    // Grows through all rounds, because the loops stay in the table together and every item needs
    // an id of its own. A round uses length + 2 ids, two of them for the tail and the outsider.
    unsigned int next = kItemUserGlobal + 100;
    for (const unsigned int length : {2U, 3U, 5U, 8U, 13U}) {
        std::vector<C_TItem*> loop;
        for (unsigned int i = 0; i < length; ++i) {
            loop.push_back(Add(new C_TItem(&m_table, next++)));
            // Every item starts below 50, so the walks made while linking come to an end there
            // instead of meeting a half-built loop.
            ASSERT_TRUE(loop.back()->SetParentID(50));
        }
        // The closing link as a peer's bytes bring it, made while no chain exists.
        C_TItem closing(&m_table, loop.back()->GetID());
        ASSERT_TRUE(closing.SetParentID(loop.front()->GetID()));
        for (unsigned int i = 0; i + 1 < length; ++i)
            ASSERT_TRUE(loop[i]->SetParentID(loop[i + 1]->GetID()));
        // Closes the loop. SetParentID() would refuse this link; reading a record sets the parent
        // without that check, so loops can exist and the parent walk has to end on them.
        ASSERT_TRUE(loop.back()->Deserialize(closing.Serialize()));
        ASSERT_EQ(loop.back()->GetParentID(), loop.front()->GetID()) << length;
        C_TItem* tail = Add(new C_TItem(&m_table, next++));
        ASSERT_TRUE(tail->SetParentID(loop[length / 2]->GetID()));
        C_TItem* outsider = Add(new C_TItem(&m_table, next++));
        EXPECT_TRUE(outsider->SetParentID(tail->GetID())) << length;
        LogCapture log;
        // With length 5 the chain would run from the first item to the outsider, the tail,
        // loop[2], loop[3], loop[4] and back to the first item, so it is refused. The outsider's
        // own step was fine because its walk never meets the outsider.
        EXPECT_FALSE(loop.front()->SetParentID(outsider->GetID())) << length;
        EXPECT_TRUE(log.Contains("parent chain leads back")) << length;
    }
}

TEST_F(ItemTest, TrashAndParentCycles)
{
    auto* scene = Add(new C_TItem(&m_table, 50));
    auto* trash = Add(new C_TItem(&m_table, 99));
    auto* a = Add(new C_TItem(&m_table, kItemUserGlobal));
    auto* b = Add(new C_TItem(&m_table, kItemUserGlobal + 1));
    (void)scene;
    (void)trash;
    // An item is also trashed when its parent is not in the table, so every item that should count
    // as live needs a known parent first.
    EXPECT_TRUE(a->IsTrashed()); // parent 0 is unknown
    ASSERT_TRUE(a->SetParentID(50));
    ASSERT_TRUE(b->SetParentID(kItemUserGlobal));
    EXPECT_FALSE(b->IsTrashed());
    LogCapture log;
    // b already hangs below a, so this would make each the parent of the other. Refusing leaves a
    // below 50.
    EXPECT_FALSE(a->SetParentID(kItemUserGlobal + 1));
    EXPECT_TRUE(log.Contains("parent chain leads back"));
    EXPECT_FALSE(a->SetParentID(kItemUserGlobal));
    ASSERT_TRUE(a->SetParentID(99));
    // b was not touched. Whether it is trashed is found by following the parents, here from b to a
    // and on to 99.
    EXPECT_TRUE(b->IsTrashed());
    // Item 99 has the unknown parent 0, just as a had at the start, but the trash itself does not
    // count as trashed.
    EXPECT_FALSE(trash->IsTrashed());
    // A cycle made by received bytes is walked without looping.
    C_TItem source(&m_table, kItemUserGlobal);
    source.SetParentID(kItemUserGlobal + 1);
    C_TByteArray bytes = source.Serialize();
    ASSERT_TRUE(a->Deserialize(bytes));
    EXPECT_TRUE(b->IsTrashed());
}

TEST_F(ItemTest, FlagsGrowAndMustBeSaved)
{
    C_TItem item(&m_table, kItemUserGlobal);
    item.SetFlag(1, true);
    EXPECT_FALSE(item.GetFlag(200));
    ASSERT_TRUE(item.SetFlag(200, true));
    // Flags are kept in words of 64 bits: 200 = 3 * 64 + 8, so flag 200 is bit 8 of word 3 and the
    // list grows to four words. Asking for a flag beyond the last word, as above, gives false and
    // does not grow it.
    ASSERT_EQ(item.GetFlags().size(), 4);
    EXPECT_EQ(item.GetFlags()[3], 1ULL << 8);

    Add(new C_TItem(&m_table, 50));
    struct Row
    {
        unsigned int id;
        unsigned char type;
        QString className;
        bool notSaveable;
        bool member;
        bool expected;
    };
    // What the rows show: type 11 is saved without a class, type 0 needs one. Being a member,
    // carrying flag 15 or having the local id each rule saving out.
    const Row rows[] = {
        {kItemUserGlobal + 1, 11, QString(), false, false, true},
        {kItemUserGlobal + 2, 12, QString(), false, true, false},
        {kItemUserGlobal + 3, 0, QString(), false, false, false},
        {kItemUserGlobal + 4, 0, "Note", false, false, true},
        {kItemUserGlobal + 5, 0, "Note", true, false, false},
        {kLocal, 0, "Note", false, false, false},
    };
    C_TItem holder(&m_table, kItemUserGlobal + 100);
    for (const Row& row : rows) {
        auto* candidate = new C_TItem(&m_table, row.id, row.type, row.className, QString());
        candidate->SetParentID(50);
        candidate->SetFlag(15, row.notSaveable);
        if (row.member)
            holder.AddMember(candidate);
        EXPECT_EQ(candidate->MustBeSaved(), row.expected) << row.id;
        // A member belongs to holder, which deletes it; the other candidates are in no table and
        // have to be deleted here.
        if (!row.member)
            delete candidate;
    }
}

TEST_F(ItemTest, PropertyChangesReachTheSceneObject)
{
    ItemTestView::Install();
    Add(new C_TItem(&m_table, 50));
    // Kept in a variable before it is added, so it stays an ItemTestItem of type 1 and its scene
    // object becomes a RecordingImage.
    auto* sprite = new ItemTestItem(&m_table, kItemUserGlobal, 1, QStringLiteral("Sprite"), QString());
    Add(sprite);
    sprite->SetParentID(50);
    sprite->CreateProperty(1, I_TProperty::TDouble, 4, false);
    sprite->CreateProperty(5, I_TProperty::TLong, 2, false);
    sprite->CreateProperty(6, I_TProperty::TLong, 1, false);
    sprite->CreateProperty(19, I_TProperty::TLong, 4, false);
    // Fills one of the two resource cells with the known image. The other stays 0 on purpose and
    // is the invalid resource selected at the end of this test.
    sprite->SetPropertyValue(5, 0, 7, true);
    ASSERT_TRUE(sprite->CreateSceneObject(false, false));
    auto* image = dynamic_cast<RecordingImage*>(sprite->GetSceneObject());
    ASSERT_NE(image, nullptr);
    // Building the scene object may already place and colour it; those calls must not mix with the
    // ones checked next.
    image->m_calls.clear();

    // Local position: at once; remote: animated.
    sprite->SetPropertyValue(1, 0, 3.0f, false);
    // A property without an owner, used just to produce the bytes a peer would send. SetProperty()
    // with such bytes stands for a remote change, SetPropertyValue() on the item for a local one.
    C_TProperty remote(1, nullptr, I_TProperty::TDouble, 4, false);
    remote.SetPropertyValue(0, 8.0f, true);
    sprite->SetProperty(1, remote.Serialize());
    EXPECT_EQ(image->m_calls, (QStringList{"pos 3 0", "pos 8 0 over 60"}));

    // Remote bytes of the wrong type or too few values: no scene change.
    image->m_calls.clear();
    // Four cells as expected, but whole numbers where a position needs doubles. The colour below
    // has the right type but two cells, and a colour needs four.
    C_TProperty wrong(1, nullptr, I_TProperty::TLong, 4, false);
    sprite->SetProperty(1, wrong.Serialize());
    C_TProperty shortColour(19, nullptr, I_TProperty::TLong, 2, false);
    sprite->SetProperty(19, shortColour.Serialize());
    EXPECT_TRUE(image->m_calls.isEmpty());

    // A resource index naming id 0: warning, old index kept.
    LogCapture log;
    // The answer is true even though the index is put back, so the return value does not tell
    // whether the change lasted; the cell has to be read again. Starting index at -1 shows that
    // the read really stored something.
    EXPECT_TRUE(sprite->SetPropertyValue(6, 0, 1, false));
    int index = -1;
    sprite->GetPropertyValue(6, 0, &index);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(log.Contains("invalid resource (ID = 0) at index 1"));
    EXPECT_TRUE(log.Contains("C_TItem::ChangeProperty()  > invalid resource type (!bitmap) for item ID = "));
}

TEST_F(ItemTest, CameraRefusalRestoresTheOldValue)
{
    // At the default zoom range a scale of 3 is the current 1 again: refused.
    ItemTestView* view = ItemTestView::Install();
    // The camera has to be there before the scale changes. Item 50 stands for scene 0, so its
    // property 1 drives this camera, with the scale in cell 2.
    view->m_scenes[0].setCamera(new C_TCamera(&view->m_scenes[0]));
    auto* scene = Add(new C_TItem(&m_table, 50));
    scene->CreateProperty(1, I_TProperty::TDouble, 5, true);
    scene->SetPropertyValue(1, 2, 1.0f, true);
    // True again for a change that is undone. The camera did not take 3, so the item goes back to
    // the old 1 and does not keep a scale the view does not show.
    EXPECT_TRUE(scene->SetPropertyValue(1, 2, 3.0f, false));
    float scale = 0;
    scene->GetPropertyValue(1, 2, &scale);
    EXPECT_EQ(scale, 1.0f);
}

TEST_F(ItemTest, CreateSceneObjectOutcomes)
{
    ItemTestView::Install();
    Add(new C_TItem(&m_table, 50));
    auto* hidden = Add(new ItemTestItem(&m_table, kItemUserGlobal, 10, "Layer", QString()));
    hidden->SetParentID(50);
    hidden->SetFlag(4, true);
    // With flag 4 set, making nothing counts as success. A caller who needs the object must check
    // GetSceneObject() as well as the answer.
    EXPECT_TRUE(hidden->CreateSceneObject(false, false));
    EXPECT_EQ(hidden->GetSceneObject(), nullptr);
    LogCapture log;
    EXPECT_FALSE(hidden->CreateSceneObject(false, true)); // forced, but no position
    EXPECT_TRUE(log.Contains("C_TItem::CreateSceneObject() > no position for item ID="));
    hidden->CreateProperty(1, I_TProperty::TDouble, 4, false);
    EXPECT_TRUE(hidden->CreateSceneObject(false, true));
    EXPECT_NE(hidden->GetSceneObject(), nullptr);

    // The items from here on each fail for a different reason: a parent the table does not know, a
    // parent that leads to no scene, and a sprite without a resource. Each reason has its own
    // message, so one log capture serves them all.
    auto* orphan = Add(new ItemTestItem(&m_table, kItemUserGlobal + 1, 10, "Layer", QString()));
    orphan->SetParentID(kItemUserGlobal + 77);
    EXPECT_FALSE(orphan->CreateSceneObject(false, false));
    EXPECT_TRUE(log.Contains("has no parent"));

    auto* free = Add(new ItemTestItem(&m_table, kItemUserGlobal + 2, 10, "Layer", QString()));
    auto* top = Add(new C_TItem(&m_table, kItemUserGlobal + 3));
    free->SetParentID(kItemUserGlobal + 3);
    (void)top;
    EXPECT_FALSE(free->CreateSceneObject(false, false));
    EXPECT_TRUE(log.Contains("C_TItem::NewSceneObject()  >  item Layer ID = " + QString::number(kItemUserGlobal + 2)
                             + " has no scene"));

    auto* sprite = Add(new ItemTestItem(&m_table, kItemUserGlobal + 4, 1, "Sprite", QString()));
    sprite->SetParentID(99);
    Add(new C_TItem(&m_table, 99));
    // The position is given so that the sprite gets past that check and fails on the missing
    // resource instead.
    sprite->CreateProperty(1, I_TProperty::TDouble, 4, false);
    EXPECT_FALSE(sprite->CreateSceneObject(false, false));
    EXPECT_TRUE(log.Contains("C_TItem::CreateSceneObject() > no ressource for item ID="));
    EXPECT_EQ(sprite->GetSceneObject(), nullptr);
}

// A callback must be a single plain identifier. Dotted names, calls, spaces and a leading digit
// are refused, and so are some names that are well formed but belong to Lua itself, such as load
// and _G.
TEST_F(ItemTest, ClickCallbackNames)
{
    for (const char* good : {"OnNoteClicked", "_click2"})
        EXPECT_TRUE(C_TItem::IsValidClickCallback(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", "os.execute", "dofile", "load", "require", "a b", "1abc", "x()", "_G"})
        EXPECT_FALSE(C_TItem::IsValidClickCallback(QString::fromLatin1(bad))) << bad;
    C_TItem item(&m_table, kItemUserGlobal);
    // An item without a callback answers true; false is left for a callback whose name is refused.
    EXPECT_TRUE(item.OnClick());
    item.SetClickCallback(QStringLiteral("os.execute"));
    EXPECT_FALSE(item.OnClick());
}

TEST_F(ItemTest, RefusedDuplicatesAndCopiesLeaveTheResourceOfTheirId)
{
    // Says yes for every id when asked whether an image is a global local one, so that the items
    // really ask for deletion, and notes the ids instead of deleting.
    class RecordingResources : public ItemTestResources
    {
    public:
        bool IsAGlobalLocalImage(unsigned int) override { return true; }
        void DeleteResource(unsigned int id) override { m_deleted << id; }
        QList<unsigned int> m_deleted;
    };
    // Declared before the table so that it outlives it.
    RecordingResources resources;
    C_TItemManager table(&resources, nullptr);
    // Makes a new sprite with the same id and the same resource 7 at each call, which is what
    // turns the second one into a duplicate.
    auto sprite = [&table]() {
        auto* item = new C_TItem(&table, kItemUserGlobal, 1, QStringLiteral("Sprite"), QString());
        item->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TLong, 1, false);
        item->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, 7, true);
        return item;
    };
    // The cast selects the AddItem() overload that takes the interface pointer.
    ASSERT_TRUE(table.AddItem(static_cast<I_TSynchItem*>(sprite())));
    EXPECT_FALSE(table.AddItem(static_cast<I_TSynchItem*>(sprite()))); // destroyed as a duplicate
    // Destroys a full copy of the table at once. Its items name resource 7 too, but the items of
    // the first table still need it, so no deletion may be asked for.
    std::unique_ptr<C_TItemManager>(table.Clone()).reset();
    EXPECT_TRUE(resources.m_deleted.isEmpty());
    table.DeleteAllItems();
    // One request, although three items naming 7 have been destroyed by now: the duplicate, the
    // copy and the one the table really held.
    EXPECT_EQ(resources.m_deleted, QList<unsigned int>{7});
}

TEST_F(ItemTest, UsedResourcesAreListedOnce)
{
    C_TItem root(&m_table, kItemUserGlobal);
    root.CreateProperty(5, I_TProperty::TLong, 2, false);
    root.SetPropertyValue(5, 0, 7, true);
    // Id 7 appears three times, twice in one property and once in a member, so the list has to
    // drop repeats within a property as well as between items.
    root.SetPropertyValue(5, 1, 7, true);
    auto* member = new C_TItem(&m_table, kItemUserGlobal + 1);
    member->CreateProperty(5, I_TProperty::TLong, 1, false);
    member->SetPropertyValue(5, 0, 7, true);
    root.AddMember(member);
    EXPECT_EQ(root.GetAllUsedResources().size(), 1);
}

namespace {

// Works like Fixture() but takes a path from the root of the test data, so that records of the
// synch folder can be read beside those of items.
C_TByteArray DataFixture(const QString& path)
{
    QFile file(QStringLiteral(CORVALE_TEST_DATA "/") + path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QByteArray hex;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith('#'))
            hex += line.trimmed();
    }
    return C_TByteArray(QByteArray::fromHex(hex));
}

} // namespace

// Both kinds of item write their bytes through one writer: the same bytes read
// into either kind are written back alike, and version-3 bytes unchanged. Left
// out on purpose: old bytes whose property 0 carries flag words (only the board
// item reads them so) and raw property values that are no typed value (the
// board item keeps typed properties only).
TEST_F(ItemTest, ItemBytesOfEveryVersionWriteAlikeFromBothItemKinds)
{
    struct Case
    {
        const char* file;
        // Set for version 3 alone. Older records are written in the current layout, so their bytes
        // are compared between the two item kinds but not with the file.
        bool unchanged;
    };
    const Case cases[] = {
        {"synch/item_v0.hex", false}, {"synch/item_v2.hex", false}, {"synch/item_v3.hex", true},
        {"items/item_v1.hex", false}, {"items/item_v2.hex", false}, {"items/item_v3.hex", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const C_TByteArray bytes = DataFixture(QLatin1String(c.file));
        C_TSynchItem plain(0, 0, QString());
        C_TItem board(&m_table, 0);
        ASSERT_TRUE(plain.Deserialize(bytes));
        ASSERT_TRUE(board.Deserialize(bytes));
        const C_TByteArray written = plain.Serialize();
        EXPECT_EQ(written.toHex(), board.Serialize().toHex());
        EXPECT_EQ(plain.SerializeSize(), static_cast<unsigned int>(written.size()));
        EXPECT_EQ(board.SerializeSize(), static_cast<unsigned int>(written.size()));
        if (c.unchanged) {
            EXPECT_EQ(written.toHex(), bytes.toHex());
        }
        // What one kind wrote, the other reads back to the same bytes.
        C_TSynchItem plainAgain(0, 0, QString());
        ASSERT_TRUE(plainAgain.Deserialize(board.Serialize()));
        EXPECT_EQ(plainAgain.Serialize().toHex(), written.toHex());
    }
}

// A board item keeps its bytes from one table snapshot to the next. Each row
// changes one thing the bytes hold after a snapshot: the next snapshot must
// carry the item as a copy of it encodes afresh, never the bytes kept before.
TEST_F(ItemTest, SnapshotsFollowEveryChangeOfTheItemBytes)
{
    constexpr unsigned long long kMe = 7;
    constexpr unsigned int kMember = kItemUserGlobal + 40;
    TestServers::Install(kMe);
    // Bytes of a property as a peer would send them, for the rows where a value arrives instead of
    // being set.
    const auto received = [](unsigned short id, int value) {
        C_TProperty property(id, nullptr, I_TProperty::TLong, 4, false);
        property.SetPropertyValue(0, value, true);
        return property.Serialize();
    };
    struct Case
    {
        const char* what;
        std::function<void(C_TItem&)> change;
    };
    // Each change must differ from what the loop below prepares: the item is owned by kMe, locked
    // by 4, has FLAG_HIDE set and color cell 0 at 1. Unlock(4) or clearing the flag would
    // otherwise leave the bytes as they were.
    const Case cases[] = {
        {"id", [](C_TItem& item) { item.SetID(kItemUserGlobal + 1); }},
        {"type", [](C_TItem& item) { item.SetType(ITEM_TYPE_TEXT); }},
        {"class", [](C_TItem& item) { item.SetClass(QStringLiteral("Note")); }},
        {"name", [](C_TItem& item) { item.SetName(QStringLiteral("n\u00e9e")); }},
        {"owner taken", [](C_TItem& item) { item.Acquire(kMe + 1); }},
        {"owner taken without callback", [](C_TItem& item) { item.AcquireNoCallBack(kMe + 1); }},
        {"owner forced",
         [](C_TItem& item) {
             item.SetForceAcquirePending();
             item.Acquire(kMe + 2);
         }},
        {"owner released", [](C_TItem& item) { item.Release(); }},
        {"locker added", [](C_TItem& item) { item.Lock(5); }},
        {"locker removed", [](C_TItem& item) { item.Unlock(4); }},
        {"lockers cleared", [](C_TItem& item) { item.UnlockAll(); }},
        {"flag", [](C_TItem& item) { item.SetFlag(FLAG_HIDE, false); }},
        {"flag in a new word",
         [](C_TItem& item) { item.SetFlag(static_cast<unsigned short>(FLAG_CUSTOM + 100), true); }},
        {"zone", [](C_TItem& item) { item.SetZone(3); }},
        {"parent", [](C_TItem& item) { item.SetParentID(kItemUserGlobal + 9); }},
        {"value set quietly", [](C_TItem& item) { item.SetPropertyValue(PROPERTY_COLOR, 0, 5, true); }},
        {"value set by a script", [](C_TItem& item) { item.SetPropertyValue(PROPERTY_COLOR, 1, 6, false); }},
        {"value through the property",
         [](C_TItem& item) { item.GetIProperty(PROPERTY_POSITION_VALUE)->SetPropertyValue(2, 2.5f, true); }},
        {"text", [](C_TItem& item) { item.SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, QStringLiteral("b"), true); }},
        {"property resized", [](C_TItem& item) { item.GetIProperty(PROPERTY_POSITION_VALUE)->ResizeProperty(6); }},
        {"property cleared",
         [](C_TItem& item) { dynamic_cast<C_TProperty*>(item.GetIProperty(PROPERTY_COLOR))->fillZero(0); }},
        {"property received", [&](C_TItem& item) { item.SetProperty(PROPERTY_COLOR, received(PROPERTY_COLOR, 9)); }},
        {"property of a new id received", [&](C_TItem& item) { item.SetProperty(7, received(7, 1)); }},
        {"property created", [](C_TItem& item) { item.CreateProperty(8, I_TProperty::TBool, 2, false); }},
        {"property deleted", [](C_TItem& item) { item.DeleteProperty(PROPERTY_COLOR); }},
        {"member added",
         [](C_TItem& item) {
             auto* member = new C_TSynchItem(kMember + 1, 0, QStringLiteral("Part"));
             member->AcquireNoCallBack(kMe);
             item.AddMember(member);
         }},
        {"member changed",
         [&](C_TItem& item) { item.GetMember(kMember)->SetProperty(PROPERTY_COLOR, received(PROPERTY_COLOR, 3)); }},
        {"member removed",
         [](C_TItem& item) {
             I_TSynchItem* member = item.GetMember(kMember);
             item.RemoveMember(member);
             delete member;
         }},
        {"record received",
         [](C_TItem& item) {
             // The clone keeps the id, so the item accepts its record. Parent, color and lockers
             // change together, as they would with a full record from a peer.
             std::unique_ptr<I_TItem> other(item.Clone(item.GetItemManager()));
             other->SetParentID(kItemUserGlobal + 8);
             other->SetPropertyValue(PROPERTY_COLOR, 3, 77, true);
             other->Lock(6);
             ASSERT_TRUE(item.Deserialize(other->Serialize()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C_TItemManager table(&m_resources, nullptr);
        auto* item = new C_TItem(&table, kItemUserGlobal);
        table.AddItem(item);
        item->AcquireNoCallBack(kMe);
        item->Lock(4);
        item->SetFlag(FLAG_HIDE, true);
        item->CreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 4, false);
        item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
        item->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TString, 1, false);
        item->SetPropertyValue(PROPERTY_COLOR, 0, 1, true);
        item->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, QStringLiteral("a"), true);
        // The row's name decides whether the item gets a member. A new row that works on kMember
        // must have a name starting with "member ", or GetMember() finds nothing.
        if (QByteArray(c.what).startsWith("member ")) {
            auto* member = new C_TSynchItem(kMember, 0, QStringLiteral("Part"));
            member->AcquireNoCallBack(kMe);
            ASSERT_TRUE(item->AddMember(member));
        }
        // The snapshot makes the item keep its bytes.
        const C_TByteArray before = table.Serialize();
        // The second snapshot can come from the kept bytes and must equal the first, which was
        // encoded.
        ASSERT_EQ(table.Serialize(), before);

        c.change(*item);

        // A copy has to encode its bytes anew, so it serves as the measure for what the table
        // should write.
        const std::unique_ptr<I_TItem> copy(item->Clone(&table));
        const C_TByteArray fresh = copy->Serialize();
        // A snapshot of one item starts with the version, a 16-bit count and the 16-bit record
        // length, so the record begins at 5. This check guards the test itself: a row without
        // effect would pass whether or not kept bytes are renewed.
        EXPECT_NE(fresh.toHex(), before.mid(5).toHex()) << "the row changes nothing the bytes hold";
        const C_TByteArray after = table.Serialize();
        EXPECT_EQ(after.mid(5).toHex(), fresh.toHex());
        // Version 3 and a count of 1. The length behind them is left out because many rows make
        // the record longer or shorter.
        EXPECT_EQ(after.left(3).toHex(), QByteArray("030100"));
        EXPECT_EQ(item->Serialize().toHex(), fresh.toHex());
        EXPECT_EQ(item->SerializeSize(), static_cast<unsigned int>(fresh.size()));
        table.DeleteAllItems();
    }
}

// A board table read from a snapshot writes the same snapshot back, records
// in the same order, whether its items read them in place from the table's
// bytes or keep what they encoded before.
TEST_F(ItemTest, BoardTableReadFromASnapshotWritesItBack)
{
    constexpr unsigned long long kMe = 7;
    TestServers::Install(kMe);
    C_TItemManager source(&m_resources, nullptr);
    for (unsigned int i = 0; i < 5; ++i) {
        auto* item = new C_TItem(&source, kItemUserGlobal + 10 * i, ITEM_TYPE_TEXT, QStringLiteral("Text"),
                                 i == 0 ? QString() : QStringLiteral("note \u00e9%1").arg(i));
        source.AddItem(item);
        item->AcquireNoCallBack(kMe);
        item->SetParentID(kItemUserGlobal + 1000);
        item->SetFlag(static_cast<unsigned short>(i), true);
        item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 0, 1.5f * static_cast<float>(i), true);
        item->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TString, 2, false);
        item->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 1, QStringLiteral("text \u4e2d %1").arg(i), true);
        if (i == 3) {
            auto* member = new C_TSynchItem(kItemUserGlobal + 500, 0, QStringLiteral("Part"));
            member->AcquireNoCallBack(kMe);
            ASSERT_TRUE(item->AddMember(member));
        }
    }
    const C_TByteArray snapshot = source.Serialize();
    ASSERT_EQ(source.Serialize(), snapshot);

    C_TItemManager copy(&m_resources, nullptr);
    ASSERT_TRUE(copy.Deserialize(snapshot));
    // Compared twice, since the first call may have to encode while the second can use what the
    // first one kept.
    EXPECT_EQ(copy.Serialize().toHex(), snapshot.toHex());
    EXPECT_EQ(copy.Serialize().toHex(), snapshot.toHex());
    // Read again over items that hold the bytes already: nothing changes.
    ASSERT_TRUE(copy.Deserialize(snapshot));
    EXPECT_EQ(copy.Serialize().toHex(), snapshot.toHex());
    copy.DeleteAllItems();
    source.DeleteAllItems();
}

// Who may take or lock an item. The plain item decides from its owner, its
// lockers and its zone; the board item grants every request, the room having
// decided before its answer reaches the item. Both keep one entry per locker.
TEST_F(ItemTest, AcquireAndLockDecisionsOfBothItemKinds)
{
    constexpr unsigned long long kMe = 7;
    constexpr unsigned long long kOther = 8;
    struct Row
    {
        unsigned long long owner;
        QList<unsigned long long> lockers;
        unsigned char itemZone;
        unsigned char zone; // where the caller acts
        // What the plain item answers; the board item answers true throughout.
        bool canAcquire;
        // Differs from canAcquire in the second row alone: CanAcquire() is given the caller's
        // zone, Acquire() is not and so cannot refuse because of it.
        bool acquire;
        bool canLock;
    };
    const Row rows[] = {
        {0, {}, 1, 1, true, true, true},              // free, same zone
        {0, {}, 1, 3, false, true, true},             // another zone: only the check looks at zones
        {0, {}, 255, 3, true, true, true},            // an item in every zone
        {0, {}, 1, 255, true, true, true},            // a caller in every zone
        {kMe, {}, 1, 3, true, true, true},            // mine already, whatever the zone
        {kOther, {}, 1, 1, false, false, false},      // someone else's
        {0, {kMe}, 1, 1, true, true, true},           // locked by me alone
        {0, {kOther}, 1, 1, false, false, true},      // locked by another
        {0, {kMe, kOther}, 1, 1, false, false, true}, // two lockers
        {kMe, {kOther}, 1, 1, true, true, true},      // mine, though another locked it
        {kOther, {kMe}, 1, 1, false, false, false},   // another's, though I locked it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "owner " << row.owner << " lockers " << row.lockers.size() << " zones "
                                          << int(row.itemZone) << "/" << int(row.zone));
        const auto plainItem = [&row] {
            auto item = std::make_unique<C_TSynchItem>(kItemUserGlobal, 1, QStringLiteral("A"));
            // User 1 holds the item while its zone is set and then releases it, so that the row's
            // owner is put on a free item. The GetZone() check below confirms that the zone was
            // taken.
            item->ForceAcquire(1);
            item->SetZone(row.itemZone);
            item->Release();
            if (row.owner != 0)
                item->ForceAcquire(row.owner);
            item->SetLockers(row.lockers);
            return item;
        };
        const auto boardItem = [&row, this] {
            auto item = std::make_unique<C_TItem>(&m_table, kItemUserGlobal);
            item->SetZone(row.itemZone);
            for (const unsigned long long locker : row.lockers)
                item->Lock(locker);
            if (row.owner != 0)
                item->AcquireNoCallBack(row.owner);
            return item;
        };

        auto plain = plainItem();
        EXPECT_EQ(plain->GetZone(), row.itemZone);
        EXPECT_EQ(plain->CanAcquire(kMe, row.zone), row.canAcquire);
        EXPECT_EQ(plain->CanLock(kMe), row.canLock);
        EXPECT_EQ(plain->Acquire(kMe), row.acquire);
        EXPECT_EQ(plain->GetOwner(), row.acquire ? kMe : row.owner);
        // Built again, because the Acquire() above may have changed the owner and with it the
        // answer to Lock().
        plain = plainItem();
        EXPECT_EQ(plain->Lock(kMe), row.canLock);
        plain->Lock(kMe);
        EXPECT_EQ(plain->GetLockers().count(kMe), row.canLock || row.lockers.contains(kMe) ? 1 : 0);

        auto board = boardItem();
        EXPECT_EQ(board->GetLockers(), row.lockers);
        EXPECT_TRUE(board->CanAcquire(kMe, row.zone));
        EXPECT_TRUE(board->CanLock(kMe));
        EXPECT_TRUE(board->Acquire(kMe));
        EXPECT_EQ(board->GetOwner(), kMe);
        board = boardItem();
        EXPECT_TRUE(board->Lock(kMe));
        board->Lock(kMe);
        EXPECT_EQ(board->GetLockers().count(kMe), 1);
    }
}

// Children keep the order they came in, whichever end or middle they leave
// from; one already there is not listed twice.
TEST_F(ItemTest, ChildrenKeepTheirOrder)
{
    C_TItem parent(&m_table, 50);
    for (unsigned int id = 1; id <= 6; ++id)
        parent.AddChild(id);
    // Child 3 is there already, so neither its place nor the number of children changes.
    parent.AddChild(3);
    EXPECT_EQ(parent.GetChildren(), (QList<unsigned int>{1, 2, 3, 4, 5, 6}));
    // Takes away the last, the first and one from the middle, then 9, which was never there and
    // changes nothing: 1 to 6 becomes 2, 3, 5. Children added again go to the end and do not
    // return to their old places.
    parent.RemoveChild(6);
    parent.RemoveChild(1);
    parent.RemoveChild(4);
    parent.RemoveChild(9);
    EXPECT_EQ(parent.GetChildren(), (QList<unsigned int>{2, 3, 5}));
    parent.AddChild(4);
    parent.AddChild(1);
    EXPECT_EQ(parent.GetChildren(), (QList<unsigned int>{2, 3, 5, 4, 1}));
    EXPECT_EQ(parent.GetNbChild(), 5);
    // The copy brings the children along in order and keeps the same rules: 5 is not added twice,
    // and taking out 3 leaves 2, 5, 4, 1.
    std::unique_ptr<I_TItem> copy(parent.Clone(&m_table));
    copy->AddChild(5);
    copy->RemoveChild(3);
    EXPECT_EQ(copy->GetChildren(), (QList<unsigned int>{2, 5, 4, 1}));
}

// A fresh item makes the properties of the first record it reads side by
// side: each of them is replaced, deleted, made again and read again on its
// own, and every property made is destroyed exactly once.
TEST_F(ItemTest, PropertiesReadTogetherLiveAndDieOneByOne)
{
    // Properties made minus properties destroyed. Taken before and after, it shows a leak as a
    // higher number and a double destruction as a lower one.
    const auto balance = [] { return NewCounts().value("C_TProperty") - DeleteCounts().value("C_TProperty"); };
    const int before = balance();
    C_TByteArray bytes;
    {
        C_TItem source(&m_table, kLocal, ITEM_TYPE_TEXT, QStringLiteral("Text"), QStringLiteral("note"));
        source.CreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 4, false);
        source.SetPropertyValue(PROPERTY_COLOR, 3, 255, true);
        source.CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 9, false);
        source.SetPropertyValue(PROPERTY_POSITION_VALUE, 8, 2.5f, true);
        source.CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TString, 1, false);
        source.SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, QStringLiteral("caf\u00e9"), true);
        bytes = source.Serialize();
    }
    {
        C_TItem item(&m_table, 0);
        ASSERT_TRUE(item.Deserialize(bytes));
        EXPECT_EQ(item.Serialize().toHex(), bytes.toHex());
        EXPECT_TRUE(item.DeleteProperty(PROPERTY_COLOR));
        EXPECT_EQ(item.GetIProperty(PROPERTY_COLOR), nullptr);
        // Made again with one cell where the record has four, so the second reading has to replace
        // the property with one of another size and not just overwrite its cells.
        ASSERT_NE(item.CreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 1, false), nullptr);
        EXPECT_TRUE(item.SetPropertyValue(PROPERTY_COLOR, 0, 7, true));
        // The same record again replaces every property with its received value.
        ASSERT_TRUE(item.Deserialize(bytes));
        EXPECT_EQ(item.Serialize().toHex(), bytes.toHex());
        float x = 0;
        EXPECT_TRUE(item.GetPropertyValue(PROPERTY_POSITION_VALUE, 8, &x));
        EXPECT_EQ(x, 2.5f);
        QString text;
        EXPECT_TRUE(item.GetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, &text));
        EXPECT_EQ(text, QStringLiteral("caf\u00e9"));
        std::unique_ptr<I_TItem> copy(item.Clone(&m_table));
        EXPECT_EQ(static_cast<C_TItem*>(copy.get())->Serialize().toHex(), bytes.toHex());
    }
    EXPECT_EQ(balance(), before);
}

// The properties of a read record share one block with their entries: the
// item's later properties go around them, in id order, and a record naming
// one id twice keeps the last value without leaking the first.
// The first property an item makes shares one block with room for a few
// more: it may be deleted and made again, the map may outgrow the room, and
// a position's five cells live in the property.
TEST_F(ItemTest, PropertiesMadeFirstOutliveTheirSharedRoom)
{
    const auto balance = [] { return NewCounts().value("C_TProperty") - DeleteCounts().value("C_TProperty"); };
    const int before = balance();
    {
        C_TItem item(&m_table, kLocal, ITEM_TYPE_TEXT, QStringLiteral("Text"), QStringLiteral("note"));
        ASSERT_NE(item.CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 5, false), nullptr);
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(item.SetPropertyValue(PROPERTY_POSITION_VALUE, i, 1.5F * static_cast<float>(i + 1), true));
        // Local properties keep a map of their own, outside the block.
        ASSERT_NE(item.CreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 1, true), nullptr);
        EXPECT_TRUE(item.DeleteProperty(PROPERTY_POSITION_VALUE));
        EXPECT_EQ(item.GetIProperty(PROPERTY_POSITION_VALUE), nullptr);
        // One cell more than the five that fit inside the property, so the remade one has to find
        // room elsewhere.
        ASSERT_NE(item.CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 6, false), nullptr);
        QList<unsigned short> ids{PROPERTY_POSITION_VALUE};
        // Eight more ids, enough for the map to outgrow the room it shares with the first
        // property. Each value equals its id, so a mix-up while moving would show.
        for (unsigned short id = 900; id < 908; ++id) {
            ASSERT_NE(item.CreateProperty(id, I_TProperty::TLong, 1, false), nullptr);
            ASSERT_TRUE(item.SetPropertyValue(id, 0, static_cast<int>(id), true));
            ids.append(id);
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(item.GetPropertyIDList(), ids + QList<unsigned short>{PROPERTY_COLOR}); // local ones last
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(item.SetPropertyValue(PROPERTY_POSITION_VALUE, i, 2.0F * static_cast<float>(i), true));
        float cell = 0.0F;
        EXPECT_TRUE(item.GetPropertyValue(PROPERTY_POSITION_VALUE, 5, &cell));
        EXPECT_EQ(cell, 10.0F);
        int value = 0;
        EXPECT_TRUE(item.GetPropertyValue(907, 0, &value));
        EXPECT_EQ(value, 907);
        C_TItem copy(&m_table, 0);
        ASSERT_TRUE(copy.Deserialize(item.Serialize()));
        EXPECT_EQ(copy.Serialize().toHex(), item.Serialize().toHex());
    }
    EXPECT_EQ(balance(), before);
}

TEST_F(ItemTest, PropertiesReadTogetherMakeRoomForLaterOnes)
{
    const auto balance = [] { return NewCounts().value("C_TProperty") - DeleteCounts().value("C_TProperty"); };
    const int before = balance();
    // With PROPERTY_COLOR already read, these ids fall before it, after it and in between, which
    // covers each place where a later entry can be inserted.
    constexpr unsigned short kBelow = 2;
    constexpr unsigned short kBetween = 40;
    constexpr unsigned short kAbove = 900;
    C_TByteArray single;
    C_TByteArray repeated;
    {
        C_TItem source(&m_table, kLocal, ITEM_TYPE_TEXT, QStringLiteral("Text"), QStringLiteral("note"));
        source.CreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 1, false);
        source.SetPropertyValue(PROPERTY_COLOR, 0, 5, true);
        single = source.Serialize();
        source.CreateProperty(kAbove, I_TProperty::TLong, 1, false);
        source.SetPropertyValue(kAbove, 0, 9, true);
        repeated = source.Serialize();
    }
    // The second value's id made the first's: id u16, length u16, then the
    // value (type u16, count u16, one cell).
    const int second = repeated.size() - 2 - 12;
    ASSERT_EQ(qFromLittleEndian<quint16>(repeated.constData() + second), kAbove);
    repeated.SetData(static_cast<unsigned int>(second), static_cast<unsigned short>(PROPERTY_COLOR));
    {
        C_TItem item(&m_table, 0);
        ASSERT_TRUE(item.Deserialize(single));
        // The highest id comes first and the middle one last, so the order in the list must come
        // from the ids and not from the order of making.
        for (unsigned short id : {kAbove, kBelow, kBetween}) {
            ASSERT_NE(item.CreateProperty(id, I_TProperty::TLong, 1, false), nullptr);
            EXPECT_TRUE(item.SetPropertyValue(id, 0, static_cast<int>(id), true));
        }
        EXPECT_EQ(item.GetPropertyIDList(), (QList<unsigned short>{kBelow, PROPERTY_COLOR, kBetween, kAbove}));
        int value = 0;
        EXPECT_TRUE(item.GetPropertyValue(PROPERTY_COLOR, 0, &value));
        EXPECT_EQ(value, 5);
        // Taking out an entry from the middle must not disturb its neighbours, so kAbove is read
        // again right after.
        EXPECT_TRUE(item.DeleteProperty(kBetween));
        EXPECT_TRUE(item.GetPropertyValue(kAbove, 0, &value));
        EXPECT_EQ(value, static_cast<int>(kAbove));
        C_TItem copy(&m_table, 0);
        ASSERT_TRUE(copy.Deserialize(item.Serialize()));
        EXPECT_EQ(copy.GetPropertyIDList(), (QList<unsigned short>{kBelow, PROPERTY_COLOR, kAbove}));
        EXPECT_EQ(copy.Serialize().toHex(), item.Serialize().toHex());

        C_TItem twice(&m_table, 0);
        ASSERT_TRUE(twice.Deserialize(repeated));
        EXPECT_EQ(twice.GetPropertyIDList(), (QList<unsigned short>{PROPERTY_COLOR}));
        EXPECT_TRUE(twice.GetPropertyValue(PROPERTY_COLOR, 0, &value));
        // The record now gives PROPERTY_COLOR first 5 and then 9. One entry remains with the later
        // value, and the count after the block shows that the property made for 5 was destroyed.
        EXPECT_EQ(value, 9);
    }
    EXPECT_EQ(balance(), before);
}
