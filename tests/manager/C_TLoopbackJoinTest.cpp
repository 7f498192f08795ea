#include "global/S_TMessage.h"
#include "manager/C_TRoomConnector.h"
#include "manager/C_TSaveManager.h"
#include "manager/JoinSessionFakes.h"
#include "network/LoginFixture.h"
#include "support/C_TLoopbackLogicalRelay.h"
#include "support/C_TLoopbackRoomServer.h"

#include <memory>
#include <vector>

namespace {

const QByteArray kCryptKey = "00112233445566778899aabbccddeeff";

// A join by code through the program's own server manager and room-server
// links: the loopback backend answers with a server table pointing at the
// loopback logical relay and at loopback audio, video and file servers, all
// on the answer's cipher key.
class LoopbackJoinTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        I_TServersManager::Create();
        m_packages = RecordingPackages::Install();
        m_core->m_saveManager = new C_TSaveManager;
        m_client->m_authToken = QStringLiteral("at-1");

        m_relay = std::make_unique<C_TLoopbackLogicalRelay>(kCryptKey, 0x5E55);
        m_relay->AddParticipant(QStringLiteral("st-1"), 0xA11CE, 0, true);
        ASSERT_TRUE(m_relay->Start());
        for (int i = 0; i < 3; ++i) {
            m_media.push_back(std::make_unique<C_TLoopbackRoomServer>(kCryptKey));
            ASSERT_TRUE(m_media.back()->Start());
        }
    }

    void TearDown() override
    {
        if (I_TServersManager* servers = I_TServersManager::getInstance())
            servers->DisconnectAll();
        delete m_core->m_roomConnector;
        m_core->m_roomConnector = nullptr;
        I_TServersManager::Destroy();
        m_media.clear();
        m_relay.reset();
        delete m_core->m_saveManager;
        m_core->m_saveManager = nullptr;
        I_TPackageManager::Destroy();
        LoginFixture::TearDown();
    }

    QByteArray Answer() const
    {
        auto server = [](const char* kind, unsigned short port) {
            return QByteArray(",\"") + kind + R"(":{"ip_address":"127.0.0.1","port":")" + QByteArray::number(port) + "\"}";
        };
        return R"({"token":"st-1","cryptkey":")" + kCryptKey + R"(",
            "session":{"key":"sk-loop","code":"C0DE","package_key":"pk-s"},"room":{"name":"Salon","kind":0})" +
               server("logical", m_relay->Port()) + server("audio", m_media[0]->Port()) +
               server("video", m_media[1]->Port()) + server("file", m_media[2]->Port()) + "}";
    }

    RecordingPackages* m_packages = nullptr;
    std::unique_ptr<C_TLoopbackLogicalRelay> m_relay;
    std::vector<std::unique_ptr<C_TLoopbackRoomServer>> m_media;
};

TEST_F(LoopbackJoinTest, AJoinByCodeLogsEveryLinkInWithTheSessionToken)
{
    Script("POST", "rooms/sessioncodejoin", 200, Answer());
    std::unique_ptr<C_TRoomConnector> connector(C_TRoomConnector::ConnectByCode(QStringLiteral("C0DE")));
    ASSERT_TRUE(connector->JoinTheRoom(QString()));

    QList<int> steps;
    for (int step = 0; step < 45; ++step)
        steps << step;
    EXPECT_EQ(Progress(), steps);
    EXPECT_EQ(m_gui.Messages().last(), QStringLiteral("13/0/"));
    EXPECT_TRUE(m_core->IsInAMeeting());
    EXPECT_EQ(m_packages->m_loads, QStringList{QStringLiteral("pk-s")});

    // Each link logs in under the answer's cipher key with the session token.
    EXPECT_TRUE(WaitUntil([&] { return m_relay->Received(MSG_SERVER_ASK_CONNECT) == 1; }));
    for (const auto& server : m_media) {
        EXPECT_TRUE(WaitUntil([&] { return server->ReceivedIds().contains(MSG_SERVER_ASK_CONNECT); }));
        EXPECT_EQ(server->LastToken(), QStringLiteral("st-1"));
    }
}

} // namespace
