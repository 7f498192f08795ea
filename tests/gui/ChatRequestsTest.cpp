// Invitations and contact requests in a chat window, and the invitation
// dialogs the window opens for people who have no account yet.
#include "CoreMessageFixture.h"
#include "NotifyFixture.h"

#include "contacts/C_TChatInstance.h"
#include "global/CoreMessageIds.h"
#include "global/UIActionIds.h"
#include "gui/C_TChatContentBrowser.h"
#include "gui/C_TChatEntry_Notification.h"
#include "gui/C_TChatPanel_Room.h"
#include "gui/C_TChatView.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TNotificatorWidget.h"
#include "manager/C_TMain.h"
#include "support/LogCapture.h"
#include "support/WaitUntil.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>

#include <tuple>

namespace {

// The value shows up again in hexadecimal, as "private:a1", when a private chat with Ann is
// opened.
constexpr unsigned long long kAnn = 0xa1;
constexpr unsigned long long kBob = 0xb2;
// An invitation is a meeting code, "#" and a link. The part before "#" is compared with the
// meeting the window is in; the part after it is what gets joined.
const QString kInvitation = QStringLiteral("salon1#https://corvale.local/rooms/linkjoin?key=k1");

// Opens a room chat panel on a chat with an empty history, for a user who has Ann and Bob as
// contacts. Tests feed lines with Arrive and look at the panel's entries, the message boxes, and
// the actions sent to the core.
class ChatRequests : public NotifyTest
{
protected:
    void SetUp() override
    {
        NotifyTest::SetUp();
        // The contacts are stored by address and must exist before a line arrives, since the
        // entries name a sender by the nick found for the uid.
        for (const auto& contact :
             {std::make_tuple(kAnn, "Ann", "ann@corvale.local"), std::make_tuple(kBob, "Bob", "bob@corvale.local")}) {
            s_TContactInfo info;
            info.uid = std::get<0>(contact);
            info.nick = QString::fromLatin1(std::get<1>(contact));
            info.status = CONTACT_ONLINE;
            m_contacts.Append(QString::fromLatin1(std::get<2>(contact)), info);
        }
        m_panel = std::make_unique<C_TChatPanel_Room>(&Window(), Window().GetContactPanel(), &m_chat,
                                                      C_TChatPanel::kWholeRoom);
    }
    void TearDown() override
    {
        // The panel was given the base fixture's window and contact panel, so it is destroyed
        // before the base tears them down.
        m_panel.reset();
        NotifyTest::TearDown();
    }

    // What the text holds depends on the type: the whole invitation string for an invitation, the
    // asker's address for a contact request.
    void Arrive(C_TChatLine::e_TChatType type, unsigned long long user, const QString& text)
    {
        m_chat.GetHistory()->AddNotification(type, user, text, QDateTime::currentDateTime(), C_TChatPanel::kWholeRoom);
        emit m_chat.NewMessage();
    }
    // Null when the view is empty or its last entry is of another kind, such as a day separator or
    // a bubble.
    C_TChatEntry_Notification* LastEntry() const
    {
        return m_panel->GetView()->EntryCount() > 0
                   ? qobject_cast<C_TChatEntry_Notification*>(m_panel->GetView()->LastEntry())
                   : nullptr;
    }
    // Emits the browser's own signal, so a link can be followed without showing the panel or
    // finding the link on screen.
    static void ClickLink(C_TChatEntry_Notification* entry, const QString& link)
    {
        emit entry->GetUnderlyingContentBrowser()->anchorClicked(QUrl(link));
    }

    C_TChatInstance m_chat;
    std::unique_ptr<C_TChatPanel_Room> m_panel;
};

TEST_F(ChatRequests, AnInvitationIsAlwaysShownAndAskedOnlyOutsideItsMeeting)
{
    // The window is in "salon1", the code in front of "#" in the invitation, so the entry appears
    // without a box.
    Window().m_inMeeting = true;
    Window().m_meetingCode = QStringLiteral("salon1");
    Arrive(C_TChatLine::INVITATION_RECEIVED, kAnn, kInvitation);
    ASSERT_NE(LastEntry(), nullptr);
    EXPECT_TRUE(LastEntry()->GetText().startsWith(QStringLiteral("Ann vous invite, cliquez ICI pour le rejoindre")));
    EXPECT_TRUE(Boxes().isEmpty()) << "already in that meeting";
    // The request is remembered even when nothing is asked, because the answer slot and its texts
    // work from it.
    EXPECT_EQ(m_panel->GetLastRequester(), kAnn);
    EXPECT_EQ(m_panel->GetLastRequestText(), kInvitation);

    // Now the code differs from the invitation's, so the same text also opens a box.
    Window().m_meetingCode = QStringLiteral("salon2");
    Arrive(C_TChatLine::INVITATION_RECEIVED, kBob, kInvitation);
    EXPECT_EQ(m_panel->GetView()->EntryCount(), 2);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes().first()->windowTitle(), QStringLiteral("corvale - Invitation"));
    EXPECT_EQ(Boxes().first()->text(), QStringLiteral("Bob vous invite dans sa salle, voulez-vous le rejoindre ?"));
    EXPECT_EQ(Boxes().first()->Timeout(), 60);
    // No is the default button, so a stray Return does not take the user into another room.
    EXPECT_EQ(Boxes().first()->defaultButton(), Boxes().first()->button(QMessageBox::No));
}

TEST_F(ChatRequests, YesJoinsOutsideAMeetingAndExplainsInsideOne)
{
    Arrive(C_TChatLine::INVITATION_RECEIVED, kAnn, kInvitation);
    ASSERT_EQ(Boxes().size(), 1);
    // Starts from an empty link, so whatever it holds below was put there by an answer.
    m_core->m_linkToJoin.clear();
    Boxes().first()->done(QMessageBox::No);
    EXPECT_TRUE(m_core->m_linkToJoin.isEmpty()) << "No does nothing";
    EXPECT_TRUE(Boxes().isEmpty());

    // A box that runs out of time answers Cancel, so it has to be treated like No.
    m_panel->SLOT_InvitationAnswer(0, QMessageBox::Cancel);
    EXPECT_TRUE(m_core->m_linkToJoin.isEmpty()) << "the time-out does nothing";

    // The link is cut from the last request recorded, without the "salon1#" in front of it.
    m_panel->SLOT_InvitationAnswer(0, QMessageBox::Yes);
    EXPECT_EQ(m_core->m_linkToJoin, QStringLiteral("https://corvale.local/rooms/linkjoin?key=k1"));
    EXPECT_TRUE(m_core->m_joinArgument.isEmpty());

    m_core->m_linkToJoin.clear();
    // This changes the state of the chat itself, which decides what Yes does. The window's own
    // meeting code, used above, only decides whether a box is opened.
    m_chat.JoinAMeeting(QStringLiteral("salon9"));
    ASSERT_NE(m_chat.GetRoomStatus(), C_TChatInstance::kNotInMeeting);
    m_panel->SLOT_InvitationAnswer(0, QMessageBox::Yes);
    EXPECT_TRUE(m_core->m_linkToJoin.isEmpty()) << "no join from inside a meeting";
    // The first box was closed by its No, so the one found here is the explanation, and it names
    // Ann as the last requester.
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes().first()->text(), QStringLiteral("Vous devez d'abord quitter votre salle pour rejoindre Ann."));
    EXPECT_EQ(Boxes().first()->windowTitle(), QStringLiteral("corvale - Invitation"));
}

TEST_F(ChatRequests, TheLinkInTheEntryJoinsWhateverTheMeeting)
{
    // Both conditions are set, the chat being in a meeting, which stops a Yes, and the window
    // being in the invited one, which stops the box. The link in the entry ignores both.
    m_chat.JoinAMeeting(QStringLiteral("salon9"));
    Window().m_inMeeting = true;
    Window().m_meetingCode = QStringLiteral("salon1");
    Arrive(C_TChatLine::INVITATION_RECEIVED, kAnn, kInvitation);
    ClickLink(LastEntry(), kInvitation);
    EXPECT_EQ(m_core->m_linkToJoin, QStringLiteral("https://corvale.local/rooms/linkjoin?key=k1"));
    ClickLink(LastEntry(), QStringLiteral("salon1"));
    // The link joined above is overwritten with an empty one, not left in place.
    EXPECT_TRUE(m_core->m_linkToJoin.isEmpty()) << "no \"#\": an empty link";
}

TEST_F(ChatRequests, OneContactRequestWaitsAtATime)
{
    Arrive(C_TChatLine::ASK_TO_ADD, kAnn, QStringLiteral("ann@corvale.local"));
    ASSERT_NE(LastEntry(), nullptr);
    EXPECT_TRUE(LastEntry()->GetText().startsWith(
        QStringLiteral("ann@corvale.local souhaite vous ajouter a ses contacts.\nAccepter ?\nOUI")));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes().first()->windowTitle(), QStringLiteral("corvale - Nouveau contact"));
    EXPECT_EQ(Boxes().first()->text(),
              QStringLiteral("Vous avez une demande de mise en contact de la part de ann@corvale.local"));
    EXPECT_TRUE(m_panel->IsRequestPending());

    // While Ann's request waits, Bob's is dropped for the view, the boxes and the remembered text
    // alike. If it replaced the text, a later Yes would accept the wrong person.
    Arrive(C_TChatLine::ASK_TO_ADD, kBob, QStringLiteral("bob@corvale.local"));
    EXPECT_EQ(m_panel->GetView()->EntryCount(), 1) << "a second request makes no entry";
    EXPECT_EQ(Boxes().size(), 1) << "and no box";
    EXPECT_EQ(m_panel->GetLastRequestText(), QStringLiteral("ann@corvale.local"));

    // Yes keeps the window, answers the panel and lets the next request in.
    ClickLink(LastEntry(), QStringLiteral("#YES"));
    ASSERT_EQ(Window().m_answers.size(), 1);
    EXPECT_EQ(Window().m_answers.first(), qMakePair(true, QStringLiteral("ann@corvale.local")));
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    // The fields are read in the order they were written, the id first and then the address, so
    // these checks cannot be swapped.
    ActionFields fields(actions.first());
    EXPECT_EQ(fields.Id(), UIACTION_CONFIRM_CONTACT);
    EXPECT_EQ(fields.Text(), QStringLiteral("ann@corvale.local"));
    EXPECT_TRUE(fields.Done());
    EXPECT_EQ(m_panel->GetView()->EntryCount(), 0) << "the request's entry goes";
    EXPECT_FALSE(m_panel->IsRequestPending());
    // After Yes the panel keeps its chat; after No, in the next test, it has none.
    EXPECT_EQ(m_panel->GetChatInstance(), &m_chat);
    // Bob asks again with a new line, which is shown now that no request is pending.
    Arrive(C_TChatLine::ASK_TO_ADD, kBob, QStringLiteral("bob@corvale.local"));
    EXPECT_EQ(m_panel->GetView()->EntryCount(), 1);
}

TEST_F(ChatRequests, NoRefusesTheRequestForTheCoreAndClosesTheWindow)
{
    // An ordinary message is shown too, so the empty view at the end means that everything was
    // cleared and not just the request's entry.
    Arrive(C_TChatLine::MESSAGE, kAnn, QStringLiteral("hello"));
    Arrive(C_TChatLine::ASK_TO_ADD, kAnn, QStringLiteral("ann@corvale.local"));
    ClickLink(LastEntry(), QStringLiteral("#NO"));
    ASSERT_EQ(Window().m_answers.size(), 1);
    EXPECT_EQ(Window().m_answers.first(), qMakePair(false, QStringLiteral("ann@corvale.local")));
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    ActionFields fields(actions.first());
    EXPECT_EQ(fields.Id(), UIACTION_REFUSE_CONTACT);
    EXPECT_EQ(fields.Text(), QStringLiteral("ann@corvale.local"));
    EXPECT_TRUE(fields.Done());
    EXPECT_EQ(m_panel->GetChatInstance(), nullptr) << "the window let its chat go";
    EXPECT_EQ(m_panel->GetView()->EntryCount(), 0);
}

// The log places each answer of a shown request where a click opens it.
TEST_F(ChatRequests, AShownRequestLogsWhereItsAnswersLie)
{
    // Has to exist before the panel is shown, so that the line with the positions is captured.
    LogCapture log;
    Arrive(C_TChatLine::ASK_TO_ADD, kAnn, QStringLiteral("ann@corvale.local"));
    ASSERT_NE(LastEntry(), nullptr);
    m_panel->resize(360, 480);
    m_panel->show();
    const QString logged = QStringLiteral("UI Vorlequin > contact request of ann@corvale.local: yes at");
    ASSERT_TRUE(WaitUntil([&] { return log.Contains(logged); }, 5000)) << log.Text().toStdString();
    // The last place logged: the entry may settle after its first paint.
    QRegularExpressionMatch places;
    auto it = QRegularExpression(QStringLiteral("yes at (\\d+),(\\d+), no at (\\d+),(\\d+)")).globalMatch(log.Text());
    // Later matches replace earlier ones, so the loop ends with the most recent positions.
    while (it.hasNext())
        places = it.next();
    ASSERT_TRUE(places.hasMatch()) << log.Text().toStdString();
    const C_TChatContentBrowser* browser = LastEntry()->GetUnderlyingContentBrowser();
    // The number is the first capture group of each answer: groups 1 and 2 are x and y of yes, 3
    // and 4 those of no.
    for (const auto& answer : {std::make_pair(1, "#YES"), std::make_pair(3, "#NO")}) {
        const QPoint inWindow(places.captured(answer.first).toInt(), places.captured(answer.first + 1).toInt());
        // The logged point is relative to the window, while anchorAt expects viewport coordinates,
        // hence the mapping.
        EXPECT_EQ(browser->anchorAt(browser->viewport()->mapFrom(m_panel->window(), inWindow)),
                  QString::fromLatin1(answer.second));
    }
}

TEST_F(ChatRequests, TheRequestBoxsAnswerOpensThePrivateChatOnce)
{
    Arrive(C_TChatLine::ASK_TO_ADD, kAnn, QStringLiteral("ann@corvale.local"));
    ASSERT_EQ(Boxes().size(), 1);
    // Taken while the box is open, because it is needed again after the answer has closed it.
    const int id = Boxes().first()->Id();
    m_panel->SLOT_ContactAddOK(id + 1000, QMessageBox::Ok);
    EXPECT_TRUE(Window().m_shown.isEmpty()) << "an id not recorded does nothing";
    EXPECT_TRUE(m_clicks.m_events.isEmpty());

    Boxes().first()->done(QMessageBox::Cancel); // the time-out's answer counts too
    EXPECT_EQ(Window().m_shown, QStringList{QStringLiteral("private:a1")});
    ASSERT_EQ(m_clicks.m_events.size(), 1);
    EXPECT_EQ(m_clicks.m_events.first().m_ID64, kAnn);
    EXPECT_TRUE(m_clicks.m_events.first().m_bValue);

    // The first answer used up the recorded id, so the same id again must open no second chat and
    // send no second event.
    m_panel->SLOT_ContactAddOK(id, QMessageBox::Ok);
    EXPECT_EQ(Window().m_shown.size(), 1) << "answered once only";
    EXPECT_EQ(m_clicks.m_events.size(), 1);
}

TEST_F(ChatRequests, OlderRequestsAreNotShownAgainButInvitationsAre)
{
    // The lines go into the history without the signal, so the fixture's panel is not told. Only
    // the panel built below reads them, as its opening page.
    m_chat.GetHistory()->AddNotification(C_TChatLine::ASK_TO_ADD, kBob, QStringLiteral("bob@corvale.local"),
                                         QDateTime::currentDateTime(), C_TChatPanel::kWholeRoom);
    m_chat.GetHistory()->AddNotification(C_TChatLine::INVITATION_RECEIVED, kAnn, kInvitation,
                                         QDateTime::currentDateTime(), C_TChatPanel::kWholeRoom);
    // A second panel on the same chat. It is local, so it is gone before TearDown destroys the
    // window it was given.
    C_TChatPanel_Room reopened(&Window(), Window().GetContactPanel(), &m_chat, C_TChatPanel::kWholeRoom);
    ASSERT_EQ(reopened.GetView()->EntryCount(), 2) << "the day, then the invitation alone";
    EXPECT_NE(qobject_cast<C_TChatEntry_Notification*>(reopened.GetView()->LastEntry()), nullptr);
    EXPECT_EQ(reopened.GetLastRequester(), kAnn);
    EXPECT_TRUE(Boxes().isEmpty()) << "a page asks nothing";
}

TEST_F(ChatRequests, ARoomLineFromSomeoneElseReachesTheRoomPopUp)
{
    Arrive(C_TChatLine::INVITATION_RECEIVED, kAnn, kInvitation);
    ASSERT_EQ(Window().RoomNotificator()->Entries().size(), 1);
    EXPECT_EQ(Window().RoomNotificator()->Entries().first()->GetUser(), kAnn);
}

// Tests the dialogs that offer to invite an address without an account. Window().InviteDialogs()
// maps each open dialog to its address, and closing one either way takes it out of the map.
class InvitationDialogs : public NotifyTest
{
protected:
    void Offer(const QString& address) { m_window->ReceiveCoreMessage(CORE_MSG_OFFER_INVITATION, 0, address); }
    // The order of the keys has nothing to do with the order of opening, so a test must not take
    // the first one for the oldest.
    QList<QDialog*> Dialogs() const { return Window().InviteDialogs().keys(); }
    ChatSeamWindow& Window() const { return static_cast<ChatSeamWindow&>(*m_window); }
};

TEST_F(InvitationDialogs, AnAddressWhoseDialogIsOpenGetsASecondAndEachAnswersAlone)
{
    Offer(QStringLiteral("dave@corvale.local"));
    ASSERT_EQ(Dialogs().size(), 1);
    QDialog* first = Dialogs().first();
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("corvale - Add a contact"));
    const QLabel* label = first->findChild<QLabel*>(QStringLiteral("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().startsWith(QStringLiteral(
        "<span style=\" font-weight:600;\">dave@corvale.local</span> n'est pas encore inscrit sur corvale.")))
        << label->text().toStdString();

    Offer(QStringLiteral("dave@corvale.local"));
    ASSERT_EQ(Dialogs().size(), 2) << "a second dialog for the same address";
    // The addresses waiting to be offered are used up once their dialogs are open; left in the
    // list, they would be offered again with the next message.
    EXPECT_TRUE(Window().m_invitationsToSend.isEmpty());
    // Picks whichever of the two is not the first dialog, since the map may list them either way
    // round.
    QDialog* second = Dialogs().first() == first ? Dialogs().last() : Dialogs().first();

    // A QPointer becomes null when its object is destroyed, which lets the test look at the
    // dialog's end without touching freed memory.
    QPointer<QDialog> cancelled = first;
    first->reject();
    EXPECT_EQ(Window().m_removedRows, QStringList{QStringLiteral("dave@corvale.local")});
    ASSERT_EQ(Dialogs().size(), 1) << "only the cancelled dialog's row goes";
    EXPECT_EQ(Dialogs().first(), second);
    EXPECT_TRUE(TakeActions().isEmpty());
    // Deferred deletions wait for the event loop, which does not run here, so they are delivered
    // by hand. Until then the rejected dialog still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cancelled.isNull());

    second->accept();
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    ActionFields fields(actions.first());
    EXPECT_EQ(fields.Id(), UIACTION_INVITE);
    EXPECT_EQ(fields.Text(), QStringLiteral("dave@corvale.local"));
    EXPECT_EQ(fields.Text(), QString()) << "an empty personal message is sent empty";
    EXPECT_TRUE(fields.Done());
    // 2 bytes for the id, 2 for the length of the address, its 18 characters, and 2 for the length
    // of the empty message.
    EXPECT_EQ(actions.first().size(), 2 + 2 + 18 + 2);
    EXPECT_TRUE(Dialogs().isEmpty());
    // Still the one row removed by the cancelled dialog: accepting sends the invitation and leaves
    // the contact's row alone.
    EXPECT_EQ(Window().m_removedRows.size(), 1);
}

TEST_F(InvitationDialogs, SeveralAddressesOpenOneDialogEachWithTheirMessage)
{
    // The first halves gather, the second opens them all, repeats once.
    m_window->m_invitationsToSend =
        QStringList{QStringLiteral("a@x.org"), QStringLiteral("b@x.org"), QStringLiteral("a@x.org")};
    m_window->ReceiveCoreMessage(CORE_MSG_OFFER_INVITATION, 0, QStringLiteral("<b>c@x.org</b>"));
    QStringList addresses = Window().InviteDialogs().values();
    // Sorted because the map's order is not meaningful; "<" sorts before the letters.
    addresses.sort();
    EXPECT_EQ(addresses, (QStringList{"<b>c@x.org</b>", "a@x.org", "b@x.org"}));
    // Dialogs() returns a list of its own, so rejecting a dialog inside the loop changes the map
    // but not the sequence being walked.
    for (QDialog* dialog : Dialogs()) {
        if (Window().InviteDialogs().value(dialog) == QStringLiteral("<b>c@x.org</b>")) {
            // The label shows rich text, so the address must be escaped in it; otherwise the tags
            // would vanish and the name would turn bold.
            EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("label"))
                            ->text()
                            .contains(QStringLiteral("&lt;b&gt;c@x.org&lt;/b&gt;")))
                << "an address shows as text";
            dialog->reject();
        }
    }
    QDialog* a = nullptr;
    for (QDialog* dialog : Dialogs())
        if (Window().InviteDialogs().value(dialog) == QStringLiteral("a@x.org"))
            a = dialog;
    ASSERT_NE(a, nullptr);
    a->findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit"))->setPlainText(QStringLiteral("Viens !"));
    a->accept();
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    ActionFields fields(actions.first());
    EXPECT_EQ(fields.Id(), UIACTION_INVITE);
    EXPECT_EQ(fields.Text(), QStringLiteral("a@x.org"));
    EXPECT_EQ(fields.Text(), QStringLiteral("Viens !"));
}

} // namespace
