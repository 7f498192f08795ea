#include "contacts/C_TContactManager.h"
#include "global/CoreMessageIds.h"
#include "global/I_TMessageEmitter.h"
#include "global/S_TNewUserDescription.h"
#include "global/S_TSessionConnect.h"
#include "global/S_TSessionDescription.h"
#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "manager/C_TMain.h"
#include "manager/CoreFixture.h"
#include "manager/JoinSessionFakes.h"
#include "network/C_TProcotolServerManager.h"
#include "network/I_TServersManager.h"
#include "resources/C_TResourceManager.h"
#include "support/FakeLink.h"
#include "synch/C_TLogicalSequencerClient.h"
#include "synch/I_TProperty.h"

#include <memory>

// The session's own board items as the program makes them: the real server
// manager, through the start-up unit's hooks, into the core's item table,
// named from the core's contacts, reported to the main window.
namespace {

constexpr unsigned long long kAnn = 0xa1;
constexpr unsigned long long kBob = 0xb2;

class SessionItemsWiring : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_core->m_adminGUI = &m_gui;
        m_core->m_itemManager = m_items.get();
        m_core->m_contactManager = &m_contacts;
        I_TMessageEmitter::Create();
        I_TServersManager::Create();
        m_servers = dynamic_cast<C_TProcotolServerManager*>(I_TServersManager::getInstance());
        ASSERT_NE(m_servers, nullptr) << "the program's own server manager";
    }
    void TearDown() override
    {
        // The server manager keeps pointers into the table: it goes first.
        I_TServersManager::Destroy();
        I_TPackageManager::Destroy();
        I_TMessageEmitter::Destroy();
        m_core->m_itemManager = nullptr;
        m_core->m_contactManager = nullptr;
        m_core->m_adminGUI = nullptr;
        m_items.reset();
        CoreFixture::TearDown();
    }

    I_TItem* Item(unsigned int id) { return m_items->GetClientItem(id); }
    QString Text(unsigned int id, unsigned short property)
    {
        QString value;
        I_TItem* item = Item(id);
        if (item != nullptr)
            item->GetPropertyValue(property, 0, &value);
        return value;
    }
    int Number(unsigned int id, unsigned short property)
    {
        int value = -1;
        I_TItem* item = Item(id);
        if (item != nullptr)
            item->GetPropertyValue(property, 0, &value);
        return value;
    }

    RecordingGUI m_gui;
    C_TResourceManager m_resources;
    std::unique_ptr<C_TItemManager> m_items = std::make_unique<C_TItemManager>(&m_resources, nullptr);
    C_TContactManager m_contacts;
    C_TProcotolServerManager* m_servers = nullptr;
};

// The table's system items are made by the server manager in the core's
// table; a session description names the owner, counts the users and tells
// the window who sits in which slot.
TEST_F(SessionItemsWiring, SessionAndSlotItemsLiveInTheCoreTableAndFollowTheSession)
{
    s_TContactInfo ann;
    ann.uid = kAnn;
    ann.nick = QStringLiteral("Ann");
    m_contacts.Append(QStringLiteral("ann@corvale.local"), ann);

    m_servers->SetSessionName(QStringLiteral("SALON1"));
    m_servers->CreateItems();
    for (unsigned int id : {20U, 100U, 101U, 219U}) {
        ASSERT_NE(Item(id), nullptr) << id;
        EXPECT_EQ(Item(id)->GetParentID(), C_TItemManager::kRoot) << id;
    }
    EXPECT_EQ(Item(220), nullptr);
    EXPECT_EQ(Text(20, PROPERTY_ROOM_KEY), QStringLiteral("SALON1"));
    EXPECT_EQ(Number(20, PROPERTY_ROOM_REMAINING_TIME), 900);
    EXPECT_EQ(Number(100, PROPERTY_SLOT_STATUS), 1);

    S_TNewUserDescription bob;
    bob.m_user_ids = kBob;
    bob.name = QStringLiteral("Bob");
    bob.slot = 1;
    m_servers->NewUserDescription(&bob);
    S_TSessionDescription description;
    description.owner_id = kAnn;
    description.max_user = 3;
    description.nb_user = 2;
    description.duration = 600;
    description.taken_slots = {0, 1};
    m_gui.m_messages.clear();
    m_servers->SessionDescription(&description);

    EXPECT_EQ(Text(20, PROPERTY_ROOM_NAME), QStringLiteral("Ann")) << "the owner's nick from the contacts";
    EXPECT_EQ(Number(20, PROPERTY_ROOM_NB_USER), 2);
    EXPECT_EQ(Number(20, PROPERTY_ROOM_REMAINING_TIME), 600) << "no time has passed on the session's clock";
    EXPECT_EQ(Text(101, PROPERTY_USER_NAME), QStringLiteral("Bob"));
    EXPECT_EQ(Text(101, PROPERTY_USER_ID), QStringLiteral("b2"));
    EXPECT_EQ(Number(101, PROPERTY_SLOT_STATUS), 3);
    EXPECT_TRUE(m_gui.m_messages.contains(QStringLiteral("%1/0/#|:|~Bob#|:|~#|:|~").arg(CORE_MSG_SESSION_DESCRIPTION)))
        << m_gui.m_messages.join(QLatin1Char('\n')).toStdString();

    // A second table built while the first still holds the items makes none
    // twice: the table refuses the ids, the manager gets no items.
    m_servers->CreateItems();
    EXPECT_EQ(m_items->GetClientItem(20), Item(20));
}

// A session that starts while no script package is loaded cannot build its
// table: it ends at once as a failed connection, and with a package it goes on.
TEST_F(SessionItemsWiring, ASessionWithoutItsPackageEndsAsAFailedConnection)
{
    RecordingPackages* packages = RecordingPackages::Install();
    const auto connect = [this] {
        m_core->m_endTableReason = C_TMain::ENDTABLE_NONE;
        FakeLink link;
        link.status = I_TNetwork::eLogged;
        C_TLogicalSequencerClient client(&link);
        S_TSessionConnect record;
        record.session_id = 0x5E55;
        record.slot_id = 1;
        record.error_id = 0;
        link.Receive(&record);
        client.UpdateFrame(false);
        return std::make_pair(m_core->m_endTableReason, link.GetSessionID());
    };
    const auto without = connect();
    EXPECT_EQ(without.first, C_TMain::ENDTABLE_CANNOT_CONNECT);
    EXPECT_EQ(without.second, 0U) << "the session never started";

    ASSERT_TRUE(packages->Load(QStringLiteral("Sample")));
    const auto with = connect();
    EXPECT_EQ(with.first, C_TMain::ENDTABLE_NONE);
    EXPECT_EQ(with.second, 0x5E55U);
}

} // namespace
