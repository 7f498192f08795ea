// Vorlequin: the second halves of the join messages (12, 13, 14, 19, 44, 90):
// join failures (a refused package told by its cause), the invitation link,
// entry requests, progress and the room password.
#include "global/CoreMessageIds.h"
#include "global/UIActionIds.h"
#include "gui/C_TBackgroundFrame.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TTimedMessageBox.h"
#include "gui/C_TUIAction.h"
#include "gui/TTranslator.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoomConnector.h"
#include "ui_Vorlequin.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>
#include <QInputDialog>

namespace {

// The French source text is the lookup key in the "VorlequinClass" context, so rewording a
// literal, even its punctuation or line break, detaches it from its translation. Substitute() runs
// after the lookup, which lets translations carry names such as $SUPPORT_EMAIL too; %1 is left for
// the caller's arg().
QString TranslatedJoin(const char* text)
{
    return TTranslator::Substitute(QCoreApplication::translate("VorlequinClass", text));
}

// The text of a join error code; null for code 5 (no box) and for codes
// without a text of their own (the generic box).
const char* JoinErrorText(qint64 code)
{
    switch (code) {
    case 1: return "Erreur durant la connexion .\nVeuillez réessayer plus tard.";
    case 103: return "Le mot de passe pour cette salle est incorrect.";
    case 201: return "Seulement les lettres, chiffres, . et - sont authorisés.";
    case 202: return "Aucune salle ne porte ce code.";
    case 206:
    case 208:
    case 215: return "La salle n'est pas encore ouverte.";
    case 203: return "Aucun server n'est actuellement disponible. Veuillez réesayer plus tard.";
    case 204:
    case 205: return "Vous n'avez pas la même version que les participants.";
    case 207: return "Le propriétaire de la salle a refusé.";
    case 209: return "Impossible de rejoindre cette session : plus de place disponible.";
    case 210: return "Le propriétaire de la salle est occupé.";
    case 211:
    case 214: return "La mise à jour de la salle a échouée. Veuillez réesayer plus tard.";
    case 213: return "Vous n'êtes pas authorisé à rentrer dans cette salle.";
    case 216: return "Vous êtes bannis de cette sale.";
    case 217: return "Le package de cette salle est introuvable sur cet ordinateur.";
    case C_TMain::kJoinNoOwnRoom: return "Vous n'avez aucune salle à vous où tenir cette réunion.";
    case 503: return "vorlequin est actuellement en mainteannce.\nVeuillez réessayer plus tard.";
    // Code 5 lands here as well; ShowJoinFailure() tells it apart from unknown codes with kNoBox.
    default: return nullptr;
    }
}

// The text of a package refused for a cause trying again does not mend,
// by the cause the join's end carries (C_TRoomConnector::RefusalKey); null
// for none, which keeps the code's own text.
const char* RefusalText(const QString& cause)
{
    const struct
    {
        C_TBoundedExtractor::e_TCause cause;
        const char* text;
    } texts[] = {
        {C_TBoundedExtractor::e_TCause::TooManyEntries,
         "Le package de cette salle est refusé : il contient trop de fichiers."},
        {C_TBoundedExtractor::e_TCause::TooLarge, "Le package de cette salle est refusé : il est trop volumineux."},
        {C_TBoundedExtractor::e_TCause::Damaged, "Le package de cette salle est refusé : il est endommagé."},
        {C_TBoundedExtractor::e_TCause::DiskFull,
         "Le package de cette salle ne peut pas être installé : le disque de cet ordinateur est plein."},
        {C_TBoundedExtractor::e_TCause::Unwritable,
         "Le package de cette salle ne peut pas être installé : cet ordinateur refuse d'écrire ses fichiers."},
    };
    // An empty cause means the join's end gave no reason.
    if (cause.isEmpty())
        return nullptr;
    // Each table entry is turned into its key and compared with the received one, so the keys are
    // spelled only in RefusalKey(). A cause that matches no entry gives null, and code 214 then
    // shows its ordinary update failure text.
    for (const auto& entry : texts)
        if (C_TRoomConnector::RefusalKey(entry.cause) == cause)
            return entry.text;
    return nullptr;
}

} // namespace

// Picks at most one text, logs the outcome, shows the box if there is a text, then leaves the
// meeting. The text is searched from the most precise to the least: the package refusal, the
// code's own text, then the generic one. Code 0 is no failure and changes nothing.
void Vorlequin::ShowJoinFailure(int id, qint64 code)
{
    if (code == 0)
        return;
    constexpr qint64 kNoBox = 5;
    constexpr qint64 kPackageFailed = 214;
    // The stored refusal counts only for a join end with code 214; any other message or code
    // ignores whatever m_joinEndRefusal holds.
    const char* refusal = id == CORE_MSG_JOIN_END && code == kPackageFailed ? RefusalText(m_joinEndRefusal) : nullptr;
    QString text;
    if (refusal != nullptr) {
        text = TranslatedJoin(refusal);
    } else if (const char* known = JoinErrorText(code)) {
        // This branch comes before the test on m_serversUnreachableShown, so a code with its own
        // text is shown each time it arrives.
        text = TranslatedJoin(known);
    } else if (code != kNoBox && (id == CORE_MSG_JOIN_END || !m_serversUnreachableShown)) {
        text = TranslatedJoin("Erreur, impossible de joindre les serveurs %1.\nVeuillez contacter le support à "
                              "$SUPPORT_EMAIL.")
                   .arg(QLatin1String(TTranslator::ProductName));
        // Keeps repeated connection failures from stacking boxes. With an unlisted code such as
        // 999, the first CORE_MSG_CONTACT_SERVER_CONNECT shows the generic text and sets the flag;
        // the next leaves the text empty, so there is no box, though the code is still logged and
        // the meeting still left. A join end shows its box whatever the flag says.
        if (id == CORE_MSG_CONTACT_SERVER_CONNECT)
            m_serversUnreachableShown = true;
    }
    if (C_TMain* core = C_TMain::getInstance()) {
        core->LogUI(QStringLiteral("Vorlequin > join ended with code %1").arg(code));
        // The replacement works on a copy: the log gets one line while the box keeps its line
        // breaks.
        if (!text.isEmpty())
            core->LogUI(QStringLiteral("Vorlequin > join refused: ")
                        + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    if (!text.isEmpty())
        C_TMessageBox::critical(this, TranslatedJoin("Connexion impossible"), text, m_lastMessageId, nullptr,
                                QMessageBox::Ok, QMessageBox::NoButton, 600);
    // Reached for every non-zero code, including those that showed no box. Only a signed-in user
    // is then taken back to the table page and offered another join.
    LeaveTheMeeting();
    if (m_loggedIn) {
        SetPageToGo(PAGE_TABLE);
        OfferJoinWithoutHomeScript();
        GiveTheHomeBack();
    }
}

// Blocks in a modal prompt and returns true only if the user confirmed. An empty confirmed answer
// also returns true, so callers that need text must test for it themselves.
bool Vorlequin::AskText(const QString& title, const QString& label, QLineEdit::EchoMode echo, QString& answer)
{
    bool ok = false;
    answer = QInputDialog::getText(this, title, label, echo, QString(), &ok);
    return ok;
}

void Vorlequin::SetLinkToJoin(const QString& link)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->SetLinkToJoin(link, QString());
}

// Extracts the value of "link=" from whatever the user pasted and hands it to SetLinkToJoin(). A
// cancelled or empty prompt, or a text without the key, ends quietly with nothing changed.
void Vorlequin::ManageInvitationLink()
{
    QString answer;
    if (!AskText(TranslatedJoin("Lien d'invitation"),
                 TranslatedJoin("Copiez le lien d'invitation que l'on vous a envoyé"), QLineEdit::Normal, answer)
        || answer.isEmpty())
        return;
    const QString key = QStringLiteral("link=");
    const int start = answer.indexOf(key);
    // Besides a missing key (-1), this turns down a text that begins with the key: something has
    // to stand before it.
    if (start <= 0)
        return;
    const int valueStart = start + key.size();
    const int end = answer.indexOf(QLatin1Char('&'), start);
    // The value runs to the next '&' or to the end of the text. For "x?link=abc&y=1", start is 2,
    // valueStart 7 and end 10, so mid(7, 3) gives "abc".
    SetLinkToJoin(end < 0 ? answer.mid(valueStart) : answer.mid(valueStart, end - valueStart));
}

void Vorlequin::ManageAdmissions()
{
    // keys() returns a separate list, so the loop can take entries out of the map as it goes.
    // Taking them also means that a later call does not ask again about the same user.
    const QList<qint64> users = m_pendingEntries.keys();
    ShowFocusUI();
    for (const qint64 user : users) {
        const QString name = m_pendingEntries.take(user);
        C_TTimedMessageBox* box = C_TMessageBox::question(
            this, TranslatedJoin("User enter"),
            TranslatedJoin("%1 souhaite rejoindre votre salle.\nAutoriser ?").arg(name), m_lastMessageId,
            SLOT(endMessage(int, int)), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, AdmissionTimeoutS);
        // The name is the peer's own text: shown as it stands, never as markup.
        box->setTextFormat(Qt::PlainText);
        // Ties the question to its user, so that an answer arriving under the message id can be
        // traced back. m_lastMessageId must be read here, before the next question() call in the
        // loop is given the same member.
        m_pendingAdmissionQuestions.insert(m_lastMessageId, user);
    }
}

// The value is used directly as a percentage: 42 sets the bar and the frame to 42 and the label to
// "42%". The page is switched only when another one is showing, so repeated progress messages
// leave it alone.
void Vorlequin::ManageJoinProgress(qint64 value)
{
    if (ui->stackedWidgetTable->currentIndex() != PAGE_LOADING)
        ui->stackedWidgetTable->setCurrentIndex(PAGE_LOADING);
    const int percent = static_cast<int>(value);
    ui->m_progressBarLoading->setValue(percent);
    ui->m_frameLoading->setProgress(percent);
    ui->m_loadingPercent->setText(QString::number(percent) + QLatin1Char('%'));
}

// The action is sent even when the prompt is cancelled, with an empty password, so the request
// does not stay unanswered.
void Vorlequin::ManageRoomPassword()
{
    QString answer;
    if (!AskText(QCoreApplication::translate("Vorlequin", "Mot de passe pour la salle"),
                 QCoreApplication::translate("Vorlequin", "Mot de passe :"), QLineEdit::Password, answer))
        answer.clear();
    SendAction(C_TUIAction(UIACTION_ROOM_PASSWORD).Add(answer));
}
