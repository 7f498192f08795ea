/*
 * Feeds session answers with slots at and beyond both ends of the range to a client on a fake
 * link. The end hook, the link's fields and the log then show whether the session was taken or
 * ended.
 */
#include "global/S_TSessionConnect.h"
#include "network/I_TNetwork.h"
#include "support/FakeLink.h"
#include "support/LogCapture.h"
#include "synch/C_TLogicalSequencerClient.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The slot of a session answer picks the user's block of item ids: a slot
// outside the room's 120 would give ids of the system items (slot -1) or of
// other ranges, so the session fails instead.
TEST(SessionSlot, SlotsOutsideTheRoomFailTheSession)
{
    QList<int> endReasons;
    C_TSequencerClientConnect::S_TSessionHooks hooks;
    hooks.setEndTable = [&endReasons](int reason) { endReasons.append(reason); };
    C_TSequencerClientConnect::SetSessionHooks(hooks);

    // 0 and 119 are the last accepted values at each end, -1 and 120 the first refused; 127 and
    // -128 are the limits of a signed byte.
    const struct
    {
        signed char slot;
        bool accepted;
    } rows[] = {{0, true},   {119, true},  {57, true},   {-1, false},
                {-2, false}, {120, false}, {127, false}, {-128, false}};
    for (const auto& row : rows) {
        FakeLink link;
        C_TLogicalSequencerClient client(&link);
        endReasons.clear();
        LogCapture log;
        S_TSessionConnect answer;
        answer.session_id = 0x88;
        // Slot -1 travels as 255 and must be read back as signed to be refused as -1.
        answer.slot_id = static_cast<unsigned char>(row.slot);
        client.SessionConnect(&answer);
        QCoreApplication::processEvents();
        if (row.accepted) {
            EXPECT_TRUE(endReasons.isEmpty()) << int(row.slot);
            EXPECT_EQ(link.slot, row.slot);
            EXPECT_EQ(link.status, I_TNetwork::eTabbled);
        } else {
            EXPECT_EQ(endReasons, QList<int>{9}) << int(row.slot);
            EXPECT_EQ(link.slot, -1) << int(row.slot);
            // The answer carried 0x88, so zero shows that the refused session left no id on the
            // link.
            EXPECT_EQ(link.sessionId, 0u);
            EXPECT_NE(link.status, I_TNetwork::eTabbled);
            EXPECT_TRUE(link.sent.isEmpty()) << "no table is asked for";
            EXPECT_EQ(log.Count(QStringLiteral("::SessionConnect() > user slot %1 outside the room").arg(row.slot)), 1)
                << log.Text().toStdString();
        }
    }
    // The hook refers to the local endReasons, so it must be removed before that list goes away.
    C_TSequencerClientConnect::SetSessionHooks({});
}
