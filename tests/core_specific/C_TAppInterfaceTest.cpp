/*
 * Checks the hub between the program and its modules in both directions. Calls from the program
 * fan out to all registered callbacks or go to one module by name, and fake modules write what
 * they receive into a journal shared by the test, which makes the order of calls visible. Calls
 * from a module pass through hooks that a test installs with SetHooks, or end in the log, which
 * LogCapture reads.
 */
#include "core_specific/C_TAppInterface.h"
#include "core_specific/I_AppCallbacks.h"
#include "support/LogCapture.h"
#include "zek/S_TEvent.h"

#include <gtest/gtest.h>

namespace {

// A module's callbacks, noting every call in one shared journal.
class Module : public dllcommon::I_AppCallbacks
{
public:
    // The journal is held by reference and must outlive the module; the fixture owns it, while the
    // modules are locals of the test body.
    Module(const QString& name, QStringList& journal)
        : m_name(name)
        , m_journal(journal)
    {
    }
    void OnProxyConf(const QString& host, int port, const QString& user, const QString& password) override
    {
        // The two-argument arg() fills %1 and %2 together, the port then takes the lowest marker
        // left, %3, and the last call fills %4 and %5, as in "A proxy proxy.lan:3128 u/p".
        m_journal << QStringLiteral("%1 proxy %2:%3 %4/%5").arg(m_name, host).arg(port).arg(user, password);
    }
    void OnLanguageChanged(const QString& language) override
    {
        m_journal << QStringLiteral("%1 language %2").arg(m_name, language);
    }
    void OnLuaMessage(int value, const QString& text) override
    {
        // The text goes in last, so a percent marker inside it is not taken for a placeholder.
        m_journal << QStringLiteral("%1 message %2 %3").arg(m_name).arg(value).arg(text);
    }

private:
    QString m_name;
    QStringList& m_journal;
};

class AppInterfaceTest : public ::testing::Test
{
protected:
    // Hooks are set on the class, not on the fixture's object, so they would otherwise carry over
    // into the next test.
    void TearDown() override { C_TAppInterface::SetHooks({}); }

    QStringList m_journal;
    C_TAppInterface m_interface;
};

// The first registration of a name stays; names differ by case; fan-outs
// visit the modules in the order of their keys.
TEST_F(AppInterfaceTest, RegistrationKeepsTheFirstAndFansOutInKeyOrder)
{
    // The second module for key "A" has a label of its own, so any call reaching it would show up
    // in the journal.
    Module b(QStringLiteral("B"), m_journal), a(QStringLiteral("A"), m_journal), lowerA(QStringLiteral("a"), m_journal),
        second(QStringLiteral("second A"), m_journal);
    // The capture has to exist before the registrations, because the duplicate is logged while
    // registering.
    LogCapture log;
    m_interface.RegisterCallBack(QStringLiteral("B"), &b);
    m_interface.RegisterCallBack(QStringLiteral("a"), &lowerA);
    m_interface.RegisterCallBack(QStringLiteral("A"), &a);
    m_interface.RegisterCallBack(QStringLiteral("A"), &second);
    EXPECT_EQ(log.Count(QStringLiteral("C_TAppInterface::RegisterCallBack(A) Already register")), 1);

    m_interface.DllSetProxyConf(QStringLiteral("proxy.lan"), 3128, QStringLiteral("u"), QStringLiteral("p"));
    m_interface.LanguageChanged(QStringLiteral("fr"));
    // Registered as B, a, A but visited as A, B, a: capital letters sort before small ones. Every
    // module gets the proxy call before the first one hears of the language.
    EXPECT_EQ(m_journal,
              (QStringList{QStringLiteral("A proxy proxy.lan:3128 u/p"), QStringLiteral("B proxy proxy.lan:3128 u/p"),
                           QStringLiteral("a proxy proxy.lan:3128 u/p"), QStringLiteral("A language fr"),
                           QStringLiteral("B language fr"), QStringLiteral("a language fr")}));
}

TEST_F(AppInterfaceTest, FanOutWithoutModulesDoesNothing)
{
    // Nothing to visit is a normal state, so not even a warning is expected.
    LogCapture log;
    m_interface.DllSetProxyConf(QStringLiteral("h"), 1, QString(), QString());
    m_interface.LanguageChanged(QStringLiteral("en"));
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Text().toStdString();
}

// A script's message reaches one module; unknown and null modules are logged.
TEST_F(AppInterfaceTest, ScriptMessagesReachOnlyTheirModule)
{
    Module x(QStringLiteral("X"), m_journal), y(QStringLiteral("Y"), m_journal);
    m_interface.RegisterCallBack(QStringLiteral("X"), &x);
    m_interface.RegisterCallBack(QStringLiteral("Y"), &y);
    // A null callback is still stored under its name, which is why the message to it below is
    // logged differently from one to an unknown name.
    m_interface.RegisterCallBack(QStringLiteral("Null"), nullptr);
    LogCapture log;
    m_interface.ReceiveLuaMessage(QStringLiteral("Y"), 5, QStringLiteral("hello"));
    // Lookup is case-sensitive: "x" does not find "X", and the text is dropped with a log line.
    m_interface.ReceiveLuaMessage(QStringLiteral("x"), 6, QStringLiteral("lost"));
    m_interface.ReceiveLuaMessage(QStringLiteral("Null"), 7, QStringLiteral("lost"));
    EXPECT_EQ(m_journal, QStringList{QStringLiteral("Y message 5 hello")});
    EXPECT_EQ(log.Count(QStringLiteral("C_TAppInterface::ReceiveLuaMessage(x) unknown dll")), 1);
    EXPECT_EQ(log.Count(QStringLiteral("C_TAppInterface::ReceiveLuaMessage(Null) dll callback NULL")), 1);
    // A null registration is skipped by the fan-outs.
    m_interface.LanguageChanged(QStringLiteral("de"));
    // One script message plus one language line each from X and Y makes three.
    EXPECT_EQ(m_journal.size(), 3);
}

// A module's message becomes script event 110; folders come from the core.
TEST_F(AppInterfaceTest, ModuleServicesGoThroughTheCoresHooks)
{
    QList<S_TEvent> events;
    C_TAppInterface::S_THooks hooks;
    // The hook refers to this test's local list; TearDown removes the hook once the body has
    // ended.
    hooks.addEvent = [&events](const S_TEvent& event) { events << event; };
    hooks.userPath = [] { return QStringLiteral("/home/u/.corvale/"); };
    C_TAppInterface::SetHooks(hooks);

    m_interface.SendLuaMessage(QStringLiteral("X"), 7, QStringLiteral("T"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.at(0).m_type, S_TEvent::DllMessage);
    // The module's name travels in the first text, the number in the 32-bit id and the message in
    // the second text, while the 64-bit id stays 0.
    EXPECT_EQ(events.at(0).m_text, QStringLiteral("X"));
    EXPECT_EQ(events.at(0).m_ID32, 7u);
    EXPECT_EQ(events.at(0).m_text2, QStringLiteral("T"));
    EXPECT_EQ(events.at(0).m_ID64, 0u);

    // The path is the hook's folder followed directly by the file name, so the folder brings its
    // own trailing slash.
    EXPECT_EQ(m_interface.GetConfPath(QStringLiteral("mod.ini")), QStringLiteral("/home/u/.corvale/mod.ini"));
    // With only the two hooks above set, the scale is 100, the snapshot null and the resource path
    // empty.
    EXPECT_EQ(m_interface.GetDPIScaleFactor(), 100);
    EXPECT_TRUE(m_interface.GetSnaphot(12).isNull()) << "no resource table";
    EXPECT_TRUE(m_interface.GetResPath(QStringLiteral("logo.png")).isEmpty());

    LogCapture log;
    m_interface.Log(QStringLiteral("one"));
    m_interface.Warning(QStringLiteral("two"));
    m_interface.Error(QStringLiteral("three"));
    // All three levels share the prefix, so one count covers them; the capture starts late enough
    // to see just these calls.
    EXPECT_EQ(log.Count(QStringLiteral("DLL > ")), 3);
}

} // namespace
