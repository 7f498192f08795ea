/*
 * Decides when the user of a one-to-one chat may write, invite the contact or follow an invitation
 * link. SLOT_MemberChanged turns the other member's presence into two flags, from which
 * retranslateUi picks the input's hint and which settle whether the input is enabled.
 * SLOT_SendInvitation locks the invite button until a timer or a message box's slot frees it
 * again. A clicked invitation link passes through RefuseJoinInMeeting before the base class may
 * act on it. The core and its managers are looked up at each use, since they can be null.
 */
#include "gui/C_TChatPanel_Private.h"

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"

#include "gui/C_TChatEditWidget.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TSectionLabel.h"
#include "gui/C_TTimedMessageBox.h"
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Presences the user cannot write to: offline, and not accepted yet.
constexpr int kOffline = 2;
constexpr int kNotAccepted = 4;
// A room slot taken by a participant whose description has arrived.
constexpr unsigned int kSlotSeated = 3;
constexpr int kTitleIconSide = 23;

} // namespace

C_TChatPanel_Private::C_TChatPanel_Private(Vorlequin* mainWindow, C_TContactPanel* contactPanel, C_TChatInstance* chat,
                                           QWidget* parent, Qt::WindowFlags flags)
    : C_TChatPanel(mainWindow, contactPanel, chat, parent, flags)
{
    m_inviteButton = new QPushButton(QCoreApplication::translate("ChatClass", "INVITER CE CONTACT").toUpper(), this);
    m_inviteButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_inviteButton->setProperty("ContactPanelButton", true);
    m_headerLayout->addWidget(m_inviteButton, 1, 1, 1, 1);
    // Bound to pressed rather than clicked, so the invitation goes out as the button goes down,
    // without waiting for the release.
    connect(m_inviteButton, &QPushButton::pressed, this, &C_TChatPanel_Private::SLOT_SendInvitation);

    if (chat != nullptr) {
        const QList<unsigned long long> members = chat->GetMembers();
        if (members.size() != 2)
            m_correspondent = kNoCorrespondent;
        const C_TMain* core = C_TMain::getInstance();
        const unsigned long long me =
            core != nullptr && core->m_contactManager != nullptr ? core->m_contactManager->GetMyUID() : 0;
        // The member who is not the user becomes the correspondent: with members 10 and 20 and the
        // user being 10, it is 20.
        for (unsigned long long member : members)
            if (member != me)
                m_correspondent = member;
    }

    // Sets the caption, hint and input state now; otherwise they would wait for the first member
    // change.
    SLOT_MemberChanged();
    // Virtual calls made from this body reach this class's overrides, such as _GetUserIcon. During
    // the base constructor they would reach the base versions, so the first page is loaded here.
    _IncreaseMessagesRange(kFirstPage);
    m_title->setIcon(ThemePicture(QStringLiteral("unknown.png")), true);

    // Only the view and the input: the contact panel's row names the chat.
    m_inviteButton->hide();
    m_inputCaption->hide();
    // Hidden, not deleted: SLOT_MemberChanged and ChangeStatus go on writing to the caption and
    // the title.
    m_title->hide();
    m_closeButton->hide();
}

void C_TChatPanel_Private::retranslateUi()
{
    // A pending request also leaves m_contactOnline false, so it must be tested before the general
    // offline hint or its own hint would never appear.
    if (m_contactOnline)
        m_input->setPlaceholderText(QCoreApplication::translate("Dialog", "Ecrivez votre message ici..."));
    else if (m_requestPending)
        m_input->setPlaceholderText(
            QCoreApplication::translate("Dialog", "Vous pourrez discuter dès que la demande de contact sera acceptée"));
    else
        m_input->setPlaceholderText(
            QCoreApplication::translate("Dialog", "Vous ne pouvez discuter qu'avec un contact en ligne"));
}

void C_TChatPanel_Private::ChangeStatus(const QIcon& icon)
{
    m_title->setIcon(icon.pixmap(kTitleIconSide, kTitleIconSide), true);
}

void C_TChatPanel_Private::SLOT_MemberChanged()
{
    C_TChatPanel::SLOT_MemberChanged();
    const C_TMain* core = C_TMain::getInstance();
    // Without the core, a manager or the chat, the previous flags and input state stay as they
    // were.
    if (core == nullptr || m_chat == nullptr || core->m_chatManager == nullptr || core->m_contactManager == nullptr)
        return;
    // Both flags restart on each call. The loop can only lower this one and raise the other, so a
    // single unreachable member blocks writing. Presence 2 gives offline with no request, 4 gives
    // offline with a request, and other values leave the contact online.
    m_contactOnline = true;
    // This member hides the base class's m_requestPending. IsRequestPending() still reads the base
    // one, which is about a request shown in the view.
    m_requestPending = false;
    const unsigned long long me = core->m_contactManager->GetMyUID();
    for (unsigned long long member : m_chat->GetMembers()) {
        if (member == me)
            continue;
        const int presence = core->m_contactManager->GetContactStatus(member);
        const QString nick = core->m_chatManager->GetMemeberNick(member);
        m_inputCaption->setText(QCoreApplication::translate("ChatClass", "Discussion privée avec %1").arg(nick));
        setTitle(nick);
        if (presence == kOffline || presence == kNotAccepted)
            m_contactOnline = false;
        if (presence == kNotAccepted)
            m_requestPending = true;
    }
    retranslateUi();
    m_input->setEnabled(m_contactOnline);
}

void C_TChatPanel_Private::SLOT_ReactivateInviteButton()
{
    m_inviteButton->setEnabled(true);
}

void C_TChatPanel_Private::SLOT_SendInvitation()
{
    if (m_chat == nullptr)
        return;
    // Locked only once the chat is known to exist, as the early return above would leave nothing
    // to unlock it. An attempted invitation unlocks it by timer, a refusal through the slot given
    // to the box.
    m_inviteButton->setEnabled(false);
    const C_TMain* core = C_TMain::getInstance();
    C_TRoom* room = core != nullptr ? core->m_room : nullptr;
    // Holds the untranslated text: QT_TRANSLATE_NOOP only marks it for extraction, and the lookup
    // happens once, when the box is built. Null means there is nothing to report.
    const char* refusal = nullptr;
    // The first matching reason wins, so a full room that already holds the contact is reported as
    // full. Without a room object both room checks are skipped and SendInvite decides.
    if (m_chat->GetRoomStatus() == C_TChatInstance::kNotInMeeting)
        refusal = QT_TRANSLATE_NOOP("VorlequinClass", "Vous devez d'abord être dans une salle pour pouvoir inviter "
                                                      "quelqu'un.");
    else if (room != nullptr && room->GetNbMemebers() == room->GetMaxClient())
        refusal =
            QT_TRANSLATE_NOOP("VorlequinClass", "La salle est pleine, vous ne pouvez plus inviter de participants.");
    else if (room != nullptr && room->GetSlotStatus(room->GetSlot(m_correspondent)) == kSlotSeated)
        refusal = QT_TRANSLATE_NOOP("VorlequinClass", "Ce contact est déjà présent dans votre salle.");
    else {
        // Started before SendInvite, so the button returns after 5000 ms even when sending fails.
        // The box's slot may then enable it a second time, which changes nothing.
        QTimer::singleShot(kInviteBackMs, this, &C_TChatPanel_Private::SLOT_ReactivateInviteButton);
        if (!m_chat->SendInvite())
            refusal = QT_TRANSLATE_NOOP("VorlequinClass", "Vous n'avez pas le droit d'inviter dans cette salle.");
    }
    if (refusal == nullptr)
        return;
    int id = -1;
    C_TMessageBox::information(this, QCoreApplication::translate("ChatClass", "Invitation"),
                               QCoreApplication::translate("VorlequinClass", refusal), id,
                               SLOT(SLOT_ReactivateInviteButton()), QMessageBox::Ok, QMessageBox::NoButton, 86400,
                               this);
}

bool C_TChatPanel_Private::RefuseJoinInMeeting()
{
    if (m_chat == nullptr || m_chat->GetRoomStatus() == C_TChatInstance::kNotInMeeting)
        return false;
    const C_TMain* core = C_TMain::getInstance();
    // The refusal stands even when no contact manager can supply the name; only the message is
    // left out.
    if (core == nullptr || core->m_contactManager == nullptr)
        return true;
    int id = -1;
    // The nickname is the contact's own choice: shown as text.
    C_TTimedMessageBox* box = C_TMessageBox::information(
        this, QCoreApplication::translate("ChatClass", "Invitation"),
        QCoreApplication::translate("VorlequinClass", "Vous devez d'abord quitter votre salle pour rejoindre %1.")
            .arg(core->m_contactManager->GetContactNick(m_correspondent, false)),
        id, nullptr, QMessageBox::Ok, QMessageBox::NoButton, 86400);
    // Qt's default text format detects markup, so a nickname containing tags would otherwise be
    // rendered as rich text.
    box->setTextFormat(Qt::PlainText);
    return true;
}

void C_TChatPanel_Private::SLOT_NotificationLinkClicked(const QUrl& link)
{
    if (!RefuseJoinInMeeting())
        C_TChatPanel::SLOT_NotificationLinkClicked(link);
}

QPixmap C_TChatPanel_Private::_GetUserIcon(unsigned long long /*user*/) const
{
    // Both sides of the chat get the same picture, whatever the user id; without a main window the
    // pixmap is null.
    return m_vorlequin != nullptr ? m_vorlequin->GetColorIcon(0) : QPixmap();
}
