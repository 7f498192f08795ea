// The room's PDF logo on the summaries' cover comes from the backend only
// when the backend announces another one than the cache holds.
#include "file/C_TPermaRoomExporter.h"

#include "network/LoginFixture.h"
#include "network/S_TRooms.h"

#include <gtest/gtest.h>

namespace {

// The hook names the room r1, the same id the scripted backend answers with and the cache is asked
// for, so the three must change together.
class PermaRoomLogoTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // A skip or fatal failure in the base SetUp() returns from that function alone, so it is
        // checked here before m_client is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_client->m_authToken = QStringLiteral("at-1");
        C_TPermaRoomExporter::S_THooks hooks;
        hooks.roomDescription = [](S_TRooms& room) {
            room.m_id = QStringLiteral("r1");
            return true;
        };
        C_TPermaRoomExporter::SetHooks(hooks);
    }
    void TearDown() override
    {
        C_TPermaRoomExporter::SetHooks({});
        LoginFixture::TearDown();
    }

    void ExportOnce()
    {
        C_TPermaRoomExporter exporter(m_out.Path(), QStringLiteral("Room"), QString());
        EXPECT_TRUE(exporter.Export());
    }

    TempFolder m_out;
};

TEST_F(PermaRoomLogoTest, TheLogoIsFetchedOnlyWhenItsHashChanged)
{
    if (IsSkipped())
        return;
    Script("POST", "rooms/getroompdflogo", 200, Png());
    struct S_TCase
    {
        const char* name;
        const char* announced;
        int fetches;
    };
    // The rows run in order over one cache: the first leaves sha-1 there, so the second,
    // announcing sha-1 again, fetches nothing, and the third announces sha-2 and fetches once
    // more.
    const S_TCase cases[] = {
        {"a first logo", "sha-1", 1},
        {"the same logo", "sha-1", 0},
        {"another logo", "sha-2", 1},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Script("POST", "rooms/get", 200,
               QByteArray(R"({"id":"r1","name":"Room","pdf_logo_sha":")") + c.announced + "\"}");
        // Emptying the request list makes the counts below those of a single export; otherwise the
        // second row would still see the first row's fetch.
        Backend().ClearRequests();
        ExportOnce();
        EXPECT_EQ(Count("rooms/get"), 1);
        EXPECT_EQ(Count("rooms/getroompdflogo"), c.fetches);
        EXPECT_EQ(m_cache->GetRoomLogoPDFHash(QStringLiteral("r1")), QLatin1String(c.announced));
        EXPECT_FALSE(m_cache->GetRoomLogoPDFFile(QStringLiteral("r1")).isEmpty());
    }
}

} // namespace
