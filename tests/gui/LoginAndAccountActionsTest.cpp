// What the user types into the sign-in, account-creation, account-settings
// and create-room forms, checked and queued for the core.
#include "global/CoreMessageIds.h"
#include "global/ResultCodes.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/CoreMessageFixture.h"
#include "renderer/C_TRenderer2DQtSoft.h"

#include <QTest>

namespace {

using LoginAccountActions = CoreMessageTest;

// Runs the check on addresses around its limits. An ending of 64 letters passes and one of 65
// fails, while blanks around the address are ignored and a blank inside it is not. The two entries
// of 10,000 characters show that length alone refuses nothing before the "@", and that a long run
// of "@" still gets an answer.
TEST(EmailSyntax, TheWholeTrimmedAddressMustMatch)
{
    const struct
    {
        QString address;
        bool valid;
    } cases[] = {
        {QStringLiteral("  ann.lee@example.org \t"), true},
        {QStringLiteral("Ann.LEE@Example.ORG"), true},
        {QStringLiteral("a+b_c%d-e@sub.example.co"), true},
        {QStringLiteral("ann@example"), false},   // no dot after "@"
        {QStringLiteral("ann@example.o"), false}, // a one-letter ending
        {QStringLiteral("ann@example.") + QString(64, QLatin1Char('a')), true},
        {QStringLiteral("ann@example.") + QString(65, QLatin1Char('a')), false},
        {QStringLiteral("ann lee@example.org"), false},
        {QStringLiteral("ann@example.org, bob@example.org"), false}, // matched as a whole, not searched
        {QString(), false},
        {QString(10000, QLatin1Char('a')) + QStringLiteral("@example.org"), true},
        {QString(10000, QLatin1Char('@')), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vorlequin::IsValidEmail(c.address), c.valid) << c.address.left(80).toStdString();
}

// Clicks the real button for a password with blanks and an accent, then for an empty one: the
// address is trimmed, but the password must arrive unchanged, and an empty password is still sent.
TEST_F(LoginAccountActions, LoginSendsTheTrimmedAddressThePasswordAsTypedAndTheFlag)
{
    SeamedWindow& window = Window();
    C_TLoginPanel& login = *window.GetLoginPanel();
    // Takes the panel past its address step, so that the click signs in with both fields.
    login.SetPasswordAfterEmail();
    const struct
    {
        QString password;
        bool remember;
    } cases[] = {{QStringLiteral(" pâss "), true}, {QString(), false}};
    for (const auto& c : cases) {
        login.ui.m_email->setText(QStringLiteral("  ann@example.org "));
        login.ui.m_mdp->setText(c.password);
        login.ui.m_rememberMe->setChecked(c.remember);
        QTest::mouseClick(login.ui.m_accountLogin, Qt::LeftButton);
        // The click locks the button and the password field until an answer comes, which keeps a
        // second click from queuing the same sign-in twice.
        EXPECT_FALSE(login.ui.m_accountLogin->isEnabled());
        EXPECT_FALSE(login.ui.m_mdp->isEnabled());
        EXPECT_EQ(ShownPage(), Vorlequin::PAGE_LOADING);
        const QList<C_TByteArray> actions = TakeActions();
        ASSERT_EQ(actions.size(), 1);
        // Seven bytes go to the id (2), two text counts (2 each) and the flag (1), and 15 to the
        // trimmed address. " pâss " has six characters but seven UTF-8 bytes, so the first case
        // gives 29; the empty password gives 22.
        EXPECT_EQ(actions.first().size(), 7 + 15 + c.password.toUtf8().size());
        // The reader moves on with each call, so the order of the checks below is the order of the
        // fields in the action.
        ActionFields fields(actions.first());
        EXPECT_EQ(fields.Id(), 5);
        EXPECT_EQ(fields.Text(), QStringLiteral("ann@example.org"));
        EXPECT_EQ(fields.Text(), c.password);
        EXPECT_EQ(fields.Flag(), c.remember);
        EXPECT_TRUE(fields.Done());
        // No answer arrives in this test, so it unlocks the fields itself for the next case.
        login.ui.m_accountLogin->setEnabled(true);
        login.ui.m_mdp->setEnabled(true);
    }
}

// The sign-in and the password reset share the address check. Both are called with a bad address
// before the queue is read, so one empty queue proves that neither sent anything.
TEST_F(LoginAccountActions, AnInvalidAddressIsReportedAndNothingIsSent)
{
    SeamedWindow& window = Window();
    C_TLoginPanel& login = *window.GetLoginPanel();
    login.SetPasswordAfterEmail();
    login.ui.m_email->setText(QStringLiteral("ann@example.o"));
    login.ui.m_mdp->setText(QStringLiteral("pw"));
    window.loginOKClick();
    EXPECT_EQ(login.ui.m_errorLogin->text(), QStringLiteral("Votre email est invalide"));
    EXPECT_FALSE(login.ui.m_errorLogin->isHidden());
    window.forgotPassword();
    EXPECT_TRUE(TakeActions().isEmpty());
    EXPECT_EQ(login.ui.m_email->text(), QStringLiteral("ann@example.o")) << "typed fields stay";

    login.ui.m_email->setText(QStringLiteral(" ann@example.org"));
    window.forgotPassword();
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    ActionFields fields(actions.first());
    // The reset carries the trimmed address as its single field.
    EXPECT_EQ(fields.Id(), 27);
    EXPECT_EQ(fields.Text(), QStringLiteral("ann@example.org"));
    EXPECT_TRUE(fields.Done());
    // A valid address also clears the error left by the earlier attempts.
    EXPECT_TRUE(login.ui.m_errorLogin->isHidden());
}

// The box tells what the backend answered: nothing is claimed before the
// answer, and a refused reset is reported as such.
TEST_F(LoginAccountActions, TheResetsBoxSaysWhatTheBackendAnswered)
{
    SeamedWindow& window = Window();
    C_TLoginPanel& login = *window.GetLoginPanel();
    login.ui.m_email->setText(QStringLiteral("ann@example.org"));
    window.forgotPassword();
    // The request is queued at this point, yet no box may show: the text depends on the answer,
    // which the loop below delivers as a message.
    ASSERT_EQ(TakeActions().size(), 1);
    EXPECT_TRUE(BoxTexts().isEmpty());
    const struct
    {
        int result;
        const char* text;
        QMessageBox::Icon icon; // a failure is no piece of information
    } cases[] = {
        {0, "Un email vous a été envoyé avec les instructions à suivre.", QMessageBox::Information},
        {ERR_INTERNAL_ERROR, "L'email n'a pas pu être envoyé. Veuillez réessayer plus tard.", QMessageBox::Warning},
    };
    for (const auto& answer : cases) {
        SCOPED_TRACE(answer.result);
        // Hands the answer straight to the window's message handling; the value is the result
        // code, with 0 for success.
        window.ManageCoreActions(CORE_MSG_PASSWORD_RESET, answer.result);
        EXPECT_EQ(BoxTexts(), QStringList({QString::fromUtf8(answer.text)}));
        ASSERT_EQ(Boxes().size(), 1);
        EXPECT_EQ(Boxes().first()->icon(), answer.icon);
        // Without this the next case would find two boxes and fail its count.
        CloseBoxes();
    }
}

// Opening the terms enables the tick box, and ticking it enables the create button. The test walks
// this chain in order, then unticks the box to see the button shut again.
TEST_F(LoginAccountActions, TheTermsGateTheCreateButton)
{
    SeamedWindow& window = Window();
    Ui::CreateAccountPanel& create = window.GetCreateAccountPanel()->ui;
    EXPECT_FALSE(create.m_accountOK->isEnabled());
    EXPECT_FALSE(create.m_acceptTOS->isEnabled()) << "the terms are accepted only once opened";
    create.m_email->setText(QStringLiteral("ann@example.org"));
    create.m_mdp->setText(QStringLiteral("pw"));
    create.m_confirm->setText(QStringLiteral("pw"));
    // Called directly because a click on the disabled button would never reach the slot, which has
    // to check the tick itself.
    window.accountOKClick();
    EXPECT_TRUE(TakeActions().isEmpty()) << "unticked terms do nothing";

    // Stands for the user's click on the link in the label; the link's own text plays no part in
    // which page opens.
    emit create.label_cgu->linkActivated(QStringLiteral("#"));
    EXPECT_TRUE(create.m_acceptTOS->isEnabled());
    ASSERT_EQ(window.m_opened.size(), 1);
    EXPECT_EQ(window.m_opened.first(), QUrl(QStringLiteral("https://corvale.app/mentions-legales/")));
    // The configured address replaces the built-in one at the next click, without the window being
    // made anew.
    m_core->SetConf(QStringLiteral("LegalNoticeUrl"), QStringLiteral("https://legal.example/cgu"), false);
    emit create.label_cgu->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(window.m_opened.last(), QUrl(QStringLiteral("https://legal.example/cgu")));

    create.m_acceptTOS->show();
    window.GetCreateAccountPanel()->show();
    // click() does nothing on a disabled box, so this step works only because the link was opened
    // above.
    create.m_acceptTOS->click();
    EXPECT_TRUE(create.m_accountOK->isEnabled());
    create.m_acceptTOS->click();
    EXPECT_FALSE(create.m_accountOK->isEnabled());
}

// Runs the form through its two refusals, a bad address and passwords that differ in case, then
// two accepted entries. A refused form shows its reason and queues nothing; an accepted one is
// queued as a single action.
TEST_F(LoginAccountActions, AccountCreationChecksThenSendsEightFields)
{
    SeamedWindow& window = Window();
    Ui::CreateAccountPanel& create = window.GetCreateAccountPanel()->ui;
    // setChecked works on a disabled box too, so the terms need not be opened here.
    create.m_acceptTOS->setChecked(true);
    // Longer than the 30 characters that are sent, so the third case shows the cut.
    const QString phone40(40, QLatin1Char('7'));
    const struct
    {
        const char* email;
        const char* password;
        const char* confirmation;
        QString phone;
        const char* error; // null: sent
    } cases[] = {
        {"ann@example", "pw", "pw", QString(), "Votre email est invalide"},
        {"ann@example.org", "Secret1", "secret1", QString(), "Vos mots de passe sont différents"},
        {" ann@example.org ", " Secret1", " Secret1", phone40, nullptr},
        {"ann@example.org", "pw", "pw", QStringLiteral("01234"), nullptr},
    };
    for (const auto& c : cases) {
        create.m_email->setText(QLatin1String(c.email));
        create.m_pseudo->setText(QStringLiteral(" Ann "));
        create.m_phone->setText(c.phone);
        create.m_mdp->setText(QString::fromUtf8(c.password));
        create.m_confirm->setText(QString::fromUtf8(c.confirmation));
        window.accountOKClick();
        const QList<C_TByteArray> actions = TakeActions();
        if (c.error != nullptr) {
            EXPECT_TRUE(actions.isEmpty()) << c.error;
            EXPECT_EQ(create.m_errorCreate->text(), QString::fromUtf8(c.error));
            EXPECT_TRUE(create.m_accountOK->isEnabled()) << "the result gives the form back";
            // Nothing was queued, so there are no fields to read for a refused case.
            continue;
        }
        ASSERT_EQ(actions.size(), 1);
        ActionFields fields(actions.first());
        EXPECT_EQ(fields.Id(), 6);
        EXPECT_EQ(fields.Text(), QStringLiteral("ann@example.org"));
        EXPECT_EQ(fields.Text(), QStringLiteral("Ann"));
        // Three fields between the nickname and the phone number are sent empty. They still take
        // their place in the action, since the reader finds a field by its position.
        EXPECT_TRUE(fields.Text().isEmpty());
        EXPECT_TRUE(fields.Text().isEmpty());
        EXPECT_TRUE(fields.Text().isEmpty());
        EXPECT_EQ(fields.Text(), c.phone.left(30));
        EXPECT_EQ(fields.Text(), QString::fromUtf8(c.password)) << "passwords go as typed";
        EXPECT_EQ(fields.Text(), QString::fromUtf8(c.confirmation));
        EXPECT_TRUE(fields.Done());
        // Eighteen bytes go to the id and the eight counts. The third case adds 15 for the
        // address, 3 for "Ann", 30 for the cut phone number and twice 8 for " Secret1", 82 in all;
        // the fourth comes to 45.
        EXPECT_EQ(actions.first().size(), 18 + 15 + 3 + c.phone.left(30).size() + 2 * int(strlen(c.password)));
        EXPECT_FALSE(window.GetLoginPanel()->IsEmailOnly()) << "ready for the sign-in that follows";
        EXPECT_EQ(ShownPage(), Vorlequin::PAGE_LOADING);
    }
}

// After a successful creation the window signs in by itself, with the address and password still
// standing in the creation form. The fields must therefore keep their values until the result has
// been handled.
TEST_F(LoginAccountActions, AcceptedAccountSignsInWithIt)
{
    SeamedWindow& window = Window();
    Ui::CreateAccountPanel& create = window.GetCreateAccountPanel()->ui;
    create.m_email->setText(QStringLiteral("new@example.org"));
    create.m_pseudo->setText(QStringLiteral("New"));
    create.m_mdp->setText(QStringLiteral("Secret1"));
    window.GetLoginPanel()->SetPasswordAfterEmail();
    // Message 6 with value 0 is the answer to the creation, under the same number as the action
    // that asked for it.
    Send(6, 0);
    EXPECT_TRUE(window.m_firstStart);
    EXPECT_EQ(window.m_loginEmail, QStringLiteral("new@example.org"));
    EXPECT_EQ(window.m_contactRoom, QStringLiteral("new@example.org"));
    EXPECT_EQ(window.GetSettingsPanel()->ui.m_emailInfo->text(), QStringLiteral("new@example.org"));
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    ActionFields fields(actions.first());
    EXPECT_EQ(fields.Id(), 5);
    EXPECT_EQ(fields.Text(), QStringLiteral("new@example.org"));
    EXPECT_EQ(fields.Text(), QStringLiteral("Secret1"));
}

// Leaving one field sends the whole form, so the action carries the five values whichever of them
// was edited. An entry that is refused puts the stored value back and sends nothing.
TEST_F(LoginAccountActions, AccountSettingsSendFiveFieldsOnlyForARealEdit)
{
    SeamedWindow& window = Window();
    Ui::SettingsPanel& settings = window.GetSettingsPanel()->ui;
    window.m_nickname = QStringLiteral("Ann");
    window.m_phone = QStringLiteral("0102");
    window.m_firstName = QStringLiteral("Anne");
    window.m_lastName = QStringLiteral("Lee");
    window.m_company = QStringLiteral("Acme");
    // Fills the form from the members set above, which are also the values a refused entry falls
    // back to.
    Send(35, 1);

    settings.m_company->setText(QStringLiteral("Ac"));
    emit settings.m_company->editingFinished();
    EXPECT_TRUE(TakeActions().isEmpty());
    EXPECT_EQ(settings.m_company->text(), QStringLiteral("Acme")) << "too short: the stored company comes back";

    settings.m_pseudoInfo->setText(QStringLiteral("Annie"));
    // Changed without an editingFinished of its own, the last name still goes out with the
    // nickname's edit. One letter is enough here, unlike the two refused for the company.
    settings.m_lastname->setText(QStringLiteral("L"));
    emit settings.m_pseudoInfo->editingFinished();
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    ActionFields fields(actions.first());
    EXPECT_EQ(fields.Id(), 35);
    // A braced list is evaluated from left to right, so the five reads follow the order of the
    // fields; function arguments would not promise that.
    const QStringList sent = {fields.Text(), fields.Text(), fields.Text(), fields.Text(), fields.Text()};
    EXPECT_EQ(sent, QStringList({"Annie", "Anne", "L", "Acme", "0102"}));
    EXPECT_TRUE(fields.Done());
}

// Two characters leave the button disabled and the third enables it. Accepting the name stores it
// as the contact room and leads to the table page.
TEST_F(LoginAccountActions, CreateRoomNeedsThreeCharacters)
{
    SeamedWindow& window = Window();
    QLineEdit* name = window.Form()->m_roomCreateName;
    name->setText(QStringLiteral("ab"));
    EXPECT_FALSE(window.Form()->m_createRoomOK->isEnabled());
    name->setText(QStringLiteral("abc"));
    EXPECT_TRUE(window.Form()->m_createRoomOK->isEnabled());
    window.createOkClick();
    EXPECT_EQ(window.m_contactRoom, QStringLiteral("abc"));
    EXPECT_TRUE(window.m_firstStart);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_TABLE);
}

TEST_F(LoginAccountActions, SmallSlotsPostTheirEventsAndMirrorTheirBoxes)
{
    SeamedWindow& window = Window();
    emit window.GetLoginPanel()->ui.labelCreateAccount->linkActivated(QStringLiteral("#"));
    // The link to the creation form posts exactly one event, numbered 73.
    EXPECT_EQ(m_events.m_types, QList<int>({73}));

    Ui::CreateAccountPanel& create = window.GetCreateAccountPanel()->ui;
    create.m_sendCrashDump->setChecked(true);
    // The slot is called by hand after the box is set; it copies the state to the matching box of
    // the settings panel, so the two forms do not disagree.
    window.confChangedFromCreateAccount();
    EXPECT_TRUE(window.GetSettingsPanel()->ui.m_sendCrashDump_2->isChecked());

    emit window.GetContactPanel()->ui.m_infoLabel->linkActivated(QStringLiteral("#"));
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    // The action is the two id bytes alone, without any field, and one box tells the user about
    // it.
    EXPECT_EQ(actions.first(), QByteArray::fromHex("1c00"));
    EXPECT_EQ(Boxes().size(), 1);
}

// Hiding or showing any panel hands the keyboard to the board; the sign-in
// panel, shown again, takes it back for the field that waits: the address,
// or the password once the address is taken and its field frozen.
TEST_F(LoginAccountActions, AShownSignInPanelTakesTheKeyboardBackFromTheBoard)
{
    SeamedWindow& window = Window();
    C_TLoginPanel& login = *window.GetLoginPanel();
    // The renderer has to exist before the core is asked for the board's widget.
    C_TRenderer2DQtSoft::Create();
    QWidget* board = m_core->GetTableWidget();
    ASSERT_NE(board, nullptr);
    // focusWidget() names a widget among the window's own children, so the board has to become one
    // before it can be seen to hold the keyboard.
    board->setParent(&window);
    const struct
    {
        bool addressTaken;
        QWidget* waiting;
    } cases[] = {{false, login.ui.m_email}, {true, login.ui.m_mdp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addressTaken);
        if (c.addressTaken)
            login.SetPasswordAfterEmail();
        else
            login.changeAccountClick();
        // Hiding another panel first gives the keyboard to the board. That makes the same starting
        // point for both cases, and proves that the sign-in panel takes the focus back and did not
        // simply keep it.
        window.GetSettingsPanel()->SetVisible(false);
        ASSERT_EQ(window.focusWidget(), board);
        login.SetVisible(true);
        EXPECT_EQ(window.focusWidget(), c.waiting);
    }
    C_TRenderer2DQtSoft::Destroy();
}

// "I am not ..." takes the sign-in back to its address step, and the
// keyboard with it: to the emptied address field, not to the next widget
// after the password field it hides.
TEST_F(LoginAccountActions, IAmNotSomeoneGivesTheKeyboardToTheAddress)
{
    // Starts at the password step with the panel shown, where the password field holds the
    // keyboard. The link must enable and empty the address field before the focus goes there,
    // since a disabled field cannot take it.
    SeamedWindow& window = Window();
    C_TLoginPanel& login = *window.GetLoginPanel();
    login.SetPasswordAfterEmail();
    login.SetVisible(true);
    ASSERT_EQ(window.focusWidget(), login.ui.m_mdp);
    emit login.ui.labelChangeAccount->linkActivated(QStringLiteral("#"));
    EXPECT_TRUE(login.ui.m_email->isEnabled());
    EXPECT_TRUE(login.ui.m_email->text().isEmpty());
    EXPECT_EQ(window.focusWidget(), login.ui.m_email)
        << (window.focusWidget() != nullptr ? window.focusWidget()->objectName().toStdString() : "none");
}

} // namespace
