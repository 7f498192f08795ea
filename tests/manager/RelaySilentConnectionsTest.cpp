// Connections that never say anything do not stay open on the room's relay:
// a crowd of them would hold its sockets for ever.

#include "support/C_TLoopbackLogicalRelay.h"
#include "support/C_TLoopbackPeer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(RelaySilentConnections, SilentConnectionsAreClosedAndSpeakingOnesKept)
{
    C_TLoopbackLogicalRelay relay;
    ASSERT_TRUE(relay.Start());
    const int silent = 300;
    const int batch = 20; // below the listening queue's length
    int everConnected = 0;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    while (static_cast<int>(sockets.size()) <= silent) {
        for (int i = 0; i < batch && static_cast<int>(sockets.size()) <= silent; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            QObject::connect(sockets.back().get(), &QTcpSocket::connected, [&everConnected] { ++everConnected; });
            sockets.back()->connectToHost(QHostAddress::LocalHost, relay.Port());
        }
        const int asked = static_cast<int>(sockets.size());
        ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return everConnected == asked; }, 15000)) << everConnected;
        if (asked <= batch) {
            // The first one says something (the start of a record that never ends).
            sockets.front()->write("\x01", 1);
        }
    }
    const auto connected = [&] {
        int count = 0;
        for (const auto& socket : sockets)
            count += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return connected() == 1; }, 20000)) << connected();
    EXPECT_EQ(sockets.front()->state(), QAbstractSocket::ConnectedState);
}

} // namespace
