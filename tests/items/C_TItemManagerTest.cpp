#include "items/C_TItemManager.h"

#include <QtEndian>
#include <set>
#include <vector>

#include "global/S_TAskRemoveItem.h"
#include "global/S_TAskUpdateItem.h"
#include "global/S_TRetUpdateItem.h"
#include "items/ItemTableFixture.h"
#include "support/C_TFakeLogicalServer.h"
#include "support/LogCapture.h"
#include "synch/C_TSynchItem.h"
#include "utils/InstanceCounters.h"

using namespace itemtable;

namespace {

// A property id for tests that need some change on an item and don't care which property carries
// it.
constexpr unsigned short kUserProperty = 310;
// The id the table gives the first shared item it creates under the fixture's slot. Tests reach
// later or unused ids as offsets from it, such as kFirstGlobal + 999 for an item that was never
// made.
constexpr unsigned int kFirstGlobal = 0x333333U * (TestServersManager::kSlot + 1);

// Collects the table's ids into a set, so that a comparison doesn't depend on the order in which
// the table lists them.
std::set<unsigned int> Ids(C_TItemManager& table)
{
    std::set<unsigned int> ids;
    for (unsigned int id : table.GetItemIDList())
        ids.insert(id);
    return ids;
}

// The records of one kind the client sent, read back from their wire bytes.
std::vector<std::unique_ptr<S_TMessage>> SentRecords(const RecordingClient& client, unsigned short id)
{
    // One sent entry pairs a message id with bytes that may decode to several messages, hence the
    // inner loop. Filtering by id is what lets callers static_cast the results to the matching
    // message struct.
    std::vector<std::unique_ptr<S_TMessage>> records;
    for (const auto& record : client.sent) {
        if (record.first != id)
            continue;
        for (auto& message : C_TFakeLogicalServer::Read(record.second))
            records.push_back(std::move(message));
    }
    return records;
}

} // namespace

using ItemTable = ItemTableFixture;

TEST_F(ItemTable, InitHoldsExactlyTheSystemAndSessionItems)
{
    // Eight single ids plus the sixteen scenes 50 to 65 make 24 items. One of them depends on the
    // session: its id is 100 plus the slot.
    std::set<unsigned int> expected = {1, 10, 11, 12, 20, 23, 99, 100 + TestServersManager::kSlot};
    for (unsigned int scene = 50; scene <= 65; ++scene)
        expected.insert(scene);
    EXPECT_EQ(Ids(*m_table), expected);
    EXPECT_TRUE(m_table->SystemItemsReady());
    EXPECT_NE(m_table->GetHistory(), nullptr);
    // A sample of the system items: each is found as a board item, yet none has a scene or ZEK
    // object after Init().
    for (unsigned int id : {1U, 10U, 23U, 50U, 65U, 99U}) {
        I_TItem* item = m_table->GetClientItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->GetSceneObject(), nullptr) << id;
        EXPECT_EQ(item->GetZEKObject(false), nullptr) << id;
    }
    // The render view's size, and the scenes' local properties.
    int width = 0;
    EXPECT_TRUE(m_table->GetClientItem(10)->GetPropertyValue(PROPERTY_RENDERERVIEW_SIZE, 1, &width));
    EXPECT_EQ(width, 720);
    float size = 0;
    EXPECT_TRUE(m_table->GetClientItem(99)->GetPropertyValue(PROPERTY_SIZE_VALUE, 0, &size));
    EXPECT_EQ(size, 65535.0F);
    EXPECT_EQ(m_table->GetClientItem(10)->GetParentID(), 1U);
    // Nothing was announced or sent.
    EXPECT_TRUE(m_client->sent.isEmpty());

    // Shut() undoes all of Init(): the items, the ready flag and the history go together, so
    // GetHistory() must be asked again after a restart.
    m_table->Shut();
    EXPECT_TRUE(m_table->GetItemIDList().isEmpty());
    EXPECT_FALSE(m_table->SystemItemsReady());
    EXPECT_EQ(m_table->GetHistory(), nullptr);
}

// Init() reports success even when it could build nothing, so its return value doesn't prove that
// the system items exist. SystemItemsReady() is the call that tells the two cases apart.
TEST_F(ItemTable, InitWithoutNeighboursMakesNoItemButSucceeds)
{
    // The fixture's table is already filled, so it is emptied first; otherwise the old system
    // items would hide that the second Init() made none.
    m_table->Shut();
    I_TPackageManager::Destroy();
    LogCapture log;
    EXPECT_TRUE(m_table->Init());
    EXPECT_TRUE(log.Contains("C_TItemManager::InitSystemItems() > package manager ptr null"));
    EXPECT_TRUE(m_table->GetItemIDList().isEmpty());
    EXPECT_FALSE(m_table->SystemItemsReady());
}

TEST_F(ItemTable, CreateUnderUnknownParentLogsTwiceAndTakesNoId)
{
    LogCapture log;
    // Two lines are logged because the parent lookup reports its own miss before CreateItem()
    // reports that it gives up.
    EXPECT_EQ(m_table->CreateItem(777, false, 0), nullptr);
    EXPECT_TRUE(log.Contains("C_TItemManager::GetItem() > item doesn't exists, itemID=777"));
    EXPECT_TRUE(log.Contains("C_TItemManager::CreateItem() > parent doesn't exists, parentID=777"));
    I_TItem* item = m_table->CreateItem(1, false, 0);
    ASSERT_NE(item, nullptr);
    // The failed call above used up no id: the next shared item still gets the first one. An id
    // argument of 0 lets the table choose, while any other value asks for that exact id.
    EXPECT_EQ(item->GetID(), kFirstGlobal);
    EXPECT_EQ(item->GetOwner(), TestServersManager::kUser);
    EXPECT_EQ(item->GetParentID(), 1U);
    // Local items draw from a separate range that starts at kLocalBase, so making one doesn't
    // shift the shared ids.
    EXPECT_EQ(m_table->CreateItem(1, true, 0)->GetID(), C_TSynchCommonManager::kLocalBase);
}

TEST_F(ItemTable, IdCollisionGivesTheBaseErrorAndNull)
{
    LogCapture log;
    // Id 20 is already taken by a system item. The new item is refused, the old one stays in
    // place, and nothing is left waiting to be announced under that id.
    EXPECT_EQ(m_table->CreateItem(1, false, 20), nullptr);
    EXPECT_TRUE(log.Contains("C_TSynchCommonManager::AddItem() Item 20 already exists"));
    EXPECT_NE(m_table->GetClientItem(20), nullptr);
    EXPECT_TRUE(m_table->PendingAnnouncements().isEmpty());
}

// A newcomer receives the shared items in one table whose count has 16 bits:
// the table makes no shared item beyond 65,535 (the script hears of it), and
// the full table still serializes whole.
TEST_F(ItemTable, SharedItemsStopAtWhatANewcomerCanReceive)
{
    // Counts the shared items Init() already made, if there are any, since they use up the same
    // limit as the ones created below.
    std::size_t shared = 0;
    for (unsigned int id : m_table->GetItemIDList())
        shared += C_TSynchCommonManager::IsUserGlobal(id) ? 1 : 0;
    while (shared < C_TSynchCommonManager::kMaxTableRecords) {
        ASSERT_NE(m_table->CreateItem(1, false, 0), nullptr) << shared;
        ++shared;
    }
    LogCapture log;
    EXPECT_EQ(m_table->CreateItem(1, false, 0), nullptr);
    // Asking for an explicit id doesn't get round the limit. The offset of 70000 lies beyond
    // 65,535 consecutive ids, so the refusal can't be put down to a collision.
    EXPECT_EQ(m_table->CreateItem(1, false, kFirstGlobal + 70000), nullptr);
    EXPECT_TRUE(log.Contains("the table already holds 65535 shared items"));
    EXPECT_NE(m_table->CreateItem(1, true, 0), nullptr) << "local items never travel";
    const C_TByteArray bytes = m_table->Serialize();
    ASSERT_EQ(bytes.size(), static_cast<int>(m_table->SerializeSize()));
    // The record count is a little-endian 16-bit number after the first byte. At 65,535 it is at
    // its maximum; one more item would wrap it to 0 and a reader would see an empty table.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 1), 65535);
    EXPECT_FALSE(log.Contains("left out"));
    // One gone, one more fits.
    m_table->DeleteItem(kFirstGlobal);
    EXPECT_NE(m_table->CreateItem(1, false, 0), nullptr);
}

// A lookup may be answered from an earlier one only while no item entered or
// left the table: every change that could give an id another object, or none,
// is seen at once, and a miss is logged at every ask.
TEST_F(ItemTable, ClientItemLookupsFollowEveryChangeOfMembership)
{
    std::vector<I_TItem*> items;
    for (int i = 0; i < 300; ++i)
        items.push_back(m_table->CreateItem(1, true, 0));
    // Asked forwards and backwards, twice: neighbouring ids never answer for
    // each other.
    for (int round = 0; round < 2; ++round) {
        for (I_TItem* item : items)
            ASSERT_EQ(m_table->GetClientItem(item->GetID()), item) << item->GetID();
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            ASSERT_EQ(m_table->GetClientItem((*it)->GetID()), *it) << (*it)->GetID();
    }
    // The id has just been looked up four times, so if lookups are remembered, a remembered answer
    // for it would be out of date after the removal.
    const unsigned int id = items[7]->GetID();
    const QString missing = "C_TItemManager::GetItem() > item doesn't exists, itemID=" + QString::number(id);

    LogCapture log;
    ASSERT_TRUE(m_table->RemoveItem(id));
    EXPECT_EQ(m_table->GetClientItem(id), nullptr);
    EXPECT_EQ(m_table->GetClientItem(id), nullptr);
    // Two asks give two lines: the first miss must not be remembered in a way that silences the
    // second.
    EXPECT_EQ(log.Count(missing), 2);
    EXPECT_EQ(m_table->GetClientItem(items[8]->GetID()), items[8]);
    // The lookup for ids the table may not hold answers alike, without a line.
    EXPECT_EQ(m_table->HeldClientItem(id), nullptr);
    EXPECT_EQ(log.Count(missing), 2);
    EXPECT_EQ(m_table->HeldClientItem(items[8]->GetID()), items[8]);
    EXPECT_EQ(m_table->HeldClientItem(items[9]->GetID()), items[9]);

    // Another object under the same id (the removed one still lives).
    auto* fresh = new C_TItem(m_table.get(), id);
    ASSERT_TRUE(m_table->AddItem(static_cast<I_TSynchItem*>(fresh)));
    EXPECT_EQ(m_table->HeldClientItem(id), fresh);
    EXPECT_EQ(m_table->GetClientItem(id), fresh);
    // Handed to a container, the table only refers to it: still found.
    m_table->RemoveItemOwnership(id);
    EXPECT_EQ(m_table->GetClientItem(id), fresh);
    ASSERT_TRUE(m_table->RemoveItem(id));
    EXPECT_EQ(m_table->HeldClientItem(id), nullptr);
    EXPECT_EQ(m_table->GetClientItem(id), nullptr);
    // After RemoveItemOwnership() the table held a mere reference, so RemoveItem() dropped the
    // entry without destroying the object, and the test has to delete it.
    delete fresh;

    // A referred item that is no board item is no answer.
    C_TSynchItem member(id, 0, QString());
    ASSERT_TRUE(m_table->AddRefItem(&member));
    EXPECT_EQ(m_table->GetClientItem(id), nullptr);
    EXPECT_EQ(m_table->HeldClientItem(id), nullptr);
    // GetItem() returns whatever is stored under the id, while GetClientItem() and
    // HeldClientItem() answer null when it is not a board item.
    EXPECT_EQ(m_table->GetItem(id), &member);
    ASSERT_TRUE(m_table->RemoveItem(id));
    EXPECT_EQ(m_table->GetClientItem(items[9]->GetID()), items[9]);
}

// A newcomer's table reads the room's snapshot: every item under its parent,
// in the snapshot's order, with its texts (ASCII or not) and values, and
// writes the very same bytes again.
TEST_F(ItemTable, ASnapshotReadsBackIntoTheSameBytesAndOrders)
{
    // The four names cover plain ASCII, characters beyond Latin-1, a null string and a longer
    // text. The null one matters because the reader must give back null, not just empty.
    const QStringList names = {QStringLiteral("note 1"), QStringLiteral("Gr\u00fc\u00dfe \u2603"), QString(),
                               QStringLiteral("a name longer than eight bytes")};
    QList<unsigned int> ids;
    for (int i = 0; i < names.size(); ++i) {
        I_TItem* item = m_table->CreateItem(1, false, 0);
        ASSERT_NE(item, nullptr);
        item->SetClass(QStringLiteral("Text"));
        item->SetName(names[i]);
        ASSERT_NE(item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false), nullptr);
        // Item i gets 2.5 times i, so 0, 2.5, 5 and 7.5. These are exact in binary, which is why
        // the values can be compared with plain equality after the round trip.
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 1, 2.5F * static_cast<float>(i), true);
        ASSERT_NE(item->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TString, 2, false), nullptr);
        item->GetIProperty(PROPERTY_RESSOURCE_VALUE)->SetPropertyValue(0, names[i] + QStringLiteral(" text"), true);
        ids.append(item->GetID());
    }
    const C_TByteArray bytes = m_table->Serialize();

    TestItemTable newcomer(&m_resources);
    // The snapshot's new items name item 1 as their parent, so the otherwise empty table is given
    // that item before it reads the bytes.
    newcomer.AddItem(static_cast<I_TSynchItem*>(new C_TItem(&newcomer, 1)));
    ASSERT_TRUE(newcomer.Deserialize(bytes));
    EXPECT_EQ(newcomer.Serialize(), bytes);
    EXPECT_EQ(newcomer.GetClientItem(1)->GetChildren(), ids);
    for (int i = 0; i < ids.size(); ++i) {
        I_TItem* item = newcomer.GetClientItem(ids[i]);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->GetName(), names[i]) << i;
        // Comparing the text alone can't tell null from empty, since Qt treats the two as equal.
        // This line checks the difference separately.
        EXPECT_EQ(item->GetName().isNull(), names[i].isNull()) << i;
        QString text;
        ASSERT_TRUE(item->GetIProperty(PROPERTY_RESSOURCE_VALUE)->GetPropertyValue(0, &text)) << i;
        EXPECT_EQ(text, names[i] + QStringLiteral(" text")) << i;
        // Index 1 of the string property was never set. It still has to be readable after the
        // trip, as an empty text.
        ASSERT_TRUE(item->GetIProperty(PROPERTY_RESSOURCE_VALUE)->GetPropertyValue(1, &text)) << i;
        EXPECT_TRUE(text.isEmpty()) << i;
        float y = 0;
        ASSERT_TRUE(item->GetPropertyValue(PROPERTY_POSITION_VALUE, 1, &y)) << i;
        EXPECT_EQ(y, 2.5F * static_cast<float>(i)) << i;
    }
    // The same bytes again change nothing: each item takes its own record.
    ASSERT_TRUE(newcomer.Deserialize(bytes));
    EXPECT_EQ(newcomer.Serialize(), bytes);
    EXPECT_EQ(newcomer.GetClientItem(1)->GetChildren(), ids);
}

TEST_F(ItemTable, NewItemsAreAnnouncedInCreationOrder)
{
    m_table->status = I_TNetwork::eTabbled;
    const unsigned int first = m_table->CreateItem(1, false, 0)->GetID();
    const unsigned int local = m_table->CreateItem(1, true, 0)->GetID();
    const unsigned int second = m_table->CreateItem(1, false, 0)->GetID();
    // Creation merely queues the ids; this call announces them. The local item made between the
    // two shared ones leaves no gap and no message.
    m_table->Update(false);
    EXPECT_EQ(m_client->Ids(), (QList<unsigned short>{MSG_ASK_ADD_ITEM, MSG_ASK_ADD_ITEM}));
    EXPECT_EQ(m_client->added, (QList<unsigned int>{first, second}));
    EXPECT_TRUE(m_table->ItemExists(local));
    EXPECT_TRUE(m_table->PendingAnnouncements().isEmpty());
}

// CreateItem() makes the local user the owner, and the announcement decides whether that stays.
// Each row gives the conditions and the owner expected afterwards, where 0 means that the item was
// released.
TEST_F(ItemTable, OwnerAfterAnnouncement)
{
    struct Row
    {
        const char* name;
        bool keep;
        bool privateZone;
        unsigned char type;
        bool unplugged;
        int status;
        unsigned long long owner;
    };
    const unsigned long long me = TestServersManager::kUser;
    // Reading the rows: the keep flag holds ownership, unless the private zone flag is set too.
    // Types 11, 12 and 13 hold it without a flag, type 1 doesn't, and the unplugged state holds it
    // for a plain item. Status 8 is the one in which a message goes out; in the last two rows the
    // owner is settled without one.
    const Row rows[] = {
        {"plain", false, false, 0, false, 8, 0},
        {"keep ownership", true, false, 0, false, 8, me},
        {"private zone wins over keep", true, true, 0, false, 8, 0},
        {"spline", false, false, 11, false, 8, me},
        {"stabiline", false, false, 12, false, 8, me},
        {"link line", false, false, 13, false, 8, me},
        {"image", false, false, 1, false, 8, 0},
        {"unplugged", false, false, 0, true, 8, me},
        {"outside a session", false, false, 0, false, 6, 0},
        {"keep outside a session", true, false, 0, false, 2, me},
    };
    for (const Row& row : rows) {
        m_client->sent.clear();
        m_table->status = row.status;
        m_core->SetBOUnplugged(row.unplugged);
        I_TItem* item = m_table->CreateItem(1, false, 0);
        ASSERT_NE(item, nullptr) << row.name;
        // The flags and the type are set between creation and AddAllItem(), because the owner is
        // decided during the announcement and a later change would not be taken into account.
        item->SetFlag(C_TItemManager::FLAG_KEEP_OWNERSHIP, row.keep);
        item->SetFlag(C_TItemManager::FLAG_PRIVATE_ZONE, row.privateZone);
        if (row.type)
            item->SetType(row.type);
        m_table->AddAllItem();
        EXPECT_EQ(item->GetOwner(), row.owner) << row.name;
        EXPECT_EQ(m_client->Count(MSG_ASK_ADD_ITEM), row.status == 8 ? 1 : 0) << row.name;
        // Announced in a session: the whole item went out, no change is left.
        EXPECT_EQ(item->ItemChanged(), row.status != 8) << row.name;
    }
    m_core->SetBOUnplugged(false);
}

TEST_F(ItemTable, LocalAndSystemIdsAreNeverAnnounced)
{
    m_table->status = I_TNetwork::eTabbled;
    I_TItem* local = m_table->CreateItem(1, true, 0);
    ASSERT_NE(local, nullptr);
    // The call taking an id asks for an announcement. A local id, a scene's id and an unknown id
    // are all refused with false, and the refusal leaves the local item in the table.
    EXPECT_FALSE(m_table->AddItem(local->GetID()));
    EXPECT_FALSE(m_table->AddItem(50));
    EXPECT_FALSE(m_table->AddItem(kFirstGlobal + 5)); // unknown
    EXPECT_TRUE(m_client->sent.isEmpty());
    EXPECT_TRUE(m_table->ItemExists(local->GetID()));
    // The referencer counts as user-global.
    ASSERT_NE(m_table->CreateItem(1, false, 1024), nullptr);
    m_table->AddAllItem();
    EXPECT_EQ(m_client->added, QList<unsigned int>{1024U}); // the pending local id is skipped again
}

TEST_F(ItemTable, ItemCreatedAndDeletedInOneTickIsNeverAnnounced)
{
    m_table->status = I_TNetwork::eTabbled;
    const int deletedBefore = DeleteCounts().value(QStringLiteral("C_TItem"));
    const unsigned int id = m_table->CreateItem(1, false, 0)->GetID();
    m_table->DeleteItem(id);
    m_table->Update(true);
    // Deleting takes the id out of the waiting announcements, but the removal message is still
    // sent, so the session may hear of the removal of an item it never heard of before.
    EXPECT_EQ(m_client->Ids(), QList<unsigned short>{MSG_ASK_REMOVE_ITEM});
    auto removes = SentRecords(*m_client, MSG_ASK_REMOVE_ITEM);
    ASSERT_EQ(removes.size(), 1U);
    EXPECT_EQ(static_cast<S_TAskRemoveItem*>(removes[0].get())->m_itemID, id);
    // Retired, not destroyed yet: the table destroys it when it cleans up.
    EXPECT_EQ(DeleteCounts().value(QStringLiteral("C_TItem")), deletedBefore);
    m_table->CleanDeletedItems();
    EXPECT_EQ(DeleteCounts().value(QStringLiteral("C_TItem")), deletedBefore + 1);

    // Taken over by a container the same tick: never announced on its own,
    // and destroyed with its container.
    I_TItem* container = Settled();
    // The member is still waiting to be announced when AddMember() takes it over. That call has to
    // withdraw the announcement, or the next Update() would send the item by itself as well.
    I_TItem* member = m_table->CreateItem(1, false, 0);
    const unsigned int memberId = member->GetID();
    ASSERT_TRUE(container->AddMember(member));
    EXPECT_FALSE(m_table->PendingAnnouncements().contains(memberId));
    m_client->sent.clear();
    m_client->added.clear();
    m_table->Update(true);
    EXPECT_EQ(m_client->Count(MSG_ASK_ADD_ITEM), 0);
    EXPECT_TRUE(m_client->added.isEmpty());
    EXPECT_EQ(m_table->GetItem(memberId), member); // still found, by reference
    m_table->DeleteItem(container->GetID());
    m_table->Update(true);
    m_table->CleanDeletedItems();
    EXPECT_FALSE(m_table->ItemExists(memberId));
    // Three items have been destroyed since the start: the one from the first part, the container
    // and its member. Counts are compared with the starting value because other tests in the same
    // process destroy items too.
    EXPECT_EQ(DeleteCounts().value(QStringLiteral("C_TItem")), deletedBefore + 3);
}

TEST_F(ItemTable, DeleteRemovesDescendantsButCursorsAndNeverLoops)
{
    m_table->status = I_TNetwork::eTabbled;
    I_TItem* top = Settled();
    // The tree is top with three children: this leaf, child and cursor. The grandchild hangs below
    // child.
    m_table->CreateItem(top->GetID(), false, 0);
    I_TItem* child = m_table->CreateItem(top->GetID(), false, 0);
    I_TItem* grandChild = m_table->CreateItem(child->GetID(), false, 0);
    I_TItem* cursor = m_table->CreateItem(top->GetID(), false, 0);
    cursor->SetClass(QStringLiteral("Cursor"));
    const unsigned int topId = top->GetID();
    const unsigned int grandId = grandChild->GetID();
    const unsigned int cursorId = cursor->GetID();
    // Children lists that loop back (as received parents can make them).
    grandChild->AddChild(topId);
    top->AddChild(topId);
    m_table->AddAllItem();
    m_client->sent.clear();

    m_table->DeleteItem(topId);
    EXPECT_FALSE(m_table->ItemExists(topId));
    EXPECT_FALSE(m_table->ItemExists(grandId));
    EXPECT_TRUE(m_table->ItemExists(cursorId));
    // Four removals: top, the leaf, child and the grandchild, each once in spite of the loops. The
    // item of class Cursor survives although its parent is gone.
    EXPECT_EQ(m_client->Count(MSG_ASK_REMOVE_ITEM), 4);
    // Deepest first, and each item told before it goes.
    ASSERT_EQ(m_events.sent.size(), 4);
    // The grandchild goes first, even before the leaf that was created earlier.
    EXPECT_EQ(m_events.sent.first().m_itemID, grandId);
    EXPECT_EQ(m_events.sent.last().m_itemID, topId);
    EXPECT_EQ(m_events.sent.last().m_type, S_TEvent::OnDelete);

    m_client->sent.clear();
    m_table->DeleteItem(kFirstGlobal + 999);
    EXPECT_TRUE(m_client->sent.isEmpty());
}

// A peer can build a parent chain of any length, one record at a time: the
// walks along it must not exhaust the stack.
TEST_F(ItemTable, ParentChainsOfAnyLengthKeepTheStack)
{
    m_table->status = I_TNetwork::eTabbled;
    constexpr int kLength = 20000;
    // Made flat, then linked from the bottom up, so that each link's own
    // cycle check walks two steps.
    std::vector<unsigned int> chain{Settled()->GetID()};
    for (int i = 0; i < kLength; ++i) {
        I_TItem* item = m_table->CreateItem(chain.front(), false, 0);
        ASSERT_NE(item, nullptr) << i;
        chain.push_back(item->GetID());
    }
    const auto at = [&](std::size_t index) { return m_table->GetClientItem(chain[index]); };
    // While item i is being linked, item i - 1 still hangs directly under the root, so the check
    // is short. Linking from the top down would walk the whole chain each time, about 200 million
    // steps for 20,000 items.
    for (std::size_t i = chain.size() - 1; i > 1; --i)
        ASSERT_TRUE(at(i)->SetParentID(chain[i - 1])) << i;

    // A zone goes down the chain as deep as the recursion may go.
    LogCapture log;
    // The cast lets a zone of 255 become 0, which still differs from the old value, so the call
    // below is a real change.
    const unsigned char zone = static_cast<unsigned char>(at(0)->GetZone() + 1);
    EXPECT_TRUE(at(0)->SetZone(zone));
    // Index 0 counts as the first level, so kMaxRecursion - 1 is the deepest item that takes the
    // zone. SetZone() still returns true, and the cut is logged once, not once for each item left
    // behind.
    EXPECT_EQ(at(C_TItem::kMaxRecursion - 1)->GetZone(), zone);
    EXPECT_NE(at(kLength)->GetZone(), zone);
    EXPECT_EQ(log.Count(QStringLiteral("are nested too deep to take the zone")), 1);

    // Parents are given their scene objects first, up to the same depth.
    EXPECT_FALSE(at(kLength)->CreateSceneObject(true, false));

    // Deletion takes the whole chain, deepest first.
    m_events.sent.clear();
    m_table->DeleteItem(chain.front());
    // Deletion has no depth limit: all 20,001 items go, so this walk can't depend on recursion the
    // way the zone does.
    for (unsigned int id : chain)
        ASSERT_FALSE(m_table->ItemExists(id)) << id;
    ASSERT_EQ(m_events.sent.size(), kLength + 1);
    EXPECT_EQ(m_events.sent.first().m_itemID, chain.back());
    EXPECT_EQ(m_events.sent.last().m_itemID, chain.front());
}

TEST_F(ItemTable, UpdateSendsOneRequestPerChangedUserGlobalItem)
{
    I_TItem* changed = Settled();
    I_TItem* twice = Settled();
    I_TItem* quiet = Settled();
    I_TItem* referencer = m_table->CreateItem(1, false, 1024);
    I_TItem* outOfRange = m_table->CreateItem(1, false, 5000);
    I_TItem* local = m_table->CreateItem(1, true, 0);
    m_table->Update(false);
    m_client->sent.clear();
    // Setup leaves change marks behind. Clearing them makes the changes below the only ones
    // Update() can find on these five items.
    for (I_TItem* item : {changed, twice, quiet, referencer, outOfRange})
        item->SetItemChanged(false);

    ASSERT_NE(changed->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 2, false), nullptr);
    changed->SetPropertyValue(PROPERTY_POSITION_VALUE, 0, 3.5F, true);
    // This property is created and never given a value. Creation alone counts as a change, so it
    // appears in the record beside the size property.
    twice->CreateProperty(kUserProperty, I_TProperty::TLong, 1, false);
    twice->CreateProperty(PROPERTY_SIZE_VALUE, I_TProperty::TDouble, 2, false);
    twice->SetPropertyValue(PROPERTY_SIZE_VALUE, 1, 7.0F, true);
    referencer->CreateProperty(kUserProperty, I_TProperty::TLong, 1, false);
    outOfRange->CreateProperty(kUserProperty, I_TProperty::TLong, 1, false);
    local->CreateProperty(kUserProperty, I_TProperty::TLong, 1, false);
    m_table->GetClientItem(50)->SetItemChange(PROPERTY_SCENE_VISIBLE);

    m_table->Update(true);
    auto updates = SentRecords(*m_client, MSG_ASK_UPDATE_ITEM);
    // Six items have changed, but two requests go out. The referencer, the item with id 5000, the
    // local item and scene 50 send none.
    ASSERT_EQ(updates.size(), 2U);
    EXPECT_EQ(m_client->sent.size(), 2);
    // Ascending id order; each carries the item's change record.
    QList<QPair<I_TItem*, QList<unsigned short>>> expected;
    expected.append({changed, QList<unsigned short>{PROPERTY_POSITION_VALUE}});
    expected.append({twice, QList<unsigned short>{kUserProperty, PROPERTY_SIZE_VALUE}});
    for (int i = 0; i < expected.size(); ++i) {
        auto* request = static_cast<S_TAskUpdateItem*>(updates[static_cast<size_t>(i)].get());
        I_TItem* item = expected[i].first;
        EXPECT_EQ(request->m_itemID, item->GetID());
        EXPECT_EQ(request->m_sender, TestServersManager::kUser);
        // Reading the request into a blank item shows what was really sent: the property count
        // equals the number of changes, so unchanged properties aren't included.
        C_TSynchItem record(0, 0, QString());
        ASSERT_TRUE(record.Deserialize(request->m_buff));
        EXPECT_EQ(record.GetID(), item->GetID());
        EXPECT_EQ(record.PropertyCount(), expected[i].second.size());
        for (unsigned short property : expected[i].second)
            EXPECT_EQ(record.GetProperty(property), item->GetProperty(property)) << property;
    }
    // Sent and unsendable global changes are consumed; the local one stays.
    for (I_TItem* item : {changed, twice, outOfRange})
        EXPECT_FALSE(item->ItemChanged());
    EXPECT_TRUE(m_table->ItemExists(local->GetID()));

    m_client->sent.clear();
    m_table->Update(true);
    EXPECT_TRUE(m_client->sent.isEmpty());
}

TEST_F(ItemTable, ChangesBeforeThePackageStartedAreDropped)
{
    // A change made before the package has started is discarded, not kept for later: its mark is
    // cleared without a message, and the second Update() finds nothing to send.
    I_TItem* item = Settled();
    m_packages->package.started = false;
    item->CreateProperty(kUserProperty, I_TProperty::TLong, 1, false);
    m_table->Update(true);
    EXPECT_TRUE(m_client->sent.isEmpty());
    EXPECT_FALSE(item->ItemChanged());
    m_packages->package.started = true;
    m_table->Update(true);
    EXPECT_TRUE(m_client->sent.isEmpty());
}

TEST_F(ItemTable, CopiesNeverSend)
{
    m_table->status = I_TNetwork::eTabbled;
    I_TItem* item = Settled();
    item->CreateProperty(kUserProperty, I_TProperty::TLong, 1, false);
    std::unique_ptr<C_TItemManager> copy(m_table->Clone(&m_resources));
    ASSERT_TRUE(copy->IsCopy());
    // The clone takes over the pending change, so its Update() does have something to send. The
    // silence below therefore comes from its being a copy.
    EXPECT_TRUE(copy->GetClientItem(item->GetID())->ItemChanged());
    copy->CreateItem(1, false, 0);
    copy->Update(true);
    copy->DeleteItem(item->GetID());
    EXPECT_TRUE(m_client->sent.isEmpty());
    copy->Shut();
}

TEST_F(ItemTable, InvalidItemsAreRemovedAtTheEndOfThePass)
{
    // No scene can take an image here: both fail to get a scene object.
    I_TItem* local = m_table->CreateItem(1, true, 0);
    local->SetType(5);
    I_TItem* global = Settled();
    global->SetType(5);
    const unsigned int localId = local->GetID();
    const unsigned int globalId = global->GetID();
    m_events.sent.clear();
    LogCapture log;
    m_table->UpdateAllItem();
    EXPECT_FALSE(m_table->ItemExists(localId));
    EXPECT_FALSE(m_table->ItemExists(globalId));
    // The shared item is listed first although it was created second, so this list doesn't follow
    // creation order.
    EXPECT_EQ(m_table->RemovalList(), (QList<unsigned int>{globalId, localId}));
    EXPECT_TRUE(log.Contains("Removing invalid local item (no scene object created) " + QString::number(localId)));
    EXPECT_TRUE(log.Contains("Removing invalid global item (no scene object created) " + QString::number(globalId)));
    // Only the local one gets the delete event (then both get the table's hooks).
    ASSERT_EQ(m_events.sent.size(), 1);
    EXPECT_EQ(m_events.sent.first().m_itemID, localId);
}

TEST_F(ItemTable, ItemPropertiesById)
{
    I_TItem* item = Settled();
    const unsigned int id = item->GetID();
    {
        LogCapture log;
        EXPECT_EQ(m_table->AddItemProperty(id, 300, QList<int>{}, false), nullptr);
        EXPECT_TRUE(log.Contains("C_TItemManager::AddItemProperty() > property size null"));
        EXPECT_EQ(m_table->AddItemProperty(kFirstGlobal + 999, 300, I_TProperty::TLong, 1, false), nullptr);
        EXPECT_TRUE(log.Contains("C_TItemManager::AddItemProperty() > item doesn't exists, itemID="));
    }
    I_TProperty* values = m_table->AddItemProperty(id, 300, QList<int>{4, 5, 6}, false);
    ASSERT_NE(values, nullptr);
    int third = 0;
    EXPECT_TRUE(item->GetPropertyValue(300, 2, &third));
    EXPECT_EQ(third, 6);
    {
        LogCapture log;
        // Property 300 exists by now. Adding it again returns null and leaves the old values
        // alone, and the manager logs nothing, unlike the two failures above.
        EXPECT_EQ(m_table->AddItemProperty(id, 300, QList<int>{1}, false), nullptr);
        EXPECT_FALSE(log.Contains("C_TItemManager::"));
    }
    EXPECT_NE(m_table->AddItemProperty(id, 301, QStringList{QStringLiteral("a"), QStringLiteral("b")}, false), nullptr);
    EXPECT_NE(m_table->AddItemProperty(id, 302, QList<bool>{true}, true), nullptr);

    EXPECT_TRUE(m_table->SetItemPropertyValue(id, 300, 0, 9, false));
    // Property 300 was made from three numbers, so its indexes run from 0 to 2. A bad index, a
    // value of another type and a missing property all give false.
    EXPECT_FALSE(m_table->SetItemPropertyValue(id, 300, 5, 9, false));    // index out of range
    EXPECT_FALSE(m_table->SetItemPropertyValue(id, 300, 0, 1.5F, false)); // wrong type
    LogCapture log;
    EXPECT_FALSE(m_table->SetItemPropertyValue(id, 399, 0, 1, false));
    EXPECT_TRUE(log.Contains("C_TItemManager::SetItemPropertyValue() > property doesn't exists, itemID="
                             + QString::number(id) + " propID=399"));
    EXPECT_FALSE(m_table->RemoveItemProperty(id, 399));
    EXPECT_TRUE(log.Contains("C_TItemManager::RemoveItemProperty() > property name=ID#399 doesn't exists for itemID="
                             + QString::number(id)));
    EXPECT_TRUE(m_table->RemoveItemProperty(id, 300));
    EXPECT_EQ(item->GetIProperty(300), nullptr);
}

TEST(ItemTableDump, TextsOfOneMissingItemAndOfAllItems)
{
    I_TResourceManager resources;
    C_TItemManager table(&resources, nullptr);
    // The title with its spaces has 17 characters, so 37 + 17 + 37 gives a banner of 91, the same
    // width as the footer line.
    const QString banner = QStringLiteral("\r\n\r\n") + QString(37, QLatin1Char('*'))
                           + QStringLiteral("   ITEMS DUMP    ") + QString(37, QLatin1Char('*'))
                           + QStringLiteral("\r\n");
    const QString footer = QString(91, QLatin1Char('*')) + QStringLiteral("\r\n");

    QString missing;
    // In both number arguments 0 means everything: all items for the first, all properties for the
    // second. An unknown id still gets the banner and footer, with the message running straight
    // into the footer.
    table.Dump(7, 0, missing);
    EXPECT_EQ(missing, QStringLiteral("DUMP item ID=7, all properties\r\n") + banner
                           + QStringLiteral("Item doesn't exists, item_id=7") + footer);

    QString expectedItems;
    // Added as 3, 1, 2 but expected as 1, 2, 3: the dump follows the ids, not the order of
    // insertion.
    for (unsigned int id : {3U, 1U, 2U})
        table.AddItem(static_cast<I_TSynchItem*>(new C_TItem(&table, id)));
    for (unsigned int id : {1U, 2U, 3U}) {
        table.GetClientItem(id)->Dump(expectedItems, 0);
        expectedItems += QStringLiteral("\r\n");
    }
    QString all;
    table.Dump(0, 0, all);
    EXPECT_EQ(all, QStringLiteral("DUMP All items, all properties\r\n") + banner + expectedItems + footer);

    QString header;
    table.Dump(0, 8, header);
    EXPECT_TRUE(header.startsWith(QStringLiteral("DUMP All items, propertyID=8\r\n")));
    header.clear();
    table.Dump(2, 8, header);
    EXPECT_TRUE(header.startsWith(QStringLiteral("DUMP item ID=2, property=8\r\n")));
    table.Shut();
}

// Table A's update request, answered by the logical server, changes table B's
// copy of the item, whose bytes then equal A's.
TEST_F(ItemTable, UpdateTravelsFromOneTableToAnother)
{
    m_table->status = I_TNetwork::eTabbled;
    I_TItem* original = Settled();

    // B holds the copy it received when the item was announced.
    TestItemTable other(&m_resources);
    other.AddItem(other.FactoryItemNew());
    auto* copy = other.FactoryItemNew();
    // The copy reads its id from the bytes, so this has to happen before AddItem() files it in the
    // table.
    ASSERT_TRUE(copy->Deserialize(original->Serialize()));
    other.AddItem(copy);
    EXPECT_EQ(copy->GetOwner(), TestServersManager::kUser);

    original->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 5, false);
    original->SetPropertyValue(PROPERTY_POSITION_VALUE, 1, 42.0F, true);
    original->SetFlag(3, true);
    m_table->Update(true);
    // The new property, its value and the flag were three separate changes, yet they travel in a
    // single request.
    ASSERT_EQ(m_client->sent.size(), 1);
    EXPECT_NE(copy->Serialize(), original->Serialize());

    C_TFakeLogicalServer server;
    const C_TByteArray answers = server.Process(m_client->sent.first().second);
    EXPECT_EQ(server.ReadErrors(), 0);
    auto delivered = C_TFakeLogicalServer::Read(answers);
    ASSERT_EQ(delivered.size(), 1U);
    ASSERT_EQ(delivered[0]->m_id, MSG_RET_UPDATE_ITEM);

    // B runs as another participant.
    I_TServersManager::Destroy();
    TestServersManager::Install(0xB0B, 3);
    m_client->SetItemTable(&other);
    m_client->ReceiveMessage(delivered[0].get());
    EXPECT_EQ(copy->Serialize(), original->Serialize());

    // An answer from someone who does not own the item changes nothing.
    original->SetPropertyValue(PROPERTY_POSITION_VALUE, 2, 9.0F, true);
    auto forged = std::make_unique<S_TRetUpdateItem>();
    S_TRetUpdateItem* update = forged.get();
    update->m_itemID = original->GetID();
    // The record is genuine and holds a change that B doesn't have yet, so applying it would show.
    // Only the sender is wrong: the copy belongs to kUser.
    update->m_buff = original->SerializeChanges();
    update->m_sender = 0xE7E;
    const C_TByteArray before = copy->Serialize();
    LogCapture log;
    m_client->ReceiveMessage(forged.get());
    EXPECT_EQ(copy->Serialize(), before);
    EXPECT_TRUE(log.Contains("who does not own it, dropped"));
    // The client belongs to the fixture and outlives the local table, so it must let go of the
    // table before the test ends.
    m_client->SetItemTable(nullptr);
}
