/*
 * Runs ZEK.Sys.Request and ZEK.Sys.Debug from Lua on a temporary core, with a working HTTP client
 * and a loopback service behind them. A request returns its number at once, and its outcome
 * arrives later as an event of type 69 that carries the number, so the tests wait for events
 * instead of reading a result. The fixture plugs its recorders into the core's raw pointers and
 * takes them out again before the core is destroyed.
 */
#include "ZEKTestSupport.h"

#include "manager/C_TMain.h"
#include "manager/I_TDevTools.h"
#include "network/C_TExternalHttp.h"
#include "support/C_TLoopbackBackend.h"
#include "support/C_TLoopbackPeer.h"
#include "support/C_TPingServers.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "zek/C_TEventManager.h"
#include "zek/RegisterZEKTypes.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>

#include <memory>

using namespace ZekTest;

namespace {

class RecordingEvents : public C_TEventManager
{
public:
    // The base class is not called, so an event ends here as text. "69:1:202:{"ok":1}" is type 69,
    // request 1, status 202 and the body. The text is filled in last, so a percent sign inside it
    // is not taken for a place marker.
    void AddEvent(const S_TEvent& event) override
    {
        m_events
            << QStringLiteral("%1:%2:%3:%4").arg(event.m_type).arg(event.m_ID32).arg(event.m_iValue).arg(event.m_text);
    }
    QStringList m_events;
};

// The developer window as the core sees it, recording the debug values.
class DebugWindow : public I_TDevTools
{
public:
    QWidget* Window() override { return &m_widget; }
    void show_hide() override {}
    void shortcutF5() override {}
    void SetMainWindow(QWidget*) override {}
    void Stop() override {}
    void TSetDebug(const QString& group, const QString& name, const QString& value) override
    {
        m_values << group + "/" + name + "=" + value;
    }
    void TAddProfilerInfo(const QString&, unsigned int, unsigned int) override {}
    void TAddProfilerStack(const QString&) override {}
    void TCloseProfilerStack(unsigned int) override {}
    QWidget m_widget;
    QStringList m_values;
};

// The "Sys" functions through the program's wiring, on a core whose script
// HTTP client talks to a plain-HTTP loopback service.
class ZEKSysWiring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
        RegisterZEKTypes();
        // The core only borrows the event recorder and the window, which are members of the
        // fixture. The HTTP client is allocated here and deleted in TearDown.
        m_core->m_eventManager = &m_events;
        m_core->m_devTools = &m_window;
        m_core->m_externalHttp = new C_TExternalHttp;
        m_service = std::make_unique<C_TLoopbackBackend>(m_certificates);
        m_service->SetPlainHttp(true);
        ASSERT_TRUE(m_service->Start());
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the core may never have
        // been created.
        if (m_core == nullptr)
            return;
        // The client goes before the service it talks to, and the pointers are nulled so that the
        // core is not destroyed while still pointing at fixture members.
        delete m_core->m_externalHttp;
        m_core->m_externalHttp = nullptr;
        m_core->m_devTools = nullptr;
        m_core->m_eventManager = nullptr;
        m_service.reset();
        DestroyTempCore(m_savedMachine);
    }

    TempFolder m_user;
    TempFolder m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    RecordingEvents m_events;
    DebugWindow m_window;
    C_TTestCertificates m_certificates;
    std::unique_ptr<C_TLoopbackBackend> m_service;
};

TEST_F(ZEKSysWiring, AScriptsRequestComesBackAsARequestResultEvent)
{
    C_TLoopbackBackend::S_TAnswer answer;
    answer.status = 202;
    answer.body = "{\"ok\":1}";
    m_service->Script("POST", "/hook", answer);
    LuaState L;
    const std::string url = "http://" + m_service->Host().toStdString() + "/hook";
    // "post" is accepted in lower case and gets number 1. PATCH, and a GET with one key but no
    // value, both answer 0, which means no request was made: below, the service has seen one
    // request and one event has come.
    EXPECT_EQ(L.Eval("local k = ZEK.StringList(); k:append('X-Key'); local v = ZEK.StringList(); v:append('7'); "
                     "result = ZEK.Sys.Request('"
                     + url
                     + "', 'post', k, v, 'hello') .. ' ' .. "
                       "ZEK.Sys.Request('"
                     + url
                     + "', 'PATCH', k, v, '') .. ' ' .. "
                       "ZEK.Sys.Request('"
                     + url + "', 'GET', k, ZEK.StringList(), '')"),
              "1 0 0");
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([this] { return !m_events.m_events.isEmpty(); }, 5000));
    EXPECT_EQ(m_events.m_events, QStringList{"69:1:202:{\"ok\":1}"});
    const QList<C_TLoopbackBackend::S_TRequest> requests = m_service->Requests();
    ASSERT_EQ(requests.size(), 1);
    // The verb was written "post" in the script and reaches the service in upper case.
    EXPECT_EQ(requests.at(0).method, "POST");
    EXPECT_EQ(requests.at(0).body, "hello");
    EXPECT_EQ(requests.at(0).headers.value("x-key"), "7");
}

// A request the client refuses to send (a scheme other than http and
// https) still gets its number, and that number an answer: a failure, after
// the call returned, as other answers come.
TEST_F(ZEKSysWiring, ARefusedSchemeIsAnsweredWithItsFailure)
{
    LuaState L;
    EXPECT_EQ(L.Eval("result = ZEK.Sys.Request('file:///etc/passwd', 'GET', ZEK.StringList(), ZEK.StringList(), '') "
                     ".. ' ' .. ZEK.Sys.Request('ftp://127.0.0.1/x', 'GET', ZEK.StringList(), ZEK.StringList(), '')"),
              "1 2");
    // Both numbers are out and no event has come yet, so a script can store a number before its
    // answer arrives.
    EXPECT_TRUE(m_events.m_events.isEmpty());
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([this] { return m_events.m_events.size() >= 2; }, 5000))
        << m_events.m_events.join(' ').toStdString();
    // A failure carries status 0 and an empty text, with the request's own number.
    EXPECT_EQ(m_events.m_events, (QStringList{"69:1:0:", "69:2:0:"}));
}

TEST_F(ZEKSysWiring, DebugValuesReachTheDeveloperWindow)
{
    LuaState L;
    EXPECT_EQ(L.Run("ZEK.Sys.Debug('Board', 'zoom', 1.5)"), "");
    EXPECT_EQ(m_window.m_values, QStringList{"Board/zoom=1.5"});
    // Without a developer window the call is dropped and raises no Lua error; the count stays at
    // the one value recorded before.
    m_core->m_devTools = nullptr;
    EXPECT_EQ(L.Run("ZEK.Sys.Debug('Board', 'zoom', 2)"), "");
    EXPECT_EQ(m_window.m_values.size(), 1);
}

} // namespace
