// The room's backend calls go through the program's wiring to the real
// backend client and the loopback backend: the room's information once per
// session and again for every newcomer, the usage lines of the owner's and
// masters' commands, and the join link.

#include "global/S_TNewUserDescription.h"
#include "global/S_TSessionDescription.h"
#include "manager/C_TRoom.h"
#include "network/I_TServersManager.h"
#include "network/LoginFixture.h"
#include "zek/C_ZEKUser.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <memory>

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

    std::unique_ptr<C_TRoom> m_room;
};

TEST_F(RoomBackend, TheRoomIsNamedOncePerSessionAndAskedAgainForEachNewcomer)
{
    Script("POST", "rooms/get", 200, R"({"id":"77","name":"Salon"})");
    Describe(0xA, {0});
    Describe(0xA, {0});
    EXPECT_EQ(m_room->GetRoomName(), QStringLiteral("Salon"));
    ASSERT_EQ(Count("rooms/get"), 1);
    EXPECT_EQ(LastBody("rooms/get").value(QStringLiteral("id")), QStringLiteral("77"));

    Seat(0, 0xA, QStringLiteral("Me"));
    Seat(2, 0x22, QStringLiteral("Bob"));
    Seat(2, 0x22, QStringLiteral("Bob"));
    EXPECT_EQ(Count("rooms/get"), 3) << "each first description of an occupant, the answer unused";
    EXPECT_EQ(m_room->GetRoomName(), QStringLiteral("Salon"));

    // A failed call leaves the next session's room without a name.
    m_room->Reset();
    Script("POST", "rooms/get", 500);
    Describe(0xA, {0});
    EXPECT_EQ(m_room->GetRoomName(), QString());
}

// What the newcomers' unused room information costs the GUI thread on a
// backend that answers in 50 ms.
TEST_F(RoomBackend, NewcomersWaitForTheRoomInformationOneAfterTheOther)
{
    constexpr int kNewcomers = 20;
    C_TLoopbackBackend::S_TAnswer slow = Answer(200, R"({"id":"77","name":"Salon"})");
    slow.delayMs = 50;
    Backend().Script("POST", "/api/rooms/get", slow);
    Describe(0xA, {});
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kNewcomers; ++i)
        Seat(static_cast<unsigned char>(10 + i), 0x100 + static_cast<unsigned long long>(i),
             QStringLiteral("N%1").arg(i));
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(Count("rooms/get"), kNewcomers + 1);
    EXPECT_GE(elapsed, kNewcomers * 50) << "every newcomer waits for its call";
    RecordProperty("ms_per_newcomer_on_a_50ms_backend", static_cast<int>(elapsed / kNewcomers));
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
