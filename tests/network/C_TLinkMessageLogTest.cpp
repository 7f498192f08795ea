#include "global/S_TPing.h"
#include "network/C_TThreadedNetworkClientTCP.h"
#include "support/LogCapture.h"
#include "utils/C_TMessageLogger.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The link counts every record it frames and writes the counts when it ends,
// without needing a server: framing alone counts a record as sent.
TEST(LinkMessageLog, FramedRecordsAreCountedAndSummarisedWhenTheLinkEnds)
{
    LogCapture log;
    auto link = std::make_unique<C_TThreadedNetworkClientTCP>();
    link->Configure(0x7F000001u, {1}, SERVER_FILE);
    const QString id = link->GetStringID();
    S_TPing ping;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(link->AddMessage(&ping));
    EXPECT_EQ(log.Count(id + QStringLiteral("C_TMessageLogger::LogMessage() >  send PING")), 3)
        << log.Text().toStdString();
    EXPECT_EQ(C_TMessageLogger::LogEndRTT(link.get()), QString());

    link.reset();
    EXPECT_TRUE(
        log.Contains(id + QStringLiteral("C_TMessageLogger::LogEndStatus() > messenger sent 3 message(s) PING id(1)")))
        << log.Text().toStdString();
}

} // namespace
