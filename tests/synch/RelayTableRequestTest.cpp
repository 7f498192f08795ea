// A participant who asks for the table while the session's creator still
// builds it receives the whole table once it is built, never a part of it.

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/TwoParticipantsBoard.h"

using namespace twoparticipants;

namespace {

const QString kBadTable = QStringLiteral("No Item Referencer, bad table");

class RelayTableRequest : public TwoParticipantsBoard
{
protected:
    // Alice is told to create the table and builds nothing yet; Bob logs in
    // and asks for it.
    void BobAsksWhileAliceBuilds()
    {
        C_TSequencerClientConnect::S_TSessionHooks hooks = C_TSequencerClientConnect::GetSessionHooks();
        hooks.createTable = []() -> S_TMessage* { return nullptr; };
        C_TSequencerClientConnect::SetSessionHooks(hooks);
        ASSERT_TRUE(LogIn(m_a));
        ASSERT_TRUE(Until([&] { return m_a.logical->IsSessionCreator(); }));
        ASSERT_TRUE(LogIn(m_b));
        // The relay answers a request as it reads it, or keeps it.
        ASSERT_TRUE(Until([&] { return m_relay.Received(MSG_ASK_INIT_TABLE) == 1; }));
    }
};

TEST_F(RelayTableRequest, TheRequestWaitsForTheCreatorsWholeTable)
{
    LogCapture log;
    BobAsksWhileAliceBuilds();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(m_relay.SentTo(m_b.user, MSG_ALL_TABLE), 0) << "the table went out before its referencer";

    // Alice's items, then her end of the table's creation.
    Enter(m_a);
    BuildTable(m_a);
    ASSERT_TRUE(Until([&] { return Item(m_b, C_TItemManager::kReferencer) != nullptr; }));
    EXPECT_EQ(m_relay.SentTo(m_b.user, MSG_ALL_TABLE), 1);
    EXPECT_EQ(m_relay.Received(MSG_ASK_INIT_TABLE), 1) << "Bob had to ask again";
    EXPECT_FALSE(log.Contains(kBadTable)) << log.Text().toStdString();

    // Once built, a later request is answered at once.
    Enter(m_b);
    m_b.logical->AskTable();
    EXPECT_TRUE(Until([&] { return m_relay.SentTo(m_b.user, MSG_ALL_TABLE) == 2; }));
}

TEST_F(RelayTableRequest, ACreatorGoneBeforeItsTableIsBuiltFreesTheRequest)
{
    BobAsksWhileAliceBuilds();
    if (HasFatalFailure())
        return;
    Enter(m_a);
    m_a.logical->Stop();
    m_a.logical.reset();
    m_a.link.reset();
    // Nobody will build it: Bob hears what there is, which his client judges.
    EXPECT_TRUE(Until([&] { return m_relay.SentTo(m_b.user, MSG_ALL_TABLE) == 1; }));
    EXPECT_EQ(m_relay.Connected(), 1);
}

} // namespace
