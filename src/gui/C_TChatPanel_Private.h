#pragma once

#include "gui/C_TChatPanel.h"

class QIcon;

// A one-to-one chat with a contact. The user may write only while the
// contact is reachable: an offline contact, or one who has not accepted the
// request yet, leaves the input disabled with a hint in its place.
class C_TChatPanel_Private : public C_TChatPanel
{
    Q_OBJECT

public:
    // The correspondent of a chat whose members are not the user and one other.
    static constexpr unsigned long long kNoCorrespondent = ~0ULL;
    // The invite button comes back this long after an invitation left.
    static constexpr int kInviteBackMs = 5000;

    C_TChatPanel_Private(Vorlequin* mainWindow, C_TContactPanel* contactPanel, C_TChatInstance* chat,
                         QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    ChatType GetChatType() const override { return CHAT_PRIVATE; }
    void retranslateUi() override;
    unsigned long long GetCorrespondentId() const { return m_correspondent; }
    // The contact's presence icon in the title.
    void ChangeStatus(const QIcon& icon);
    bool IsContactOnline() const { return m_contactOnline; }
    QPushButton* GetInviteButton() const { return m_inviteButton; }
    // While the chat is in a meeting a link of an invitation is not followed:
    // the user is told to leave the room first. True when refused so.
    bool RefuseJoinInMeeting();

public slots:
    void SLOT_SendInvitation();
    void SLOT_MemberChanged() override;
    void SLOT_ReactivateInviteButton();
    void SLOT_NotificationLinkClicked(const QUrl& link) override;

protected:
    QPixmap _GetUserIcon(unsigned long long user) const override;

private:
    QPushButton* m_inviteButton = nullptr;
    unsigned long long m_correspondent = kNoCorrespondent;
    bool m_contactOnline = false;
    // A member has not accepted the contact request yet: online or not, the
    // input waits for the answer, and says so.
    bool m_requestPending = false;
};
