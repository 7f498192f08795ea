/*
 * Drives a room model against live links to loopback servers and turns everything it does into
 * lines of text that a test can compare. The core's event queue, contacts and chat are replaced by
 * recorders, and the room's backend hooks write to a list of their own. What the room sends
 * travels through the server manager to one loopback server per kind, and is read back once a
 * marker sent behind it has arrived. Participants are seated by handing the room session and user
 * records directly, without a link. The room is created last and destroyed first, because it
 * relies on everything else here.
 */
#pragma once

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "global/RecordIds.h"
#include "global/S_TClientRightsChangeInfo.h"
#include "global/S_TClientSelfChangeInfo.h"
#include "global/S_TDispatchMessage.h"
#include "global/S_TEmpty.h"
#include "global/S_TNewUserDescription.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TSessionUpdateByMaster.h"
#include "global/S_TUserInformations.h"
#include "global/S_TUserRights.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "network/C_TProcotolServerManager.h"
#include "network/C_TThreadedNetworkClientTCP.h"
#include "network/I_TServersManager.h"
#include "support/C_TLoopbackRoomServer.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "synch/I_TSequencerClient.h"
#include "utils/C_TDatetime.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKUser.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

// The session the room talks to: the program's server manager with its own
// sequencer clients (logical, media and file), each linked to a loopback
// room server that keeps the room's records (79, 80, 81, 82, 100, 182) as
// they arrive; the application server has neither link nor client.
class RoomServers
{
public:
    // Sent groups its lines by kind in this order, so records that went to different servers
    // appear by their place in this list and not by time of arrival.
    static constexpr e_serverType kKinds[] = {SERVER_LOGICAL, SERVER_AUDIO, SERVER_VIDEO, SERVER_FILE};

    // Creates the manager and connects its links; false when a server or a
    // link did not come up.
    bool Start()
    {
        I_TServersManager::Create();
        // The cast is unchecked: it holds as long as the instance made by Create is a
        // C_TProcotolServerManager.
        m_manager = static_cast<C_TProcotolServerManager*>(I_TServersManager::getInstance());
        for (e_serverType kind : kKinds) {
            auto server = std::make_unique<C_TLoopbackRoomServer>();
            // Leaving here keeps the manager and the servers stored so far; Stop releases both,
            // whatever their number.
            if (!server->Start())
                return false;
            // MSG_EMPTY is left out of this list, so the markers of Sync are counted by the
            // servers but do not turn up among the lines of Sent.
            server->KeepRecords({MSG_CLIENT_SELF_CHANGE_INFO, MSG_CLIENT_RIGHTS_CHANGE_INFO,
                                 MSG_SESSION_UPDATE_BY_MASTER, MSG_SESSION_KICK_BY_MASTER, MSG_DISPATCH_MESSAGE,
                                 MSG_VIDEO_RECEIVE});
            // The port is read from a server that has already started, and each kind must be
            // configured before ConnectAll opens the links.
            m_manager->SetServerConfiguration(kind, QStringLiteral("127.0.0.1"), {server->Port()});
            m_servers[kind] = std::move(server);
        }
        if (!m_manager->ConnectAll(false))
            return false;
        // A TCP client can see its connection established before the server has accepted it, so
        // both ends are checked. Exactly one accepted connection per server also shows that no
        // link connected twice.
        return Wait([&] {
            for (e_serverType kind : kKinds)
                if (m_manager->GetServer(kind)->GetStatus() != I_TNetwork::eConnected
                    || m_servers[kind]->AcceptedCount() != 1)
                    return false;
            return true;
        });
    }
    void Stop()
    {
        // The manager is null when set-up ended before Start. Links are closed before the servers
        // they talk to are destroyed.
        if (m_manager != nullptr)
            m_manager->DisconnectAll();
        I_TServersManager::Destroy();
        m_manager = nullptr;
        m_servers.clear();
    }

    // The local user as the logical server names it.
    void SetMe(unsigned long long user, signed char slot)
    {
        // The identity is set on the logical link alone; the media and file links are left as they
        // are.
        m_manager->GetServer(SERVER_LOGICAL)->SetUserID(user);
        m_manager->GetServer(SERVER_LOGICAL)->SetSlotID(slot);
    }
    // The session ends: links and clients go, the servers stay.
    void Disconnect()
    {
        // Syncing first brings what the links still hold to the servers. The servers and their
        // kept records outlive the links, so Sent can still report them afterwards.
        Sync();
        m_manager->DisconnectAll();
    }

    // A core tick's send: every link writes what it holds (the manager's own
    // send is paced).
    void Flush()
    {
        // A kind for which the manager returns no link is skipped, so this may also run once links
        // are gone.
        for (e_serverType kind : kKinds)
            if (auto* link = static_cast<C_TThreadedNetworkClientTCP*>(m_manager->GetServer(kind)))
                link->SendAll();
    }

    // What reached the servers since the last Clear, kind by kind in arrival
    // order: "<kind>:<record id>" plus, for the room's records, the fields
    // that matter.
    QStringList Sent()
    {
        Sync();
        QStringList lines;
        for (e_serverType kind : kKinds) {
            const QList<std::shared_ptr<S_TMessage>> kept = m_servers[kind]->KeptRecords();
            // Reading starts at the mark left by Clear, or at 0 when there was none. With 5
            // records kept at Clear and 2 more since, indexes 5 and 6 are described. The mark does
            // not move here, so a second call returns the same lines again, plus newer ones.
            for (int i = m_seen[kind]; i < kept.size(); ++i)
                lines << Describe(kind, kept[i].get());
        }
        return lines;
    }
    void Clear()
    {
        // Without this wait, a record still on its way would land after the mark and show up in
        // the next Sent. Only the mark moves: the servers drop nothing, and Count and Counts go on
        // giving totals.
        Sync();
        for (e_serverType kind : kKinds)
            m_seen[kind] = static_cast<int>(m_servers[kind]->KeptRecords().size());
    }
    // How many records of an id each kind's server received in all.
    int Count(e_serverType kind, unsigned short id) { return m_servers[kind]->Count(id); }
    // Per kind: the record's count and every id received, for failure messages.
    std::string Counts(unsigned short id)
    {
        // For id 79, when the logical server received 79 and 100 and the others nothing, the
        // result is "1 [79,100] 0 [] 0 [] 0 []", in the order of kKinds.
        QStringList counts;
        for (e_serverType kind : kKinds) {
            QStringList ids;
            for (unsigned short seen : m_servers[kind]->ReceivedIds())
                ids << QString::number(seen);
            counts << QStringLiteral("%1 [%2]").arg(m_servers[kind]->Count(id)).arg(ids.join(QLatin1Char(',')));
        }
        return counts.join(QLatin1Char(' ')).toStdString();
    }

    C_TProcotolServerManager* m_manager = nullptr;

private:
    static bool Wait(const std::function<bool()>& condition)
    {
        return C_TLoopbackRoomServer::WaitUntil(condition, 3000);
    }
    // A marker sent behind on every link still up shows that nothing more is
    // on its way.
    void Sync()
    {
        ++m_markers;
        std::map<e_serverType, int> expected;
        for (e_serverType kind : kKinds) {
            // The count is taken before the marker is sent, since it could arrive at any moment
            // afterwards. After 3 earlier markers a successful send expects 4; a kind without a
            // client, or whose send is refused, still expects 3 and does not hold up the wait.
            expected[kind] = m_servers[kind]->Count(MSG_EMPTY);
            if (I_TSequencerClient* client = m_manager->GetSequencerClient(kind)) {
                S_TEmpty marker;
                if (client->TSendMessage(&marker))
                    ++expected[kind];
            }
        }
        // The markers are written out at once, as the wait below would otherwise depend on the
        // manager's paced send.
        Flush();
        const bool synced = Wait([&] {
            for (e_serverType kind : kKinds)
                if (m_servers[kind]->Count(MSG_EMPTY) != expected[kind])
                    return false;
            return true;
        });
        // A missed marker fails the test without stopping it, so the caller still gets its lines
        // and they can help explain the failure.
        EXPECT_TRUE(synced) << "the room servers did not see every marker";
    }
    static QString Describe(e_serverType kind, S_TMessage* message)
    {
        // A null entry gets a line of its own, so it breaks a comparison instead of going
        // unnoticed.
        if (message == nullptr)
            return QStringLiteral("%1:undecoded").arg(kind);
        QString line = QStringLiteral("%1:%2").arg(kind).arg(message->m_id);
        // The record id alone decides which type the message is cast to. User ids are written in
        // hexadecimal without a prefix: user 0xA in zone 2 adds " user a zone 2". Ids without a
        // branch here give only the kind and the record id.
        if (message->m_id == MSG_CLIENT_SELF_CHANGE_INFO) {
            const auto* self = static_cast<S_TClientSelfChangeInfo*>(message);
            line += QStringLiteral(" user %1 zone %2").arg(self->m_sender, 0, 16).arg(self->actionZone);
        } else if (message->m_id == MSG_CLIENT_RIGHTS_CHANGE_INFO) {
            const auto* rights = static_cast<S_TClientRightsChangeInfo*>(message);
            line += QStringLiteral(" user %1 mic %2").arg(rights->m_sender, 0, 16).arg(rights->m_allowMic);
        } else if (message->m_id == MSG_DISPATCH_MESSAGE) {
            // The text is filled in last, because a later arg call would replace a marker such as
            // %1 found inside it.
            const auto* dispatch = static_cast<S_TDispatchMessage*>(message);
            // The header's user id names the sender, or the addressee of a
            // system message (the delivery filter stays on this side).
            line += QStringLiteral(" kind %1 zone %2 to %3 text %4")
                        .arg(dispatch->m_messageID)
                        .arg(dispatch->m_zone)
                        .arg(dispatch->m_sender, 0, 16)
                        .arg(QString::fromUtf8(dispatch->m_buff));
        } else if (message->m_id == MSG_SESSION_UPDATE_BY_MASTER) {
            const auto* update = static_cast<S_TSessionUpdateByMaster*>(message);
            line += QStringLiteral(" open %1 max %2").arg(update->m_roomOpen).arg(update->m_session_max_client);
        }
        return line;
    }

    std::map<e_serverType, std::unique_ptr<C_TLoopbackRoomServer>> m_servers;
    // Per kind, the index of the first kept record that Sent still has to report.
    std::map<e_serverType, int> m_seen;
    int m_markers = 0;
};

// Events are written down and not passed to the base class. Type 12 with ids 0xA and 0, number 3
// and value 1 becomes "12 a 0 3 1".
class RecordingEvents : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override
    {
        m_events << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(event.m_type)
                        .arg(event.m_ID64, 0, 16)
                        .arg(event.m_ID64Second, 0, 16)
                        .arg(event.m_ID32)
                        .arg(event.m_bValue);
    }
    int Count(int type) const
    {
        int count = 0;
        // The whole first field is compared as a number, so a line starting with "12 " counts for
        // type 12 and not for type 1.
        for (const QString& line : m_events)
            if (line.section(QLatin1Char(' '), 0, 0).toInt() == type)
                ++count;
        return count;
    }
    QStringList m_events;
};

// Both calls share one list, which keeps their order relative to each other; the base class sees
// neither.
class RecordingContacts : public C_TContactManager
{
public:
    void SetTableContactNick(unsigned long long userId, const QString& name) override
    {
        m_calls << QStringLiteral("nick %1 %2").arg(userId, 0, 16).arg(name);
    }
    void AutoAdd(const QString& contactName) override { m_calls << QStringLiteral("add ") + contactName; }
    QStringList m_calls;
};

class RecordingChat : public C_TChatInstance
{
public:
    void AddMember(unsigned long long userId) override { m_calls << QStringLiteral("member %1").arg(userId, 0, 16); }
    void AddPresentMember(unsigned long long userId) override
    {
        m_calls << QStringLiteral("present %1").arg(userId, 0, 16);
    }
    void RemoveMember(unsigned long long userId) override { m_calls << QStringLiteral("gone %1").arg(userId, 0, 16); }
    void AddMessage(unsigned long long userId, const QString& text, C_TDatetime& when, unsigned char zone) override
    {
        m_calls << QStringLiteral("text %1 %2 %3").arg(userId, 0, 16).arg(text).arg(zone);
        // The time stays out of the text line, where it would make an exact comparison depend on
        // the clock. Only the latest message's time is kept.
        m_lastTime = when;
    }
    void ClearHistory(unsigned char zone) override { m_calls << QStringLiteral("clear %1").arg(zone); }
    QStringList m_calls;
    QDateTime m_lastTime;
};

class RecordingChatManager : public C_TChatManager
{
public:
    // Setting m_inRoom to false gives the room a null chat, the case where no room chat exists.
    C_TChatInstance* GetCurrentRoomChat() override { return m_inRoom ? &m_chat : nullptr; }
    RecordingChat m_chat;
    bool m_inRoom = true;
};

// A core with the program's wiring and a recording event queue, contacts and
// chat; the session of RoomServers; the room's backend calls recorded.
class RoomFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
        // The core receives plain pointers to members of the fixture, which TearDown must take
        // back before the core is destroyed.
        m_core->m_eventManager = &m_events;
        m_core->m_contactManager = &m_contacts;
        m_core->m_chatManager = &m_chats;
        ASSERT_TRUE(m_servers.Start());
        C_TRoom::S_THooks hooks;
        hooks.backendLog = [this](const QString& key, const QString& value) {
            m_backend << key + QLatin1Char(' ') + value;
        };
        hooks.roomInfo = [this](const QString& id, S_TRooms& room) {
            m_backend << QStringLiteral("info ") + id;
            room.m_name = QStringLiteral("Blue room");
            return 0;
        };
        // The link is filled in even when m_linkResult reports a failure. That result is read at
        // each call, so a test can change it after SetUp. Only hours and minutes are recorded, as
        // in "link 77 Review 10:30 11:30".
        hooks.createLink = [this](const QString& id, const QString& name, const QDateTime& begin, const QDateTime& end,
                                  QString& link) {
            m_backend << QStringLiteral("link %1 %2 %3 %4")
                             .arg(id, name, begin.toString(QStringLiteral("hh:mm")),
                                  end.toString(QStringLiteral("hh:mm")));
            link = QStringLiteral("abc");
            return m_linkResult;
        };
        hooks.linkHost = [] { return QStringLiteral("web.example.test"); };
        C_TRoom::SetHooks(hooks);
        m_room = std::make_unique<C_TRoom>();
    }
    void TearDown() override
    {
        m_room.reset();
        // The hooks belong to the class and capture this fixture, so they would outlive it and
        // point to a destroyed object if they stayed set.
        C_TRoom::SetHooks({});
        m_servers.Stop();
        m_core->m_eventManager = nullptr;
        m_core->m_contactManager = nullptr;
        m_core->m_chatManager = nullptr;
        DestroyTempCore(m_savedMachine);
        // The zone is static and survives the room; putting 1 back keeps a zone chosen in one test
        // out of the next.
        C_TRoom::MyActionZone = 1;
    }

    static void NewUser(S_TNewUserDescription& record, unsigned char slot, unsigned long long id, const QString& name)
    {
        record.slot = slot;
        record.m_user_ids = id;
        record.name = name;
        record.contact = name.toLower();
    }
    // The user count is passed apart from the list of taken slots, so a test can describe a
    // session in which the two disagree.
    static void Session(S_TSessionDescription& record, unsigned short maxUsers, unsigned short users,
                        const QList<unsigned char>& present, const QList<unsigned char>& reserved = {})
    {
        record.room_id = 77;
        record.owner_id = 0xA;
        record.max_user = maxUsers;
        record.nb_user = users;
        record.taken_slots = present;
        record.reserved_slots = reserved;
        record.open = true;
    }
    // The local user (0xA, the owner) in slot 0 and, when asked, a master.
    C_ZEKUser* SeatMe(bool master)
    {
        // The same id and slot go to the link, the session and the user record. Session names 0xA
        // as owner, which is what makes the local user the owner.
        m_servers.SetMe(0xA, 0);
        S_TSessionDescription session;
        Session(session, 120, 1, {0});
        m_room->SessionDescription(&session);
        S_TNewUserDescription me;
        NewUser(me, 0, 0xA, QStringLiteral("Me"));
        m_room->NewUserDescription(&me);
        C_ZEKUser* record = m_room->GetUserBySlot(0);
        if (master) {
            record->setMasterFlag(true);
            // The promotion above is part of the set-up, so its mark is cleared and does not count
            // as a rights change in the test itself.
            record->ClearRightsChanged();
        }
        return record;
    }
    C_ZEKUser* Seat(unsigned char slot, unsigned long long id, const QString& name)
    {
        S_TNewUserDescription record;
        NewUser(record, slot, id, name);
        m_room->NewUserDescription(&record);
        // The user is looked up again in the room, so the result shows what the room made of the
        // record.
        return m_room->GetUserBySlot(slot);
    }

    TempFolder m_user;
    TempFolder m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    RecordingEvents m_events;
    RecordingContacts m_contacts;
    RecordingChatManager m_chats;
    RoomServers m_servers;
    QStringList m_backend;
    int m_linkResult = 0;
    std::unique_ptr<C_TRoom> m_room;
};
