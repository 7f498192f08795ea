// A participant whose link closes leaves the loopback session: the others go
// on, and the participant may come back with a new link.

#include <gtest/gtest.h>

#include "support/TwoParticipantsBoard.h"

using namespace twoparticipants;

namespace {

using RelayParticipantLeaves = TwoParticipantsBoard;

TEST_F(RelayParticipantLeaves, AClosedLinkLeavesTheSessionAndMayLogInAgain)
{
    Join();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(m_relay.Connected(), 2);

    Enter(m_b);
    m_b.logical->Stop();
    m_b.logical.reset();
    m_b.link.reset();
    ASSERT_TRUE(Until([&] { return m_relay.Connected() == 1; }));

    // A's new item reaches the relay and A alone, nothing is written to the
    // closed socket.
    Enter(m_a);
    I_TItem* item = m_a.table->CreateItem(C_TItemManager::kRoot, false, 0);
    ASSERT_NE(item, nullptr);
    const unsigned int id = item->GetID();
    ASSERT_TRUE(Until([&] { return m_relay.HasItem(id); }));

    // B comes back with a new link and the table as it now stands.
    Prepare(m_b, m_b.token, m_b.user, m_b.slot);
    ASSERT_TRUE(LogIn(m_b));
    ASSERT_TRUE(Until([&] { return Item(m_b, id) != nullptr; }));
    EXPECT_EQ(m_relay.Connected(), 2);
    EXPECT_EQ(m_relay.Received(MSG_ASK_INIT_TABLE), 2);
}

} // namespace
