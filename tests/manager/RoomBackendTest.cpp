// The room's backend calls go through the program's wiring to the real
// backend client and the loopback backend: the room's information once per
// session and again for a newcomer once the last answer is a few minutes
// old, the usage lines of the owner's and masters' commands, and the join
// link.

#include "global/S_TNewUserDescription.h"
#include "global/S_TSessionDescription.h"
#include "manager/C_TRoom.h"
#include "network/I_TServersManager.h"
#include "network/LoginFixture.h"
#include "support/TestClock.h"
#include "zek/C_ZEKUser.h"

#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class RoomBackend : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_client->m_authToken = QStringLiteral("at-1");
        // Without links the local participant sits in slot 0.
        I_TServersManager::Create();
        m_room = std::make_unique<C_TRoom>();
    }
    void TearDown() override
    {
        m_room.reset();
        I_TServersManager::Destroy();
        LoginFixture::TearDown();
        C_TRoom::MyActionZone = 1;
    }

    void Describe(unsigned long long owner, const QList<unsigned char>& present)
    {
        S_TSessionDescription session;
        session.room_id = 77;
        session.owner_id = owner;
        session.max_user = 120;
        session.nb_user = static_cast<unsigned short>(present.size());
        session.taken_slots = present;
        session.open = true;
        m_room->SessionDescription(&session);
    }
    void Seat(unsigned char slot, unsigned long long id, const QString& name)
    {
        S_TNewUserDescription user;
        user.slot = slot;
        user.m_user_ids = id;
        user.name = name;
        user.contact = name.toLower();
        m_room->NewUserDescription(&user);
    }

    TestClock m_clock;
    std::unique_ptr<C_TRoom> m_room;
};

TEST_F(RoomBackend, TheRoomIsNamedOncePerSessionAndAskedAgainWhenItsAnswerIsOld)
{
    Script("POST", "rooms/get", 200, R"({"id":"77","name":"Salon"})");
    Describe(0xA, {0});
    Describe(0xA, {0});
    EXPECT_EQ(m_room->GetRoomName(), QStringLiteral("Salon"));
    ASSERT_EQ(Count("rooms/get"), 1);
    EXPECT_EQ(LastBody("rooms/get").value(QStringLiteral("id")), QStringLiteral("77"));

    // The newcomers of the next minutes: the session's answer stands.
    Seat(0, 0xA, QStringLiteral("Me"));
    Seat(2, 0x22, QStringLiteral("Bob"));
    m_clock.Advance(C_TRoom::kRoomInfoLifetimeMs - 1);
    Seat(3, 0x23, QStringLiteral("Cleo"));
    EXPECT_EQ(Count("rooms/get"), 1);
    // Past its lifetime, a newcomer asks again, once; a repeated
    // description of an occupant asks nothing.
    m_clock.Advance(1);
    Seat(4, 0x24, QStringLiteral("Dan"));
    Seat(4, 0x24, QStringLiteral("Dan"));
    Seat(5, 0x25, QStringLiteral("Eve"));
    EXPECT_EQ(Count("rooms/get"), 2);
    EXPECT_EQ(m_room->GetRoomName(), QStringLiteral("Salon"));

    // A failed call leaves the next session's room without a name.
    m_room->Reset();
    Script("POST", "rooms/get", 500);
    Describe(0xA, {0});
    EXPECT_EQ(m_room->GetRoomName(), QString());
}

// A room filling up, seen by every participant's room model on the one
// backend: the newcomer is described the session and every occupant, and
// each occupant is described the newcomer. The room's information costs
// each arrival one request, the newcomer's, whatever the room's size, where
// every client used to ask it again for every occupant it was told of
// (about 2 × the room's size per arrival).
TEST_F(RoomBackend, AFillingRoomAsksTheRoomInformationOncePerArrival)
{
    Script("POST", "rooms/get", 200, R"({"id":"77","name":"Salon"})");
    for (const int size : {5, 20}) {
        SCOPED_TRACE(size);
        std::vector<std::unique_ptr<C_TRoom>> clients;
        const auto seat = [](C_TRoom& room, int slot) {
            S_TNewUserDescription user;
            user.slot = static_cast<unsigned char>(slot);
            user.m_user_ids = 0x100 + static_cast<unsigned long long>(slot);
            user.name = QStringLiteral("P%1").arg(slot);
            user.contact = user.name.toLower();
            room.NewUserDescription(&user);
        };
        int most = 0;
        for (int arrival = 0; arrival < size; ++arrival) {
            const int before = Count("rooms/get");
            clients.push_back(std::make_unique<C_TRoom>());
            C_TRoom& newcomer = *clients.back();
            S_TSessionDescription session;
            session.room_id = 77;
            session.max_user = 120;
            session.nb_user = static_cast<unsigned short>(arrival + 1);
            for (int slot = 0; slot <= arrival; ++slot)
                session.taken_slots.append(static_cast<unsigned char>(slot));
            newcomer.SessionDescription(&session);
            for (int slot = 0; slot <= arrival; ++slot)
                seat(newcomer, slot);
            for (int present = 0; present < arrival; ++present)
                seat(*clients[static_cast<size_t>(present)], arrival);
            m_clock.Advance(5000);
            most = std::max(most, Count("rooms/get") - before);
        }
        EXPECT_EQ(most, 1) << "requests of the arrival that asked most";
        RecordProperty("room_information_requests_per_arrival_" + std::to_string(size), most);
    }
}

TEST_F(RoomBackend, CommandsWriteTheirUsageLinesAndTheLinkNamesTheWebHost)
{
    Script("POST", "rooms/get", 200, R"({"id":"77","name":"Salon"})");
    Describe(0xA, {0});
    Seat(0, 0xA, QStringLiteral("Me"));
    C_ZEKUser* me = m_room->GetMe();
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(me->IsOwner());
    me->setMasterFlag(true);

    m_room->Confidential(true);
    m_room->Secrecy(3);
    m_room->OpenTheDoor(false);
    m_room->ForceViewFollow(0xA);
    m_room->ForceMediaFollow(0xA);
    EXPECT_EQ(LogValues(QStringLiteral("ALLOW_SAVE")), QStringList{QStringLiteral("FALSE")});
    EXPECT_EQ(LogValues(QStringLiteral("CONFIDENTIAL")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(LogValues(QStringLiteral("LOCK_ROOM")), QStringList{QStringLiteral("FALSE")});
    EXPECT_EQ(LogValues(QStringLiteral("FORCE_VIEW_FOLLOW")), QStringList{QStringLiteral("ON")});
    EXPECT_EQ(LogValues(QStringLiteral("FORCE_MEDIA_FOLLOW")), QStringList{QStringLiteral("ON")});

    m_core->SetConf(QStringLiteral("WebLinkHost"), QStringLiteral("web.example.test"), false);
    Script("POST", "rooms/linkcreate", 200, R"({"link":"abc"})");
    EXPECT_EQ(m_room->CreateLink(QStringLiteral("2026.12.13 10:30"), 3600, QStringLiteral("Review")),
              QStringLiteral("https://web.example.test/weblink?link=abc"));
    const C_TStringHash<QString> body = LastBody("rooms/linkcreate");
    EXPECT_EQ(body.value(QStringLiteral("room_id")), QStringLiteral("77"));
    EXPECT_EQ(body.value(QStringLiteral("comment")), QStringLiteral("Review"));

    Script("POST", "rooms/linkcreate", 403);
    EXPECT_EQ(m_room->CreateLink(QStringLiteral("2026.12.13 10:30"), 60, QStringLiteral("x")), QString());
    EXPECT_TRUE(m_gui.Messages().filter(QRegularExpression(QStringLiteral("^93/[1-9]"))).size() == 1)
        << m_gui.Messages().join(QLatin1Char(' ')).toStdString();
}

} // namespace
