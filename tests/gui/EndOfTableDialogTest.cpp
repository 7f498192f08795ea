// The end of a table in the window: the end-of-meeting dialog says why the
// table ended, shows itself or answers itself, and its answer ends the table
// in the core (and, after a lost connection, asks for the room again).
#include "gui/C_TSaveMeetingDialog.h"
#include "gui/CoreMessageFixture.h"
#include "manager/C_TSaveManager.h"

#include <QPushButton>

namespace {

class EndOfTableDialog : public CoreMessageTest
{
protected:
    void SetUp() override
    {
        CoreMessageTest::SetUp();
        m_savedSaves = m_core->m_saveManager;
        m_core->m_saveManager = &m_saves;
        // The core's own messages (16 when the meeting is left) reach the window.
        m_core->m_adminGUI = &Window();
    }

    void TearDown() override
    {
        m_core->m_adminGUI = nullptr;
        m_core->m_saveManager = m_savedSaves;
        CoreMessageTest::TearDown();
    }

    // A table running in a meeting, as the core has it when it ends one.
    void SitAtTable()
    {
        m_core->m_inAMeeting = true;
        m_core->m_tableStarted = true;
        Window().m_inMeeting = true;
    }

    C_TSaveMeetingDialog& Dialog() { return *Window().SaveMeetingDialog(); }
    QDialogButtonBox::StandardButtons Buttons() { return Dialog().ui.buttonBox->standardButtons(); }

    C_TSaveManager m_saves;
    C_TSaveManager* m_savedSaves = nullptr;
};

TEST_F(EndOfTableDialog, EachReasonShowsItsSentenceWithOkAndNoSaveOffer)
{
    const struct
    {
        int reason;
        const char* context;
        const char* cause; // empty: no sentence, the label hidden
        bool forgetJoinCode;
    } cases[] = {
        {2, "", "Le propriétaire de la salle a mis fin à la session.", true},
        {2, "Ann", "Ann a mis fin à la session.", true},
        {3, "", "Vous avez été retiré de la table.", false},
        {4, "", "Vous avez été deconnecté.", false},
        {5, "", "Trop longue inactivité.", false},
        {6, "", "Le temps de la session est ecoulé.", true},
        {7, "", "Impossible de rejoindre cette session : plus de place disponible.", false},
        {8, "", "Entrée interdite, salle verouillée.", false},
        {9, "", "Impossible de se connecter à cette session.", false},
        {11, "", "Trop de sessions ouvertes. Veuillez essayer plus tard.", false},
        {12, "",
         "Vous tentez d'entrer en tant qu'invité. Un membre de l'équie doit être présent pour vous authoriser à "
         "entrer",
         false},
        {10, "", "", false},
    };
    SeamedWindow& window = Window();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        SitAtTable();
        window.m_joinContext = QString::fromUtf8(c.context);
        window.m_forgetJoinCode = !c.forgetJoinCode;
        Send(21, c.reason);
        Ui::DialogSaveMeeting& form = Dialog().ui;
        EXPECT_TRUE(Dialog().isVisible());
        EXPECT_EQ(window.m_endReason, c.reason);
        EXPECT_EQ(form.m_labelCause->text(), QString::fromUtf8(c.cause));
        EXPECT_EQ(form.m_labelCause->isVisible(), *c.cause != '\0');
        EXPECT_EQ(window.m_forgetJoinCode, c.forgetJoinCode);
        EXPECT_EQ(Buttons(), QDialogButtonBox::Ok);
        EXPECT_FALSE(form.m_saveName->isVisible()) << "nothing writes a save: none is offered";
        EXPECT_FALSE(form.m_exportCheckBox->isVisible());
        EXPECT_EQ(Dialog().size(), QSize(466, 266));
        EXPECT_TRUE(m_core->m_tableStarted) << "the table waits for the answer";
        Dialog().hide();
    }
}

TEST_F(EndOfTableDialog, OkEndsTheTableOnceAndALostConnectionAsksForTheRoomAgain)
{
    SeamedWindow& window = Window();
    SitAtTable();
    m_core->m_endReason4Count = 0;
    Send(21, C_TMain::ENDTABLE_DISCONNECT);
    ASSERT_TRUE(Dialog().isVisible());
    TakeActions();

    // The button box answers twice (its click, then accepted): one end.
    Dialog().ui.buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_FALSE(m_core->m_tableStarted);
    EXPECT_FALSE(m_core->IsInAMeeting());
    EXPECT_EQ(m_core->m_lastEndTableReason, C_TMain::ENDTABLE_DISCONNECT);
    EXPECT_EQ(m_core->m_endReason4Count, 1);
    EXPECT_TRUE(window.m_reconnecting);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_LOADING) << "the reconnection's loading page";
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    ActionFields join(actions.first());
    EXPECT_EQ(join.Id(), 13);
    EXPECT_EQ(join.Text(), QStringLiteral("#room_reconnect#"));
}

TEST_F(EndOfTableDialog, EscapeEndsTheTableWithoutTheClosingPage)
{
    SitAtTable();
    Window().SetPageToGo(Vorlequin::PAGE_TABLE);
    Send(21, C_TMain::ENDTABLE_KICK_BY_OWNER);
    ASSERT_TRUE(Dialog().isVisible());
    Dialog().reject();
    EXPECT_FALSE(m_core->m_tableStarted);
    EXPECT_EQ(m_core->m_lastEndTableReason, C_TMain::ENDTABLE_KICK_BY_OWNER);
    EXPECT_NE(ShownPage(), Vorlequin::PAGE_LOADING_EXIT);
    EXPECT_TRUE(TakeActions().isEmpty()) << "only a lost connection joins again";
}

// Message 20 (the user left), or any end while the scripts turned the quit
// popup off, shows nothing: the dialog answers itself a quarter second later
// and the table ends.
TEST_F(EndOfTableDialog, UnshownEndsAnswerThemselves)
{
    const struct
    {
        int id;
        qint64 value;
        bool popup;
        int reason;
    } cases[] = {
        {20, 0, true, C_TMain::ENDTABLE_SELF_QUIT},
        {21, C_TMain::ENDTABLE_END_BY_OWNER, false, C_TMain::ENDTABLE_END_BY_OWNER},
        {21, C_TMain::ENDTABLE_DISCONNECT, false, C_TMain::ENDTABLE_DISCONNECT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id * 100 + c.value);
        SitAtTable();
        m_core->m_quitPopupEnabled = c.popup;
        Send(c.id, c.value);
        EXPECT_FALSE(Dialog().isVisible());
        EXPECT_TRUE(m_core->m_tableStarted) << "not before the delay";
        ASSERT_TRUE(WaitUntil([this] { return !m_core->m_tableStarted; }, 2000));
        EXPECT_EQ(m_core->m_lastEndTableReason, c.reason);
    }
}

} // namespace
