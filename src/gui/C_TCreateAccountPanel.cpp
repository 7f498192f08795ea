/*
 * Sets up the account form and keeps its texts, field widths and error message right through
 * changes of language. Texts come in two layers: the generated form sets its own, then
 * _TranslateUi() adds hints, link colours and the terms link, so the second must follow the first
 * each time. The error is kept as an untranslated pointer and translated on each display. The
 * remaining methods react to the window or the user: focus, labels by height, a nickname derived
 * from the address, the way back to the login panel, and password display.
 */
#include "gui/C_TCreateAccountPanel.h"

#include "gui/C_TLoginPanel.h"
#include "gui/TTranslator.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TMain.h"
#include "manager/I_TAdminGUI.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <iterator>

namespace {

constexpr int kNicknameMax = 16;
constexpr int kLabelsMinHeight = 800;
// The two pixels a line edit keeps on each side of its text.
constexpr int kHintSlack = 4;

} // namespace

C_TCreateAccountPanel::C_TCreateAccountPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
    for (QLineEdit* edit :
         {ui.m_pseudo, ui.m_firstname, ui.m_lastname, ui.m_company, ui.m_phone, ui.m_mdp, ui.m_email, ui.m_confirm})
        edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    ui.m_mdp->setEchoMode(QLineEdit::Password);
    ui.m_confirm->setEchoMode(QLineEdit::Password);

    const C_TMain* core = C_TMain::getInstance();
    const C_TCustoResMgr* resources = core != nullptr ? core->m_custoManager : nullptr;
    // Without a core or its resource manager the box has no icon but still works.
    if (resources != nullptr)
        ui.m_showPassword->setIcon(QIcon(resources->GetResPath(QStringLiteral("eye.png"))));
    ui.m_showPassword->setIconSize(QSize(32, 32));

    // These fields stay in the form and in the tab order, but hidden. The error label is the
    // exception that ShowError() brings back.
    for (QWidget* hidden : {static_cast<QWidget*>(ui.m_firstname), static_cast<QWidget*>(ui.m_lastname),
                            static_cast<QWidget*>(ui.m_company), static_cast<QWidget*>(ui.m_phone),
                            static_cast<QWidget*>(ui.m_sendCrashDump), static_cast<QWidget*>(ui.label_send_crash),
                            static_cast<QWidget*>(ui.m_errorCreate)})
        hidden->hide();
    ui.m_email->setEnabled(false);
    // The terms can be accepted only once their page was opened.
    ui.m_acceptTOS->setEnabled(false);

    _TranslateUi();
    _SetupTabOrder();

    connect(ui.m_email, &QLineEdit::editingFinished, this, &C_TCreateAccountPanel::onEmailEntered);
    connect(ui.labelBackLogin, &QLabel::linkActivated, this, &C_TCreateAccountPanel::backLoginClick);
    connect(ui.m_showPassword, &QCheckBox::stateChanged, this, &C_TCreateAccountPanel::ShowPwd);
}

void C_TCreateAccountPanel::retranslateUi()
{
    // This puts back the generated texts, undoing the link colours and the terms link;
    // _TranslateUi() has to come after it.
    ui.retranslateUi(this);
    _TranslateUi();
    _TranslateError();
}

void C_TCreateAccountPanel::ShowError(const char* text)
{
    // Only the pointer is kept and it is read again at each change of language, so the text must
    // outlive the error, as a string literal does.
    m_error = text;
    _TranslateError();
    ui.m_errorCreate->show();
}

void C_TCreateAccountPanel::_TranslateError()
{
    if (m_error != nullptr)
        ui.m_errorCreate->setText(TTranslator::Substitute(QCoreApplication::translate("VorlequinClass", m_error)));
}

void C_TCreateAccountPanel::HideError()
{
    // Forgetting the text keeps a later retranslateUi() from filling the hidden label again.
    m_error = nullptr;
    ui.m_errorCreate->clear();
    ui.m_errorCreate->hide();
}

void C_TCreateAccountPanel::_TranslateUi()
{
    const auto translate = [](const char* text) { return QCoreApplication::translate("CreateAccountPanel", text); };
    ui.m_email->setPlaceholderText(translate("Email (obligatoire)"));
    ui.m_pseudo->setPlaceholderText(translate("Pseudo (obligatoire)"));
    ui.m_mdp->setPlaceholderText(translate("Mot de passe (obligatoire, 6 caractères minimum)"));
    ui.m_confirm->setPlaceholderText(translate("Confirmation mot de passe (obligatoire)"));
    ui.m_firstname->setPlaceholderText(translate("Prénom"));
    ui.m_lastname->setPlaceholderText(translate("Nom"));
    ui.m_company->setPlaceholderText(translate("Société"));
    ui.m_phone->setPlaceholderText(translate("Téléphone"));
    // A hint says what a field wants only when read whole: the fields grow
    // into the margins beside them to hold theirs, in every language.
    for (QLineEdit* field : {ui.m_email, ui.m_pseudo, ui.m_mdp, ui.m_confirm}) {
        // A font set by the style sheet applies only once the widget is polished; measured
        // earlier, the hint could get the wrong width.
        field->ensurePolished();
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
        // A hint 210 pixels wide asks for 214 of contents, to which the style adds its frame and
        // padding. The minimum is set anew each time, so a shorter language also narrows the
        // field.
        const QSize hint(field->fontMetrics().horizontalAdvance(field->placeholderText()) + kHintSlack,
                         field->fontMetrics().height());
        field->setMinimumWidth(field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, hint, field).width());
    }
    const QString colour = QApplication::palette().color(QPalette::Link).name();
    // arg() fills the marker in texts fresh from the generated form; once filled, the marker is
    // gone until those texts are set again.
    for (QLabel* link : {ui.labelBackLogin, ui.labelProxy})
        link->setText(link->text().arg(colour));
    // The terms sentence is the link that opens them: without one the terms
    // could never be opened, so never accepted.
    if (!ui.label_cgu->text().contains(QLatin1String("<a ")))
        ui.label_cgu->setText(QStringLiteral("<a href=\"#\" style=\"color:%1\">%2</a>")
                                  .arg(colour, ui.label_cgu->text().toHtmlEscaped()));
}

void C_TCreateAccountPanel::_SetupTabOrder()
{
    QWidget* const order[] = {ui.m_email, ui.m_pseudo,  ui.m_firstname, ui.m_lastname,      ui.m_company,  ui.m_phone,
                              ui.m_mdp,   ui.m_confirm, ui.m_acceptTOS, ui.m_sendCrashDump, ui.m_accountOK};
    // Each call links a widget to the one before it, so the chain is built from the front. Tab
    // skips hidden and disabled fields, which can therefore stay in the list.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void C_TCreateAccountPanel::GiveFocus()
{
    // The constructor disables the address, and a disabled field cannot take focus, so the
    // password field is the usual target.
    QLineEdit* target = ui.m_email->isEnabled() ? ui.m_email : ui.m_mdp;
    target->setFocus(Qt::OtherFocusReason);
}

void C_TCreateAccountPanel::OnResize(int width, int height)
{
    // At a height of exactly 800 the labels are hidden; at 801 they show.
    const bool tall = height > kLabelsMinHeight;
    for (QLabel* label : {ui.labelCreatePseudo, ui.labelCreateMail, ui.labelCreateMdp, ui.labelCreateCMdp})
        label->setVisible(tall);
    C_TWidgetLua::OnResize(width, height);
}

QString C_TCreateAccountPanel::ProposeNickname(const QString& address)
{
    // No "@", or nothing before it, gives an empty proposal.
    const int at = address.indexOf(QLatin1Char('@'));
    if (at <= 0)
        return QString();
    const QStringList parts = address.left(at).split(QLatin1Char('.'));
    QString nickname;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.isEmpty())
            continue;
        nickname += part.at(0).toUpper();
        const QString rest = part.mid(1);
        // The initial is already counted here. "support.international" gives "Support ", then "I"
        // makes 9 characters; the 12 letters left would reach 21, so the result is "Support I".
        if (nickname.size() + rest.size() <= kNicknameMax) {
            nickname += rest.toLower();
            if (i + 1 < parts.size())
                nickname += QLatin1Char(' ');
        }
    }
    // Spaces and initials are added without a length test: a 16-letter word followed by another
    // reaches 18 characters and is cut back here.
    return nickname.left(kNicknameMax);
}

void C_TCreateAccountPanel::onEmailEntered()
{
    // Text set by code does not emit editingFinished, so whoever fills in the address that way has
    // to call this slot directly.
    if (!ui.m_pseudo->text().isEmpty())
        return;
    const QString nickname = ProposeNickname(ui.m_email->text());
    if (!nickname.isEmpty())
        ui.m_pseudo->setText(nickname);
}

void C_TCreateAccountPanel::backLoginClick()
{
    // Without a main window or login panel, this form is simply hidden.
    if (C_TLoginPanel* login = MainWindow() != nullptr ? MainWindow()->GetLoginPanel() : nullptr) {
        login->SetVisible(true);
        login->changeAccountClick();
    }
    SetVisible(false);
}

void C_TCreateAccountPanel::ShowPwd(int state)
{
    // Any state but unchecked shows the text, in both password fields together.
    const QLineEdit::EchoMode echo = state != 0 ? QLineEdit::Normal : QLineEdit::Password;
    ui.m_mdp->setEchoMode(echo);
    ui.m_confirm->setEchoMode(echo);
}
