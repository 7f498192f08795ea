/*
 * Tests the contact panel inside a real window, with its contact rows, chat rows, private and room
 * chat windows, rename and delete forms, and the sounds asked for. The fixture swaps the core's
 * contact table, chat manager and room for its own, and the tests then feed core messages through
 * Send or call the panel's slots directly. What the panel would send out is collected by
 * TakeActions, and what it tells the user is read from Boxes and BoxTexts. Both collect over time,
 * so a test has to empty them between steps whose results it counts.
 */
#include "audio/C_TAudioManager.h"
#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "contacts/C_TContactServer.h"
#include "global/CoreMessageIds.h"
#include "global/S_TSessionDescription.h"
#include "gui/C_TChatEditWidget.h"
#include "gui/C_TChatPanel_Private.h"
#include "gui/C_TChatPanel_Room.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TContactWidget.h"
#include "gui/C_TIconedWidget.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TSavePanel.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/CoreMessageFixture.h"
#include "gui/ShippedLanguages.h"
#include "manager/C_TRoom.h"
#include "ui_EditContact.h"
#include "ui_NewEditContact.h"

#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

namespace {

// Ids travel as hexadecimal text in some core messages, so kPanelBob is written there as "b0b".
// The three must differ, as windows are looked up by id.
constexpr unsigned long long kMe = 0x100;
constexpr unsigned long long kPanelBob = 0xb0b;
constexpr unsigned long long kCleo = 0xc1e0;
// The width of the window's side column, where the contact panel lives.
constexpr int kSideColumn = 360;
// Written in lower case because the panel lowers a typed address before comparing it; an
// upper-case form of the own address is still recognised as the user's.
const QString kMyAddress = QStringLiteral("ann@corvale.local");
const QString kBobAddress = QStringLiteral("bob@corvale.local");
const QString kCleoAddress = QStringLiteral("cleo@corvale.local");

class MyContacts : public C_TContactManager
{
public:
    // A fixed id, so that a line can be told as the user's own without a session.
    unsigned long long GetMyUID() const override { return kMe; }
    // Puts an accepted contact straight into the table. This adds no row to the panel's list: rows
    // come from SetContactList or from core messages.
    void Add(const QString& name, unsigned long long uid, const QString& nick, int status)
    {
        s_TContactInfo info;
        info.uid = uid;
        info.nick = nick;
        info.status = status;
        info.pending = false;
        Append(name, info);
    }
};

// The window with its contact panel, over a contact table, a chat manager
// and the user's own contact link (never started).
class ContactPanelTest : public CoreMessageTest
{
protected:
    void SetUp() override
    {
        // The base goes first, as the core and the window used below come from it. Its managers
        // are remembered before they are replaced, so that TearDown can hand them back.
        CoreMessageTest::SetUp();
        m_savedChats = m_core->m_chatManager;
        m_savedContacts = m_core->m_contactManager;
        m_core->m_contactManager = &m_contacts;
        m_core->m_chatManager = &m_chats;
        m_core->m_room = &m_room;
        // The link is given the same id as MyContacts returns and the same address as the panel
        // gets below, so that the parts agree on who the user is.
        m_link = std::make_unique<C_TContactServer>(kMyAddress);
        m_link->SetUserID(kMe);
        C_TContactServer::m_myContactInstance = m_link.get();
        Panel().SetOwnContactName(kMyAddress);
        m_contacts.Add(kBobAddress, kPanelBob, QStringLiteral("Bob"), 1);
        m_contacts.Add(kCleoAddress, kCleo, QStringLiteral("Cleo"), 2);
        // Drops the actions queued during the set-up; tests that count actions would otherwise
        // find these among their own.
        TakeActions();
    }
    void TearDown() override
    {
        CloseBoxes();
        // The window goes first, while the table, the chats and the room it may still use are in
        // place. Pending deferred deletes are carried out next for the same reason, and just then
        // are the core's pointers put back.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        C_TContactServer::m_myContactInstance = nullptr;
        m_link.reset();
        m_core->m_room = nullptr;
        m_core->m_chatManager = m_savedChats;
        m_core->m_contactManager = m_savedContacts;
        CoreMessageTest::TearDown();
    }

    C_TContactPanel& Panel() { return *m_window->GetContactPanel(); }

    // The rows' names, top first.
    static QStringList Names(const QList<C_TContactWidget*>& rows)
    {
        QStringList names;
        for (const C_TContactWidget* row : rows)
            names << row->getName();
        return names;
    }
    QStringList ContactNames() { return Names(Panel().ContactRows()); }
    QStringList ChatNames() { return Names(Panel().ChatRows()); }

    // Answers the next modal input dialog with the text, or cancels it.
    static void AnswerInput(const QString& text, bool accept = true)
    {
        // The timer is queued before the dialog exists and fires inside the dialog's own event
        // loop, so this must be called before the blocking call. The values are captured by copy,
        // as this function has returned by then.
        QTimer::singleShot(0, [text, accept] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            dialog->setTextValue(text);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
    }

    // The private window of bob, opened as the chat action of his row does.
    C_TChatPanel_Private* OpenBob()
    {
        // The chat is opened by address but the window is fetched by id; the contact table links
        // the two. The result may be null, so callers check it first.
        Panel().contactChat(kBobAddress);
        return Panel().GetPrivateWindow(kPanelBob);
    }

    MyContacts m_contacts;
    C_TChatManager m_chats;
    C_TRoom m_room;
    std::unique_ptr<C_TContactServer> m_link;
    C_TChatManager* m_savedChats = nullptr;
    C_TContactManager* m_savedContacts = nullptr;
};

// ------------------------------------------------------------ contact list

TEST_F(ContactPanelTest, TheFormIsBuiltWithTheChatTabAloneAndEveryWidgetTakesClickFocusOnly)
{
    C_TContactPanel& panel = Panel();
    EXPECT_EQ(panel.ui.stackedAdmin->count(), 2);
    EXPECT_EQ(panel.ui.stackedAdmin->currentWidget(), panel.ui.page_Home);
    // The contacts tab is absent at first; it comes with ShowContactsTab, after which the count is
    // 2.
    EXPECT_EQ(panel.ui.tabWidget->count(), 1);
    EXPECT_EQ(panel.ui.tabWidget->widget(0), panel.ui.tabChat);
    EXPECT_TRUE(panel.ui.m_header->isHidden());
    EXPECT_EQ(panel.ui.m_addContact->property("ContactPanelButton").toBool(), true);
    // findChildren goes down the whole tree, so a widget nested deep in the form with another
    // focus policy fails here too.
    for (const QWidget* child : panel.findChildren<QWidget*>())
        EXPECT_EQ(child->focusPolicy(), Qt::ClickFocus) << child->objectName().toStdString();
    // The side panel takes the contact panel as its chat tab.
    EXPECT_EQ(m_window->GetRightPanel()->ui.tabWidget->widget(C_TRightPanel::TAB_CHAT), &panel);
}

TEST_F(ContactPanelTest, TheListIsOrderedBusyOnlineOfflineNotAcceptedEachByText)
{
    C_TContactPanel& panel = Panel();
    // Name and nickname pairs; "d" has no nickname, the pair with an empty
    // name is skipped and the last lone name ignored.
    panel.SetContactList({"z@x.io", "zed", "b@x.io", "Bob", "d@x.io", "", "", "ghost", "a@x.io", "alice", "lone"});
    EXPECT_EQ(ContactNames(), QStringList({"a@x.io", "b@x.io", "d@x.io", "z@x.io"})) << "all offline, by text";
    // A contact without a nickname shows its address instead, and is sorted by it.
    EXPECT_EQ(panel.FindContact(QStringLiteral("d@x.io"), false)->getNick(), QStringLiteral("d@x.io"));

    panel.ContactStatus(QStringLiteral("z@x.io"), 3);
    panel.ContactStatus(QStringLiteral("d@x.io"), 1);
    panel.ContactStatus(QStringLiteral("a@x.io"), 4);
    // The order of the statuses is 3, 1, 2, 4. b was not touched and still has the 2 that a new
    // list gives, so z (3) leads, then d (1), b (2) and a (4).
    EXPECT_EQ(ContactNames(), QStringList({"z@x.io", "d@x.io", "b@x.io", "a@x.io"}));

    // Texts compare without case; a new online row goes below an equal
    // text, a new not-accepted one above it.
    panel.AddSortedContact(panel.NewContactWidget(true, 1, QIcon(), QStringLiteral("D@X.IO"), QStringLiteral("n1")));
    panel.AddSortedContact(panel.NewContactWidget(true, 4, QIcon(), QStringLiteral("ALICE"), QStringLiteral("n4")));
    EXPECT_EQ(ContactNames(), QStringList({"z@x.io", "d@x.io", "n1", "b@x.io", "n4", "a@x.io"}));

    // Statuses outside 1 to 4 delete the row; unknown names change nothing.
    panel.ContactStatus(QStringLiteral("n1"), 5);
    panel.ContactStatus(QStringLiteral("n4"), 0);
    panel.ContactStatus(QStringLiteral("nobody"), 1);
    EXPECT_EQ(ContactNames(), QStringList({"z@x.io", "d@x.io", "b@x.io", "a@x.io"}));

    panel.SortContacts();
    const QList<C_TContactWidget*> rows = panel.ContactRows();
    EXPECT_EQ(Names(rows), QStringList({"z@x.io", "d@x.io", "b@x.io", "a@x.io"}));
    // The alternate mark follows the position and not the contact, so it has to be set again after
    // a sort: here rows 1 and 3 carry it.
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows.at(i)->property("alternate").toBool(), i % 2 == 1) << i;

    // A row with unread lines comes before every status, whether the whole
    // list is sorted or one row is placed again.
    C_TContactWidget* offline = panel.FindContact(QStringLiteral("b@x.io"), false);
    // b is offline with status 2, yet its unread line lifts it above z with status 3.
    offline->AddNotifications();
    panel.SortContacts();
    EXPECT_EQ(ContactNames(), QStringList({"b@x.io", "z@x.io", "d@x.io", "a@x.io"}));
    panel.FindContact(QStringLiteral("d@x.io"), false)->AddNotifications();
    // The status is the same as before; the call is there to have the row placed again. Both d and
    // b are unread now, so status decides between them: 1 comes before 2.
    panel.ContactStatus(QStringLiteral("d@x.io"), 1);
    EXPECT_EQ(ContactNames(), QStringList({"d@x.io", "b@x.io", "z@x.io", "a@x.io"})) << "unread rows by status";
}

TEST_F(ContactPanelTest, CoreMessagesAddRenameAndRemoveRows)
{
    // The list starts with the number of contacts, followed by address and nickname pairs. The
    // rows begin as offline, hence the order by text.
    Send(CORE_MSG_CONTACTS_LOADED, 0, Fields({"2", kBobAddress, "Bob", kCleoAddress, "Cleo"}));
    EXPECT_EQ(ContactNames(), QStringList({kBobAddress, kCleoAddress}));
    Send(CORE_MSG_CONTACT_STATUS, 1, kCleoAddress);
    EXPECT_EQ(ContactNames(), QStringList({kCleoAddress, kBobAddress})) << "online above offline";

    // Sent twice: the second message finds the row and adds no other. The new row has status 4 and
    // so goes to the bottom.
    Send(CORE_MSG_AUTO_CONTACT_ADD, 0, QStringLiteral("dave@corvale.local"));
    Send(CORE_MSG_AUTO_CONTACT_ADD, 0, QStringLiteral("dave@corvale.local"));
    EXPECT_EQ(ContactNames(), QStringList({kCleoAddress, kBobAddress, "dave@corvale.local"}));
    EXPECT_EQ(Panel().FindContact(QStringLiteral("dave@corvale.local"), false)->getStatus(), 4);

    Send(CORE_MSG_CONTACT_NICK_CHANGED, 0, Fields({kBobAddress, "Bobby"}));
    EXPECT_EQ(Panel().FindContact(kBobAddress, false)->getNick(), QStringLiteral("Bobby"));
    // The second removal finds no row and changes nothing.
    Send(CORE_MSG_CONTACT_REMOVED, 0, kBobAddress);
    Send(CORE_MSG_CONTACT_REMOVED, 0, kBobAddress);
    EXPECT_EQ(ContactNames(), QStringList({kCleoAddress, "dave@corvale.local"}));
    Send(CORE_MSG_ASK_CONTACT_ADD, 0, QStringLiteral("eve@corvale.local"));
    EXPECT_EQ(ContactNames().size(), 2) << "a request alone adds no row";
}

TEST_F(ContactPanelTest, AddingAContactChecksTheAddressBeforeSendingIt)
{
    C_TContactPanel& panel = Panel();
    panel.SetContactList({kBobAddress, "Bob"});

    AnswerInput(QStringLiteral("  Dave@Corvale.LOCAL "));
    panel.addContact();
    QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    // Text takes the next field on each call, so checks have to follow the order in the action,
    // and Done tells that nothing is left unread.
    ActionFields fields(actions.first());
    EXPECT_EQ(fields.Id(), 29);
    EXPECT_EQ(fields.Text(), QStringLiteral("dave@corvale.local"));
    EXPECT_TRUE(fields.Done());
    ASSERT_NE(panel.FindContact(QStringLiteral("dave@corvale.local"), false), nullptr);
    EXPECT_EQ(panel.FindContact(QStringLiteral("dave@corvale.local"), false)->getStatus(), 4);

    // Ignored without a word: an existing row, the own address, nothing typed, a cancel.
    for (const QString& ignored : {kBobAddress, kMyAddress.toUpper(), QStringLiteral("   ")}) {
        // The own address is given in upper case to show that it is lowered before the comparison.
        // The three spaces are empty once trimmed.
        AnswerInput(ignored);
        panel.addContact();
    }
    AnswerInput(QStringLiteral("eve@corvale.local"), false);
    panel.addContact();
    EXPECT_TRUE(TakeActions().isEmpty());
    EXPECT_TRUE(BoxTexts().isEmpty());

    // Not an address: refused with the entry as it was cleaned.
    for (const QString& refused : {QStringLiteral("cleo"), QStringLiteral("Cleo@Corvale"), QStringLiteral("a@b.c")}) {
        AnswerInput(refused);
        panel.addContact();
        EXPECT_EQ(BoxTexts(), QStringList({refused.toLower() + QStringLiteral(" n'est pas un email valide.")}));
        // Without this the next round would find the previous box in BoxTexts as well.
        CloseBoxes();
    }
    EXPECT_TRUE(TakeActions().isEmpty());
    EXPECT_EQ(ContactNames(), QStringList({kBobAddress, "dave@corvale.local"}));
}

TEST_F(ContactPanelTest, AnsweringARequestRemovesItsChatAndAddsTheContactOnlyWhenAccepted)
{
    C_TChatPanel_Private* bob = OpenBob();
    ASSERT_NE(bob, nullptr);
    // A refusal goes out as action 31 and an acceptance as 30, both with the address alone. The
    // chat's row leaves the list either way.
    Panel().answerAdd(bob, false, kBobAddress);
    EXPECT_TRUE(ChatNames().isEmpty());
    QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    ActionFields refusal(actions.first());
    EXPECT_EQ(refusal.Id(), 31);
    EXPECT_EQ(refusal.Text(), kBobAddress);
    EXPECT_TRUE(refusal.Done());

    // The refusal removed the chat from the list, so it is opened again. The window behind the old
    // pointer is still the one in use, as a closed chat keeps its window.
    Panel().contactChat(kBobAddress);
    Panel().answerAdd(bob, true, kBobAddress);
    EXPECT_TRUE(ChatNames().isEmpty());
    actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    ActionFields fields(actions.first());
    EXPECT_EQ(fields.Id(), 30);
    EXPECT_EQ(fields.Text(), kBobAddress);
    EXPECT_TRUE(fields.Done());
    // Accepting does not make the contact reachable yet: the row stands at 4, the not-accepted
    // status.
    EXPECT_EQ(Panel().FindContact(kBobAddress, false)->getStatus(), 4);
}

TEST_F(ContactPanelTest, PointerAndWheelInputStaysOnThePanel)
{
    // Stands in for whatever lies behind the panel. Qt passes a wheel event that a widget ignores
    // on to its parent, so a count above 0 would mean that the panel let it through.
    QWidget behind;
    struct Recorder : QObject
    {
        int wheels = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            wheels += event->type() == QEvent::Wheel;
            // The filter counts without consuming, so the event takes its normal course.
            return false;
        }
    } recorder;
    C_TContactPanel& panel = Panel();
    QWidget* previous = panel.parentWidget();
    panel.setParent(&behind);
    behind.installEventFilter(&recorder);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&panel, &wheel);
    EXPECT_EQ(recorder.wheels, 0);
    // The panel must go back before this function ends, or the local parent would delete it as its
    // child.
    panel.setParent(previous);
}

TEST_F(ContactPanelTest, ThousandsOfContactsComeInOrderFromOneSort)
{
    QStringList list;
    for (int i = 0; i < 3000; ++i)
        list << QStringLiteral("c%1@x.io").arg(2999 - i, 5, 10, QLatin1Char('0')) << QString();
    Panel().SetContactList(list);
    const QStringList names = ContactNames();
    ASSERT_EQ(names.size(), 3000);
    EXPECT_EQ(names.first(), QStringLiteral("c00000@x.io"));
    EXPECT_EQ(names.last(), QStringLiteral("c02999@x.io"));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

// ------------------------------------------------------------------- chats

TEST_F(ContactPanelTest, ARoomChatGetsItsRoomAndTableRowsAndPrivateChatsFollowThem)
{
    m_chats.JoinAMeeting(QStringLiteral("SALON1"), kMe);
    C_TChatInstance* room = m_chats.GetCurrentRoomChat();
    ASSERT_NE(room, nullptr);
    C_TContactPanel& panel = Panel();
    // Called with 0 and the id of the chat's owner, the panel finds the room chat joined above,
    // and it builds two windows for it, the room's and the table's.
    panel.NewChat(0, static_cast<qint64>(room->GetOwner()), QString());
    ASSERT_NE(panel.GetRoomWindow(), nullptr);
    ASSERT_NE(panel.GetTableWindow(), nullptr);
    EXPECT_EQ(room->GetUI(), panel.GetRoomWindow());
    // The two windows show the same chat through different filters: 255 for the room, and 0 for
    // the table as long as no table zone is entered.
    EXPECT_EQ(panel.GetRoomWindow()->GetZoneFilter(), 255);
    EXPECT_EQ(panel.GetTableWindow()->GetZoneFilter(), 0);
    EXPECT_EQ(ChatNames(), QStringList({"Room", "Table"}));
    // A second signal for the same chat builds nothing more.
    EXPECT_EQ(panel.NewChat(0, static_cast<qint64>(room->GetOwner()), QString()), panel.GetRoomWindow());

    C_TChatPanel_Private* bob = OpenBob();
    ASSERT_NE(bob, nullptr);
    Panel().contactChat(kCleoAddress);
    EXPECT_EQ(ChatNames(), QStringList({"Room", "Table", kBobAddress, kCleoAddress}));
    // Opening a chat also brings it to the front, so the last one opened is current and selected.
    EXPECT_EQ(panel.ui.m_chatTabs->currentWidget(), panel.GetPrivateWindow(kCleo));
    EXPECT_EQ(panel.GetSelectedContact(), kCleoAddress);

    // An unread private line puts its chat first.
    panel.AddChatNotification(bob, kBobAddress);
    // The row moves with its first unread line and returns below the room rows once that is taken
    // away; the other rows keep their order.
    EXPECT_EQ(ChatNames(), QStringList({kBobAddress, "Room", "Table", kCleoAddress}));
    EXPECT_EQ(panel._FindChat(kBobAddress, false)->GetNotificationCount(), 1);
    panel.RemoveChatingNotification(bob, kBobAddress);
    EXPECT_EQ(ChatNames(), QStringList({"Room", "Table", kBobAddress, kCleoAddress}));

    // The room's own chat window closing takes both room rows away.
    m_chats.LeaveAMeeting();
    // The rows and windows are deleted later, not at once. No event loop runs in the test, so the
    // deletion is carried out here before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel.GetRoomWindow(), nullptr);
    EXPECT_EQ(panel.GetTableWindow(), nullptr);
    EXPECT_EQ(ChatNames(), QStringList({kBobAddress, kCleoAddress}));
}

TEST_F(ContactPanelTest, ALineInAClosedPrivateChatListsItAgainWithOneUnreadAndASound)
{
    C_TContactPanel& panel = Panel();
    QSignalSpy sounds(&panel, &C_TContactPanel::SoundEffectAsked);
    C_TChatPanel_Private* bob = OpenBob();
    ASSERT_NE(bob, nullptr);
    panel.chatClose(kBobAddress);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ChatNames().isEmpty());
    EXPECT_EQ(panel.GetPrivateWindow(kPanelBob), bob) << "a closed chat keeps its window";

    C_TChatInstance* chat = bob->GetChatInstance();
    ASSERT_NE(chat, nullptr);
    // The signal has no arguments, so the line must be in the history before it is emitted.
    chat->GetHistory()->AddMessage(kPanelBob, QStringLiteral("Salut"), QDateTime::currentDateTime(), 255, 0);
    emit chat->NewMessage();
    EXPECT_EQ(ChatNames(), QStringList({kBobAddress}));
    // The row is new, listed by the line itself, and must start with that line counted: 1 and not
    // 0.
    EXPECT_EQ(panel._FindChat(kBobAddress, false)->GetNotificationCount(), 1);
    EXPECT_EQ(sounds.count(), 1);
    EXPECT_EQ(sounds.first().first().toInt(), 1);

    // No chat for the own address, an unknown one or nothing.
    EXPECT_EQ(panel.GetChat(kMyAddress, false), nullptr);
    EXPECT_EQ(panel.GetChat(QStringLiteral("nobody@x.io"), false), nullptr);
    EXPECT_EQ(panel.GetChat(QString(), false), nullptr);
}

TEST_F(ContactPanelTest, PrivateTitlesShowTheAddressWhenAskedAndFollowNicknameChanges)
{
    // Set before the window is opened, so that the first title already holds the address.
    m_core->SetConf(C_TMain::SHOW_CONTACT_EMAIL, 1, false);
    C_TChatPanel_Private* bob = OpenBob();
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->GetTitle()->text(), QStringLiteral("Bob (bob@corvale.local)"));

    // A nickname change of a closed chat lists it again under the new name.
    Panel().chatClose(kBobAddress);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The chat instance and its window outlived the closed row, so the title can change although
    // nothing was listed.
    Panel().UpdateContact(kBobAddress, QStringLiteral("Robert"));
    EXPECT_EQ(ChatNames(), QStringList({kBobAddress}));
    EXPECT_EQ(Panel()._FindChat(kBobAddress, false)->getNick(), QStringLiteral("Robert"));
    EXPECT_EQ(bob->GetTitle()->text(), QStringLiteral("Robert (bob@corvale.local)"));
}

TEST_F(ContactPanelTest, TheTableWindowFollowsTheZoneAndItsName)
{
    m_chats.JoinAMeeting(QStringLiteral("SALON1"), kMe);
    Panel().NewChat(0, static_cast<qint64>(m_chats.GetCurrentRoomChat()->GetOwner()), QString());
    C_TChatPanel_Room* table = Panel().GetTableWindow();
    ASSERT_NE(table, nullptr);
    // A static that outlives the test, so its value is kept here and put back below.
    const unsigned char savedZone = C_TRoom::MyActionZone;
    struct Case
    {
        QString name;
        QString title;
    } const cases[] = {
        {QStringLiteral("Table des grands projets"), QStringLiteral("Table des grands pro...")},
        {QStringLiteral("Vingt caracteres pile"), QStringLiteral("Vingt caracteres pil...")},
        {QStringLiteral("Exactement vingt car"), QStringLiteral("Exactement vingt car")},
    };
    for (const Case& c : cases) {
        // The name must be in the room before the zone changes, as zoneChanged is given the number
        // alone.
        m_room.SetZoneName(3, c.name);
        Panel().zoneChanged(3);
        EXPECT_EQ(table->GetZoneFilter(), 3);
        // Titles hold 20 characters and then three dots. "Vingt caracteres pile" has 21 and loses
        // one, though the result is longer than the name; a name of exactly 20 stays as it is. The
        // row keeps the full name in each case.
        EXPECT_EQ(table->GetTitle()->text(), c.title);
        EXPECT_EQ(Panel()._FindChat(QStringLiteral("Table"), false)->getNick(), c.name);
    }
    // Name changes are matched against this zone, so zone 4 is passed over and zone 3 renames the
    // title.
    C_TRoom::MyActionZone = 3;
    Panel().SLOT_ZoneNameChange(4, QStringLiteral("Other"));
    EXPECT_EQ(table->GetTitle()->text(), QStringLiteral("Exactement vingt car")) << "another zone's name";
    Panel().SLOT_ZoneNameChange(3, QStringLiteral("Renamed"));
    EXPECT_EQ(table->GetTitle()->text(), QStringLiteral("Renamed"));
    C_TRoom::MyActionZone = savedZone;
    // Zone 1 has no table chat: the filter falls back to 0 and the input is disabled, so nothing
    // can be written there.
    Panel().zoneChanged(1);
    EXPECT_EQ(table->GetZoneFilter(), 0) << "the floor is no table";
    EXPECT_FALSE(table->GetInput()->isEnabled());
}

TEST_F(ContactPanelTest, ARoomOfOneZoneDropsTheTableChat)
{
    m_chats.JoinAMeeting(QStringLiteral("SALON1"), kMe);
    Panel().NewChat(0, static_cast<qint64>(m_chats.GetCurrentRoomChat()->GetOwner()), QString());
    m_room.SetZoneName(2, QStringLiteral("A"));
    m_room.SetZoneName(3, QStringLiteral("B"));
    Panel().roomStarted();
    EXPECT_NE(Panel().GetTableWindow(), nullptr) << "two zones keep it";
    // The reset forgets both names. With one named zone the table chat is dropped, while the
    // room's row stays.
    m_room.Reset();
    m_room.SetZoneName(2, QStringLiteral("A"));
    Panel().roomStarted();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Panel().GetTableWindow(), nullptr);
    EXPECT_EQ(ChatNames(), QStringList({"Room"}));
}

TEST_F(ContactPanelTest, TheChatListGrowsByRowsUpToItsFrame)
{
    C_TContactPanel& panel = Panel();
    // The frame's height limits the list, so it is fixed here instead of depending on the window's
    // layout.
    panel.ui.frameChat->resize(panel.ui.frameChat->width(), 200);
    panel.ChatWithContact(kBobAddress);
    panel.ChatWithContact(kCleoAddress);
    EXPECT_EQ(panel.ui.listChat->minimumHeight(), 79);
    for (int i = 0; i < 8; ++i) {
        const QString name = QStringLiteral("p%1@x.io").arg(i);
        // The contact has to be in the table before its chat is opened. The ids 0x200 to 0x207
        // stay clear of the three used by the fixture.
        m_contacts.Add(name, 0x200 + static_cast<unsigned long long>(i), name, 1);
        panel.ChatWithContact(name);
    }
    EXPECT_EQ(ChatNames().size(), 10);
    // Two rows gave 79; eight more add just 126, because the list stops growing at the limit set
    // by the frame and scrolls from there.
    EXPECT_EQ(panel.ui.listChat->minimumHeight(), 205);
}

// ------------------------------------------------------------ private window

TEST_F(ContactPanelTest, APrivateWindowLetsTheUserWriteOnlyToAReachableContact)
{
    C_TChatPanel_Private* bob = OpenBob();
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->GetCorrespondentId(), kPanelBob);
    const QString online = QStringLiteral("Ecrivez votre message ici...");
    const QString offline = QStringLiteral("Vous ne pouvez discuter qu'avec un contact en ligne");
    // A request not yet answered is no matter of presence: the input says
    // what it waits for.
    const QString pending = QStringLiteral("Vous pourrez discuter dès que la demande de contact sera acceptée");
    struct Case
    {
        int presence;
        bool writable;
        // A reference to one of the three texts above, which outlive the array.
        const QString& placeholder;
    } const cases[] = {
        {2, false, offline}, {1, true, online}, {4, false, pending}, {3, true, online}, {2, false, offline}};
    for (const Case& c : cases) {
        m_contacts.SetContactStatus(kPanelBob, c.presence);
        // The table was changed directly, so the chat has to announce the change before the window
        // can follow it.
        bob->GetChatInstance()->EmitMemeberChanged();
        EXPECT_EQ(bob->GetInput()->isEnabled(), c.writable) << c.presence;
        EXPECT_EQ(bob->GetInput()->placeholderText(), c.placeholder) << c.presence;
    }
    // Only the view and the input show.
    EXPECT_TRUE(bob->GetInviteButton()->isHidden());
    EXPECT_TRUE(bob->GetTitle()->isHidden());
}

TEST_F(ContactPanelTest, InvitingOutsideARoomIsRefusedAndTheButtonComesBackWithTheAnswer)
{
    C_TChatPanel_Private* bob = OpenBob();
    ASSERT_NE(bob, nullptr);
    // The button stays disabled until the box is answered, which keeps a second invitation from
    // starting meanwhile.
    bob->SLOT_SendInvitation();
    EXPECT_FALSE(bob->GetInviteButton()->isEnabled());
    const QList<C_TTimedMessageBox*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first()->text(),
              QStringLiteral("Vous devez d'abord être dans une salle pour pouvoir inviter quelqu'un."));
    // Emitted by hand in place of a click on the box; the window needs just this signal to enable
    // its button again.
    emit boxes.first()->closeMessage(0, QMessageBox::Ok);
    EXPECT_TRUE(bob->GetInviteButton()->isEnabled());
    EXPECT_FALSE(bob->RefuseJoinInMeeting()) << "outside a meeting a link is followed";
}

TEST_F(ContactPanelTest, InvitingFromARoomIsRefusedWhenItIsFullOrTheInvitationCannotLeave)
{
    C_TChatPanel_Private* bob = OpenBob();
    ASSERT_NE(bob, nullptr);
    // Puts the chat in a meeting, so that the refusal for being outside a room does not come
    // before the two tested here.
    bob->GetChatInstance()->JoinAMeeting(QStringLiteral("salon1"));
    struct Case
    {
        unsigned int seats;
        const char* refusal;
    } const cases[] = {
        {0, "La salle est pleine, vous ne pouvez plus inviter de participants."},
        // No session to send the invitation through.
        {8, "Vous n'avez pas le droit d'inviter dans cette salle."},
    };
    for (const Case& c : cases) {
        m_room.SetMaxClient(c.seats);
        bob->SLOT_SendInvitation();
        EXPECT_FALSE(bob->GetInviteButton()->isEnabled()) << c.seats;
        const QList<C_TTimedMessageBox*> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1) << c.seats;
        EXPECT_EQ(boxes.first()->text(), QString::fromUtf8(c.refusal));
        emit boxes.first()->closeMessage(0, QMessageBox::Ok);
        EXPECT_TRUE(bob->GetInviteButton()->isEnabled()) << c.seats;
        // Each round expects exactly one box, so the answered one has to go first.
        CloseBoxes();
    }
    EXPECT_TRUE(TakeActions().isEmpty());
}

// ----------------------------------------------------------- contact edits

TEST_F(ContactPanelTest, MessageThirtyEightOpensAndClosesTheRenameCover)
{
    C_TContactPanel& panel = Panel();
    C_TChatPanel_Private* bob = OpenBob();
    ASSERT_NE(bob, nullptr);
    const QString bobId = QString::number(kPanelBob, 16);
    for (const QString& ignored :
         {bobId + ";", bobId + ";x", bobId, QStringLiteral("zz;0"), QStringLiteral("123456789abcdef0123;0")}) {
        Send(CORE_MSG_EDIT_CONTACT, 0, ignored);
        EXPECT_EQ(panel.GetCover(), nullptr) << ignored.toStdString();
    }
    // The part after the id is the action: 0 opens the cover, 1 deletes the contact and 2 closes
    // the cover.
    Send(CORE_MSG_EDIT_CONTACT, 0, bobId + ";0");
    Send(CORE_MSG_EDIT_CONTACT, 0, bobId + ";0");
    ASSERT_NE(panel.GetCover(), nullptr);
    EXPECT_EQ(panel.ui.m_chatTabs->currentWidget(), panel.GetCover()) << "one cover, the second replacing the first";
    EXPECT_EQ(panel.GetCoverForm()->m_titleEditContact->text(), QStringLiteral("Bob"));
    EXPECT_EQ(panel.GetCoverForm()->m_address->text(), kBobAddress);

    // An empty nickname is refused, a typed one sent.
    emit panel.GetCoverForm()->m_ok->pressed();
    EXPECT_FALSE(panel.GetCoverForm()->m_error_label->isHidden());
    EXPECT_EQ(panel.GetCoverForm()->m_error_label->text(), QStringLiteral("Veuillez saisir un nouveau pseudonyme"));
    EXPECT_TRUE(TakeActions().isEmpty());
    panel.GetCoverForm()->m_edit->m_widget->setText(QStringLiteral("Bobby"));
    emit panel.GetCoverForm()->m_ok->pressed();
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    ActionFields fields(actions.first());
    EXPECT_EQ(fields.Id(), 33);
    // The new nickname comes first and the address after it; the contact dialog below sends the
    // same action 33.
    EXPECT_EQ(fields.Text(), QStringLiteral("Bobby"));
    EXPECT_EQ(fields.Text(), kBobAddress);
    EXPECT_TRUE(fields.Done());
    EXPECT_EQ(panel.GetCover(), nullptr);
    EXPECT_EQ(panel.ui.m_chatTabs->currentWidget(), bob) << "the chat page comes back";

    Send(CORE_MSG_EDIT_CONTACT, 0, bobId + ";0");
    Send(CORE_MSG_EDIT_CONTACT, 0, bobId + ";2");
    EXPECT_EQ(panel.GetCover(), nullptr);
    EXPECT_EQ(panel.ui.m_chatTabs->currentWidget(), bob);

    // Deleting names the requested contact, whoever is selected.
    Send(CORE_MSG_EDIT_CONTACT, 0, QString::number(kCleo, 16) + ";1");
    const QList<C_TByteArray> deleted = TakeActions();
    ASSERT_EQ(deleted.size(), 1);
    ActionFields deletion(deleted.first());
    EXPECT_EQ(deletion.Id(), 36);
    EXPECT_EQ(deletion.Text(), kCleoAddress);
    // The selection is still bob, although the deletion was for another contact.
    EXPECT_EQ(panel.GetSelectedContact(), kBobAddress);
}

TEST_F(ContactPanelTest, TheContactDialogSendsNicknamesOfOneToThirtyTwoCharacters)
{
    C_TContactPanel& panel = Panel();
    struct Case
    {
        QString nick;
        bool sent;
    } const cases[] = {
        {QString(32, QLatin1Char('n')), true}, {QString(33, QLatin1Char('n')), false}, {QString(), false}};
    for (const Case& c : cases) {
        panel.contactEdit(kBobAddress);
        ASSERT_NE(panel.GetContactDialog(), nullptr);
        EXPECT_EQ(panel.GetContactDialogForm()->m_emailLineEdit->text(), kBobAddress);
        // Still "Bob" in the rounds after a nickname was sent: sending does not touch the contact
        // table, from which the dialog is filled anew.
        EXPECT_EQ(panel.GetContactDialogForm()->m_pseudoLineEdit->text(), QStringLiteral("Bob"));
        panel.GetContactDialogForm()->m_pseudoLineEdit->setText(c.nick);
        panel.GetContactDialogForm()->m_ok->click();
        EXPECT_TRUE(panel.GetContactDialog()->isHidden());
        const QList<C_TByteArray> actions = TakeActions();
        ASSERT_EQ(actions.size(), c.sent ? 1 : 0) << c.nick.size();
        if (c.sent) {
            ActionFields fields(actions.first());
            EXPECT_EQ(fields.Id(), 33);
            EXPECT_EQ(fields.Text(), c.nick);
            EXPECT_EQ(fields.Text(), kBobAddress);
        }
    }

    panel.contactEdit(kBobAddress);
    panel.GetContactDialogForm()->m_deletePushButton->click();
    QList<C_TTimedMessageBox*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first()->text(), QStringLiteral("Supprimer le contact bob@corvale.local"));
    // The contact dialog closes whichever answer is given, so it is opened again for the second
    // one.
    emit boxes.first()->closeMessage(0, QMessageBox::No);
    EXPECT_TRUE(TakeActions().isEmpty());
    EXPECT_TRUE(panel.GetContactDialog()->isHidden());
    // The next step counts one box and takes the first, which must not be the one just answered.
    CloseBoxes();

    panel.contactEdit(kBobAddress);
    panel.GetContactDialogForm()->m_deletePushButton->click();
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    emit boxes.first()->closeMessage(0, QMessageBox::Yes);
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    ActionFields fields(actions.first());
    EXPECT_EQ(fields.Id(), 36);
    EXPECT_EQ(fields.Text(), kBobAddress);
}

// The window's own dialogs are titled as its boxes, "corvale - title", and
// are at least as wide as that title, which the window manager would cut.
TEST_F(ContactPanelTest, TheWindowsOwnDialogsAreTitledAsItsBoxesAndKeepTheirTitleWhole)
{
    // A modal dialog is read while it runs, then closed.
    QString title;
    int width = 0;
    int needed = 0;
    const auto read = [&](QWidget* dialog) {
        // ASSERT returns from the lambda alone, which is allowed as it returns nothing. The caller
        // goes on, which is why readModal tests for null again before closing.
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        width = dialog->width();
        needed = dialog->fontMetrics().horizontalAdvance(title) + 100;
    };
    const auto readModal = [&] {
        // Must be queued before the dialog opens, as in AnswerInput. The captures by reference
        // hold because the timer fires while the opening call is still running.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            read(dialog);
            if (dialog != nullptr)
                dialog->reject();
        });
    };
    const struct
    {
        const char* what;
        const char* title;
        std::function<void()> open;
    } cases[] = {
        {"adding a contact", "corvale - Ajout de contact",
         [&] {
             readModal();
             Panel().addContact();
         }},
        {"editing a contact", "corvale - Editer un contact",
         [&] {
             Panel().contactEdit(kBobAddress);
             read(Panel().GetContactDialog());
             Panel().GetContactDialog()->hide();
         }},
        {"deleting a save", "corvale - Supprimer",
         [&] {
             readModal();
             // A save has to be selected first, so that the deletion has something to ask about.
             m_window->GetSavePanel()->SelectMeeting(0x10);
             m_window->GetSavePanel()->OnDeleteClicked();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A dialog that did not open would otherwise pass or fail on the title of the case before.
        title.clear();
        c.open();
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_GE(width, needed);
    }
    // The dialogs were rejected or hidden, so none of them may have sent anything.
    EXPECT_TRUE(TakeActions().isEmpty());
}

// ------------------------------------------------------------ the window

TEST_F(ContactPanelTest, MessageSeventyTwoShowsThePrivateOrTheRoomChatOnTheSidePanel)
{
    // 1 with an id in hexadecimal asks for a private chat, 0 with an empty text for the room's.
    Send(CORE_MSG_OPEN_CHAT, 1, QString::number(kPanelBob, 16));
    ASSERT_NE(Panel().GetPrivateWindow(kPanelBob), nullptr);
    EXPECT_EQ(Panel().ui.m_chatTabs->currentWidget(), Panel().GetPrivateWindow(kPanelBob));
    EXPECT_EQ(m_window->GetRightPanel()->GetActiveTab(), C_TRightPanel::TAB_CHAT);

    m_chats.JoinAMeeting(QStringLiteral("SALON1"), kMe);
    Panel().NewChat(0, static_cast<qint64>(m_chats.GetCurrentRoomChat()->GetOwner()), QString());
    // Brings another chat to the front, so that the message has a visible switch to make.
    Panel().ChatWithContact(kCleoAddress);
    Send(CORE_MSG_OPEN_CHAT, 0, QString());
    EXPECT_EQ(Panel().ui.m_chatTabs->currentWidget(), Panel().GetRoomWindow());
}

// A window that starts in English and is switched to French speaks French
// on its side panel: the tabs' titles and the room's row are set again, and
// the contacts panel's two tabs, longer in French, both stay in sight.
TEST_F(ContactPanelTest, TheSidePanelFollowsAChangeToFrenchAndItsTabsStayInSight)
{
    // The languages must be there before the first change of language; the macro ends the test if
    // installing them fails.
    ASSERT_NO_FATAL_FAILURE(InstallShippedLanguages());
    m_window->languageChange(Vorlequin::LANGUAGE_EN);
    m_chats.JoinAMeeting(QStringLiteral("SALON1"), kMe);
    // The row is built while the window speaks English, so the French text further down proves
    // that an existing row is translated.
    Panel().NewChat(0, static_cast<qint64>(m_chats.GetCurrentRoomChat()->GetOwner()), QString());
    Panel().ShowContactsTab();
    C_TRightPanel& side = *m_window->GetRightPanel();
    EXPECT_EQ(side.ui.tabWidget->tabText(C_TRightPanel::TAB_CHAT), QStringLiteral("CHAT"));
    ASSERT_NE(Panel()._FindChat(QStringLiteral("Room"), false), nullptr);
    EXPECT_EQ(Panel()._FindChat(QStringLiteral("Room"), false)->text(), QStringLiteral("Room"));

    m_window->languageChange(Vorlequin::LANGUAGE_FR);
    EXPECT_EQ(side.ui.tabWidget->tabText(C_TRightPanel::TAB_WEBCAMS), QString::fromUtf8("CAMÉRAS"));
    EXPECT_EQ(side.ui.tabWidget->tabText(C_TRightPanel::TAB_CHAT), QStringLiteral("TCHAT"));
    EXPECT_EQ(side.ui.tabWidget->tabText(C_TRightPanel::TAB_USERS), QStringLiteral("PARTICIPANTS"));
    // The row is still found by "Room": the name it is looked up by stays the same, and just the
    // shown text is translated.
    EXPECT_EQ(Panel()._FindChat(QStringLiteral("Room"), false)->text(), QStringLiteral("Salle"));
    EXPECT_EQ(m_window->GetSettingsPanel()->ui.titleSettings->text(), QString::fromUtf8("Paramètres"));

    // The tab row as wide as the window's side column.
    QTabWidget* tabs = Panel().ui.tabWidget;
    ASSERT_EQ(tabs->count(), 2);
    ASSERT_EQ(tabs->tabText(1), QStringLiteral("MES DISCUSSIONS"));
    QTabBar* bar = tabs->tabBar();
    const QSize old = bar->size();
    bar->resize(kSideColumn, bar->sizeHint().height());
    // Qt holds back the resize event of a widget that is not visible. Sending it directly makes
    // the bar lay out its tabs for the new width now.
    QResizeEvent resized(bar->size(), old);
    QCoreApplication::sendEvent(bar, &resized);
    for (int tab = 0; tab < tabs->count(); ++tab)
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(tab))) << tabs->tabText(tab).toStdString();
    // A tab bar shows its scroll arrows, which are tool buttons, when its tabs do not fit; hidden
    // arrows confirm the check on the rectangles.
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
        EXPECT_TRUE(arrow->isHidden()) << "a scroll arrow shows";
}

// ------------------------------------------------------------ alerts

// Sounds without an engine: the window's requests are written down.
class HeardSounds : public C_TAudioManager
{
public:
    // Ids count up from 1, so that each registered sound can be told from the others in m_played.
    int RegisterASound(const QString& /*path*/) override { return ++m_registered; }
    void PlayASound(int id) override { m_played << id; }
    int m_registered = 0;
    QList<int> m_played;
};

TEST_F(ContactPanelTest, ChatAlertsSoundUnlessTheLineIsOwnOrTheRoomIsCrowded)
{
    HeardSounds sounds;
    C_TAudioManager* saved = m_core->m_audioManager;
    // Installed before InitSoundEffect, which registers the window's sounds with whatever manager
    // the core has at that moment.
    m_core->m_audioManager = &sounds;
    Vorlequin& window = *m_window;
    // Effects are switched on whatever the settings say; a muted one would look like a rule at
    // work.
    std::fill(std::begin(window.m_soundEffectEnabled), std::end(window.m_soundEffectEnabled), true);
    C_TChatPanel_Private* bob = OpenBob();
    ASSERT_NE(bob, nullptr);
    S_TSessionDescription description;
    // Three users are in the room, and the slot counts in the cases are measured against that.
    description.max_user = 12;
    description.nb_user = 3;
    m_room.SessionDescription(&description);
    window.InitSoundEffect();
    const int message = window.SoundEffectId(Vorlequin::SOUND_MESSAGE);
    const int enterLeave = window.SoundEffectId(Vorlequin::SOUND_ENTER_LEAVE);
    // If both sounds had the same id, the cases could not tell a message from an arrival.
    ASSERT_NE(message, enterLeave);

    const struct
    {
        const char* what;
        int zoneSlots;
        std::function<void()> alert;
        QList<int> heard;
    } cases[] = {
        {"a room message",
         3,
         [&] { window.RoomChatAlert(nullptr, QStringLiteral("hi"), kPanelBob, C_TChatLine::MESSAGE, false); },
         {message}},
        {"an arrival",
         8,
         [&] { window.RoomChatAlert(nullptr, QString(), kPanelBob, C_TChatLine::USER_ENTERED, false); },
         {enterLeave}},
        {"a crowded room",
         2,
         [&] { window.RoomChatAlert(nullptr, QStringLiteral("hi"), kPanelBob, C_TChatLine::MESSAGE, false); },
         {}},
        {"the user's own room line",
         8,
         [&] { window.RoomChatAlert(nullptr, QStringLiteral("hi"), kMe, C_TChatLine::MESSAGE, false); },
         {}},
        {"a private message, crowded room or not",
         2,
         [&] { window.PrivateChatAlert(bob, QStringLiteral("psst"), kPanelBob, C_TChatLine::MESSAGE); },
         {message}},
        {"the user's own private line",
         8,
         [&] { window.PrivateChatAlert(bob, QStringLiteral("psst"), kMe, C_TChatLine::MESSAGE); },
         {}},
    };
    for (const auto& c : cases) {
        // The list collects over the rounds, so it is emptied for each case to hold that case's
        // sounds alone.
        sounds.m_played.clear();
        m_room.SetZoneSlotCount(c.zoneSlots);
        c.alert();
        EXPECT_EQ(sounds.m_played, c.heard) << c.what;
    }

    // The same call sounded in the table above, so the switch is the one difference.
    window.m_soundEffectEnabled[Vorlequin::SOUND_MESSAGE] = false;
    sounds.m_played.clear();
    window.PrivateChatAlert(bob, QStringLiteral("psst"), kPanelBob, C_TChatLine::MESSAGE);
    EXPECT_TRUE(sounds.m_played.isEmpty()) << "the message sound is switched off";
    m_core->m_audioManager = saved;
}

} // namespace
