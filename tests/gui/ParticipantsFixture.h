/*
 * Seats participants in a real C_TRoom by handing it user and session descriptions, and keeps the
 * script events posted meanwhile. The fixture plugs its room and event log into the core and
 * installs a servers manager that answers with the local slot. A test calls Seat for each
 * participant, then Describe when the session's slots or owner matter, since Describe works from
 * who is seated at that moment.
 */
#pragma once

#include "global/S_TNewUserDescription.h"
#include "global/S_TSessionDescription.h"
#include "manager/C_TRoom.h"
#include "network/I_TServersManager.h"
#include "zek/C_ZEKUser.h"

#include "gui/VorlequinFixture.h"

#include <QList>

// The session's slot of the local participant, for the room's GetMe.
class LocalSlotServers : public I_TServersManager
{
public:
    explicit LocalSlotServers(signed char slot)
        : m_slot(slot)
    {
    }
    signed char GetSlotID() const override { return m_slot; }
    unsigned long long GetUserID() const override { return 0; }
    static void Install(signed char slot) { SetInstance(new LocalSlotServers(slot)); }

private:
    signed char m_slot;
};

// Every script event posted, whole.
class EventLog : public C_TEventManager
{
public:
    // The event is copied, so it can be read after the poster's own is gone.
    void AddEvent(const S_TEvent& event) override { m_events.append(event); }
    QList<int> Types() const
    {
        QList<int> types;
        for (const S_TEvent& event : m_events)
            types << static_cast<int>(event.m_type);
        return types;
    }
    int Count(int type) const { return Types().count(type); }
    QList<S_TEvent> m_events;
};

// The core's room seated by the records the room servers send; the local
// participant sits in slot 0.
class ParticipantsTest : public VorlequinTest
{
protected:
    void SetUp() override
    {
        // The base comes first: the lines below need its m_core.
        VorlequinTest::SetUp();
        m_core->m_room = &m_room;
        m_core->m_eventManager = &m_log;
        LocalSlotServers::Install(0);
        // A static of C_TRoom, equal to the zone Seat gives by default.
        C_TRoom::MyActionZone = 1;
        Describe({});
    }
    void TearDown() override
    {
        // The room is a member of this fixture, so the core lets go of it before the base tears
        // down.
        m_core->m_room = nullptr;
        I_TServersManager::Destroy();
        VorlequinTest::TearDown();
    }

    // A participant's description; the record stays the room's.
    C_ZEKUser* Seat(unsigned char slot, unsigned long long user, const QString& name, unsigned char zone = 1,
                    bool bot = false)
    {
        S_TNewUserDescription record;
        record.slot = slot;
        record.m_user_ids = user;
        record.name = name;
        record.contact = name.toLower() + QStringLiteral("@corvale.local");
        record.m_user_bot = bot;
        m_room.NewUserDescription(&record);
        // Null if the room did not seat the slot; the caller then gets null as well.
        C_ZEKUser* seated = m_room.GetUserBySlot(slot);
        if (seated != nullptr)
            seated->SetVideoShowZone(zone);
        return seated;
    }
    // The session's description: everybody seated stays unless reserved, the reserved slots wait.
    void Describe(const QList<unsigned char>& reserved, unsigned long long owner = 0, bool permanent = false)
    {
        S_TSessionDescription description;
        description.max_user = C_TRoom::kMaxClients;
        description.owner_id = owner;
        description.m_permanent = permanent;
        // With slots 0 and 1 present and 1 reserved, taken_slots is {0} and nb_user is 1: reserved
        // slots are not counted.
        for (int slot = 0; slot < C_TRoom::kSlotCount; ++slot)
            if (m_room.GetSlotStatus(slot) == C_TRoom::kSlotPresent
                && !reserved.contains(static_cast<unsigned char>(slot)))
                description.taken_slots << static_cast<unsigned char>(slot);
        description.reserved_slots = reserved;
        description.nb_user = static_cast<unsigned short>(description.taken_slots.size());
        m_room.SessionDescription(&description);
    }

    C_TRoom m_room;
    EventLog m_log;
};
