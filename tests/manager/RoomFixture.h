#pragma once

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "global/S_TClientRightsChangeInfo.h"
#include "global/S_TClientSelfChangeInfo.h"
#include "global/S_TDispatchMessage.h"
#include "global/S_TNewUserDescription.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TSessionUpdateByMaster.h"
#include "global/S_TUserInformations.h"
#include "global/S_TUserRights.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "network/I_TServersManager.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "synch/I_TSequencerClient.h"
#include "utils/C_TDatetime.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKUser.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <array>

// A room server's sequencer client that writes down what it is handed:
// "<kind>:<record id>" plus, for the room's records, the fields that matter.
class RecordingClient : public I_TSequencerClient
{
public:
    RecordingClient(int kind, QStringList& sent)
        : m_kind(kind)
        , m_sent(sent)
    {
    }

    bool TSendMessage(S_TMessage* message) override
    {
        QString line = QStringLiteral("%1:%2").arg(m_kind).arg(message->m_id);
        if (message->m_id == 79) {
            const auto* self = static_cast<S_TClientSelfChangeInfo*>(message);
            line += QStringLiteral(" user %1 zone %2").arg(self->m_sender, 0, 16).arg(self->actionZone);
        } else if (message->m_id == 80) {
            const auto* rights = static_cast<S_TClientRightsChangeInfo*>(message);
            line += QStringLiteral(" user %1 mic %2").arg(rights->m_sender, 0, 16).arg(rights->m_allowMic);
        } else if (message->m_id == 100) {
            const auto* dispatch = static_cast<S_TDispatchMessage*>(message);
            line += QStringLiteral(" kind %1 zone %2 to %3 filter %4 text %5")
                        .arg(dispatch->m_messageID)
                        .arg(dispatch->m_zone)
                        .arg(dispatch->m_sender, 0, 16)
                        .arg(dispatch->m_deliveryFilter)
                        .arg(QString::fromUtf8(dispatch->m_buff));
        } else if (message->m_id == 81) {
            const auto* update = static_cast<S_TSessionUpdateByMaster*>(message);
            line += QStringLiteral(" open %1 max %2").arg(update->m_roomOpen).arg(update->m_session_max_client);
        }
        m_sent << line;
        return true;
    }
    void ReceiveMessage(S_TMessage* /*message*/) override {}
    bool IsUpdatedByLink() override { return false; }
    unsigned int GetFrameID(unsigned int& msSinceFrame) override
    {
        msSinceFrame = 0;
        return 0;
    }
    long long GetEllapsedMsec() override { return 0; }
    bool UpdateFrame(bool /*byLink*/) override { return true; }
    void Reconnect() override {}
    void Stop() override {}
    void AskTable() override {}
    void SetOffline() override {}
    void ServerConnect(S_TServerConnect* /*message*/) override {}
    void SessionCreate(S_TSessionCreate* /*message*/) override {}
    void SessionConnect(S_TSessionConnect* /*message*/) override {}
    void SessionDisconnect(S_TSessionDisconnect* /*message*/) override {}
    void SessionDescription(S_TSessionDescription* /*message*/) override {}
    QString GetStringID() override { return QString::number(m_kind); }

private:
    int m_kind;
    QStringList& m_sent;
};

// The session: the local user's id and slot, and clients for the logical,
// audio, video and file servers (none for the application server).
class RoomServers : public I_TServersManager
{
public:
    explicit RoomServers(QStringList& sent)
        : m_clients{{{0, sent}, {1, sent}, {2, sent}, {3, sent}, {4, sent}}}
    {
    }
    unsigned long long GetUserID() const override { return m_user; }
    signed char GetSlotID() const override { return m_slot; }
    I_TSequencerClient* GetSequencerClient(e_serverType kind) override
    {
        if (!m_withClients || kind == SERVER_APPLICATION || kind < 0 || kind > SERVER_FILE)
            return nullptr;
        return &m_clients[static_cast<size_t>(kind)];
    }
    static RoomServers* Install(QStringList& sent)
    {
        auto* servers = new RoomServers(sent);
        SetInstance(servers);
        return servers;
    }

    unsigned long long m_user = 0;
    signed char m_slot = 0;
    bool m_withClients = true;

private:
    std::array<RecordingClient, 5> m_clients;
};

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
        for (const QString& line : m_events)
            if (line.section(QLatin1Char(' '), 0, 0).toInt() == type)
                ++count;
        return count;
    }
    QStringList m_events;
};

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
    void RemoveMember(unsigned long long userId) override { m_calls << QStringLiteral("gone %1").arg(userId, 0, 16); }
    void AddMessage(unsigned long long userId, const QString& text, C_TDatetime& when, unsigned char zone) override
    {
        m_calls << QStringLiteral("text %1 %2 %3").arg(userId, 0, 16).arg(text).arg(zone);
        m_lastTime = when;
    }
    void ClearHistory(unsigned char zone) override { m_calls << QStringLiteral("clear %1").arg(zone); }
    QStringList m_calls;
    QDateTime m_lastTime;
};

class RecordingChatManager : public C_TChatManager
{
public:
    C_TChatInstance* GetCurrentRoomChat() override { return m_inRoom ? &m_chat : nullptr; }
    RecordingChat m_chat;
    bool m_inRoom = true;
};

// A core with recording event queue, contacts and chat, a session whose
// local user sits in slot m_servers->m_slot, and backend calls recorded.
class RoomFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
        m_core->m_eventManager = &m_events;
        m_core->m_contactManager = &m_contacts;
        m_core->m_chatManager = &m_chats;
        m_servers = RoomServers::Install(m_sent);
        C_TRoom::S_THooks hooks;
        hooks.backendLog = [this](const QString& key, const QString& value) {
            m_backend << key + QLatin1Char(' ') + value;
        };
        hooks.roomInfo = [this](const QString& id, S_TRooms& room) {
            m_backend << QStringLiteral("info ") + id;
            room.m_name = QStringLiteral("Blue room");
            return 0;
        };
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
        C_TRoom::SetHooks({});
        I_TServersManager::Destroy();
        m_core->m_eventManager = nullptr;
        m_core->m_contactManager = nullptr;
        m_core->m_chatManager = nullptr;
        DestroyTempCore(m_savedMachine);
        C_TRoom::MyActionZone = 1;
    }

    static void NewUser(S_TNewUserDescription& record, unsigned char slot, unsigned long long id, const QString& name)
    {
        record.slot = slot;
        record.m_user_ids = id;
        record.name = name;
        record.contact = name.toLower();
    }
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
        m_servers->m_user = 0xA;
        m_servers->m_slot = 0;
        S_TSessionDescription session;
        Session(session, 120, 1, {0});
        m_room->SessionDescription(&session);
        S_TNewUserDescription me;
        NewUser(me, 0, 0xA, QStringLiteral("Me"));
        m_room->NewUserDescription(&me);
        C_ZEKUser* record = m_room->GetUserBySlot(0);
        if (master) {
            record->setMasterFlag(true);
            record->ClearRightsChanged();
        }
        return record;
    }
    C_ZEKUser* Seat(unsigned char slot, unsigned long long id, const QString& name)
    {
        S_TNewUserDescription record;
        NewUser(record, slot, id, name);
        m_room->NewUserDescription(&record);
        return m_room->GetUserBySlot(slot);
    }

    TempFolder m_user;
    TempFolder m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    RecordingEvents m_events;
    RecordingContacts m_contacts;
    RecordingChatManager m_chats;
    QStringList m_sent;
    RoomServers* m_servers = nullptr;
    QStringList m_backend;
    int m_linkResult = 0;
    std::unique_ptr<C_TRoom> m_room;
};
