// A join link that a second start hands to the running client: it waits for
// the running client's sign-in, then the core's tick joins it on the backend.

#include "global/CoreMessageIds.h"
#include "gui/C_TInstanceChannel.h"
#include "gui/MacVorlApplication.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoomConnector.h"
#include "network/LoginFixture.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "utils/C_TDatetime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileOpenEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Hands the open requests posted to the application to the client's own
// handling, as its application object does.
class OpenRequests : public QObject
{
public:
    // Installed on the application object, this sees the events of its thread before their
    // receivers do. A true result ends the handling of an open request here; false lets any other
    // event go on its usual way.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::FileOpen)
            return false;
        MacVorlApplication::OpenEvent(*static_cast<QFileOpenEvent*>(event));
        return true;
    }
};

// Runs a real core against the scripted backend with a listening window in place of the program's
// own. Link fields and window pointer are shared state outside the fixture, so both ends of a test
// reset them.
class HandedLinkJoinTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // A skip or fatal failure in the base set-up returns from that function alone, so it has
        // to be checked before the members it prepares are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        MacVorlApplication::LinkFields() = {};
        MacVorlApplication::TheUI() = &m_gui;
        qApp->installEventFilter(&m_requests);
        m_client->m_authToken = QStringLiteral("at-1");
        m_clock = std::make_unique<TestClock>(C_TDatetime::currentTimestamp());
        m_core->SetupUI(&m_gui, nullptr, false, false, false);
        m_core->m_online = true;
    }
    void TearDown() override
    {
        if (m_core != nullptr) {
            // The connector made by the join is deleted while the core still exists, and its
            // pointer cleared so that nothing later follows it.
            delete m_core->m_roomConnector;
            m_core->m_roomConnector = nullptr;
        }
        m_login->SetLogged(false);
        m_clock.reset();
        qApp->removeEventFilter(&m_requests);
        MacVorlApplication::TheUI() = nullptr;
        MacVorlApplication::LinkFields() = {};
        LoginFixture::TearDown();
    }

    void Tick()
    {
        // Time stands still between ticks unless moved here; five ticks advance it by 150 of the
        // clock's units.
        m_clock->Advance(30);
        m_core->Update();
    }

    TempFolder m_socketFolder;
    OpenRequests m_requests;
    std::unique_ptr<TestClock> m_clock;
};

TEST_F(HandedLinkJoinTest, ALinkFromASecondStartIsJoinedByTheRunningClientAfterItsLogin)
{
    // The backend refuses the link, so the join ends before any room server.
    Script("POST", "rooms/linkjoin", 404);
    const QString socket = m_socketFolder.File(QStringLiteral("client.sock"));
    C_TInstanceChannel running(socket);
    ASSERT_EQ(running.Start({}, true), C_TInstanceChannel::e_TStart::Listening);
    QObject::connect(&running, &C_TInstanceChannel::RequestReceived, qApp, &C_TInstanceChannel::PostOpenRequest);
    // Slots run in the order they were connected, so the open request has been posted by the time
    // the spy counts the signal.
    QSignalSpy received(&running, &C_TInstanceChannel::RequestReceived);

    C_TInstanceChannel second(socket);
    ASSERT_EQ(second.Start({QStringLiteral("corvale://?link=LNK-42")}, true), C_TInstanceChannel::e_TStart::HandedOver);
    QElapsedTimer clock;
    clock.start();
    // Each short wait runs the event loop that the channel needs to read the socket; the loop
    // gives up after five seconds.
    while (received.count() < 1 && clock.elapsed() < 5000)
        received.wait(50);
    ASSERT_EQ(received.count(), 1);
    QCoreApplication::processEvents();

    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(Count("rooms/linkjoin"), 0) << "nobody is signed in yet";
    EXPECT_EQ(m_core->m_linkToJoin, QStringLiteral("LNK-42"));

    m_login->SetLogged(true);
    // The second tick shows that a link already taken is not sent again: the count below stays at
    // one.
    Tick();
    Tick();
    EXPECT_EQ(Count("rooms/linkjoin"), 1);
    EXPECT_EQ(LastBody("rooms/linkjoin").value(QStringLiteral("link")), QStringLiteral("LNK-42"));
    EXPECT_TRUE(m_core->m_linkToJoin.isEmpty());
    EXPECT_EQ(m_gui.WithId(CORE_MSG_JOIN_END).size(), 1) << "the join's outcome reaches the window";
}

} // namespace
