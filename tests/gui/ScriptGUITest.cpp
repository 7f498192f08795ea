// The script GUI classes on the real main window: the common widget methods
// of every wrapper, the binder's errors, the lifetime of lent wrappers, the
// panel commands and the fields scripts make themselves.
#include "global/CoreMessageIds.h"
#include "global/UIActionIds.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TEditPanel.h"
#include "gui/C_TGUIChatPrivatePanel.h"
#include "gui/C_TGUIChatRoomPanel.h"
#include "gui/C_THomeEdit.h"
#include "gui/C_TJoinPanel.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TRatingPanel.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TSavePanel.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TUIAction.h"
#include "gui/C_TWebView.h"
#include "gui/CoreMessageFixture.h"
#include "support/TempFolder.h"
#include "zek/C_TLUABridge.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/RegisterZEKTypes.h"
#include "zek/ZEKTestSupport.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <string>

namespace {

// The window with the core messages it received recorded.
class RecordingWindow : public SeamedWindow
{
public:
    // Notes each message as id:value:text before passing it on, so the real window still reacts.
    // Only this overload is recorded; messages carrying a pixmap do not appear in the list.
    void ReceiveCoreMessage(int id, long long value, const QString& text) override
    {
        // The text is filled in last: a "%1" inside it would otherwise be replaced by a later
        // arg().
        m_messages << QStringLiteral("%1:%2:%3").arg(id).arg(value).arg(text);
        SeamedWindow::ReceiveCoreMessage(id, value, text);
    }
    QStringList m_messages;
};

class ScriptGUI : public VorlequinTest
{
protected:
    // Builds the window itself instead of calling MakeWindow, because the tests need the recording
    // class. The core must point to it before a script asks for a panel. It is shown, since the
    // visibility and focus checks depend on a visible window.
    void SetUp() override
    {
        VorlequinTest::SetUp();
        m_window = std::make_unique<RecordingWindow>();
        m_core->m_adminGUI = m_window.get();
        m_window->resize(1000, 700);
        m_window->show();
        // The registration the bridge runs for every package state, through
        // the program's wiring.
        RegisterZEKTypes();
    }
    void TearDown() override
    {
        // A test may install a stand-in package manager; none outlives it.
        I_TPackageManager::Destroy();
        // The Lua state closes while the window still exists, so wrappers collected at that moment
        // do not outlive the panels they refer to.
        m_lua.Close();
        VorlequinTest::TearDown();
    }

    // The cast holds because SetUp puts a RecordingWindow into m_window for each test of this
    // fixture.
    RecordingWindow& Window() { return static_cast<RecordingWindow&>(*m_window); }
    // Returns the error text, or an empty string when the code ran to its end.
    std::string Run(const std::string& code) { return m_lua.Run(code); }
    // The code must leave its answer in the global "result", which comes back as text; numbers are
    // therefore compared as strings.
    std::string Eval(const std::string& code) { return m_lua.Eval(code); }

    ZekTest::LuaState m_lua;
};

// Pairs a getter of the script's GUI object with the C++ accessor of the same panel, so that a
// change made on one side can be checked on the other.
struct S_TPanelCase
{
    const char* getter;
    std::function<C_TWidgetLua*(Vorlequin&)> panel;
};

// The lambdas state their return type so that each panel class converts to the common C_TWidgetLua
// base. A new panel wrapper needs a line here to be covered by the test of the common methods.
const S_TPanelCase kPanels[] = {
    {"GetContactsPanel", [](Vorlequin& w) -> C_TWidgetLua* { return w.GetContactPanel(); }},
    {"GetCreateAccountPanel", [](Vorlequin& w) -> C_TWidgetLua* { return w.GetCreateAccountPanel(); }},
    {"GetJoinPanel", [](Vorlequin& w) -> C_TWidgetLua* { return w.GetJoinPanel(); }},
    {"GetEditPanel", [](Vorlequin& w) -> C_TWidgetLua* { return w.GetEditPanel(); }},
    {"GetLoginPanel", [](Vorlequin& w) -> C_TWidgetLua* { return w.GetLoginPanel(); }},
    {"GetSaveMeetingsPanel", [](Vorlequin& w) -> C_TWidgetLua* { return w.GetSavePanel(); }},
    {"GetSettingsPanel", [](Vorlequin& w) -> C_TWidgetLua* { return w.GetSettingsPanel(); }},
    {"GetRightPanel", [](Vorlequin& w) -> C_TWidgetLua* { return w.GetRightPanel(); }},
    {"GetRatingPanel", [](Vorlequin& w) -> C_TWidgetLua* { return w.GetRatingPanel(); }},
};

TEST_F(ScriptGUI, EveryPanelWrapperForwardsTheCommonMethods)
{
    ASSERT_EQ(Run("gui = ZEK.GUI()"), "");
    for (const S_TPanelCase& c : kPanels) {
        // Names the getter in any failure of this round, as the checks are the same for all the
        // panels.
        SCOPED_TRACE(c.getter);
        C_TWidgetLua* panel = c.panel(*m_window);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(Run(std::string("p = gui:") + c.getter + "()"), "");

        // Text that is no number is taken as 0 rather than raising an error, while the numeric
        // text '12' is converted to 12.
        EXPECT_EQ(Eval("p:SetX('abc') result = p:GetX()"), "0");
        EXPECT_EQ(Eval("p:SetX('12') result = p:GetX()"), "12");
        EXPECT_EQ(panel->GetX(), 12);
        EXPECT_EQ(Eval("p:SetY(-7) result = p:GetY()"), "-7");

        const QPoint before = panel->pos();
        EXPECT_EQ(Eval("p:SetDock(8) result = p:GetDock()"), "8");
        EXPECT_EQ(panel->pos(), before) << "the dock waits for the next placement";
        EXPECT_EQ(Eval("p:SetMarginLeft(5) p:SetMarginTop(6) result = p:GetMarginLeft() + p:GetMarginTop()"), "11");

        // Kept from before the setters, for the panels whose size must not follow them.
        const QSize size = panel->size();
        ASSERT_EQ(Run("p:SetWidth(300) p:SetHeight(77)"), "");
        // Only a panel lying on the board obeys SetWidth and SetHeight. One held by a layout
        // accepts the calls without an error and keeps its size.
        if (panel->GetIsOnTable()) {
            EXPECT_EQ(panel->size(), QSize(300, 77));
        } else {
            EXPECT_EQ(panel->size(), size) << "a panel in a layout keeps the layout's size";
        }
        // The getters report the widget's real size, not the 300 and 77 asked for, so this holds
        // in both cases above.
        EXPECT_EQ(Eval("result = p:GetWidth()"), std::to_string(panel->width()));
        EXPECT_EQ(Eval("result = p:GetHeight()"), std::to_string(panel->height()));

        ASSERT_EQ(Run("p:SetVisible(false)"), "");
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(Eval("result = tostring(p:GetVisible())"), "false");
        ASSERT_EQ(Run("p:SetVisible(true)"), "");
        EXPECT_FALSE(panel->isHidden());
        // A panel that is not hidden itself may still be invisible because a parent is. GetVisible
        // answers the latter, so the expected value comes from isVisible() instead of a fixed
        // true.
        EXPECT_EQ(Eval("result = tostring(p:GetVisible())"), panel->isVisible() ? "true" : "false");
    }
}

TEST_F(ScriptGUI, PanelsOnTheBoardAreResizedAndInALayoutAreNot)
{
    C_TJoinPanel& join = *m_window->GetJoinPanel();
    C_TWidgetLua& right = *m_window->GetRightPanel();
    ASSERT_TRUE(join.GetIsOnTable());
    // Forces the layout case, so the test does not depend on where the right panel sits by
    // default.
    right.SetIsOnTable(false);
    const QSize rightSize = right.size();
    join.resize(200, 120);
    ASSERT_EQ(Run("gui = ZEK.GUI() gui:GetJoinPanel():SetWidth(300) gui:GetRightPanel():SetWidth(300)"), "");
    // Only the width was set: the height stays at the 120 given by resize.
    EXPECT_EQ(join.size(), QSize(300, 120));
    EXPECT_EQ(right.size(), rightSize);
}

// The setters are accepted but store nothing, so after 40, 3 and 90 the getters still add up to 0,
// and the wrapper stays invisible after SetVisible(true).
TEST_F(ScriptGUI, TheWebcamsWrapperHoldsNothingAndAnswersNeutrally)
{
    ASSERT_EQ(Run("g = ZEK.GUI() w = g:GetWebcamsPanel()"), "");
    EXPECT_EQ(Eval("w:SetX(40) w:SetDock(3) w:SetWidth(90) w:SetVisible(true) w:GiveFocus() "
                   "result = w:GetX() + w:GetDock() + w:GetWidth() + w:GetMarginTop()"),
              "0");
    EXPECT_EQ(Eval("result = tostring(w:GetVisible())"), "false");
}

TEST_F(ScriptGUI, TheBinderChecksArgumentsClassesAndObjects)
{
    // A colon call passes the object itself, which is not counted: SetX() is "given 0". With a
    // dot, the first argument is taken as the object, so SendRating refuses a login panel and
    // SetActiveTab refuses the number 1, but SetX, common to the panels, accepts another panel.
    // ZEK.GUI ignores extra arguments. The edit panel has no GiveFocus, so Lua itself reports the
    // call of a nil value.
    const struct
    {
        const char* code;
        const char* error; // empty: runs
    } cases[] = {
        {"ZEK.GUIEdit()", "Error number of arguments (given 0 -> expected 1)"},
        {"ZEK.GUIEdit(1, 2)", "Error number of arguments (given 2 -> expected 1)"},
        {"g = ZEK.GUI(1, 2) assert(g:GetLoginPanel())", ""},
        {"ZEK.ContactsPanel()", "is abstract"},
        {"local g = ZEK.GUI() g:GetLoginPanel():SetX()", "Error number of arguments (given 0 -> expected 1)"},
        {"local g = ZEK.GUI() g:GetEditPanel():SetActiveTab()", "Error number of arguments (given 0 -> expected 1)"},
        {"local g = ZEK.GUI() g:GetRatingPanel():SendRating(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"local g = ZEK.GUI() local r = g:GetRatingPanel() r.SendRating(g:GetLoginPanel())",
         "Invalid object for this method"},
        {"local g = ZEK.GUI() local r = g:GetRightPanel() r.SetActiveTab(1)", "Invalid object for this method"},
        {"local g = ZEK.GUI() local r = g:GetRatingPanel() r.SetX(g:GetLoginPanel(), 3)", ""},
        {"local g = ZEK.GUI() g:GetEditPanel():GiveFocus()", "attempt to call"},
        {"local g = ZEK.GUI() g:GetJoinPanel():GiveFocus()", ""},
    };
    for (const auto& c : cases) {
        // Lua puts the place in the script before its message, so an expected error is searched
        // for inside the text, while success must be exactly empty.
        const std::string error = Run(c.code);
        if (*c.error == '\0')
            EXPECT_EQ(error, "") << c.code;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << c.code << " -> " << error;
    }
}

TEST_F(ScriptGUI, LentWrappersDieWithTheirGUIObjectAndSeveralObjectsAgree)
{
    ASSERT_EQ(Run("a = ZEK.GUI() b = ZEK.GUI() pa = a:GetJoinPanel() pb = b:GetJoinPanel()"), "");
    // Each GUI object lends a wrapper of its own. Both refer to the same panel, which is why the X
    // set through pa is read back through pb.
    EXPECT_EQ(Eval("result = tostring(rawequal(pa, pb))"), "false");
    EXPECT_EQ(Eval("pa:SetX(33) result = pb:GetX()"), "33");
    EXPECT_EQ(Eval("result = tostring(a:GetRoomNotificationPanel()) .. tostring(a:GetPrivateNotificationPanel())"),
              "nilnil");

    // The first collection runs the finalizer of the GUI object and the second frees its memory.
    // The script still holds pa, but the wrapper is no longer valid and the next call through it
    // must be refused.
    ASSERT_EQ(Run("a = nil collectgarbage() collectgarbage()"), "");
    const std::string error = Run("pa:SetX(1)");
    EXPECT_NE(error.find("Invalid object for this method"), std::string::npos) << error;
    // The refused call left the panel at 33, and the wrapper lent by the surviving object b goes
    // on working.
    EXPECT_EQ(m_window->GetJoinPanel()->GetX(), 33);
    EXPECT_EQ(Eval("pb:SetX(2) result = pb:GetX()"), "2");
}

TEST_F(ScriptGUI, EnsureVisibleQueuesTheChatRequestInOrder)
{
    // Actions queued while the window was built must not be counted below.
    TakeActions();
    const std::string error = Run("local g = ZEK.GUI() ZEK.ChatRoomPanel.EnsureVisible(g:GetJoinPanel())");
    EXPECT_NE(error.find("Invalid object for this method"), std::string::npos) << error;
    ASSERT_EQ(TakeActions().size(), 0) << "another class's object is refused";

    // The GUI object lends no chat wrapper: reach the classes through the
    // program side, as the window would hand them out.
    C_TGUIChatRoomPanel room(nullptr);
    C_TGUIChatPrivatePanel chat(nullptr);
    // A target wider than 32 bits shows that the id is carried whole.
    chat.SetTarget(0xabcdef0123ull);
    room.EnsureVisible();
    chat.EnsureVisible();
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 2);
    // Eleven bytes are the two of the id, one flag and eight of the target. The room sends a false
    // flag and target 0, the private chat a true flag and its target. Done() checks that no bytes
    // follow.
    for (int i = 0; i < 2; ++i) {
        ActionFields fields(actions[i]);
        EXPECT_EQ(actions[i].size(), 11);
        EXPECT_EQ(fields.Id(), UIACTION_ENSURE_CHAT_VISIBLE);
        EXPECT_EQ(fields.Flag(), i == 1);
        EXPECT_EQ(fields.Long(), i == 1 ? 0xabcdef0123ull : 0ull);
        EXPECT_TRUE(fields.Done());
    }
}

// A script's send asks the panel: without a rating its error shows and
// nothing leaves; with one, exactly one rating action with the empty comment.
TEST_F(ScriptGUI, SendRatingGoesThroughThePanelsOwnCheck)
{
    C_TRatingPanel* panel = Window().GetRatingPanel();
    ASSERT_NE(panel, nullptr);
    // Starts from an empty queue, so that any action found after the refused send would be its
    // own.
    TakeActions();
    ASSERT_EQ(Run("r = ZEK.GUI():GetRatingPanel() r:SendRating()"), "");
    EXPECT_EQ(panel->GetError(), C_TRatingPanel::ERROR_NO_RATING);
    EXPECT_TRUE(TakeActions().isEmpty());

    // Checking the button has to be enough: the send reads the rating from the panel, as the
    // script passes none.
    panel->ui.m_rating_2->setChecked(true);
    ASSERT_EQ(Run("r:SendRating()"), "");
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    // Expected bytes are built with the same action class: the id, the rating 2 as a short, then
    // an empty text. Comparing them as hex keeps a failure readable.
    C_TUIAction expected(UIACTION_FEEDBACK);
    expected.Add(static_cast<unsigned short>(2)).Add(QString());
    EXPECT_EQ(QByteArray(actions[0]).toHex(), QByteArray(expected.Bytes()).toHex());
}

TEST_F(ScriptGUI, ContactEditionsAndWindowCommandsReachTheWindow)
{
    // Drops what the window received while it was set up, because the whole list is compared
    // below.
    Window().m_messages.clear();
    ASSERT_EQ(Run("g = ZEK.GUI() c = g:GetContactsPanel() c:EditContact('1f') c:DeleteContact('zz') "
                  "g:RefreshCams() g:SetMediaPanelVisible(false) g:SetActionPanelVisible(true) "
                  "g:GetWebcamsPanel():Dedock() c:InviteInRoom('1f') c:ClearChat('1f')"),
              "");
    // The order is that of the calls. Edit and delete share one message and differ in the number
    // after the semicolon, 0 or 1; the contact id travels as given, so 'zz' arrives unchanged.
    // Dedock sends the dock message with value 0. InviteInRoom and ClearChat add no line here.
    EXPECT_EQ(Window().m_messages, QStringList({QStringLiteral("%1:0:1f;0").arg(CORE_MSG_EDIT_CONTACT),
                                                QStringLiteral("%1:0:zz;1").arg(CORE_MSG_EDIT_CONTACT),
                                                QStringLiteral("%1:0:").arg(CORE_MSG_REFRESH_CAMS),
                                                QStringLiteral("%1:0:").arg(CORE_MSG_MEDIA_PANEL_VISIBLE),
                                                QStringLiteral("%1:1:").arg(CORE_MSG_ACTION_PANEL_VISIBLE),
                                                QStringLiteral("%1:0:").arg(CORE_MSG_DOCK_MEDIA)}));
    // An id that is not hexadecimal gets the same answer as the id 0, and no error.
    EXPECT_EQ(Eval("result = c:GetContactNick('not hex')"), Eval("result = c:GetContactNick('0')"));
}

TEST_F(ScriptGUI, SettingsPagesOpenListedOrNotAndOthersAreIgnored)
{
    C_TSettingsPanel& settings = *m_window->GetSettingsPanel();
    ASSERT_EQ(Run("g = ZEK.GUI() s = g:GetSettingsPanel()"), "");
    // The order of the cases matters: 2 opens the application page, and 99, 6 and -1 must then
    // leave it in place. The text 'x' is not ignored but opens the audio page.
    const struct
    {
        const char* value;
        int page; // the page then shown
    } cases[] = {{"8", C_TSettingsPanel::TAB_SUPPORT},      {"5", C_TSettingsPanel::TAB_WORKSPACE},
                 {"'x'", C_TSettingsPanel::TAB_AUDIO},      {"2", C_TSettingsPanel::TAB_APPLICATION},
                 {"99", C_TSettingsPanel::TAB_APPLICATION}, {"6", C_TSettingsPanel::TAB_APPLICATION},
                 {"-1", C_TSettingsPanel::TAB_APPLICATION}};
    for (const auto& c : cases) {
        ASSERT_EQ(Run(std::string("s:SetActivePage(") + c.value + ")"), "") << c.value;
        EXPECT_EQ(settings.ui.tabWidget->currentWidget(), settings.GetTab(c.page)) << c.value;
    }
    // The ignored values left another page open, so 8 is chosen again to see that the list's
    // selection follows the page.
    ASSERT_EQ(Run("s:SetActivePage(8)"), "");
    ASSERT_NE(settings.ui.listSettings->currentItem(), nullptr);
    EXPECT_EQ(settings.ui.listSettings->currentItem()->text(), QStringLiteral("Support"));
}

TEST_F(ScriptGUI, RightPanelPagesSwitchWithinItsThreePages)
{
    C_TRightPanel& right = *m_window->GetRightPanel();
    ASSERT_EQ(Run("g = ZEK.GUI() r = g:GetRightPanel()"), "");
    EXPECT_EQ(Eval("result = r:GetActiveTab()"), "0");
    EXPECT_EQ(Eval("r:SetActiveTab(1) result = r:GetActiveTab()"), "1");
    // Valid pages are 0 to 2. Both 3 and -1 fall just outside and keep page 1, instead of being
    // moved to the nearest valid one.
    EXPECT_EQ(Eval("r:SetActiveTab(3) r:SetActiveTab(-1) result = r:GetActiveTab()"), "1");
    ASSERT_EQ(Run("r:SetTabEnabled(2, false)"), "");
    EXPECT_FALSE(right.ui.tabWidget->isTabEnabled(2));
    // Disabling a page that is not the current one must not switch pages.
    EXPECT_EQ(right.GetActiveTab(), 1);
}

TEST_F(ScriptGUI, EditorTabsAndFocusOfTheSignInAndJoinPanels)
{
    ASSERT_EQ(Run("g = ZEK.GUI() e = g:GetEditPanel()"), "");
    EXPECT_EQ(Eval("e:SetActiveTab(2) result = e:GetActiveTab()"), "2");
    // 7 and -1 are out of range and leave tab 2 open, but 'x' is read as 0, which is a valid tab,
    // so it does switch.
    EXPECT_EQ(Eval("e:SetActiveTab(7) e:SetActiveTab(-1) result = e:GetActiveTab()"), "2");
    EXPECT_EQ(Eval("e:SetActiveTab('x') result = e:GetActiveTab()"), "0");

    // Qt reports a focus widget only for the active window, and a test run may not have activated
    // this one by itself.
    QApplication::setActiveWindow(m_window.get());
    ASSERT_EQ(Run("g:GetLoginPanel():SetVisible(true)"), "");
    // Showing the login panel is enough to focus its e-mail field; the join panel below is also
    // sent GiveFocus.
    EXPECT_EQ(QApplication::focusWidget(), m_window->GetLoginPanel()->ui.m_email);
    // The field still holds the last room's code: the focus selects it, so
    // that a new code typed replaces it.
    m_window->GetJoinPanel()->CodeEdit()->setText(QStringLiteral("salon1"));
    ASSERT_EQ(Run("j = g:GetJoinPanel() j:SetVisible(true) j:GiveFocus()"), "");
    EXPECT_EQ(QApplication::focusWidget(), m_window->GetJoinPanel()->CodeEdit());
    EXPECT_EQ(m_window->GetJoinPanel()->CodeEdit()->selectedText(), QStringLiteral("salon1"));
}

// 2^40 and 1e300 do not fit an int, and the margins and positions at the int limits would overflow
// if simply added up. Each call must return without an error, the panel's width must not turn
// negative and the window must keep its size.
TEST_F(ScriptGUI, HostileValuesStayInsideThePanel)
{
    C_TJoinPanel& join = *m_window->GetJoinPanel();
    const QSize window = m_window->size();
    ASSERT_EQ(Run("g = ZEK.GUI() j = g:GetJoinPanel() j:SetMarginLeft(2^40) j:SetMarginRight(-2^40) j:SetX(1e300) "
                  "j:SetY(-1e300) j:SetDock(9) j:SetX(2147483647) j:SetWidth(-5) j:SetHeight(2^31) j:SetDock(-3) "
                  "j:SetMarginTop(2147483647) j:SetMarginBottom(-2147483648) j:SetY(3)"),
              "");
    EXPECT_GE(join.width(), 0);
    EXPECT_EQ(m_window->size(), window);
    ASSERT_EQ(Run("s = g:GetSettingsPanel() s:SetActivePage(99) s:SetActivePage(2^40)"), "");
}

// A package whose script bridge is the test's, current for the window's fields.
class BridgePackage : public I_TPackage
{
public:
    // The package only borrows the bridge, which the test owns; it is null until the test sets it.
    I_TScriptBridge* GetScriptBridge() override { return m_bridge; }
    I_TScriptBridge* m_bridge = nullptr;
};

class BridgePackages : public I_TPackageManager
{
public:
    // Passes the new manager to SetInstance and returns it only so that the caller can set the
    // bridge. The fixture's TearDown destroys the instance, so the caller must not delete it.
    static BridgePackages* Install()
    {
        auto* manager = new BridgePackages();
        SetInstance(manager);
        return manager;
    }
    I_TPackage* GetCurrentPackage() override { return &m_package; }
    BridgePackage m_package;
};

TEST_F(ScriptGUI, ScriptFieldsCallTheirHandlerOnReturnAndDieWithTheState)
{
    TempFolder folder;
    // The handler notes the field's number and its text at that moment, for example "3=salon", so
    // the final list shows who called, in which order and with what.
    ASSERT_TRUE(folder.Write("pkg/Main.lua", "function TInitLocal(p) end\n"
                                             "calls = {}\n"
                                             "function EditOnReturnPressed(n)\n"
                                             "  calls[#calls + 1] = n .. '=' .. fields[n]:GetText()\n"
                                             "  return true\n"
                                             "end\n"));
    // The fields need a real bridge, so this test runs its scripts in the bridge's own Lua state
    // and not in m_lua.
    auto bridge = std::make_unique<C_TLUABridge>(nullptr);
    ASSERT_TRUE(bridge->InitLocal(folder.File("pkg/Main.lua")));
    // In place before the first GUIEdit is created, since the fields reach their script through
    // the current package's bridge.
    BridgePackages::Install()->m_package.m_bridge = bridge.get();
    lua_State* L = bridge->GetLuaState();
    // The message is copied before the pop, because Lua guarantees the pointer only while the
    // string is on the stack. The pop leaves the stack as it was.
    const auto run = [L](const char* code) {
        if (luaL_dostring(L, code) == LUA_OK)
            return std::string();
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return error;
    };
    // Field numbers are unsigned with 32 bits, so -1 becomes 4294967295. It is stored under that
    // key because the handler looks the field up by the number it receives.
    ASSERT_EQ(run("fields = {} fields[3] = ZEK.GUIEdit(3) fields[0] = ZEK.GUIEdit(0) "
                  "fields[4294967295] = ZEK.GUIEdit(-1) fields[3]:SetVisible(true) fields[3]:SetWidth(200) "
                  "fields[3]:SetText('') fields[3]:SetPlaceholder('code')"),
              "");
    QList<C_THomeEdit*> edits = m_window->findChildren<C_THomeEdit*>();
    ASSERT_EQ(edits.size(), 3);
    C_THomeEdit* three = nullptr;
    // Found by its number, so that the order in which findChildren lists the fields does not
    // matter.
    for (C_THomeEdit* edit : edits)
        if (edit->Number() == 3)
            three = edit;
    ASSERT_NE(three, nullptr);
    EXPECT_FALSE(three->isHidden());
    EXPECT_EQ(three->width(), 200);
    EXPECT_EQ(three->LineEdit()->placeholderText(), QStringLiteral("code"));

    QTest::keyClicks(three->LineEdit(), QStringLiteral("salon"));
    QTest::keyClick(three->LineEdit(), Qt::Key_Return);
    // Text set by a script must not count as Return: a call made here would add an entry to the
    // list.
    ASSERT_EQ(run("fields[3]:SetText('not by itself')"), "");
    // Presses the two other fields directly. The one numbered 4294967295 reaches the handler with
    // an empty text, while field 0 adds no entry, so the list ends up with two.
    for (C_THomeEdit* edit : edits)
        if (edit->Number() != 3)
            edit->onPressed();
    ASSERT_EQ(run("result = table.concat(calls, ',')"), "");
    lua_getglobal(L, "result");
    EXPECT_STREQ(lua_tostring(L, -1), "3=salon,4294967295=");
    lua_pop(L, 1);

    // The assert runs inside the script; if the address were not empty, run would return its error
    // text.
    ASSERT_EQ(run("w = ZEK.Webview() w:SetUrl('https://example.org') w:LoadLocal('no such name') "
                  "assert(w:GetUrl() == '')"),
              "");
    QWidget* board = m_core->GetTableWidget();
    // Counts the web views on the board if there is one, else in the window. The dynamic_cast goes
    // by the C++ type and needs no Qt meta-object.
    const auto views = [board, this] {
        int count = 0;
        for (QWidget* child : (board != nullptr ? board : m_window.get())->findChildren<QWidget*>())
            count += dynamic_cast<C_TWebView*>(child) != nullptr ? 1 : 0;
        return count;
    };
    EXPECT_EQ(views(), 1);

    // The package must let go of the bridge before it is destroyed, or it would hand out a
    // dangling pointer while the Lua state closes. Destroying the bridge then has to take the
    // script's fields and its web view off the window.
    BridgePackages::Install()->m_package.m_bridge = nullptr;
    bridge.reset();
    EXPECT_TRUE(m_window->findChildren<C_THomeEdit*>().isEmpty());
    EXPECT_EQ(views(), 0);
}

} // namespace
