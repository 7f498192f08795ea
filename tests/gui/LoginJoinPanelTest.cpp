// The sign-in, account-creation and join panels on their own.
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TJoinPanel.h"
#include "gui/C_TLoginPanel.h"
#include "gui/CoreMessageFixture.h"

#include <QTest>

namespace {

using LoginJoinPanels = CoreMessageTest;

// The text before the @ is cut at its dots, and the pieces are capitalised and joined by a space:
// JEAN gives "Jean", and the empty piece in a..b adds no second space. The result stops at 16
// characters, so "Marie-claire De " keeps its trailing space. An address with nothing before the
// @, or with no @, proposes nothing.
TEST(AccountPanel, NicknamesAreProposedFromTheAddress)
{
    const struct
    {
        QString address;
        QString nickname;
    } cases[] = {
        {QStringLiteral("jean.dupont@example.org"), QStringLiteral("Jean Dupont")},
        {QStringLiteral("JEAN@example.org"), QStringLiteral("Jean")},
        {QStringLiteral("a..b@example.org"), QStringLiteral("A B")},
        {QString(20, QLatin1Char('q')) + QStringLiteral(".x@example.org"), QStringLiteral("QX")},
        {QStringLiteral("marie-claire.de.la.fontaine@x.org"), QStringLiteral("Marie-claire De ")},
        {QStringLiteral("@example.org"), QString()},
        {QStringLiteral("no-at-sign"), QString()},
    };
    // QString compares null and empty as equal, so the last two rows accept either.
    for (const auto& c : cases)
        EXPECT_EQ(C_TCreateAccountPanel::ProposeNickname(c.address), c.nickname) << c.address.toStdString();
}

TEST_F(LoginJoinPanels, ATypedNicknameIsKept)
{
    C_TCreateAccountPanel& panel = *Window().GetCreateAccountPanel();
    panel.ui.m_email->setText(QStringLiteral("jean.dupont@example.org"));
    panel.ui.m_pseudo->setText(QStringLiteral("JD"));
    // The slot is called by hand because setting text from code does not count as finishing an
    // entry. It fills the nickname only while that field is empty: "JD" survives, and the same
    // address gives "Jean Dupont" once the field is cleared.
    panel.onEmailEntered();
    EXPECT_EQ(panel.ui.m_pseudo->text(), QStringLiteral("JD"));
    panel.ui.m_pseudo->clear();
    panel.onEmailEntered();
    EXPECT_EQ(panel.ui.m_pseudo->text(), QStringLiteral("Jean Dupont"));
}

TEST_F(LoginJoinPanels, AccountLabelsShowAboveEightHundredPixels)
{
    C_TCreateAccountPanel& panel = *Window().GetCreateAccountPanel();
    panel.SetIsOnTable(false);
    // The limit is strict: 801 shows the labels and 800 does not. Going from tall to short also
    // proves that labels already shown are hidden again. isHidden reads the label's own state,
    // whereas isVisible would also depend on its parents being on screen.
    for (const int height : {801, 800}) {
        panel.OnResize(400, height);
        for (QLabel* label :
             {panel.ui.labelCreatePseudo, panel.ui.labelCreateMail, panel.ui.labelCreateMdp, panel.ui.labelCreateCMdp})
            EXPECT_EQ(!label->isHidden(), height == 801) << height;
    }
}

TEST_F(LoginJoinPanels, TheAccountFormOffersOnlyWhatItUses)
{
    C_TCreateAccountPanel& panel = *Window().GetCreateAccountPanel();
    EXPECT_FALSE(panel.ui.m_email->isEnabled());
    // The list type is spelled out so that pointers to different widget classes can share one
    // list.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{panel.ui.m_firstname, panel.ui.m_lastname, panel.ui.m_company,
                                         panel.ui.m_phone, panel.ui.m_sendCrashDump, panel.ui.m_errorCreate})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    // 2 makes the confirmation readable and 0 masks the password again.
    panel.ShowPwd(2);
    EXPECT_EQ(panel.ui.m_confirm->echoMode(), QLineEdit::Normal);
    panel.ShowPwd(0);
    EXPECT_EQ(panel.ui.m_mdp->echoMode(), QLineEdit::Password);
}

TEST_F(LoginJoinPanels, BackToLoginReturnsToTheEmailStepKeepingThePassword)
{
    SeamedWindow& window = Window();
    C_TLoginPanel& login = *window.GetLoginPanel();
    login.ui.m_email->setText(QStringLiteral("ann@example.org"));
    login.ui.m_mdp->setText(QStringLiteral("secret"));
    // The address has to be in place before this step, which leads on to the password.
    login.SetPasswordAfterEmail();
    window.GetCreateAccountPanel()->ui.m_pseudo->setText(QStringLiteral("Kept"));
    window.GetCreateAccountPanel()->backLoginClick();
    EXPECT_TRUE(login.IsEmailOnly());
    EXPECT_TRUE(login.ui.m_email->text().isEmpty());
    EXPECT_TRUE(login.ui.m_email->isEnabled());
    EXPECT_TRUE(login.ui.m_mdp->isHidden());
    // Going back hides the password field without emptying it, so a hidden field must not be taken
    // for an empty one.
    EXPECT_EQ(login.ui.m_mdp->text(), QStringLiteral("secret"));
    EXPECT_EQ(window.GetCreateAccountPanel()->ui.m_pseudo->text(), QStringLiteral("Kept"));
}

TEST_F(LoginJoinPanels, TheChangeAccountLinkNamesTheAddressAsText)
{
    C_TLoginPanel& login = *Window().GetLoginPanel();
    // Markup in the address must come out escaped, or the link's rich text would show a bold x
    // instead of the characters typed.
    login.ui.m_email->setText(QStringLiteral("<b>x</b>@example.org"));
    login.SetPasswordAfterEmail();
    const QString link = login.ui.labelChangeAccount->text();
    EXPECT_TRUE(link.contains(QStringLiteral("Je ne suis pas &lt;b&gt;x&lt;/b&gt;@example.org")));
    EXPECT_FALSE(link.contains(QStringLiteral("%1")));
    // Return in the address field before the first step only moves the focus on.
    C_TLoginPanel fresh(nullptr, nullptr);
    EXPECT_FALSE(fresh.IsEmailOnly());
    fresh.EmailEntered();
    EXPECT_FALSE(fresh.IsEmailOnly());
}

// "Sign in automatically" and "Forgot your password?" share a row: a gap
// keeps the two texts apart.
TEST_F(LoginJoinPanels, TheRememberBoxAndTheForgottenPasswordLinkKeepAGap)
{
    C_TLoginPanel& panel = *Window().GetLoginPanel();
    panel.SetPasswordAfterEmail();
    panel.show();
    panel.adjustSize();
    // Positions are read after the layout has run, which needs the panel shown and its pending
    // events handled.
    QCoreApplication::processEvents();
    const QRect box = panel.ui.m_rememberMe->geometry();
    const QRect link = panel.ui.label_mdp_forgot->geometry();
    // QRect::right() is the last pixel inside the box, so a difference of 12 leaves 11 free
    // pixels: a box ending at 99 allows a link from 111.
    EXPECT_GE(link.left() - box.right(), 12) << "box " << box.right() << ", link " << link.left();
}

TEST_F(LoginJoinPanels, AnEmptyCodeShowsTheErrorAgainAfterARetranslation)
{
    SeamedWindow& window = Window();
    C_TJoinPanel& join = *window.GetJoinPanel();
    join.retranslateUi();
    EXPECT_TRUE(join.ui.error_label->isHidden()) << "no error was ever set";

    QTest::mouseClick(join.ui.m_joinBtn, Qt::LeftButton);
    EXPECT_FALSE(join.ui.error_label->isHidden());
    EXPECT_EQ(join.ui.error_label->text(), QStringLiteral("Veuillez entrer le code de la salle."));
    EXPECT_TRUE(TakeActions().isEmpty());

    join.SetError(C_TJoinPanel::ERROR_NONE);
    EXPECT_FALSE(join.ui.error_label->isHidden()) << "a non-zero error hides nothing";
    join.SetError(C_TJoinPanel::ERROR_EMPTY_CODE);
    // RemoveError hides the label but does not forget the error, which is why the retranslation
    // below brings the message back.
    join.RemoveError();
    EXPECT_TRUE(join.ui.error_label->isHidden());
    join.retranslateUi();
    EXPECT_FALSE(join.ui.error_label->isHidden());

    // Blanks are a code as far as the panel is concerned.
    join.CodeEdit()->setText(QStringLiteral("   "));
    QTest::mouseClick(join.ui.m_joinBtn, Qt::LeftButton);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_LOADING);
}

} // namespace
