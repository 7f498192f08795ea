// The scripts' application object on the loopback backend: the catalogue
// reloads at its periods and announces new packages, the room directory
// fetches only the logos whose hash changed, and the user's own room.

#include "network/LoginFixture.h"

#include "global/CoreMessageIds.h"
#include "manager/C_TCoreScriptServices.h"
#include "support/TestClock.h"
#include "zek/C_ZEKApp.h"
#include "zek/C_ZEKPackage.h"

namespace {

class AppBackendTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        if (IsSkipped())
            return;
        C_ZEKApp::ResetRefreshStamps();
        InstallScriptServices();
    }
    void TearDown() override
    {
        RemoveScriptServices();
        C_ZEKApp::ResetRefreshStamps();
        LoginFixture::TearDown();
    }
    static QStringList Keys(const C_ZEKPackageList& list)
    {
        QStringList keys;
        for (const C_ZEKPackage* package : list)
            keys << package->GetKey();
        return keys;
    }

    TestClock m_clock;
};

TEST_F(AppBackendTest, TheCatalogueReloadsAfterItsDelayAndAnnouncesNewPackages)
{
    if (IsSkipped())
        return;
    Script("GET", "catalogs/VorlFree", 200,
           R"({"catalog":{"packages":[{"id":"1","package_key":"quiz","name":"Quiz"},
                                     {"id":"2","package_key":"a&b","name":"Odd"}]}})");
    C_ZEKApp app;
    // The first call answers what the client holds: nothing before a login.
    EXPECT_TRUE(app.GetPackages().isEmpty());
    m_clock.Advance(150000);
    EXPECT_TRUE(app.GetPackages().isEmpty());
    EXPECT_EQ(Count("catalogs/VorlFree"), 0);
    m_gui.Clear();

    m_clock.Advance(40000);
    EXPECT_EQ(Keys(app.GetPackages()), (QStringList{"quiz", "a&b"}));
    EXPECT_EQ(Count("catalogs/VorlFree"), 1);
    EXPECT_EQ(m_gui.WithId(CORE_MSG_SHOW_PAGE), QStringList{"17/6/"});

    // The same catalogue a minute later announces nothing.
    m_gui.Clear();
    m_clock.Advance(61000);
    EXPECT_EQ(Keys(app.GetPackages()), (QStringList{"quiz", "a&b"}));
    EXPECT_EQ(Count("catalogs/VorlFree"), 2);
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_SHOW_PAGE).isEmpty());
}

TEST_F(AppBackendTest, LogosAreFetchedWhenTheirHashChangedAndMyRoomIsMyFirstOrdinaryOne)
{
    if (IsSkipped())
        return;
    Script("POST", "rooms/list", 200, R"({"rooms":[
        {"id":"r1","name":"Perm","kind":"1","logo_sha":"","_user_rights_room_owner":"1"},
        {"id":"r2","name":"Mine","kind":"0","logo_sha":"sha-2","_user_rights_room_owner":"1"},
        {"id":"r3","name":"Theirs","kind":"0","logo_sha":"sha-3","_user_rights_room_owner":"0"}]})");
    Script("POST", "rooms/getroomlogo", 200, Png());
    ASSERT_EQ(m_client->RoomsList(), 0);
    Backend().ClearRequests();

    C_ZEKApp app;
    const QList<C_ZEKRoomItem> rooms = app.GetRoomEntries();
    ASSERT_EQ(rooms.size(), 3);
    // Both hashes empty: nothing to fetch for r1.
    EXPECT_EQ(Count("rooms/getroomlogo"), 2);
    EXPECT_EQ(m_cache->GetRoomLogoHash(QStringLiteral("r2")), "sha-2");
    EXPECT_EQ(app.GetMyRarezizIdar().m_room.m_id, "r2");
    EXPECT_EQ(Count("rooms/getroomlogo"), 2);
    EXPECT_EQ(Count("rooms/list"), 0);
    m_clock.Advance(300001);
    app.GetRoomEntries();
    EXPECT_EQ(Count("rooms/list"), 1);
}

// A logo that is no picture is not kept under its hash: the next listing
// asks for it again.
TEST_F(AppBackendTest, ALogoThatIsNoPictureIsNotCached)
{
    if (IsSkipped())
        return;
    Script("POST", "rooms/list", 200, R"({"rooms":[{"id":"r1","name":"One","kind":"0","logo_sha":"sha-1"}]})");
    Script("POST", "rooms/getroomlogo", 200, "<html>not a picture</html>");
    ASSERT_EQ(m_client->RoomsList(), 0);
    Backend().ClearRequests();
    C_ZEKApp app;
    EXPECT_EQ(app.GetRoomEntries().size(), 1);
    EXPECT_EQ(m_cache->GetRoomLogoHash(QStringLiteral("r1")), "");
    app.GetRoomEntries();
    EXPECT_EQ(Count("rooms/getroomlogo"), 2);
}

} // namespace
