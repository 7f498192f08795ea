// The core's side of the screen share: pausing it and telling the scripts,
// the plug-in remote control's view of it through the wiring, and the stop
// notices other participants send.
#include "manager/CoreFixture.h"

#include "global/RecordIds.h"
#include "global/S_TDispatchMessage.h"
#include "resources/C_TDllRemoteControl.h"
#include "resources/C_TResourceStreamImageProvider.h"
#include "support/LogCapture.h"
#include "video/C_TBitmapStreamManager.h"
#include "video/C_TShareScreen.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

namespace {

class StatusEvents : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override
    {
        if (event.m_type == S_TEvent::AppShareStatus)
            m_statuses << static_cast<int>(event.m_ID32);
    }
    QList<int> m_statuses;
};

class ShareScreenCoreTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_savedEvents = m_core->m_eventManager;
        m_savedStreams = m_core->m_bitmapStreamManager;
        m_core->m_eventManager = &m_events;
        m_core->m_bitmapStreamManager = &m_streams;
    }
    void TearDown() override
    {
        m_core->m_eventManager = m_savedEvents;
        m_core->m_bitmapStreamManager = m_savedStreams;
        CoreFixture::TearDown();
    }

    StatusEvents m_events;
    C_TBitmapStreamManager m_streams;
    C_TEventManager* m_savedEvents = nullptr;
    C_TBitmapStreamManager* m_savedStreams = nullptr;
};

// A resume tells the scripts 1, a pause 2, a timed pause nothing; without
// the screen share nothing happens and no share is made.
TEST_F(ShareScreenCoreTest, PausingTheShareTellsTheScriptsOnlyWhenAsked)
{
    m_core->PauseShareScreen(0, true);
    EXPECT_TRUE(m_events.m_statuses.isEmpty());
    EXPECT_EQ(m_streams.ExistingBitmapSource(C_TBitmapStreamManager::SOURCE_SCREEN_SHARE), nullptr);

    auto* share = static_cast<C_TShareScreen*>(m_streams.GetBitmapSource(C_TBitmapStreamManager::SOURCE_SCREEN_SHARE));
    const struct
    {
        int state;
        bool notify;
        QList<int> statuses;
        int pause;
    } rows[] = {
        {0, true, {1}, 0}, {-1, true, {2}, -1}, {0, false, {}, 0}, {250, true, {}, 250}, {-5, false, {}, -5},
    };
    for (const auto& row : rows) {
        m_events.m_statuses.clear();
        m_core->PauseShareScreen(row.state, row.notify);
        EXPECT_EQ(m_events.m_statuses, row.statuses) << row.state << " " << row.notify;
        EXPECT_EQ(share->PauseState(), row.pause) << row.state;
    }
}

// A plug-in's remote control reads the screen share, which it makes when
// absent: 100 % and no rectangle before any share.
TEST_F(ShareScreenCoreTest, TheRemoteControlReadsTheScreenShare)
{
    C_TResourceStreamImageProvider provider;
    C_TDllRemoteControl* control = provider.RemoteControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetHostDPIScaleFactor(), 100);
    EXPECT_NE(m_streams.ExistingBitmapSource(C_TBitmapStreamManager::SOURCE_SCREEN_SHARE), nullptr);
    EXPECT_EQ(control->GetHostCaputreRect(), QRect());
}

// A stop notice ends the remote control of the stream it names and nothing
// else: this client's own share goes on.
TEST_F(ShareScreenCoreTest, AStopNoticeOnlyEndsTheControlOfItsStream)
{
    auto* share = static_cast<C_TShareScreen*>(m_streams.GetBitmapSource(C_TBitmapStreamManager::SOURCE_SCREEN_SHARE));
    share->Start(700);
    share->Pause(0);
    C_TResourceStreamImageProvider provider;
    provider.RemoteControl()->StartControl(42);
    EXPECT_TRUE(provider.RemoteControl()->IsControling(42));
    const QString ended = QStringLiteral("the share of stream 42 ended");
    struct S_TRow
    {
        unsigned char kind;
        QByteArray text;
        int ends;
    };
    const S_TRow rows[] = {
        {3, "700", 0}, {3, "43", 0}, {3, "", 0}, {3, "x42", 0}, {1, "42", 0}, {3, "42", 1},
    };
    for (const S_TRow& row : rows) {
        LogCapture log;
        S_TDispatchMessage notice;
        notice.m_messageID = row.kind;
        notice.m_buff = C_TByteArray(row.text);
        provider.ReceiveMessage(&notice);
        EXPECT_EQ(log.Count(ended), row.ends) << row.text.constData();
    }
    EXPECT_EQ(share->StreamResourceID(), 700u);
    EXPECT_EQ(share->PauseState(), 0);
    share->Stop();
}

} // namespace
