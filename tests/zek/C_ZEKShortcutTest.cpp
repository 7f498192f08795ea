// The scripts' shortcuts on a board widget: typed keys call "Callback" only
// while the board has the focus, the first "Callback" found stays, and the
// event manager's reset disarms and takes away every shortcut.
#include "ZEKTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "support/LogCapture.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKShortcut.h"
#include "zek/I_TPackageHost.h"
#include "zek/RegisterZEKTypes.h"

namespace {

// Sends real key clicks to a small window and lets the scripted callbacks append letters to the
// Lua global "log", so that string shows which shortcuts ran and how often. The host stub hands
// out the fixture's own event manager and board through raw pointers it does not own. The fixture
// fills and installs that host before it makes the script state. On the way out it resets the
// event manager first, then drops the state, then uninstalls the host.
class BoardHost : public I_TPackageHost
{
public:
    C_TEventManager* EventManager() override { return events; }
    QWidget* TableWidget() override { return board; }
    C_TEventManager* events = nullptr;
    QWidget* board = nullptr;
};

// A window with the board and another focusable widget beside it.
class ShortcutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both widgets are children of m_window, which deletes them, so the raw pointers in the
        // fixture and in the host are only borrowed.
        m_board = new QWidget(&m_window);
        m_board->setFocusPolicy(Qt::StrongFocus);
        m_other = new QWidget(&m_window);
        m_other->setFocusPolicy(Qt::StrongFocus);
        m_host.events = &m_events;
        m_host.board = m_board;
        I_TPackageHost::Install(&m_host);
        RegisterZEKTypes();
        m_lua = std::make_unique<ZekTest::LuaState>();
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        // Qt matches widget shortcuts only in an active window, so a key sent before the
        // activation could be lost and look like a shortcut that failed to fire.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        m_board->setFocus();
        // "log" must be a string before any callback runs, since joining a letter to nil is a Lua
        // error. Run answers an empty text on success and the error otherwise.
        ASSERT_EQ(m_lua->Run("log = ''"), "");
    }
    void TearDown() override
    {
        // Shortcuts go while the scripts' state still stands.
        m_events.Reset();
        m_lua.reset();
        I_TPackageHost::Install(nullptr);
    }

    std::string Log() { return m_lua->Eval("result = log"); }
    // Moves the focus before sending Ctrl with the key, because the focus decides whether the
    // board's shortcut fires. The key is K unless the caller names another.
    void Type(QWidget* widget, Qt::Key key = Qt::Key_K)
    {
        widget->setFocus();
        QTest::keyClick(widget, key, Qt::ControlModifier);
    }

    QWidget m_window;
    QWidget* m_board = nullptr;
    QWidget* m_other = nullptr;
    C_TEventManager m_events;
    BoardHost m_host;
    std::unique_ptr<ZekTest::LuaState> m_lua;
};

TEST_F(ShortcutTest, CallsTheFirstCallbackFoundOnlyWhileTheBoardHasTheFocus)
{
    ASSERT_EQ(m_lua->Run("Keys = ZEK.Shortcut.Keys; k = Keys('Ctrl+K')"), "");
    {
        // No "Callback" yet: silently inert.
        LogCapture log;
        Type(m_board);
        EXPECT_TRUE(log.Lines().isEmpty()) << log.Text().toStdString();
    }
    // The function is set on the class Keys after k was made, and k still finds it at the next key
    // press.
    ASSERT_EQ(m_lua->Run("function Keys:Callback() log = log .. 'a' end"), "");
    Type(m_board);
    EXPECT_EQ(Log(), "a");
    Type(m_other);
    EXPECT_EQ(Log(), "a") << "another widget of the window has the focus";

    // By now k has run the first function once and holds on to it, so the next press adds another
    // "a" although the class now has the "b" version.
    ASSERT_EQ(m_lua->Run("function Keys:Callback() log = log .. 'b' end"), "");
    Type(m_board);
    EXPECT_EQ(Log(), "aa") << "the shortcut keeps the function it found first";

    // A "Callback" of the class serves shortcuts made from the class itself;
    // a failing one leaves its shortcut armed.
    ASSERT_EQ(m_lua->Run("j = ZEK.Shortcut('Ctrl+J'); "
                         "function ZEK.Shortcut:Callback() log = log .. 'j'; if #log < 5 then error('boom') end end"),
              "");
    // Starting from "aa", the first press makes "aaj" and the second "aajj". Both lengths are
    // below 5, so both calls end in the error, and the second letter proves that the first failure
    // did not disarm the shortcut.
    Type(m_board, Qt::Key_J);
    Type(m_board, Qt::Key_J);
    EXPECT_EQ(Log(), "aajj");
    EXPECT_EQ(m_events.ShortcutCount(), 2);
}

TEST_F(ShortcutTest, AfterTheResetNothingFiresAndTheBoardKeepsNoAction)
{
    ASSERT_EQ(m_lua->Run("function ZEK.Shortcut:Callback() log = log .. 'k' end; k = ZEK.Shortcut('Ctrl+K')"), "");
    Type(m_board);
    ASSERT_EQ(Log(), "k");
    ASSERT_EQ(m_board->actions().size(), 1);

    m_events.Reset();
    EXPECT_EQ(m_events.ShortcutCount(), 0);
    EXPECT_TRUE(m_board->actions().isEmpty());
    Type(m_board);
    EXPECT_EQ(Log(), "k");
    // The Lua variable k still exists, but a call through it now gives an error, even though the
    // class still has its "Callback".
    EXPECT_NE(m_lua->Run("k:Callback()"), "") << "the script's handle outlives the shortcut";
}

TEST_F(ShortcutTest, AnyKeyTextMakesAShortcutThatFiresOnlyForItsSequence)
{
    const struct
    {
        QString keys;
        bool firesOnCtrlK;
    } cases[] = {
        {QString(), false},
        {QString(10000, QLatin1Char('x')), false},
        {QStringLiteral("Ctrl+Nope+?+,,+"), false},
        {QString(5000, QLatin1Char('+')), false},
        {QStringLiteral("Ctrl+K"), true},
    };
    ASSERT_EQ(m_lua->Run("function ZEK.Shortcut:Callback() log = log .. 'x' end"), "");
    for (const auto& c : cases) {
        // Clears the previous row's shortcut and then the log, so a letter found below can only
        // come from this row's key text.
        m_events.Reset();
        ASSERT_EQ(m_lua->Run("log = ''"), "");
        // Passing the text as a Lua global avoids quoting it inside script code. Lua copies the
        // string, so the temporary byte array may end with this statement.
        lua_pushstring(*m_lua, c.keys.toUtf8().constData());
        lua_setglobal(*m_lua, "keys");
        ASSERT_EQ(m_lua->Run("s = ZEK.Shortcut(keys)"), "") << c.keys.left(20).toStdString();
        Type(m_board);
        EXPECT_EQ(Log(), c.firesOnCtrlK ? "x" : "") << c.keys.left(20).toStdString();
    }
    // The constructor takes exactly one argument here: none and two are both script errors, while
    // any text in the rows above is accepted.
    EXPECT_NE(m_lua->Run("ZEK.Shortcut()"), "");
    EXPECT_NE(m_lua->Run("ZEK.Shortcut('a', 'b')"), "");
}

} // namespace
