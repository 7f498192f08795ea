/*
 * Checks how the server manager turns records from a logical server into state that a table can
 * read: the room item, 120 slot items, the link zones, the notification text and the countdown.
 * The fixture puts recording hooks into the manager, and Join connects it to two loopback servers.
 * A test then sends records with Deliver, which runs the manager's read pass until the room hooks
 * have seen them, and reads the item properties back through Int, Bool and Text. CreateItems has
 * to run before a setter or record can show up on an item; without items the manager keeps just
 * its own values.
 */
#include "global/S_TNewUserDescription.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TUserInformations.h"
#include "global/S_TUserRights.h"
#include "items/C_TItem.h"
#include "manager/CoreWiring.h"
#include "network/C_TProcotolServerManager.h"
#include "network/C_TThreadedNetworkClientTCP.h"
#include "network/NetworkCoreFixture.h"
#include "support/C_TLoopbackRoomServer.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "synch/C_TFrame.h"
#include "synch/C_TSequencerClientConnect.h"

#include <QMutexLocker>

#include <memory>
#include <vector>

namespace {

using T = I_TProperty::ePropertyType;
// Written in hexadecimal because the manager shows user ids as lower-case hex text: this one reads
// back as "1a2b" from a slot item and as "nick-1a2b" through the nick hook.
constexpr unsigned long long Owner = 0x1A2B;
constexpr unsigned long long SessionId = 0x5E55;
// The notification text carries one of these after each slot's name, including empty names, so
// counting them tells how many slots the manager listed.
const QString Separator = QStringLiteral("#|:|~");

// The server manager with the item table's system items made by the test
// (owned here, as the item table owns them in the application), the room
// model, notifications and contact nicks recorded, and, for the tests that
// need them, a logical and an audio link connected to loopback servers.
class SessionRecordTest : public NetworkCoreFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because it makes the core, the network state and the recording
        // window. The hooks must also be in place before I_TServersManager::Create, so that the
        // manager never runs without them.
        NetworkCoreFixture::SetUp();
        InstallRecordFactories();
        C_TProcotolServerManager::S_TManagerHooks hooks;
        // The manager gets a plain pointer while m_items keeps ownership. Items therefore outlive
        // ClearItems, which lets a test look at them after the manager has let go of them.
        hooks.createSystemItem = [this](unsigned int id) -> I_TItem* {
            m_items.push_back(std::make_unique<C_TItem>(nullptr, id));
            m_items.back()->SetParentID(1);
            return m_items.back().get();
        };
        // Base 16 without padding, so 0x1A2B gives "nick-1a2b".
        hooks.contactNick = [](unsigned long long id) { return QStringLiteral("nick-%1").arg(id, 0, 16); };
        hooks.notification = [this](int id, const QString& text) {
            m_notes << QStringLiteral("%1:%2").arg(id).arg(text);
        };
        // The four room hooks store just the message kind, in order of arrival. Deliver relies on
        // their count, so a new kind of record sent through it needs a hook that appends to
        // m_room, or the wait cannot be met.
        hooks.roomSessionDescription = [this](S_TSessionDescription*) { m_room << MSG_SESSION_DESCRIPTION; };
        hooks.roomNewUserDescription = [this](S_TNewUserDescription*) { m_room << MSG_NEW_USER_DESCRIPTION; };
        hooks.roomUserInformations = [this](S_TUserInformations*) { m_room << MSG_USER_SELF_INFOS; };
        hooks.roomUserRights = [this](S_TUserRights*) { m_room << MSG_USER_RIGHTS; };
        hooks.roomRemainingSeconds = [this](int seconds) { m_remaining << seconds; };
        C_TProcotolServerManager::SetManagerHooks(hooks);
        // As with a table package loaded: the sessions start.
        C_TSequencerClientConnect::S_TSessionHooks session = C_TSequencerClientConnect::GetSessionHooks();
        // The current hooks are fetched and one is replaced, so the other session hooks keep their
        // values.
        session.hasPackage = [] { return true; };
        C_TSequencerClientConnect::SetSessionHooks(session);
        I_TServersManager::Create();
        m_manager = static_cast<C_TProcotolServerManager*>(I_TServersManager::getInstance());
    }
    void TearDown() override
    {
        // The manager goes first, while the items it points to and the servers it is linked to
        // still exist. Its hooks are cleared next because their lambdas capture this fixture, and
        // the base comes last since it takes the core away.
        I_TServersManager::Destroy();
        C_TProcotolServerManager::SetManagerHooks({});
        m_items.clear();
        m_logical.reset();
        m_audio.reset();
        NetworkCoreFixture::TearDown();
    }

    // Joins session SessionId on `slot` through the logical server's handshake.
    void Join(unsigned char slot)
    {
        m_logical = std::make_unique<C_TLoopbackRoomServer>();
        m_audio = std::make_unique<C_TLoopbackRoomServer>();
        // Both servers must be started before their ports are read for the configuration below.
        ASSERT_TRUE(m_logical->Start());
        ASSERT_TRUE(m_audio->Start());
        // The answer to the handshake is set before the manager connects, so the login finds the
        // session id and slot ready.
        m_logical->SetSession(C_TLoopbackRoomServer::eSession::Connect, SessionId, slot);
        m_manager->SetServerConfiguration(SERVER_LOGICAL, QStringLiteral("127.0.0.1"), {m_logical->Port()});
        m_manager->SetServerConfiguration(SERVER_AUDIO, QStringLiteral("127.0.0.1"), {m_audio->Port()});
        ASSERT_TRUE(m_manager->ConnectAll(false));
        ASSERT_TRUE(m_manager->LogAllToServer(QStringLiteral("token")));
        // Login only starts the exchange. The session id arrives in a record, which takes read
        // passes to process, so the slot is checked after this wait.
        ASSERT_TRUE(Pump([&] { return m_manager->GetSessionIDValue() == SessionId; }));
        ASSERT_EQ(m_manager->GetSlotID(), static_cast<signed char>(slot));
    }
    // Runs the core tick's read pass until the condition holds.
    bool Pump(const std::function<bool()>& condition)
    {
        // The read pass runs before the condition on each try, so the condition sees what has just
        // been read. Nothing the server sends reaches the items unless UpdateRead is called.
        return C_TLoopbackRoomServer::WaitUntil([&] {
            m_manager->UpdateRead(false);
            return condition();
        });
    }
    // Sends records from the logical server and waits until the room model saw them all.
    bool Deliver(const QList<S_TMessage*>& records)
    {
        // The target is taken before sending and counts from what is already recorded: with 4
        // kinds in m_room and 2 records to send, it waits for 6. The caller keeps ownership of the
        // records and must keep them alive during the call.
        const int expected = m_room.size() + records.size();
        for (S_TMessage* record : records)
            m_logical->Send(record);
        return Pump([&] { return m_room.size() >= expected; });
    }
    C_TThreadedNetworkClientTCP* Link(e_serverType kind)
    {
        return static_cast<C_TThreadedNetworkClientTCP*>(m_manager->GetServer(kind));
    }

    static int Int(I_TItem* item, unsigned short id, int index = 0)
    {
        // An unlikely start value, so a failed read cannot pass for a real 0, 1 or -1 in the
        // comparison that follows.
        int value = -12345;
        EXPECT_TRUE(item->GetPropertyValue(id, index, &value)) << item->GetID() << "/" << id;
        return value;
    }
    static bool Bool(I_TItem* item, unsigned short id)
    {
        bool value = false;
        EXPECT_TRUE(item->GetPropertyValue(id, 0, &value)) << item->GetID() << "/" << id;
        return value;
    }
    static QString Text(I_TItem* item, unsigned short id)
    {
        QString value; // a text never set reads as nothing
        EXPECT_TRUE(item->GetPropertyValue(id, 0, &value)) << item->GetID() << "/" << id;
        return value;
    }
    I_TItem* Slot(int slot) const { return m_manager->GetSlotItem(slot); }
    I_TItem* Room() const { return m_manager->GetSessionItem(); }
    // Every property of every item as text, to see that nothing changed.
    QString Snapshot() const
    {
        // Walks m_items rather than the manager's pointers, so it also works after ClearItems. The
        // order is that of creation, which makes two snapshots comparable as plain text.
        QString all;
        for (const auto& item : m_items) {
            all += QString::number(item->GetID()) + QLatin1Char('{');
            for (unsigned short id : item->GetPropertyIDList()) {
                QString text;
                item->GetIProperty(id)->Dump(text);
                all += text + QLatin1Char(';');
            }
            all += QLatin1Char('}');
        }
        return all;
    }
    // Clears the mark so that a later true can only come from the step under test.
    static void Unmark(I_TItem* item) { item->SetPropertyValue(PROPERTY_HAS_CHANGED, 0, false, true); }

    static std::unique_ptr<S_TNewUserDescription> User(unsigned long long id, const QString& name, unsigned char slot)
    {
        auto user = std::make_unique<S_TNewUserDescription>();
        user->session_id = SessionId;
        user->m_user_ids = id;
        user->name = name;
        user->slot = slot;
        return user;
    }
    // Mind the order of the two lists: held slots come before taken ones. Session, owner, duration
    // (600 s) and creation time are fixed, and the tests below count on those values.
    static std::unique_ptr<S_TSessionDescription> Description(unsigned short maxUser, unsigned short nbUser,
                                                              QList<unsigned char> held, QList<unsigned char> taken)
    {
        auto description = std::make_unique<S_TSessionDescription>();
        description->session_id = SessionId;
        description->owner_id = Owner;
        description->max_user = maxUser;
        description->nb_user = nbUser;
        description->duration = 600;
        description->created_time = 1234;
        description->reserved_slots = held;
        description->taken_slots = taken;
        return description;
    }

    // Lets a test move the session time forward by an exact amount instead of waiting for it.
    TestClock m_clock;
    // Not owned: it is the I_TServersManager singleton, created in SetUp and destroyed in
    // TearDown.
    C_TProcotolServerManager* m_manager = nullptr;
    // Held by pointer so that an item's address stays valid when the vector grows; the manager
    // keeps those addresses.
    std::vector<std::unique_ptr<C_TItem>> m_items;
    std::unique_ptr<C_TLoopbackRoomServer> m_logical;
    std::unique_ptr<C_TLoopbackRoomServer> m_audio;
    QStringList m_notes;
    QList<int> m_room;
    QList<int> m_remaining;
};

} // namespace

TEST_F(SessionRecordTest, RoomAndSlotItemsWithTheirProperties)
{
    m_manager->SetSessionName(QStringLiteral("before-items")); // stored, no item yet
    m_manager->CreateItems();
    // One room item plus 120 slot items.
    ASSERT_EQ(m_items.size(), 121u);

    I_TItem* room = Room();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetID(), 20u);
    EXPECT_EQ(room->GetParentID(), 1u);
    // ItemChanged is not the same as PROPERTY_HAS_CHANGED: right after creation the first is false
    // while the property reads true, as the table below expects.
    EXPECT_FALSE(room->ItemChanged());
    const struct
    {
        unsigned short id;
        T type;
        QString initial; // as the property dumps it
    } roomRows[] = {
        {PROPERTY_ROOM_KEY, T::TString, "before-items"}, {PROPERTY_ROOM_NAME, T::TString, ""},
        {PROPERTY_ROOM_MAX_USER, T::TLong, "120"},       {PROPERTY_ROOM_NB_USER, T::TLong, "0"},
        {PROPERTY_NETWORK_STATUS, T::TLong, "0"},        {PROPERTY_ROOM_CURRENT_USER_ID, T::TLong, "99"},
        {PROPERTY_ROOM_REMAINING_TIME, T::TLong, "900"}, {38, T::TBool, "false"},
        {PROPERTY_HAS_CHANGED, T::TBool, "true"},
    };
    // The size is checked as well as the rows, so a property added to the room item fails here
    // until it gets its own row.
    EXPECT_EQ(room->GetPropertyIDList().size(), 9);
    for (const auto& row : roomRows) {
        const I_TProperty* property = room->GetIProperty(row.id);
        ASSERT_NE(property, nullptr) << row.id;
        EXPECT_EQ(property->GetType(), row.type) << row.id;
        EXPECT_EQ(property->GetSize(), 1u) << row.id;
        EXPECT_TRUE(property->IsLocal()) << row.id;
        QString value;
        // The value is read with the reader that fits the property's type, then compared as text
        // so that one table serves the three types.
        switch (row.type) {
        case T::TString: value = Text(room, row.id); break;
        case T::TLong: value = QString::number(Int(room, row.id)); break;
        default: value = Bool(room, row.id) ? QStringLiteral("true") : QStringLiteral("false"); break;
        }
        EXPECT_EQ(value, row.initial) << row.id;
    }

    const struct
    {
        unsigned short id;
        T type;
        unsigned short size;
        bool local;
        int first; // element 0 (texts: empty)
    } slotRows[] = {
        {PROPERTY_USER_NAME, T::TString, 1, true, 0},     {PROPERTY_USER_ID, T::TString, 1, true, 0},
        {PROPERTY_USER_IS_OWNER, T::TBool, 1, true, 0},   {PROPERTY_USER_IS_MASTER, T::TBool, 1, true, 0},
        {PROPERTY_SLOT_STATUS, T::TLong, 1, true, 1},     {PROPERTY_USER_COLOR, T::TLong, 1, true, 1},
        {PROPERTY_HAS_CHANGED, T::TBool, 1, true, 1},     {PROPERTY_USER_LISTEN_ZONE, T::TLong, 4, false, 1},
        {PROPERTY_USER_TALK_ZONE, T::TLong, 4, false, 1}, {PROPERTY_USER_WEBCAMID, T::TLong, 1, false, 0},
        {PROPERTY_USER_HANDUP, T::TBool, 1, false, 0},
    };
    for (int slot = 0; slot < C_TProcotolServerManager::SlotCount; ++slot) {
        I_TItem* item = Slot(slot);
        ASSERT_NE(item, nullptr) << slot;
        // Slot items are numbered from 100: slot 0 is item 100 and slot 119 is item 219. The
        // room's current user id follows the same rule, so 99 stands for slot -1, no slot.
        ASSERT_EQ(item->GetID(), 100u + static_cast<unsigned int>(slot));
        EXPECT_EQ(item->GetParentID(), 1u);
        EXPECT_FALSE(item->ItemChanged()) << slot;
        ASSERT_EQ(item->GetPropertyIDList().size(), 11) << slot;
        for (const auto& row : slotRows) {
            const I_TProperty* property = item->GetIProperty(row.id);
            ASSERT_NE(property, nullptr) << slot << "/" << row.id;
            EXPECT_EQ(property->GetType(), row.type) << row.id;
            EXPECT_EQ(property->GetSize(), row.size) << row.id;
            EXPECT_EQ(property->IsLocal(), row.local) << row.id;
            if (row.type == T::TLong)
                EXPECT_EQ(Int(item, row.id), row.first) << row.id;
            else if (row.type == T::TBool)
                EXPECT_EQ(Bool(item, row.id), row.first != 0) << row.id;
            else
                EXPECT_EQ(Text(item, row.id), QString()) << row.id;
        }
        // The table checks element 0 only, which starts at 1. The other three zones start at 0, so
        // a new user is in the first zone alone.
        for (int zone = 1; zone < 4; ++zone) {
            EXPECT_EQ(Int(item, PROPERTY_USER_LISTEN_ZONE, zone), 0);
            EXPECT_EQ(Int(item, PROPERTY_USER_TALK_ZONE, zone), 0);
        }
    }
    // One step outside the range on either side gives null rather than a neighbouring item.
    EXPECT_EQ(Slot(-1), nullptr);
    EXPECT_EQ(Slot(120), nullptr);

    // Setters mirror into the session item and mark it; the owner's nick does not mark.
    const struct
    {
        // The rows run in order on the same room. The last one expects a maximum of 2 because the
        // third row set it, so moving rows changes the expected values.
        std::function<void()> set;
        unsigned short id;
        int value;
        bool marked;
    } setters[] = {
        {[&] { m_manager->SetSlotID(5); }, PROPERTY_ROOM_CURRENT_USER_ID, 105, true},
        {[&] { m_manager->SetSlotID(-1); }, PROPERTY_ROOM_CURRENT_USER_ID, 99, true},
        {[&] { m_manager->SetSessionMaxClient(2); }, PROPERTY_ROOM_MAX_USER, 2, true},
        {[&] { m_manager->SetSessionDuration(300); }, PROPERTY_ROOM_REMAINING_TIME, 300, true}, // no logical clock
        {[&] { m_manager->SetSessionOwnerID(Owner); }, PROPERTY_ROOM_MAX_USER, 2, false},
    };
    for (const auto& row : setters) {
        // Without this the mark left by the previous row would hide whether this setter marks the
        // item itself.
        Unmark(room);
        row.set();
        EXPECT_EQ(Int(room, row.id), row.value) << row.id;
        EXPECT_EQ(Bool(room, PROPERTY_HAS_CHANGED), row.marked) << row.id;
    }
    EXPECT_FALSE(Bool(room, 38)) << "two clients are not a multi-user room";
    EXPECT_EQ(Text(room, PROPERTY_ROOM_NAME), QStringLiteral("nick-1a2b"));
    m_manager->SetSessionName(QStringLiteral("room-key"));
    EXPECT_EQ(Text(room, PROPERTY_ROOM_KEY), QStringLiteral("room-key"));

    // Once the table dropped its items, setters only store their values.
    m_manager->ClearItems();
    EXPECT_EQ(Room(), nullptr);
    EXPECT_EQ(Slot(0), nullptr);
    // Taken after ClearItems, from the items the fixture still owns. If a setter below kept
    // writing to an old pointer, the text would differ.
    const QString before = Snapshot();
    m_manager->SetSessionName(QStringLiteral("after-items"));
    m_manager->SetSessionMaxClient(7);
    m_manager->SetSlotID(3);
    m_manager->NewUserDescription(User(Owner, QStringLiteral("Ann"), 0).get());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(m_manager->GetSessionName(), QStringLiteral("after-items"));
    EXPECT_EQ(m_manager->GetSessionMaxClient(), 7u);
    // The user list is kept apart from the items: Ann's slot is known although no slot item
    // received her name.
    EXPECT_EQ(m_manager->GetSlot(Owner), 0);
}

TEST_F(SessionRecordTest, UnpluggedModeMakesTheLocalUserOwnerOfSlotZero)
{
    // The flag is needed only while CreateItems runs. It is put back at once, and the values
    // checked below stay as they were made.
    m_core->m_boUnplugged = true;
    m_manager->CreateItems();
    m_core->m_boUnplugged = false;
    ASSERT_NE(Room(), nullptr);
    // Item 100 is slot 0, and the local user gets id 1, which is both the session's owner id and
    // the text on that slot.
    EXPECT_EQ(Int(Room(), PROPERTY_ROOM_CURRENT_USER_ID), 100);
    EXPECT_EQ(m_manager->GetSessionOwnerID(), 1u);
    EXPECT_EQ(Text(Slot(0), PROPERTY_USER_ID), QStringLiteral("1"));
    EXPECT_EQ(Text(Slot(1), PROPERTY_USER_ID), QString());
    EXPECT_FALSE(Room()->ItemChanged());
}

TEST_F(SessionRecordTest, DescriptionsAndUsersFromTheLogicalServer)
{
    m_manager->CreateItems();
    // Capturing starts before Join because the last check of this test counts the SESSION_CONNECT
    // record read during the handshake.
    LogCapture log;
    Join(5);
    EXPECT_EQ(Int(Room(), PROPERTY_ROOM_CURRENT_USER_ID), 105);

    // The session clock: frame 1025 has just arrived, 61.5 s into the session.
    m_logical->SendFrame(1025, {});
    // A frame stands for 60 ms here: 1025 × 60 = 61500. The wait matters because the remaining
    // time below is worked out from this clock.
    ASSERT_TRUE(Pump([&] { return m_manager->GetSequencerClient(SERVER_LOGICAL)->GetEllapsedMsec() == 61500; }));

    // More users than slots, and more slots than the room has.
    auto crowded = Description(300, 300, {}, {});
    ASSERT_TRUE(Deliver({crowded.get()}));
    // The user count is cut to the 120 slots, while the room's maximum keeps the 300 it was sent.
    EXPECT_EQ(m_manager->GetConnectedUsers(), 120u);
    EXPECT_EQ(Int(Room(), PROPERTY_ROOM_NB_USER), 120);
    EXPECT_EQ(Int(Room(), PROPERTY_ROOM_MAX_USER), 300);
    EXPECT_TRUE(Bool(Room(), 38));
    EXPECT_EQ(Text(Room(), PROPERTY_ROOM_NAME), QStringLiteral("nick-1a2b"));
    EXPECT_EQ(m_manager->GetSessionOwnerID(), Owner);
    EXPECT_EQ(m_manager->GetSessionCreatedTime(), 1234u);
    EXPECT_EQ(m_manager->GetSessionDuration(), 600u);
    // 600 s less 61.5 s leaves 538.5, shown as 539.
    EXPECT_EQ(Int(Room(), PROPERTY_ROOM_REMAINING_TIME), 539);
    ASSERT_EQ(m_notes.size(), 1);
    // No user is known yet, so the text is 120 empty names, each followed by its separator.
    EXPECT_EQ(m_notes[0], QStringLiteral("23:") + Separator.repeated(120));
    {
        QMutexLocker lock(&m_core->m_logInfosMutex);
        // The log keeps the number as sent, 300, not the 120 used for the room.
        EXPECT_EQ(m_core->m_logInfos.value(QStringLiteral("NB_CONNECTED_USER")), QStringLiteral("300"));
    }

    // Three users; the owner is owner and master of his slot, nobody else is.
    auto ann = User(Owner, QStringLiteral("Ann"), 0);
    auto bob = User(0x77, QStringLiteral("Bob"), 1);
    auto cid = User(0x88, QStringLiteral("Cid"), 2);
    for (int slot = 0; slot < 4; ++slot)
        Unmark(Slot(slot));
    // Gives slot 3 a status of 0, so the description sent later has something to turn into 1.
    Slot(3)->SetPropertyValue(PROPERTY_SLOT_STATUS, 0, 0, true);
    ASSERT_TRUE(Deliver({ann.get(), bob.get(), cid.get()}));
    const struct
    {
        int slot;
        QString id, name;
        bool owner;
    } users[] = {{0, "1a2b", "Ann", true}, {1, "77", "Bob", false}, {2, "88", "Cid", false}};
    for (const auto& user : users) {
        I_TItem* item = Slot(user.slot);
        EXPECT_EQ(Text(item, PROPERTY_USER_ID), user.id);
        EXPECT_EQ(Text(item, PROPERTY_USER_NAME), user.name);
        EXPECT_EQ(Bool(item, PROPERTY_USER_IS_OWNER), user.owner) << user.slot;
        EXPECT_EQ(Bool(item, PROPERTY_USER_IS_MASTER), user.owner) << user.slot;
        EXPECT_EQ(Int(item, PROPERTY_SLOT_STATUS), 3);
        EXPECT_TRUE(Bool(item, PROPERTY_HAS_CHANGED));
        // Turns the hex text back into the number: "77" is looked up as 0x77, not as 77.
        EXPECT_EQ(m_manager->GetSlot(user.id.toULongLong(nullptr, 16)), user.slot);
    }
    EXPECT_EQ(m_manager->GetSlot(0x99), -1);

    // Ann stays connected, Bob's slot is held, Cid left; a status 0 becomes 1.
    auto update = Description(4, 2, {1}, {0});
    Unmark(Slot(4));
    ASSERT_TRUE(Deliver({update.get()}));
    // Four slots are listed for a maximum of 4. Only Ann's name appears: Bob's held slot and the
    // one Cid left count as empty names.
    EXPECT_EQ(m_notes.last(), QStringLiteral("23:Ann") + Separator.repeated(4));
    // Slot 0 is in the taken list and stays 3, slot 1 is in the held list and becomes 2, slot 2 is
    // in neither and falls from 3 to 1, slot 3 rises from 0 to 1, and slot 4 keeps the 1 it
    // started with.
    const int statuses[] = {3, 2, 1, 1, 1};
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(Int(Slot(slot), PROPERTY_SLOT_STATUS), statuses[slot]) << slot;
    EXPECT_FALSE(Bool(Slot(4), PROPERTY_HAS_CHANGED)) << "a free slot stays as it was";
    EXPECT_EQ(m_manager->GetConnectedUsers(), 2u);
    // The two counts differ on purpose: 2 is the number sent in the description, while only Ann's
    // slot is taken.
    EXPECT_EQ(m_manager->GetOccupiedSlotCount(), 1u);
    EXPECT_EQ(Int(Room(), PROPERTY_ROOM_NB_USER), 2);
    {
        QMutexLocker lock(&m_core->m_logInfosMutex);
        EXPECT_EQ(m_core->m_logInfos.value(QStringLiteral("NB_CONNECTED_USER")), QStringLiteral("300"))
            << "logged once per connection";
    }

    // No room size: an empty text and no slot touched.
    auto empty = Description(0, 0, {}, {});
    ASSERT_TRUE(Deliver({empty.get()}));
    EXPECT_EQ(m_notes.last(), QStringLiteral("23:"));
    // Both lists are empty here too, yet slots 0 and 1 are not freed: with a maximum of 0 no slot
    // is looked at.
    EXPECT_EQ(Int(Slot(0), PROPERTY_SLOT_STATUS), 3);
    EXPECT_EQ(Int(Slot(1), PROPERTY_SLOT_STATUS), 2);

    // The remaining time counts down with the session clock; at 0 the session is over.
    EXPECT_EQ(m_manager->GetSessionState(), 0);
    // The clock reaches 91.5 s, which leaves 508.5 s, shown as 509.
    m_clock.Advance(30000);
    m_manager->UpdateRead(false);
    EXPECT_EQ(Int(Room(), PROPERTY_ROOM_REMAINING_TIME), 509);
    EXPECT_EQ(m_remaining.last(), 509);
    EXPECT_EQ(m_manager->GetSessionState(), 0);
    Unmark(Room());
    // 91.5 s have passed, so this step of 508.5 s lands exactly on the 600 s duration.
    m_clock.Advance(600000 - 91500);
    m_manager->UpdateRead(false);
    EXPECT_EQ(Int(Room(), PROPERTY_ROOM_REMAINING_TIME), 0);
    EXPECT_EQ(m_remaining.last(), 0);
    EXPECT_EQ(m_manager->GetSessionState(), 13);
    EXPECT_FALSE(Bool(Room(), PROPERTY_HAS_CHANGED)) << "the countdown does not mark the item";

    EXPECT_EQ(m_room, (QList<int>{MSG_SESSION_DESCRIPTION, MSG_NEW_USER_DESCRIPTION, MSG_NEW_USER_DESCRIPTION,
                                  MSG_NEW_USER_DESCRIPTION, MSG_SESSION_DESCRIPTION, MSG_SESSION_DESCRIPTION}));
    // Each record read from the logical link is logged once as received on it.
    const QString prefix =
        Link(SERVER_LOGICAL)->GetStringID() + QStringLiteral("C_TMessageLogger::LogMessage() >  receive ");
    // The prefix holds the link's own id and ends in "receive ", so the audio link's lines are not
    // counted and NEW_USER_DESCRIPTION cannot match a shorter name.
    EXPECT_EQ(log.Count(prefix + QStringLiteral("SESSION_DESCRIPTION")), 3) << log.Text().toStdString();
    EXPECT_EQ(log.Count(prefix + QStringLiteral("NEW_USER_DESCRIPTION")), 3);
    EXPECT_EQ(log.Count(prefix + QStringLiteral("SESSION_CONNECT")), 1);
}

TEST_F(SessionRecordTest, UserInformationReachesTheSlotAndTheLinks)
{
    m_manager->CreateItems();
    Join(5);
    // Read after Join, so the checks on the other user's record compare with what the links held
    // just before it.
    const unsigned int initialListen = Link(SERVER_LOGICAL)->GetListenZones();
    const unsigned int initialTalk = Link(SERVER_LOGICAL)->GetTalkZones();

    // Another user's zones stay on his slot item.
    S_TUserInformations other;
    other.slot = 7;
    // One byte per zone, the lowest byte being zone 0: 0x04030201 gives 1, 2, 3, 4, so element 3
    // reads 4.
    other.listenZone = 0x04030201;
    other.talkZone = 0x01010101;
    other.m_user_webcamId = 9;
    ASSERT_TRUE(Deliver({&other}));
    EXPECT_EQ(Int(Slot(7), PROPERTY_USER_LISTEN_ZONE, 3), 4);
    EXPECT_EQ(Link(SERVER_LOGICAL)->GetListenZones(), initialListen);
    EXPECT_EQ(Link(SERVER_AUDIO)->GetTalkZones(), initialTalk);

    // The local user's: listening in zones 0 and 1, talking in 0 and 3.
    S_TUserInformations local;
    // The same slot as given to Join, which is what makes this record the local user's and sends
    // its zones on to the links.
    local.slot = 5;
    local.listenZone = 0x00000101;
    local.talkZone = 0x01000001;
    local.m_user_webcamId = 42;
    local.m_user_handUp = true;
    Unmark(Slot(5));
    ASSERT_TRUE(Deliver({&local}));
    I_TItem* item = Slot(5);
    const int listen[] = {1, 1, 0, 0};
    const int talk[] = {1, 0, 0, 1};
    for (int zone = 0; zone < 4; ++zone) {
        EXPECT_EQ(Int(item, PROPERTY_USER_LISTEN_ZONE, zone), listen[zone]) << zone;
        EXPECT_EQ(Int(item, PROPERTY_USER_TALK_ZONE, zone), talk[zone]) << zone;
    }
    EXPECT_EQ(Int(item, PROPERTY_USER_WEBCAMID), 42);
    EXPECT_TRUE(Bool(item, PROPERTY_USER_HANDUP));
    // The record alone marks the slot as taken: no user description was sent for slot 5.
    EXPECT_EQ(Int(item, PROPERTY_SLOT_STATUS), 3);
    EXPECT_TRUE(Bool(item, PROPERTY_HAS_CHANGED));
    for (e_serverType kind : {SERVER_LOGICAL, SERVER_AUDIO}) {
        EXPECT_EQ(Link(kind)->GetListenZones(), 0x00000101u) << kind;
        EXPECT_EQ(Link(kind)->GetTalkZones(), 0x01000001u) << kind;
    }
    EXPECT_EQ(m_manager->GetListenZones(), 0x00000101u);
}

TEST_F(SessionRecordTest, SlotsOutsideTheRoomChangeNoItem)
{
    m_manager->CreateItems();
    Join(5);
    const QString before = Snapshot();
    const unsigned int listen = Link(SERVER_LOGICAL)->GetListenZones();
    // 120 and 127 lie past the last slot; 200 and 255 read as negative slots.
    for (unsigned char slot : {120, 127, 200, 255}) {
        // Cast to int so that a failure prints the slot as a number and not as a character.
        SCOPED_TRACE(static_cast<int>(slot));
        const int seen = m_room.size();
        auto user = User(0x4000 + slot, QStringLiteral("Eve"), slot);
        S_TUserInformations information;
        information.slot = slot;
        information.listenZone = 0x01010101;
        information.m_user_handUp = true;
        ASSERT_TRUE(Deliver({user.get(), &information}));
        // Looks only at the kinds recorded in this pass; m_room keeps growing over the four slots.
        EXPECT_EQ(m_room.mid(seen), (QList<int>{MSG_NEW_USER_DESCRIPTION, MSG_USER_SELF_INFOS}))
            << "the room model still gets the records";
        // The user list keeps the slot as a signed byte: 120 and 127 stay as they are, 200 reads
        // as -56 and 255 as -1, the same answer as for an unknown user.
        EXPECT_EQ(m_manager->GetSlot(0x4000 + slot), static_cast<int>(static_cast<signed char>(slot)));
    }
    // Compared once after the four passes, so a change made by any of the eight records would show
    // here.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Link(SERVER_LOGICAL)->GetListenZones(), listen);

    // Rights go to the room model only.
    S_TUserRights rights;
    ASSERT_TRUE(Deliver({&rights}));
    EXPECT_EQ(m_room.last(), MSG_USER_RIGHTS);
    EXPECT_EQ(Snapshot(), before);
}
