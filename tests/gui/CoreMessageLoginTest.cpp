// The second halves of the start-up, sign-in, account and connectivity
// messages.
#include "global/ResultCodes.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TJoinPanel.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/CoreMessageFixture.h"
#include "support/LogCapture.h"

#include <QTest>

namespace {

using CoreMessageLogin = CoreMessageTest;

// Builds a start text of 24 fields, the number below which the window stores nothing. Fields a
// test does not care about hold "0". Those filled are the login, nickname, password, join code,
// remember flag and language, at 0, 1, 3, 4, 5 and 10.
QString StartText(const QString& login, const QString& password)
{
    QStringList fields;
    for (int i = 0; i < 24; ++i)
        fields << QStringLiteral("0");
    fields[0] = login;
    fields[1] = QStringLiteral("Ann");
    fields[3] = password;
    fields[4] = QStringLiteral("room-7");
    fields[5] = QStringLiteral("1");
    fields[10] = QStringLiteral("fr");
    return fields.join(QStringLiteral("#|:|~"));
}

// Joins the eight fields a sign-in result needs, with the contact room first and the days left to
// validate last. An empty room still takes up its place, so the count stays at eight.
QString AccountText(const QString& contactRoom, int daysToValidate = 0)
{
    return QStringList(
               {contactRoom, "ann@example.org", "Ann", "Anne", "Lee", "Acme", "0102", QString::number(daysToValidate)})
        .join(QStringLiteral("#|:|~"));
}

// The same message is sent twice. Without a stored login the panel asks for the address alone;
// with one it freezes the address and shows the password field, already filled.
TEST_F(CoreMessageLogin, StartFillsThePanelsInTheStepTheStoredLoginGives)
{
    // Created ahead of the first message, so the check at the end covers whatever both starts log.
    LogCapture log;
    SeamedWindow& window = Window();
    C_TLoginPanel& login = *window.GetLoginPanel();
    Send(1, 0, StartText(QString(), QString()));
    EXPECT_TRUE(login.IsEmailOnly());
    EXPECT_TRUE(login.ui.m_mdp->isHidden());
    EXPECT_TRUE(login.ui.m_email->isEnabled());

    Send(1, 0, StartText(QStringLiteral("ann@example.org"), QStringLiteral("secret")));
    EXPECT_FALSE(login.IsEmailOnly());
    EXPECT_FALSE(login.ui.m_email->isEnabled()) << "the address is frozen";
    EXPECT_FALSE(login.ui.m_mdp->isHidden());
    EXPECT_EQ(login.ui.m_mdp->text(), QStringLiteral("secret"));
    EXPECT_TRUE(login.ui.labelChangeAccount->text().contains(QStringLiteral("Je ne suis pas ann@example.org")));
    EXPECT_EQ(window.GetJoinPanel()->CodeEdit()->text(), QStringLiteral("room-7"));
    // The code is selected as well as filled in, so that typing replaces it.
    EXPECT_EQ(window.GetJoinPanel()->CodeEdit()->selectedText(), QStringLiteral("room-7"));
    EXPECT_EQ(window.GetSettingsPanel()->ui.m_pseudoInfo->text(), QStringLiteral("Ann"));
    EXPECT_TRUE(window.GetSettingsPanel()->ui.m_rememberMe_2->isChecked());
    EXPECT_FALSE(log.Contains(QStringLiteral("secret"))) << "the stored password is never logged";
}

TEST_F(CoreMessageLogin, HomePageShowsTheRequestedPage)
{
    SeamedWindow& window = Window();
    // The page is asked for while pages are off. Message 2 has to raise the flag and then show the
    // page that was waiting.
    window.m_pagesEnabled = false;
    window.SetPageToGo(Vorlequin::PAGE_CREATE_ROOM);
    Send(2, 0);
    EXPECT_TRUE(window.m_pagesEnabled);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_CREATE_ROOM);
}

TEST_F(CoreMessageLogin, LoginFailuresShowTheirTextAndGiveTheFormBack)
{
    SeamedWindow& window = Window();
    Ui::LoginPanel& login = window.GetLoginPanel()->ui;
    // 101, 103 and 2 have texts of their own, while -1 and 100 both get the general one.
    const struct
    {
        qint64 value;
        const char* text;
    } cases[] = {
        {101, "Votre email est invalide"},
        {103, "Le mot de passe doit faire au moins 6 caractères"},
        {2, "Erreur durant la connexion .\nVeuillez réessayer plus tard."},
        {-1, "Erreur d'authentification : Vérifiez vos identifiants, vérifiez votre connexion ou validez votre "
             "compte."},
        {100, "Erreur d'authentification : Vérifiez vos identifiants, vérifiez votre connexion ou validez votre "
              "compte."},
    };
    for (const auto& c : cases) {
        // Puts the form in the state of a sign-in under way, with its controls locked and no error
        // shown. Without this, the row before would already have satisfied the checks below.
        login.m_accountLogin->setEnabled(false);
        login.m_mdp->setEnabled(false);
        login.m_errorLogin->hide();
        // The pending sign-in stands on the loading page, which hides the panel.
        window.SetPageToGo(Vorlequin::PAGE_LOADING);
        // If the panel were still visible here, finding it shown after the message would prove
        // nothing.
        ASSERT_TRUE(window.GetLoginPanel()->isHidden());
        Send(5, c.value);
        EXPECT_EQ(login.m_errorLogin->text(), QString::fromUtf8(c.text)) << c.value;
        EXPECT_FALSE(login.m_errorLogin->isHidden());
        EXPECT_FALSE(window.GetLoginPanel()->isHidden()) << "the refused sign-in is offered again, " << c.value;
        EXPECT_TRUE(login.m_accountLogin->isEnabled());
        EXPECT_TRUE(login.m_mdp->isEnabled());
        EXPECT_FALSE(window.m_loggedIn);
        // A refusal also leaves the loading page, so the person is not left in front of a wait
        // that has ended.
        EXPECT_EQ(ShownPage(), Vorlequin::PAGE_TABLE);
    }
    // 777: the network is out of reach, the window carries on signed in offline.
    login.m_errorLogin->hide();
    // The one non-zero value in this test that signs in. The error label, hidden just before, has
    // to stay hidden.
    Send(5, 777);
    EXPECT_TRUE(window.m_loggedIn);
    EXPECT_TRUE(login.m_errorLogin->isHidden());
}

TEST_F(CoreMessageLogin, SuccessFillsTheAccountAndOffersThePackagesOnce)
{
    SeamedWindow& window = Window();
    C_TSettingsPanel& settings = *window.GetSettingsPanel();
    // Ticked in the sign-in panel ahead of the result, since the settings panel's own box is
    // expected to follow it.
    window.GetLoginPanel()->ui.m_rememberMe->setChecked(true);
    // Three days are passed so that the number can be found again in the text, "Plus que 3 jours".
    Send(5, 0, AccountText(QStringLiteral("cr-1"), 3));
    EXPECT_TRUE(window.m_loggedIn);
    EXPECT_EQ(window.GetLoginPanel()->ui.m_email->text(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(settings.ui.m_firstname->text(), QStringLiteral("Anne"));
    EXPECT_EQ(settings.ui.m_company->text(), QStringLiteral("Acme"));
    EXPECT_TRUE(settings.ui.m_rememberMe_2->isChecked());
    EXPECT_EQ(window.GetContactPanel()->ui.stackedWidget->currentIndex(), 1);
    // The days-to-validate text is set but stays hidden.
    EXPECT_TRUE(window.GetContactPanel()->ui.m_infoLabel->text().contains(QStringLiteral("Plus que 3 jours")));
    EXPECT_TRUE(window.GetContactPanel()->ui.m_infoLabel->isHidden());

    settings.ui.m_custoPackage->clear();
    // Three entries put in by hand play a list that is already filled. A second success that
    // filled it again would change the count.
    settings.ui.m_custoPackage->addItems({"a", "b", "c"});
    Send(5, 0, AccountText(QStringLiteral("cr-1")));
    EXPECT_EQ(settings.ui.m_custoPackage->count(), 3) << "more than two entries are kept as they are";
}

// An empty contact room is a valid result and not a failure: the person is signed in, the address
// takes the room's place and the name of the room to create can no longer be edited.
TEST_F(CoreMessageLogin, SuccessWithoutAContactRoomMakesTheOwnRoomFromTheAddress)
{
    SeamedWindow& window = Window();
    Send(5, 0, AccountText(QString()));
    EXPECT_EQ(window.m_contactRoom, QStringLiteral("ann@example.org"));
    EXPECT_FALSE(window.Form()->m_roomCreateName->isEnabled());
    EXPECT_TRUE(window.m_firstStart);
    EXPECT_TRUE(window.GetLoginPanel()->ui.m_accountLogin->isEnabled());
}

TEST_F(CoreMessageLogin, AccountCreationResultsShowTheirText)
{
    SeamedWindow& window = Window();
    Ui::CreateAccountPanel& create = window.GetCreateAccountPanel()->ui;
    // The codes are those of this message alone. 103 asks here for 8 characters with a letter and
    // a digit, while as a sign-in result it asks for 6 characters. 106 and 108 share one text.
    const struct
    {
        qint64 value;
        const char* text;
    } cases[] = {
        {101, "Votre email est invalide"},
        {102, "Votre pseudo doit faire entre 2 et 16 caractères"},
        {103, "Le mot de passe doit faire au moins 8 caractères et contenir une lettre et un chiffre."},
        {104, "Vos mots de passe sont différents"},
        {105, "Cet email est déjà utilisé"},
        {106, "Erreur. Verifiez votre votre connexion internet."},
        {107, "Votre numéro de téléphone doit faire entre 10 et 15 chiffres"},
        {108, "Erreur. Verifiez votre votre connexion internet."},
    };
    for (const auto& c : cases) {
        // Locked as they would be while the request runs, so finding them enabled shows that the
        // failure gave them back.
        create.m_accountOK->setEnabled(false);
        create.m_confirm->setEnabled(false);
        Send(6, c.value);
        EXPECT_EQ(create.m_errorCreate->text(), QString::fromUtf8(c.text)) << c.value;
        EXPECT_FALSE(create.m_errorCreate->isHidden());
        EXPECT_TRUE(create.m_accountOK->isEnabled());
        EXPECT_TRUE(create.m_confirm->isEnabled());
    }
    // Looked at once, after all eight failures: none of them may have sent an action to the core.
    EXPECT_TRUE(TakeActions().isEmpty());
}

TEST_F(CoreMessageLogin, ContactServerStatesAndTheirBoxes)
{
    SeamedWindow& window = Window();
    // Value 1 marks the contact server up and turns the contact panel to its page 1; value 0
    // undoes both.
    Send(9, 1);
    EXPECT_TRUE(window.m_contactServerUp);
    EXPECT_EQ(window.GetContactPanel()->ui.stackedWidget->currentIndex(), 1);
    Send(9, 0);
    EXPECT_FALSE(window.m_contactServerUp);
    EXPECT_EQ(window.GetContactPanel()->ui.stackedWidget->currentIndex(), 0);

    // Another tab is chosen first, so that landing on the network tab is the doing of value 2.
    window.GetSettingsPanel()->SetActiveTab(C_TSettingsPanel::TAB_AUDIO);
    Send(9, 2);
    ASSERT_EQ(Boxes().size(), 1);
    // Just the opening sentence is pinned, which leaves the rest of the text free to change.
    EXPECT_TRUE(Boxes().first()->text().startsWith(QStringLiteral("corvale n'arrive pas à se connecter.")));
    EXPECT_EQ(window.GetSettingsPanel()->GetActiveTab(), C_TSettingsPanel::TAB_NETWORK);
    // The panel coming into view (72), then the left panel (71).
    EXPECT_EQ(m_events.m_types, QList<int>({72, 71}));
    // The box of value 2 must be gone, as the count below is meant for the version box alone.
    CloseBoxes();

    Send(9, 3);
    Send(9, 3);
    EXPECT_EQ(Boxes().size(), 1) << "the version box shows once a run";
}

// Value 1 puts the stored fields back in the panel, so "Typed" is lost to "Ann". Value 0 goes the
// other way and takes what the panel holds into the window's members.
TEST_F(CoreMessageLogin, AccountFieldsAreShownAgainOrTaken)
{
    SeamedWindow& window = Window();
    Ui::SettingsPanel& settings = window.GetSettingsPanel()->ui;
    window.m_nickname = QStringLiteral("Ann");
    settings.m_pseudoInfo->setText(QStringLiteral("Typed"));
    Send(35, 1);
    EXPECT_EQ(settings.m_pseudoInfo->text(), QStringLiteral("Ann"));
    settings.m_company->setText(QStringLiteral("NewCo"));
    Send(35, 0);
    EXPECT_EQ(window.m_company, QStringLiteral("NewCo"));
}

TEST_F(CoreMessageLogin, NetworkLossShowsTheOfflinePageAndItsReturnTheTable)
{
    SeamedWindow& window = Window();
    window.SetPageToGo(Vorlequin::PAGE_TABLE);
    // Three flags up and the fourth down are enough for the offline page.
    Send(48, 0, Fields({"1", "1", "1", "0", "1"}));
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_OFFLINE);
    // The page asked for is kept apart from the page shown. The table stays current under the
    // offline page, which is how the next message can bring it back.
    EXPECT_EQ(window.CurrentPage(), Vorlequin::PAGE_TABLE);
    Send(48, 0, Fields({"1", "1", "1", "1", "0"}));
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_TABLE) << "the fifth flag is not used";

    // While quitting the page stays as it is.
    Send(48, 0, Fields({"0", "1", "1", "1", "1"}));
    // Raised once the offline page is already up. All five flags then return, which outside a quit
    // would show the table again.
    window.m_quitting = true;
    Send(48, 0, Fields({"1", "1", "1", "1", "1"}));
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_OFFLINE);
}

// With the core set as unplugged, even all five flags down leave the table in place.
TEST_F(CoreMessageLogin, UnpluggedNeverShowsTheOfflinePage)
{
    SeamedWindow& window = Window();
    window.SetPageToGo(Vorlequin::PAGE_TABLE);
    m_core->SetBOUnplugged(true);
    Send(48, 0, Fields({"0", "0", "0", "0", "0"}));
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_TABLE);
    m_core->SetBOUnplugged(false);
}

TEST_F(CoreMessageLogin, MaintenanceHoldsItsPageUntilItEnds)
{
    SeamedWindow& window = Window();
    window.SetPageToGo(Vorlequin::PAGE_TABLE);
    Send(49, 1);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_MAINTENANCE);
    // A page asked for during the maintenance is not shown but remembered, and it appears as soon
    // as value 0 ends it.
    window.SetPageToGo(Vorlequin::PAGE_CREATE_ROOM);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_MAINTENANCE) << "whatever is asked";
    Send(49, 0);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_CREATE_ROOM);

    // In a meeting the same message leaves the page alone, so the room create page from the step
    // before is still the one shown.
    window.m_inMeeting = true;
    Send(49, 1);
    EXPECT_TRUE(window.m_maintenance);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_CREATE_ROOM) << "during a meeting only the flag is set";
}

// Without a home script the window itself offers the way into a room: the
// maintenance page hides the join panel, a join that met the maintenance
// does not put it back over the page, and the end of the maintenance does.
TEST_F(CoreMessageLogin, TheEndOfAMaintenanceOffersTheJoinPanelAgain)
{
    SeamedWindow& window = Window();
    const C_TJoinPanel& join = *window.GetJoinPanel();
    // The join panel is for someone signed in, so the flag is set here in place of a whole
    // sign-in.
    window.m_loggedIn = true;
    Send(49, 1);
    EXPECT_TRUE(join.isHidden());
    // A failed join normally gives the join panel back. Met during a maintenance it must not,
    // although its box still opens and has to be closed.
    Send(13, 503);
    CloseBoxes();
    EXPECT_TRUE(join.isHidden()) << "the maintenance page stands alone";
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_MAINTENANCE);

    Send(49, 0);
    EXPECT_FALSE(join.isHidden());
    // Checks that the maintenance page is gone, without pinning which page follows.
    EXPECT_NE(ShownPage(), Vorlequin::PAGE_MAINTENANCE);

    // Each sign-in also reports the service up; outside a maintenance that
    // changes nothing the person sees.
    window.GetJoinPanel()->SetVisible(false);
    // The same message as above, but with no maintenance before it. The panel hidden by hand stays
    // hidden, so it is the end of a maintenance that shows it and not the value 0 itself.
    Send(49, 0);
    EXPECT_TRUE(join.isHidden());
}

// Message 3 signs the person out and says why in two places, as bold markup in the panel and as
// the bare sentence in a box. Message 73 then has to empty what could serve the next person.
TEST_F(CoreMessageLogin, SignedInElsewhereAndLoggedOut)
{
    SeamedWindow& window = Window();
    C_TLoginPanel& login = *window.GetLoginPanel();
    window.m_loggedIn = true;
    Send(3);
    EXPECT_FALSE(window.m_loggedIn);
    EXPECT_EQ(login.ui.m_errorLogin->text(),
              QStringLiteral("<strong>Vous êtes actuellement connecté sur une autre machine.</strong>"));
    EXPECT_EQ(BoxTexts(), QStringList({"Vous êtes actuellement connecté sur une autre machine."}));

    // Fills the password, the tick and the join code first, since fields that were empty all along
    // would pass the checks without being cleared.
    login.ui.m_mdp->setText(QStringLiteral("secret"));
    login.ui.m_rememberMe->setChecked(true);
    window.GetJoinPanel()->CodeEdit()->setText(QStringLiteral("code"));
    Send(73);
    EXPECT_TRUE(login.ui.m_mdp->text().isEmpty());
    EXPECT_FALSE(login.ui.m_rememberMe->isChecked());
    EXPECT_TRUE(window.GetJoinPanel()->CodeEdit()->text().isEmpty());
}

// An end the end dialog does not show (the user left) waits a quarter of a
// second, then ends the table; a quit asked meanwhile ends the application.
TEST_F(CoreMessageLogin, TheTableEndsAQuarterSecondLaterAndQuitsWhenAsked)
{
    SeamedWindow& window = Window();
    // No table is really running. The two flags make the core take itself for one in a meeting, so
    // that there is something to end.
    m_core->m_inAMeeting = true;
    m_core->m_tableStarted = true;
    Send(21, C_TMain::ENDTABLE_SELF_QUIT);
    EXPECT_TRUE(m_core->m_tableStarted) << "not before the delay";
    // The limit of ten seconds is far above the delay, for the sake of a slow machine; the wait is
    // over as soon as the flag falls.
    ASSERT_TRUE(WaitUntil([this] { return !m_core->m_tableStarted; }, 10000));
    EXPECT_EQ(m_core->m_lastEndTableReason, C_TMain::ENDTABLE_SELF_QUIT);
    // Leaving a table without a quit sends the core nothing, in contrast to the second round.
    EXPECT_TRUE(TakeActions().isEmpty());

    // A second table, left by the user while the application quits.
    m_core->m_inAMeeting = true;
    m_core->m_tableStarted = true;
    window.m_quitting = true;
    Send(20);
    // Waits for the action rather than for the table flag, because the action is what tells a quit
    // from a plain end.
    ASSERT_TRUE(WaitUntil([this] { return !m_core->m_uiActions.isEmpty(); }, 10000));
    EXPECT_EQ(m_core->m_lastEndTableReason, 1);
    EXPECT_EQ(TakeActions(), QList<C_TByteArray>({C_TByteArray(QByteArray::fromHex("0000"))}));
}

} // namespace

namespace {

// With no home script to lead it, the window shows itself, asks for an
// account when the login wants one and offers the join once signed in; a
// start asked to stay hidden (the parameter false) keeps the window hidden.
class CoreMessageLoginWithoutHomeScript : public CoreMessageTest, public ::testing::WithParamInterface<bool>
{
protected:
    // Undoes the pointer the test gave the core. It comes before the base TearDown(), so the core
    // no longer refers to the window when the fixture starts taking things down.
    void TearDown() override
    {
        m_core->m_adminGUI = nullptr;
        CoreMessageTest::TearDown();
    }
};

// Walks one window through start, refusal, success, typed code and refused join. The parameter
// changes whether the window itself is visible; the order of the panels has to be the same in both
// runs.
TEST_P(CoreMessageLoginWithoutHomeScript, ShowsTheWindowThenSignInThenJoin)
{
    const bool showAtStart = GetParam();
    SeamedWindow& window = Window();
    m_core->m_adminGUI = &window;
    m_core->m_showAtStart = showAtStart;
    // Hidden at first, so that a visible window after message 2 is that message's work.
    ASSERT_FALSE(window.isVisible());

    Send(2, 0);
    EXPECT_EQ(window.isVisible(), showAtStart);
    Send(4, 0);
    EXPECT_EQ(window.isVisible(), showAtStart);
    // isHidden() gives the panel's own state. isVisible() would be false for each child of a
    // window that is not shown, and the run with the hidden window could not tell the panels
    // apart.
    EXPECT_FALSE(window.GetLoginPanel()->isHidden());
    EXPECT_TRUE(window.GetJoinPanel()->isHidden());

    // A refusal keeps the sign-in panel; a success trades it for the join panel.
    Send(5, -1);
    EXPECT_FALSE(window.GetLoginPanel()->isHidden());
    EXPECT_TRUE(window.GetJoinPanel()->isHidden());
    Send(5, 0, AccountText(QStringLiteral("cr-1")));
    EXPECT_TRUE(window.GetLoginPanel()->isHidden());
    EXPECT_FALSE(window.GetJoinPanel()->isHidden());

    // A typed code reaches the core's join check.
    QLineEdit* code = window.GetJoinPanel()->CodeEdit();
    // Blanks and capitals are there on purpose: " SALON1 " has to reach the core as "salon1".
    code->setText(QStringLiteral(" SALON1 "));
    // Stands for the Enter key in the field.
    emit code->returnPressed();
    EXPECT_EQ(m_core->m_codeToJoin, QStringLiteral("salon1"));
    EXPECT_TRUE(window.GetJoinPanel()->isHidden()) << "the loading page holds the centre";

    // A refused join gives the join panel back for another code.
    Send(13, 211);
    EXPECT_FALSE(window.GetJoinPanel()->isHidden());
    EXPECT_EQ(BoxTexts().size(), 1);
}

// Bool() gives the test two runs, one with false and one with true.
INSTANTIATE_TEST_SUITE_P(StartShownOrHidden, CoreMessageLoginWithoutHomeScript, ::testing::Bool());

// An automatic sign-in answered before the window first shows docks the
// side panel at once: it starts below the settings button as the button
// stands once shown, not as an unplaced widget stood before.
TEST_F(CoreMessageLogin, ASignInAnsweredBeforeTheWindowShowsLeavesTheSettingsButtonUncovered)
{
    Vorlequin& window = *m_window;
    // A fixed size makes the positions compared below independent of any default.
    window.resize(1024, 700);
    // The order is the point of the test: the result comes in before show(), when the widgets have
    // not been placed yet.
    Send(CORE_MSG_LOGIN_RESULT, HTTP_SUCCESS, Fields({"room", "ann@corvale.local", "Ann", "A", "L", "Co", "01", "0"}));
    window.show();
    // Positions are read once the window is exposed, after its layout has run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QWidget* button = window.findChild<QWidget*>(QStringLiteral("m_parameter"));
    ASSERT_NE(button, nullptr);
    const QWidget* side = window.GetRightPanel();
    // The rectangle of a hidden panel would say nothing about an overlap.
    ASSERT_TRUE(side->isVisible());
    // The button and the panel may have different parents, so both are mapped to the window's
    // coordinates before they are compared.
    const QRect gear(button->mapTo(&window, QPoint(0, 0)), button->size());
    const QRect panel(side->mapTo(&window, QPoint(0, 0)), side->size());
    EXPECT_FALSE(gear.intersects(panel)) << "gear " << gear.top() << "-" << gear.bottom() << ", panel from "
                                         << panel.top();
    // The button must also keep its natural size. One squeezed to make room would avoid the
    // overlap and still look wrong.
    EXPECT_EQ(button->size(), button->sizeHint());
}

} // namespace
