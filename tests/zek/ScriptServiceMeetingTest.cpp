// Saved-meeting actions, translation, script log lines and usage entries as
// the packages call them.

#include "ScriptServiceFixture.h"

#include "zek/ScriptHelpers.h"

#include <QCoreApplication>
#include <QTranslator>

namespace scriptservices {
namespace {

using MeetingFunctions = ScriptServiceFixture;

TEST_F(MeetingFunctions, SavedMeetingActionsReachTheMainWindow)
{
    struct S_TCase
    {
        const char* call;
        const char* message; // "id/value", empty for none
        const char* countLine;
    };
    const S_TCase cases[] = {
        {"TLoadCustomMeeting()", "70/0", ""},
        {"TLoadCustomMeeting(1, 'x', true)", "70/0", ""},
        {"TLoadMeeting(3)", "67/3", ""},
        {"TLoadMeeting(-2)", "67/-2", ""},
        {"TLoadMeeting(1, 2)", "", "SYSTEM > TLoadMeeting > bad argument list size"},
        {"TDeleteMeeting(4)", "69/4", ""},
        {"TDeleteMeeting()", "", "SYSTEM > TDeleteMeeting > bad argument list size"},
        {"TRenameMeeting(2, 'Lundi')", "68/2", ""},
        {"TRenameMeeting(2)", "", "SYSTEM > TRenameMeeting > bad argument list size"},
    };
    for (const S_TCase& c : cases) {
        Quiet();
        m_pictureGui.messages.clear();
        EXPECT_EQ(Show(c.call), "0:") << c.call;
        EXPECT_EQ(m_pictureGui.messages.join(' ').toStdString(), c.message) << c.call;
        if (c.countLine[0] != 0) {
            EXPECT_EQ(m_log.Count(c.countLine), 1) << c.call << m_log.Text().toStdString();
        }
    }
}

TEST_F(MeetingFunctions, RenamingCarriesTheNewName)
{
    // The rename's text is the only one the window reads: record it apart.
    struct S_TNames : PictureGUI
    {
        using PictureGUI::ReceiveCoreMessage;
        void ReceiveCoreMessage(int id, long long value, const QString& text) override
        {
            PictureGUI::ReceiveCoreMessage(id, value, text);
            texts << text;
        }
        QStringList texts;
    } gui;
    m_core->m_adminGUI = &gui;
    for (const char* call : {"TRenameMeeting(1, 'R\xc3\xa9union')", "TRenameMeeting(1, 42)", "TRenameMeeting(1, {})"})
        Show(call);
    EXPECT_EQ(gui.texts, QStringList({QString::fromUtf8("R\xc3\xa9union"), "42", ""}));
    m_core->m_adminGUI = &m_pictureGui;
}

TEST_F(MeetingFunctions, TranslationThroughTheLuaContext)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(CORVALE_SCRIPT_TRANSLATION)));
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(Show("Tr('Il reste %1 cartes sur %2', '3', '5')"), "1:3 cards left out of 5");
    EXPECT_EQ(Show("Tr('Sans traduction %1', 'x')"), "1:Sans traduction x");
    QCoreApplication::removeTranslator(&translator);

    // A placeholder argument that is no string stops the substitution there.
    Quiet();
    EXPECT_EQ(Show("Tr('%1 et %2', 3, '5')"), "1:%1 et %2");
    EXPECT_EQ(m_log.Count("Tr() args msut be string parameter"), 1);
    Quiet();
    EXPECT_EQ(Show("Tr('%1 et %2', 'a', false)"), "1:a et %2");
    EXPECT_EQ(m_log.Count("Tr() args msut be string parameter"), 1);

    // The source text must be a string itself.
    Quiet();
    EXPECT_EQ(Show("Tr(12)"), "0:");
    EXPECT_TRUE(m_log.Lines()
                    .filter("Tr() expects a string parameter")
                    .value(0)
                    .trimmed()
                    .endsWith("expects a string parameter"))
        << m_log.Text().toStdString();
    Quiet();
    EXPECT_EQ(Show("Tr()"), "0:");
    EXPECT_EQ(m_log.Count("SYSTEM > Tr() > bad argument list size"), 1);
}

TEST_F(MeetingFunctions, LogLinesAndUsageEntries)
{
    EXPECT_EQ(Show("TLog('hello from the table')"), "0:");
    EXPECT_EQ(m_log.Count("hello from the table"), 1);
    const int before = m_log.Lines().size();
    Show("TLog(5)");
    ASSERT_EQ(m_log.Lines().size(), before + 1);
    EXPECT_TRUE(m_log.Lines().last().trimmed().endsWith("<SCRIPT>")) << m_log.Lines().last().toStdString();

    Show("TUsage('open', 'pdf')");
    Show("TUsage('open', 7)");
    Show("TUsage('open')");
    EXPECT_EQ(m_services.backend, QStringList({"SCRIPT_open=pdf", "SCRIPT_open="}));
    EXPECT_EQ(m_log.Count("SYSTEM > TUsage() > bad argument list size"), 1);
}

TEST_F(MeetingFunctions, CallTraceFollowsTheDebugFlag)
{
    Show("TLoadMeeting(1)");
    EXPECT_EQ(m_log.Count("CALL to TLoadMeeting : "), 0);
    g_debug = true;
    Show("TLoadMeeting(1)");
    Show("TLog('x')");
    Show("TLoadCustomMeeting()");
    EXPECT_EQ(m_log.Count("CALL to TLoadMeeting : "), 1);
    EXPECT_EQ(m_log.Count("CALL to TLog() : "), 1);
    EXPECT_EQ(m_log.Count("CALL to TLoadCustomMeeting"), 0);
}

} // namespace
} // namespace scriptservices
