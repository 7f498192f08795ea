// The main window's frame, form, UI actions and pages.
#include "VorlequinFixture.h"

#include "global/CoreMessageIds.h"
#include "global/UIActionIds.h"
#include "gui/C_TBackgroundFrame.h"
#include "gui/C_TJoinPanel.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TSavePanel.h"
#include "gui/C_TSectionLabel.h"
#include "ui_Vorlequin.h"

#include <QMenu>
#include <QProgressBar>

namespace {

TEST_F(VorlequinTest, PanelsExistBeforeTheStartAndNoTimerRuns)
{
    Vorlequin& window = MakeWindow();
    // Going through the interface checks that the window answers each getter itself.
    I_TAdminGUI& gui = window;
    EXPECT_NE(gui.GetLoginPanel(), nullptr);
    EXPECT_NE(gui.GetContactPanel(), nullptr);
    EXPECT_NE(gui.GetSettingsPanel(), nullptr);
    EXPECT_NE(gui.GetCreateAccountPanel(), nullptr);
    EXPECT_NE(gui.GetJoinPanel(), nullptr);
    EXPECT_NE(gui.GetEditPanel(), nullptr);
    EXPECT_NE(gui.GetSavePanel(), nullptr);
    EXPECT_NE(gui.GetRightPanel(), nullptr);
    EXPECT_NE(gui.GetRatingPanel(), nullptr);
    EXPECT_EQ(gui.GetMainWidget(), &window);
    EXPECT_EQ(gui.GetParentForRenderer(), &window);
    EXPECT_NE(gui.GetWebcamPanel(), nullptr);
    // The window has no panel for these three getters, so users of the interface have to expect
    // null from them.
    EXPECT_EQ(gui.GetHeaderPanel(), nullptr);
    EXPECT_EQ(gui.GetRoomNotificationPanel(), nullptr);
    EXPECT_EQ(gui.GetPrivateNotificationPanel(), nullptr);
    EXPECT_TRUE(window.ActiveTimers().isEmpty());
    EXPECT_TRUE(TakeActions().isEmpty()) << "construction sends nothing";
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("corvale"));
    // Pins the numbers and not just the names, so a language inserted before these two makes the
    // test fail.
    EXPECT_EQ(Vorlequin::LANGUAGE_FR, 0);
    EXPECT_EQ(Vorlequin::LANGUAGE_EN, 1);
    EXPECT_EQ(Vorlequin::LANGUAGES_COUNT, 2);
}

TEST_F(VorlequinTest, FormBuildsItsNamedWidgets)
{
    Vorlequin& window = MakeWindow();
    Ui::VorlequinClass& form = *window.Form();
    EXPECT_EQ(form.stackedWidgetTable->count(), 8);
    EXPECT_EQ(form.stackedWidgetTable->currentIndex(), 0) << "the constructor leaves the set-up's page 7";
    // The page order matters because SetPageToGo takes plain indexes: 3 has to remain the offline
    // page, 4 maintenance, 5 loading and 6 the table. A page inserted in the middle would shift
    // those after it.
    const struct
    {
        QWidget* widget;
        const char* className;
        const char* objectName;
    } pages[] = {
        {form.stackedWidgetTable->widget(0), "QWidget", "page_empty_r"},
        {form.stackedWidgetTable->widget(1), "QWidget", "page_Start"},
        {form.stackedWidgetTable->widget(2), "QWidget", "page_CreateRoom"},
        {form.stackedWidgetTable->widget(3), "QWidget", "page_Offline"},
        {form.stackedWidgetTable->widget(4), "QWidget", "page_Maintenance"},
        {form.stackedWidgetTable->widget(5), "QWidget", "page_loading"},
        {form.stackedWidgetTable->widget(6), "QWidget", "page_table"},
        {form.stackedWidgetTable->widget(7), "QWidget", "page_loading_exit"},
        {form.frameUpgrade, "C_TBackgroundFrame", "frameUpgrade"},
        {form.frameOffline, "C_TBackgroundFrame", "frameOffline"},
        {form.m_frameLoading, "C_TBackgroundFrame", "m_frameLoading"},
        {form.m_frameLoading2, "C_TBackgroundFrame", "m_frameLoading2"},
        {form.label_9, "C_TSectionLabel", "label_9"},
        {form.m_parameter, "QToolButton", "m_parameter"},
    };
    for (const auto& page : pages) {
        ASSERT_NE(page.widget, nullptr) << page.objectName;
        // The name comes from the meta-object, so a custom widget class needs its own Q_OBJECT;
        // without it, the name of its base class would be reported.
        EXPECT_STREQ(page.widget->metaObject()->className(), page.className);
        EXPECT_EQ(page.widget->objectName(), QString::fromLatin1(page.objectName));
    }
    // These are dynamic properties, looked up by name at run time. A missing one gives an invalid
    // variant, hence an empty string or false, and fails here instead of going unnoticed.
    EXPECT_EQ(form.frameOffline->property("background_res").toString(), QStringLiteral("waiting3.jpg"));
    EXPECT_EQ(form.m_frameLoading->property("background_res").toString(), QStringLiteral("waiting.jpg"));
    EXPECT_TRUE(form.m_labelOffline->property("homeBigLabel").toBool());
    EXPECT_TRUE(form.m_errorCreate_2->property("Error").toBool());
    EXPECT_EQ(form.m_labelOffline->text(), QStringLiteral("corvale EST ACTUELLEMENT HORS LIGNE."));
    // With the minimum at 0 as well, a maximum of 0 makes Qt draw a busy indicator instead of a
    // percentage.
    EXPECT_EQ(form.m_waitNetwork->maximum(), 0);
    // QProgressBar replaces %p with the percentage, so a translation of this text has to keep it.
    EXPECT_EQ(form.m_progressBarLoading->format(), QStringLiteral("%p%"));
    EXPECT_EQ(form.m_parameter->toolTip(), QStringLiteral("REGLAGES"));
    EXPECT_EQ(window.minimumSize(), QSize(1024, 640));
    // isHidden is asked because the window has not been shown: isVisible would be false for every
    // child and prove nothing.
    EXPECT_TRUE(form.m_cordAdmin->isHidden());
    EXPECT_TRUE(form.m_cordroomChat->isHidden());

    // Fixed texts keep what the code put in them across a language change.
    form.m_tryLabel->setText(QStringLiteral("Tentative 3"));
    form.m_loadingPercent->setText(QStringLiteral("42%"));
    window.languageChange(Vorlequin::LANGUAGE_FR);
    EXPECT_EQ(form.m_tryLabel->text(), QStringLiteral("Tentative 3"));
    EXPECT_EQ(form.m_loadingPercent->text(), QStringLiteral("42%"));
    EXPECT_EQ(form.m_progressBarLoading->format(), QStringLiteral("%p%"));
}

// Each UI action of the window's own handlers, byte for byte.
TEST_F(VorlequinTest, UIActionsAreByteExact)
{
    Vorlequin& window = MakeWindow();
    // Queues the exit action and sets m_quitting but does not end the process, so the test can go
    // on.
    window.realExitApp();
    EXPECT_TRUE(window.m_quitting);
    window.Join(QString(), QString(), QString());
    window.Join(QStringLiteral(" Demo_Room "), QStringLiteral("ctx"), QString());
    // Join does nothing while m_inMeeting is set, so the flag is cleared by hand before the next
    // join.
    window.m_inMeeting = false;
    window.Join(QStringLiteral("Réunion"), QString(), QStringLiteral("arg"));
    window.manualReconnectClick();
    // Both sides are sent 12 smaller here: 800 by 600 becomes 788 by 588, or 0x0314 by 0x024c. The
    // next call, with width 0 and the flag false, sends 0 and 600 unchanged.
    window.UpdateProjector(800, 600, true);
    window.UpdateProjector(0, 600, false);
    const QList<C_TByteArray> actions = TakeActions();
    // Numbers are 16-bit with the low byte first, and each text is UTF-8 after its length in
    // bytes, not characters: "réunion" has 7 characters but 8 bytes, hence 0800. The room code is
    // trimmed and lower-cased before it is sent. An empty argument is just the length 0000, and
    // the context "ctx" does not travel in the action.
    const QList<QByteArray> expected = {
        QByteArray::fromHex("0000"),
        QByteArray::fromHex("0a00"),
        QByteArray::fromHex("0d00") + QByteArray::fromHex("0900") + "demo_room" + QByteArray::fromHex("0000"),
        QByteArray::fromHex("0d00") + QByteArray::fromHex("0800") + QByteArray("r\xc3\xa9union")
            + QByteArray::fromHex("0300") + "arg",
        QByteArray::fromHex("3300"),
        QByteArray::fromHex("3800"
                            "1403"
                            "4c02"
                            "01"),
        QByteArray::fromHex("3800"
                            "0000"
                            "5802"
                            "00"),
    };
    ASSERT_EQ(actions.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actions.at(i).toHex(), expected.at(i).toHex()) << "action " << i;
    // The last join replaces both values, so its empty context has overwritten "ctx".
    EXPECT_EQ(window.m_joinCode, QStringLiteral("réunion"));
    EXPECT_EQ(window.m_joinContext, QString());
}

TEST_F(VorlequinTest, JoinRulesAndTheJoinButton)
{
    Vorlequin& window = MakeWindow();
    window.m_inMeeting = true;
    window.Join(QStringLiteral("x"), QString(), QString());
    EXPECT_TRUE(TakeActions().isEmpty()) << "no join while in a meeting";
    window.m_inMeeting = false;

    // Being signed in decides the loading text: here it speaks of checking the room, while the
    // page test below gets "Connexion en cours..." without it.
    window.m_loggedIn = true;
    window.Join(QStringLiteral(" Demo_Room "), QStringLiteral("ctx"), QString());
    EXPECT_EQ(window.m_joinCode, QStringLiteral("demo_room"));
    EXPECT_EQ(window.m_meetingCode, QStringLiteral("demo_room"));
    EXPECT_EQ(window.m_joinContext, QStringLiteral("ctx"));
    EXPECT_EQ(window.Form()->labelLoading->text(),
              QStringLiteral("Veuillez patienter, nous vérifions la disponibilité de la salle"));
    EXPECT_FALSE(window.GetSavePanel()->ui.treeHistoric->isEnabled());
    TakeActions();
    // Leaving enables the history list that the join had disabled. The join after it has an empty
    // code and must not disable the list again.
    window.LeaveTheMeeting();
    window.Join(QString(), QString(), QString());
    EXPECT_TRUE(window.GetSavePanel()->ui.treeHistoric->isEnabled()) << "an empty code leaves the list alone";
    TakeActions();

    window.GetJoinPanel()->CodeEdit()->clear();
    window.JoinClick();
    // JoinClick refuses an empty field itself. Had it gone on to Join, an action would be queued,
    // since Join does send one for an empty code.
    EXPECT_TRUE(TakeActions().isEmpty());
    EXPECT_FALSE(window.GetJoinPanel()->ui.error_label->text().isEmpty());
    window.GetJoinPanel()->CodeEdit()->setText(QStringLiteral("ABC"));
    window.JoinClick();
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(window.m_joinCode, QStringLiteral("abc"));
}

TEST_F(VorlequinTest, FormatRoomNameMakesCodes)
{
    // Letters lose their accents and case, hyphens and digits stay, and each run of other
    // characters becomes one dot, so the space and # before the 2 give a single dot. A name with
    // nothing to keep gives "." and not an empty code; only an empty name stays empty.
    const struct
    {
        const char* name;
        const char* code;
    } cases[] = {
        {"Réunion d'équipe #2", "reunion.d.equipe.2"},
        {"", ""},
        {"a  b", "a.b"},
        {"Ça côte Ñ-ü", "ca.cote.n-u"},
        {"x...y", "x.y"},
        {"日本", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vorlequin::FormatRoomName(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
}

// The page asked, the page shown, the current page and the side panels.
TEST_F(VorlequinTest, SetPageToGoFollowsConnectivityAndMaintenance)
{
    Vorlequin& window = MakeWindow();
    QStackedWidget* stack = window.Form()->stackedWidgetTable;
    // Set by hand because, until pages are enabled, SetPageToGo only records the request and the
    // stack does not move.
    window.m_pagesEnabled = true;

    window.SetPageToGo(2);
    // A negative page is ignored, so page 2 stays both requested and shown.
    window.SetPageToGo(-1);
    EXPECT_EQ(window.RequestedPage(), 2);
    EXPECT_EQ(stack->currentIndex(), 2);

    window.m_showTable = false;
    window.SetPageToGo(6);
    EXPECT_EQ(stack->currentIndex(), 0) << "visio mode shows the empty page";
    EXPECT_EQ(window.CurrentPage(), 0);
    window.m_showTable = true;

    // Offline: page 3 shown; panels follow the asked page.
    window.m_networkFlags[2] = false;
    window.GetRightPanel()->show();
    window.SetPageToGo(6);
    EXPECT_EQ(stack->currentIndex(), 3);
    EXPECT_EQ(window.RequestedPage(), 6);
    EXPECT_EQ(window.CurrentPage(), 6);
    EXPECT_FALSE(window.GetRightPanel()->isHidden()) << "kept for the table page";
    m_events.m_types.clear();
    window.SetPageToGo(5);
    EXPECT_EQ(stack->currentIndex(), 3);
    EXPECT_TRUE(window.GetRightPanel()->isHidden());
    // The record was cleared just before, so this single event comes from the move to page 5,
    // which is handled although the stack stays on the offline page.
    EXPECT_EQ(m_events.m_types, QList<int>{79});
    window.SetPageToGo(3);
    EXPECT_EQ(window.CurrentPage(), 5) << "the offline page never becomes the current page";

    // Unplugged counts as connected.
    m_core->SetBOUnplugged(true);
    // Flag 2 is still false, so it is the unplugged mode alone that lets page 1 be shown.
    window.SetPageToGo(1);
    EXPECT_EQ(stack->currentIndex(), 1);
    m_core->SetBOUnplugged(false);
    window.m_networkFlags[2] = true;

    window.m_maintenance = true;
    window.SetPageToGo(0);
    EXPECT_EQ(stack->currentIndex(), 4);
    window.m_maintenance = false;

    // Page 5 resets its progress only when coming from another page.
    window.SetPageToGo(5);
    window.Form()->m_progressBarLoading->setValue(40);
    window.Form()->m_loadingPercent->setText(QStringLiteral("40%"));
    window.SetPageToGo(5);
    EXPECT_EQ(window.Form()->m_progressBarLoading->value(), 40);
    // Going through page 0 makes the next request enter page 5 afresh, and the bar, the text and
    // the background frame's progress all return to 0.
    window.SetPageToGo(0);
    window.SetPageToGo(5);
    EXPECT_EQ(window.Form()->m_progressBarLoading->value(), 0);
    EXPECT_EQ(window.Form()->m_loadingPercent->text(), QStringLiteral("0%"));
    EXPECT_EQ(window.Form()->m_frameLoading->Progress(), 0);
    EXPECT_EQ(window.Form()->labelLoading->text(), QStringLiteral("Connexion en cours...")) << "not signed in";
    window.m_loggedIn = true;
    window.m_reconnecting = true;
    // Page 5 is already current, so the progress is not reset, yet the label is worked out again
    // from the sign-in and reconnection flags.
    window.SetPageToGo(5);
    EXPECT_EQ(window.Form()->labelLoading->text(), QStringLiteral("RECONNECTION"));
}

TEST_F(VorlequinTest, PagesBeforeTheHomeAreOnlyRecordedAndAPendingJoinRuns)
{
    Vorlequin& window = MakeWindow();
    QStackedWidget* stack = window.Form()->stackedWidgetTable;
    window.SetPageToGo(2);
    EXPECT_EQ(stack->currentIndex(), 0);
    window.ManageCoreActions(CORE_MSG_SHOW_HOME, 0);
    EXPECT_EQ(stack->currentIndex(), 2) << "message 2 shows the page asked last";

    // The pending code is used up by the page change and cleared whether or not a join is sent, so
    // the same join cannot run twice.
    window.m_pendingJoinCode = QStringLiteral("#ROOM_RECONNECT#");
    window.SetPageToGo(0);
    EXPECT_TRUE(window.m_pendingJoinCode.isEmpty());
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    unsigned short id = 0;
    // Every action begins with its 16-bit id, so reading at offset 0 is enough to tell which one
    // it is.
    actions.first().GetData(0, id);
    EXPECT_EQ(id, UIACTION_JOIN_MEETING);

    m_core->SetBOUnplugged(true);
    window.m_pendingJoinCode = QStringLiteral("#ROOM_RECONNECT#");
    window.SetPageToGo(0);
    EXPECT_TRUE(window.m_pendingJoinCode.isEmpty());
    EXPECT_TRUE(TakeActions().isEmpty()) << "unplugged: nothing is joined";
}

TEST_F(VorlequinTest, StopKeepsTheTickAndTheStateSave)
{
    Vorlequin& window = MakeWindow();
    window.show();
    window.move(window.pos() + QPoint(5, 5));
    window.ShowVorlequinUI(false);
    ASSERT_TRUE(window.isVisible());
    // After this, the hide call and the end message below are still made but no longer reach the
    // window, which is why it stays visible.
    window.Stop();
    window.HideVorlequinUI();
    EXPECT_TRUE(window.isVisible()) << "the hide signal is detached";
    window.ReceiveCoreMessage(CORE_MSG_END_APPLICATION, 0, QString());
    EXPECT_TRUE(window.isVisible()) << "core messages are detached";
    // An empty list passes too: the state save may still be running after the move above, but it
    // does not have to be.
    for (const QTimer* timer : window.ActiveTimers())
        EXPECT_TRUE(timer == &window.SaveStateTimer()) << "only the tick and the state save may run";
}

TEST_F(VorlequinTest, TrayMenuOrderAndDockMenu)
{
    Vorlequin& window = MakeWindow();
    QStringList tray;
    // Separators are recorded as "-" so that their place in the menu is compared along with the
    // texts.
    for (const QAction* action : window.TrayMenu()->actions())
        tray << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(tray, (QStringList{QStringLiteral("Quitter la session"), QStringLiteral("Activer la webcam"),
                                 QStringLiteral("Activer le haut parleur"), QStringLiteral("Activer le micro"),
                                 QStringLiteral("-"), QStringLiteral("Afficher l'application"),
                                 QStringLiteral("Créer un rapport d'erreur"), QStringLiteral("A propos"),
                                 QStringLiteral("Quitter")}));
    QStringList dock;
    for (const QAction* action : window.DockMenu()->actions())
        dock << action->text();
    EXPECT_EQ(dock, (QStringList{QStringLiteral("Afficher corvale"), QStringLiteral("Créer un rapport d'erreur"),
                                 QStringLiteral("A propos")}));
    // The icon exists exactly where the desktop offers a system tray, so it may be null. The tray
    // menu is built in either case, as the checks above rely on it without asking for a tray.
    EXPECT_EQ(window.TrayIcon() != nullptr, QSystemTrayIcon::isSystemTrayAvailable());
}

} // namespace
