/*
 * Shows the context menu of one meeting participant and carries out the choice. InvokeMenu sets
 * texts and visibility from the room's present state and returns with the menu open; MenuTriggerd
 * later acts on the room directly or posts an event to the core. The target is kept as an id and
 * looked up again at each step, since the participant may leave meanwhile. Closing the menu starts
 * a timer to EndOfMenu, which deletes a self-deleting object; an exclusion question puts that off
 * until KickUser has the answer.
 */
#include "gui/C_TMenuUserRoom.h"

#include "contacts/C_TContactManager.h"
#include "global/CoreMessageIds.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "network/C_TVorlBE.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/OsServices.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKUser.h"

#include "gui/C_TMessageBox.h"
#include "gui/C_TTimedMessageBox.h"
#include "gui/Vorlequin.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace {

// A participant whose slot has this status counts as not present in InvokeMenu, which hides most
// actions.
constexpr unsigned int kSlotReserved = 2;
// Zones below this get no entry in the table submenu, which also leaves 0 free to mean "no table"
// in MenuTriggerd.
constexpr unsigned char kFirstTable = 2;
// The texts are looked up under this context and not under the class's own name; changing it would
// lose their translations.
const char* const kMenuContext = "C_TWebcamWidget";

QString MenuText(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate(kMenuContext, text, disambiguation);
}

// Null without a core or outside a room, so each caller tests the result.
C_TRoom* Room()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_room : nullptr;
}

} // namespace

C_TMenuUserRoom::C_TMenuUserRoom(unsigned long long target, QWidget* parent, Vorlequin* mainWindow)
    : QObject(parent)
    , m_mainWindow(mainWindow)
    , m_target(target)
{
    // The menu is a child of the widget and not of this object, which is why the destructor
    // deletes it.
    m_menu = new QMenu(parent);
    // These are starting texts; InvokeMenu sets the translated ones, some of them only while the
    // target is in the room.
    m_see = m_menu->addAction(QStringLiteral("Voir"));
    m_sit = m_menu->addAction(QStringLiteral("Faire assoir"));
    m_chat = m_menu->addAction(QStringLiteral("Discuter"));
    m_addContact = m_menu->addAction(QStringLiteral("Ajouter comme contact"));
    m_lend = m_menu->addAction(QStringLiteral("Prêter le micro"));
    m_promote = m_menu->addAction(QStringLiteral("Promouvoir chef"));
    m_mute = m_menu->addAction(QStringLiteral("Mute"));
    m_exclude = m_menu->addAction(QStringLiteral("Bannir"));
    m_avatar = m_menu->addAction(QStringLiteral("Avatar"));
    // QMenu also emits triggered for the actions of its submenus, so this one connection covers
    // the table entries too.
    connect(m_menu, &QMenu::triggered, this, &C_TMenuUserRoom::MenuTriggerd);
    connect(m_menu, &QMenu::aboutToHide, this, &C_TMenuUserRoom::AboutToHide);
}

C_TMenuUserRoom::~C_TMenuUserRoom()
{
    delete m_menu;
}

// The fields' meaning depends on the type: SitTableClicked, for one, takes the zone in id32 and
// the participant in id64. Without a core or an event manager the event is dropped silently.
void C_TMenuUserRoom::_PostEvent(int type, unsigned int id32, unsigned long long id64, bool flag)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_eventManager == nullptr)
        return;
    S_TEvent event(static_cast<S_TEvent::eventsType>(type));
    event.m_ID32 = id32;
    event.m_ID64 = id64;
    event.m_bValue = flag;
    core->m_eventManager->AddEvent(event);
}

void C_TMenuUserRoom::InvokeMenu(const QPoint& at, bool selfDeleting, bool /*unused*/)
{
    m_selfDeleting = selfDeleting;
    C_TRoom* room = Room();
    const C_ZEKUser* me = room != nullptr ? room->GetMe() : nullptr;
    if (me == nullptr)
        return;

    m_chat->setText(MenuText("Discuter", "chat with a user in room"));
    m_see->setText(MenuText("Voir", "see a user in room"));
    m_addContact->setText(MenuText("Ajouter comme contact", "add a contact from user in room"));
    m_exclude->setText(MenuText("Exclure de la réunion", "kick a user from the room"));
    m_avatar->setText(QCoreApplication::translate("SettingsPanel", "Modifier mon avatar"));

    const C_ZEKUser* target = room->GetUserByID(m_target);
    const bool master = me->IsMaster();
    const bool visio = m_mainWindow != nullptr && m_mainWindow->m_visioMode;
    const bool sequential = room->GetSequentialSit();
    const bool self = m_target == me->GetUserId();
    if (target != nullptr) {
        // The toggling entries name what a click will do, so each text is the opposite of the
        // current state.
        m_promote->setText(target->IsMaster()
                               ? MenuText("Retirer le statut animateur", "remove master rights to a user")
                               : MenuText("Donner le statut animateur", "give master rights to a user"));
        m_mute->setText(target->getMicEnabled() ? MenuText("Couper le micro", "mute a user in room")
                                                : MenuText("Activer le micro", "unmute a user in room"));
        m_lend->setText(room->GetUserIDMediaFollowGiven() == m_target
                            ? MenuText("Reprendre le micro", "give back microphone from user in room")
                            : MenuText("Donner la parole", "give microphone to user in room"));
        const unsigned char videoZone = target->GetVideoZone();
        // The limit must match the one in MenuTriggerd: from zone 0 or 1 the click brings the
        // participant in, from zone 2 up it takes them out.
        m_sit->setText(videoZone <= 1 ? MenuText("Faire intervenir") : MenuText("Retirer des participants"));

        const bool present = room->GetSlotStatus(target->GetSlot()) != kSlotReserved;
        const C_TContactManager* contacts = C_TContactManager::getInstance();
        const bool contact = contacts != nullptr && contacts->Exists(target->GetContactRoom());
        const unsigned char myZone = C_TRoom::MyActionZone;
        // The meeting's owner cannot be muted, excluded or demoted, even by another master.
        const bool canAct = master && !target->IsOwner() && present;
        m_chat->setVisible(contact && present);
        // From a zone below 2 everyone present can be looked at; from a table only those at the
        // same one: in zone 3, a target in zone 3 is offered and one in zone 4 is not.
        m_see->setVisible(!visio && present && (myZone < 2 || myZone == target->GetActionZone()));
        m_addContact->setVisible(false);
        m_mute->setVisible(canAct);
        m_lend->setVisible(master && !sequential && present);
        m_exclude->setVisible(canAct);
        m_promote->setVisible(canAct && !visio);
        m_sit->setVisible(master && sequential);
        m_avatar->setVisible(self);

        if (master && present && room->GetZoneCount() >= 2 && m_zonesMenu == nullptr) {
            m_zonesMenu = m_menu->addMenu(MenuText("Faire assoir"));
            if (m_zoneActions.isEmpty()) {
                // QMap iterates by rising key, so names for zones 0 to 3 give two entries, 2 and
                // then 3.
                const QMap<unsigned char, QString>& zones = room->GetZoneNames();
                for (auto zone = zones.constBegin(); zone != zones.constEnd(); ++zone)
                    if (zone.key() >= kFirstTable)
                        m_zoneActions.insert(zone.key(), m_zonesMenu->addAction(zone.value()));
            }
        }
    } else {
        // Nobody to chat with, look at or add once the participant has gone.
        m_chat->setVisible(false);
        m_see->setVisible(false);
        m_addContact->setVisible(false);
        m_mute->setVisible(false);
        m_lend->setVisible(false);
        m_exclude->setVisible(false);
        m_promote->setVisible(false);
        m_sit->setVisible(master && sequential);
        m_avatar->setVisible(self);
    }
    // This comes after the general rules to override them for one's own entry; m_sit and m_lend
    // keep what those rules gave, so a master can still use them on themselves.
    if (self) {
        for (QAction* hidden : {m_chat, m_see, m_addContact, m_exclude, m_promote, m_mute})
            hidden->setVisible(false);
        m_avatar->setVisible(true);
    }

    QStringList shown;
    // The visible entries serve both the log line and the test for having anything to show.
    for (QAction* action : {m_see, m_sit, m_chat, m_addContact, m_lend, m_promote, m_mute, m_exclude, m_avatar})
        if (action->isVisible())
            shown << action->text();
    if (shown.isEmpty())
        return;
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > user menu for %1: %2")
                        .arg(QString::number(m_target, 16), shown.join(QStringLiteral(", "))));
    // popup does not wait for a choice, so nothing after it may rely on one. The shift puts the
    // pointer just inside the menu: a click at (100, 200) opens it at (95, 195).
    m_menu->popup(at - QPoint(5, 5), m_see);
}

void C_TMenuUserRoom::MenuTriggerd(QAction* action)
{
    C_TRoom* room = Room();
    if (room == nullptr || action == nullptr)
        return;
    // May be null if the participant left while the menu was open; the branches that use it test
    // it, the others need only the id.
    C_ZEKUser* target = room->GetUserByID(m_target);
    if (action == m_see) {
        _PostEvent(S_TEvent::WebcamClicked, 0, m_target, false);
    } else if (action == m_chat) {
        Vorlequin* window = m_mainWindow;
        // Without a window given at construction, the core's main window is used if it is a
        // Vorlequin.
        if (window == nullptr)
            if (C_TMain* core = C_TMain::getInstance())
                window = dynamic_cast<Vorlequin*>(core->m_adminGUI);
        if (window != nullptr)
            window->ShowPrivateChat(m_target);
        _PostEvent(S_TEvent::ChatClicked, 0, m_target, true);
    } else if (action == m_addContact) {
        if (target == nullptr)
            return;
        if (C_TMain* core = C_TMain::getInstance())
            core->CoreCallToGUI(CORE_MSG_AUTO_CONTACT_ADD, 0, target->GetContactRoom());
        if (C_TContactManager* contacts = C_TContactManager::getInstance())
            contacts->AutoAdd(target->GetContactRoom());
    } else if (action == m_mute) {
        if (target != nullptr)
            target->setMicEnabled(!target->getMicEnabled());
    } else if (action == m_lend) {
        // The same test as for the entry's text: if the target has the microphone, giving it to 0
        // takes it back.
        if (room->GetUserIDMediaFollowGiven() == m_target) {
            room->GiveMediaFollow(0);
        } else {
            // When nobody has the media follow (0), it is first forced to this user and then
            // given; when someone has it, it is only given.
            if (room->GetUserIDMediaFollow() == 0)
                if (const C_ZEKUser* me = room->GetMe())
                    room->ForceMediaFollow(me->GetUserId());
            room->GiveMediaFollow(m_target);
        }
    } else if (action == m_exclude) {
        _AskKick();
    } else if (action == m_promote) {
        if (target == nullptr)
            return;
        target->setMasterFlag(!target->IsMaster());
        // The flag is read after the change: a participant who has just lost the master rights
        // also loses the media and view follows, if they were the one followed.
        if (!target->IsMaster()) {
            if (room->GetUserIDMediaFollow() == m_target)
                room->ForceMediaFollow(0);
            if (room->GetUserIDViewFollow() == m_target)
                room->ForceViewFollow(0);
        }
    } else if (action == m_sit) {
        if (target == nullptr)
            return;
        const QMap<unsigned char, QString>& zones = room->GetZoneNames();
        // firstKey needs a non-empty map, hence the test. With names for zones 2 and 3, a target
        // in zone 1 goes to 2; one already in zone 2 or above gets 0.
        const unsigned char zone = target->GetVideoZone() <= 1 && !zones.isEmpty() ? zones.firstKey() : 0;
        _PostEvent(S_TEvent::SitTableClicked, zone, m_target, false);
    } else if (action == m_avatar) {
        C_TVorlBE* backend = C_TVorlBE::getInstance();
        const C_TMain* core = C_TMain::getInstance();
        const QString host = core != nullptr ? core->GetConf(QStringLiteral("AccountAdminHost")) : QString();
        QString token;
        if (host.isEmpty()) {
            LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > no account page host is set"));
            return;
        }
        // The token is requested at the click and goes into the page's address; if the request
        // returns anything but 0, no page opens.
        if (backend != nullptr && backend->GetHalvernToken(token) == 0)
            OsOpenUrl(QUrl(QStringLiteral("https://") + host + QStringLiteral("/authtokeneditprofile/") + token,
                           QUrl::TolerantMode));
    } else {
        // A lookup by value: an action that is no table entry gives 0, which the test below
        // ignores.
        const unsigned char zone = m_zoneActions.key(action, 0);
        if (zone >= kFirstTable)
            _PostEvent(S_TEvent::SitTableClicked, zone, m_target, false);
    }
}

void C_TMenuUserRoom::_AskKick()
{
    // The closing menu's timer would delete this object before the answer comes, so self-deletion
    // is switched off and m_kickPending remembers to resume it.
    if (m_selfDeleting) {
        m_selfDeleting = false;
        m_kickPending = true;
    }
    C_TRoom* room = Room();
    const QString nickname = room != nullptr ? room->GetUserNickame(room->GetSlot(m_target)) : QString();
    int id = 0;
    // The answer comes back through a slot named as text, so KickUser must keep its name and its
    // two int parameters; a mismatch would show only at run time.
    C_TTimedMessageBox* box = C_TMessageBox::question(
        qobject_cast<QWidget*>(parent()), tr("Banissement"), tr("Voulez-vous vraiment banir %1 ?").arg(nickname), id,
        SLOT(KickUser(int, int)), QMessageBox::Yes | QMessageBox::No, QMessageBox::No, kKickQuestionTimeoutS, this);
    // A nickname is the participant's own text: never markup.
    box->setTextFormat(Qt::PlainText);
    m_kickQuestion = box;
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > exclusion asked for %1").arg(QString::number(m_target, 16)));
}

void C_TMenuUserRoom::KickUser(int /*messageId*/, int button)
{
    m_kickQuestion = nullptr;
    // Only Yes excludes; any other button value leaves the participant in. The room is looked up
    // again because the meeting may have ended while the question was open.
    if (button == QMessageBox::Yes)
        if (C_TRoom* room = Room())
            room->KickUSer(m_target);
    if (m_kickPending) {
        m_kickPending = false;
        // Must be set before the call, as EndOfMenu does nothing for an object that is not
        // self-deleting.
        m_selfDeleting = true;
        EndOfMenu();
    }
}

void C_TMenuUserRoom::AboutToHide()
{
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > user menu closed for %1").arg(QString::number(m_target, 16)));
    // A chosen action may be handled only after the menu hides, so the end is delayed to let
    // MenuTriggerd run on a living object. With this as context, the timer does nothing once the
    // object is gone.
    QTimer::singleShot(kEndDelayMs, this, &C_TMenuUserRoom::EndOfMenu);
}

void C_TMenuUserRoom::EndOfMenu()
{
    if (!m_selfDeleting)
        return;
    // Once only: the closing's timer may still come after the answer ended the object.
    m_selfDeleting = false;
    _PostEvent(S_TEvent::UserMenuEnded, 0, 0, false);
    // Deferred to the event loop, because KickUser may still be running on this object when it
    // gets here.
    deleteLater();
}
