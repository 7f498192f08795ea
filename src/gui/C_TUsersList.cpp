/*
 * Keeps a two-level tree in step with the room: zones at the top, participants beneath them. Room
 * signals come in through the slots; SLOT_SlotChanged turns a seat's status into adding, reserving
 * or removing a row, and _UpdateUser moves a row whose zone has changed. m_users and m_zones point
 * at rows the tree owns, so they have to change together with it. A click picks the menu for a
 * participant, a table or the room, and SLOT_MenuAction turns the choice into a core event or a
 * direct change to the room.
 */
#include "gui/C_TUsersList.h"

#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "manager/I_TAdminGUI.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKUser.h"

#include "gui/C_TMenuUserRoom.h"
#include "gui/C_TPlaceLog.h"
#include "gui/C_TRightPanel.h"
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTreeWidgetItem>

#include <algorithm>
#include <utility>

namespace {

// Zone numbers from here up get the table menu; zone 1 is the room's own row.
constexpr int kFirstTable = 2;
constexpr unsigned char kRoomZone = 1;
constexpr unsigned char kNoZone = 255;
constexpr int kNameColumnWidth = 190;
constexpr int kCountColumnWidth = 40;
constexpr int kBadgeSize = 16;
// The colour picture fills columns 0 to 15 and the badge columns 24 to 39, which makes 40 in all.
constexpr int kBadgedWidth = 40;
constexpr int kBadgeX = 24;
// The anchor of a menu lies left of the clicked row's centre.
constexpr int kMenuShiftLeft = 100;
// A menu's last row stays this far above the screen's last row.
constexpr int kScreenBottomClearance = 59;

// One picture for every mode and state: a row's icon never changes with it.
QIcon SteadyIcon(const QString& name)
{
    const QPixmap picture = ThemePicture(name);
    QIcon icon;
    for (const QIcon::Mode mode : {QIcon::Selected, QIcon::Active, QIcon::Disabled, QIcon::Normal})
        for (const QIcon::State state : {QIcon::On, QIcon::Off})
            icon.addPixmap(picture, mode, state);
    return icon;
}

// Zones 0 and 255 both mean no table, so their users are filed under the room's row: 255 becomes
// 1, while 4 stays 4.
unsigned char FiledZone(unsigned char zone)
{
    return zone == 0 || zone == kNoZone ? kRoomZone : zone;
}

} // namespace

C_TUsersList::C_TUsersList(QWidget* parent, I_TAdminGUI* gui)
    : QWidget(parent)
    , m_mainWindow(dynamic_cast<Vorlequin*>(gui))
{
    m_ui.setupUi(this);
    m_ui.treeWidget->setColumnWidth(0, kNameColumnWidth);
    m_ui.treeWidget->setColumnWidth(1, kCountColumnWidth);

    m_tableMenu = new QMenu(this);
    // SLOT_itemActivated writes the translated labels just before it opens a menu, which is why
    // retranslate does not touch these actions.
    m_seeTable = m_tableMenu->addAction(QStringLiteral("seeTable"));
    m_sitTable = m_tableMenu->addAction(QStringLiteral("sitTable"));
    m_closeTable = m_tableMenu->addAction(QStringLiteral("closeTable"));
    m_roomMenu = new QMenu(this);
    m_closeTableRoom = m_roomMenu->addAction(QStringLiteral("closeTableRoom"));

    // The signals are taken from the room that exists at this moment; without one, nothing is
    // connected here.
    if (C_TRoom* room = Room()) {
        connect(room, &C_TRoom::roomStarted, this, &C_TUsersList::SLOT_RoomStarted);
        connect(room, &C_TRoom::roomEnded, this, &C_TUsersList::SLOT_RoomEnded);
        connect(room, &C_TRoom::slotChanged, this, &C_TUsersList::SLOT_SlotChanged);
        connect(room, &C_TRoom::userChanged, this, &C_TUsersList::SLOT_UserChanged);
        connect(room, &C_TRoom::roomDoorChanged, this, &C_TUsersList::SLOT_RoomDoor);
        connect(room, &C_TRoom::ZoneNameChange, this, &C_TUsersList::SLOT_ZoneNameChange);
        connect(room, &C_TRoom::ZoneStatusChange, this, &C_TUsersList::SLOT_ZoneStatusChange);
    }
    connect(m_ui.treeWidget, &QTreeWidget::itemClicked, this, &C_TUsersList::SLOT_itemActivated);
    m_ui.treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui.treeWidget, &QTreeWidget::customContextMenuRequested, this, &C_TUsersList::onCustomContextMenu);
    connect(m_roomMenu, &QMenu::triggered, this, &C_TUsersList::SLOT_MenuAction);
    connect(m_tableMenu, &QMenu::triggered, this, &C_TUsersList::SLOT_MenuAction);

    m_offlineIcon = SteadyIcon(QStringLiteral("disconnected.png"));
    m_lockedIcon = SteadyIcon(QStringLiteral("ico_connect_confirm.png"));
    m_mutedIcon = SteadyIcon(QStringLiteral("ico_user_mute.png"));
    m_roomIcon = SteadyIcon(QStringLiteral("ico_room.png"));
    m_tableIcon = SteadyIcon(QStringLiteral("ico-table.png"));
    m_sequentialTableIcon = SteadyIcon(QStringLiteral("ico-webcams.png"));
    m_sequentialRoomIcon = SteadyIcon(QStringLiteral("ico-no-webcams.png"));
    m_ui.participantMenuDedock->hide();

    // Each participant's row by the id its menu names, top to bottom.
    QTreeWidget* tree = m_ui.treeWidget;
    new C_TPlaceLog(tree->viewport(), [this, tree] {
        QMap<int, QString> rows;
        // The map is keyed by the y of each row's centre, and its sorted keys give the order from
        // top to bottom.
        for (QTreeWidgetItem* row : std::as_const(m_users)) {
            const QRect place = tree->visualItemRect(row);
            const unsigned long long id = row->data(0, kUserIdRole).toULongLong();
            // A row that is not on view, such as one under a collapsed zone, has an empty
            // rectangle; id 0 means that no user is attached.
            if (place.isEmpty() || id == 0)
                continue;
            // The position is given in window coordinates and the id in hexadecimal, so id 31 with
            // its centre at 120,48 reads "1f at 120,48".
            const QPoint centre = tree->viewport()->mapTo(tree->window(), place.center());
            rows.insert(centre.y(),
                        QStringLiteral("%1 at %2,%3").arg(QString::number(id, 16)).arg(centre.x()).arg(centre.y()));
        }
        return rows.isEmpty()
                   ? QString()
                   : QStringLiteral("Vorlequin > participant rows: ") + rows.values().join(QStringLiteral("; "));
    });
}

C_TUsersList::~C_TUsersList() = default;

// Until this has run the badges are null, and _UpdateUser leaves their place in the picture
// transparent.
void C_TUsersList::Init()
{
    m_masterBadge = ThemePicture(QStringLiteral("ico_master.png"));
    m_ownerBadge = ThemePicture(QStringLiteral("ico_owner.png"));
    m_animatorBadge = ThemePicture(QStringLiteral("ico_animator.png"));
}

void C_TUsersList::retranslate()
{
    m_ui.retranslateUi(this);
    // The form's retranslateUi does not know rows made in code, so the room's translated name has
    // to be written again here.
    for (auto zone = m_zones.keyBegin(); zone != m_zones.keyEnd(); ++zone)
        _UpdateZone(*zone);
}

void C_TUsersList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > participants shown"));
}

// Looked up afresh on each call and null while there is no core or no room, so callers test the
// result before using it.
C_TRoom* C_TUsersList::Room()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_room : nullptr;
}

// Without a core or its event manager the event is dropped silently. For table events id32 carries
// the zone number.
void C_TUsersList::_PostEvent(int type, unsigned int id32)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_eventManager == nullptr)
        return;
    S_TEvent event(static_cast<S_TEvent::eventsType>(type));
    event.m_ID32 = id32;
    core->m_eventManager->AddEvent(event);
}

QPixmap C_TUsersList::_SlotPicture(int slot) const
{
    return m_mainWindow != nullptr ? m_mainWindow->GetColorIcon(slot) : QPixmap();
}

// ---- Rows ------------------------------------------------------------------

void C_TUsersList::_ScanRoomUsers()
{
    C_TRoom* room = Room();
    if (room == nullptr)
        return;
    // The zones go in before the users, so the room row heads the tree and participants find the
    // row of their named table ready.
    _AddZone(kRoomZone);
    const QList<unsigned char> named = room->GetZoneNames().keys();
    for (const unsigned char zone : named) {
        _AddZone(zone);
        _UpdateZone(zone);
    }
    const int count = static_cast<int>(room->GetMaxClient());
    // The seat number goes through the user id and back. An answer of -1 would become 255 in the
    // cast and then meet the range test in SLOT_SlotChanged.
    for (int slot = 0; slot < count; ++slot)
        SLOT_SlotChanged(static_cast<unsigned char>(room->GetSlot(room->GetUserID(slot))));
}

// Does not look for an earlier row of the same zone: a second call would replace the entry in
// m_zones while both rows stayed in the tree. _AddUser, _SetUserReserved and _UpdateUser therefore
// ask _GetZone first.
QTreeWidgetItem* C_TUsersList::_AddZone(unsigned char zone)
{
    C_TRoom* room = Room();
    auto* row = new QTreeWidgetItem();
    const bool sequential = room != nullptr && room->GetSequentialSit();
    if (zone == kRoomZone) {
        row->setIcon(0, sequential ? m_sequentialRoomIcon : m_roomIcon);
        row->setIcon(1, room == nullptr || room->IsOpen() ? QIcon() : m_lockedIcon);
    } else {
        row->setIcon(0, sequential ? m_sequentialTableIcon : m_tableIcon);
        row->setIcon(1, room == nullptr || room->IsZoneOpened(zone) ? QIcon() : m_lockedIcon);
    }
    m_ui.treeWidget->addTopLevelItem(row);
    m_zones.insert(zone, row);
    // Expanding works only on an item that is already in a tree, so this has to follow
    // addTopLevelItem.
    row->setExpanded(true);
    return row;
}

// Rewrites a zone's name and head count from the row's present children, so it must run after
// children were added or removed. The lock of the room row is not touched here; it follows
// SLOT_RoomDoor.
void C_TUsersList::_UpdateZone(unsigned char zone)
{
    QTreeWidgetItem* row = _GetZone(zone);
    if (row == nullptr)
        return;
    C_TRoom* room = Room();
    const int rows = row->childCount();
    if (zone == kRoomZone) {
        row->setText(0, tr("Salle"));
    } else {
        row->setText(0, room != nullptr ? room->GetZoneName(zone) : QString());
        row->setIcon(1, room == nullptr || room->IsZoneOpened(zone) ? QIcon() : m_lockedIcon);
    }
    row->setText(1, QString::number(rows));
    const unsigned char mine = C_TRoom::MyActionZone;
    // Selection marks where the local user is, not what was clicked. With MyActionZone at 255 the
    // room row is selected and table 3 is not; the right panel gets the head count of the selected
    // zone only.
    if (mine == zone || (zone == kRoomZone && mine == kNoZone)) {
        row->setSelected(true);
        if (m_mainWindow != nullptr && m_mainWindow->GetRightPanel() != nullptr)
            m_mainWindow->GetRightPanel()->UpdateMyZone(zone, rows);
    } else {
        row->setSelected(false);
    }
}

void C_TUsersList::_AddUser(unsigned char slot)
{
    C_TRoom* room = Room();
    if (room == nullptr)
        return;
    const C_ZEKUser* user = room->GetUserBySlot(slot);
    // A seat has one row at most, so a repeated signal refreshes the row it finds instead of
    // adding another.
    if (QTreeWidgetItem* existing = _GetUser(slot)) {
        _UpdateUser(existing, user, slot);
        return;
    }
    if (user == nullptr || user->IsBot())
        return;
    const unsigned char zone = FiledZone(user->GetVideoShowZone());
    QTreeWidgetItem* parent = _GetZone(zone);
    if (parent == nullptr)
        parent = _AddZone(zone);
    auto* row = new QTreeWidgetItem();
    parent->addChild(row);
    // The new row has no zone stored yet, which reads as 0, so _UpdateUser records the zone
    // without trying to move the row. The head count is refreshed afterwards, when the row is
    // already a child.
    _UpdateUser(row, room->GetUserBySlot(slot), slot);
    _UpdateZone(zone);
    m_users.insert(slot, row);
}

// Gives a seat held by an absent member a row under the room. A row that already exists is updated
// instead, and _UpdateUser takes it away from its table.
void C_TUsersList::_SetUserReserved(unsigned char slot)
{
    C_TRoom* room = Room();
    if (room == nullptr)
        return;
    if (QTreeWidgetItem* existing = _GetUser(slot)) {
        _UpdateUser(existing, room->GetUserBySlot(slot), slot);
        return;
    }
    // The room's own seat, reserved before anyone took it, is no participant
    // of a room of tables.
    if (slot == 0 && room->GetZoneCount() >= 2 && room->GetUserBySlot(0) == nullptr)
        return;
    QTreeWidgetItem* parent = _GetZone(kRoomZone);
    if (parent == nullptr)
        parent = _AddZone(kRoomZone);
    auto* row = new QTreeWidgetItem();
    parent->addChild(row);
    _UpdateUser(row, nullptr, slot);
    _UpdateZone(kRoomZone);
    m_users.insert(slot, row);
}

// Fills a row from the room's data and files it under the right zone. user may be null; the name
// and id are read by seat, so they do not depend on it.
void C_TUsersList::_UpdateUser(QTreeWidgetItem* row, const C_ZEKUser* user, unsigned char slot)
{
    C_TRoom* room = Room();
    if (row == nullptr || room == nullptr)
        return;
    row->setData(0, kUserIdRole, QVariant::fromValue<qulonglong>(room->GetUserID(slot)));
    const QString name = room->GetUserNickame(slot);
    row->setText(0, name);
    // This default stands for a member who is away: someone who was at table 3 goes back under the
    // room row when the seat's status changes.
    unsigned char zone = kRoomZone;
    if (room->GetSlotStatus(slot) == C_TRoom::kSlotPresent) {
        if (user != nullptr) {
            const QPixmap colour = _SlotPicture(slot);
            // One badge at most is shown, the owner's before the master's and the master's before
            // the animator's.
            const QPixmap* badge = user->IsOwner()      ? &m_ownerBadge
                                   : user->IsMaster()   ? &m_masterBadge
                                   : user->IsAnimator() ? &m_animatorBadge
                                                        : nullptr;
            if (badge != nullptr) {
                QPixmap picture(kBadgedWidth, kBadgeSize);
                picture.fill(Qt::transparent);
                QPainter painter(&picture);
                if (!colour.isNull())
                    painter.drawPixmap(QRect(0, 0, kBadgeSize, kBadgeSize), colour);
                if (!badge->isNull())
                    painter.drawPixmap(QRect(kBadgeX, 0, kBadgeSize, kBadgeSize), *badge);
                // Painting has to end before the picture is copied into the row.
                painter.end();
                // Stored as a pixmap and not as an icon, so that Qt's standard delegate uses its
                // 40 by 16 size rather than fitting it to the view's icon size.
                row->setData(0, Qt::DecorationRole, picture);
            } else {
                row->setData(0, Qt::DecorationRole,
                             colour.isNull() ? QPixmap() : colour.scaledToHeight(kBadgeSize, Qt::SmoothTransformation));
            }
            row->setIcon(1, user->getMicEnabled() ? QIcon() : m_mutedIcon);
            zone = user->GetVideoShowZone();
        }
    } else {
        row->setIcon(0, m_offlineIcon);
        row->setText(0, name.isEmpty() ? tr("Utilisateur déconnecté", "user offline") : name);
    }
    zone = FiledZone(zone);

    // A stored 0 marks a new row, which its creator has already placed, so the method ends after
    // noting the zone. When a user goes from the room to table 3, previous is 1 and zone is 3, and
    // the row moves.
    const auto previous = static_cast<unsigned char>(row->data(0, kZoneRole).toInt());
    row->setData(0, kZoneRole, static_cast<int>(zone));
    QTreeWidgetItem* previousRow = previous != 0 ? _GetZone(previous) : nullptr;
    if (previousRow == nullptr)
        return;
    QTreeWidgetItem* target = _GetZone(zone);
    if (target == nullptr)
        target = _AddZone(zone);
    if (target == previousRow)
        return;
    // Qt ignores addChild for an item that still has a parent, so the row must be taken out first.
    // removeChild does not delete it.
    if (QTreeWidgetItem* holder = row->parent())
        holder->removeChild(row);
    target->addChild(row);
    // Both head counts have changed, and they are right only now that the move is done.
    _UpdateZone(previous);
    _UpdateZone(zone);
}

void C_TUsersList::_RemoveUser(unsigned char slot)
{
    QTreeWidgetItem* row = _GetUser(slot);
    if (row == nullptr)
        return;
    // The zone is read while the row still exists. Deleting the row takes it out of its parent, so
    // the head count written last is already the lower one. A table left empty keeps its row and
    // shows 0.
    const auto zone = static_cast<unsigned char>(row->data(0, kZoneRole).toInt());
    m_ui.treeWidget->removeItemWidget(row, 0);
    m_users.remove(slot);
    delete row;
    _UpdateZone(zone);
}

// ---- Room signals ----------------------------------------------------------

void C_TUsersList::SLOT_RoomStarted()
{
    _ScanRoomUsers();
}

void C_TUsersList::SLOT_RoomEnded()
{
    // Clearing the tree deletes its rows, so both maps must be emptied with it or later lookups
    // would return dangling pointers.
    m_ui.treeWidget->clear();
    m_users.clear();
    m_zones.clear();
}

// Every change of a seat passes through here. A status outside the three cases leaves the rows
// alone, and the room row is refreshed even when the seat is out of range.
void C_TUsersList::SLOT_SlotChanged(unsigned char slot)
{
    C_TRoom* room = Room();
    if (room != nullptr && slot < C_TRoom::kSlotCount) {
        switch (room->GetSlotStatus(slot)) {
        case C_TRoom::kSlotPresent: _AddUser(slot); break;
        case C_TRoom::kSlotMemberAway: _SetUserReserved(slot); break;
        case C_TRoom::kSlotFree: _RemoveUser(slot); break;
        default: break;
        }
    }
    _UpdateZone(kRoomZone);
}

void C_TUsersList::SLOT_UserChanged(unsigned long long userId)
{
    C_TRoom* room = Room();
    if (room == nullptr)
        return;
    const int slot = room->GetSlot(userId);
    if (slot < 0 || slot >= C_TRoom::kSlotCount)
        return;
    SLOT_SlotChanged(static_cast<unsigned char>(slot));
    // The row is looked up only now, since the call above may have created or deleted it. This
    // pass also refreshes a row whose status fell to the default case there.
    if (QTreeWidgetItem* row = _GetUser(static_cast<unsigned char>(slot)))
        _UpdateUser(row, room->GetUserBySlot(slot), static_cast<unsigned char>(slot));
}

void C_TUsersList::SLOT_RoomDoor(bool open)
{
    if (QTreeWidgetItem* row = _GetZone(kRoomZone))
        row->setIcon(1, open ? QIcon() : m_lockedIcon);
}

void C_TUsersList::SLOT_ZoneNameChange(unsigned char zone, const QString& /*name*/)
{
    // The room row shows its own translated name, so a name sent for zones 0, 1 or 255 is ignored.
    if (zone == 0 || zone == kRoomZone || zone == kNoZone)
        return;
    QTreeWidgetItem* row = _GetZone(zone);
    C_TRoom* room = Room();
    if (row != nullptr && room != nullptr)
        row->setText(0, room->GetZoneName(zone));
}

void C_TUsersList::SLOT_ZoneStatusChange(unsigned char zone, bool open)
{
    // The room's lock is driven by SLOT_RoomDoor, so only tables are handled here.
    if (zone == 0 || zone == kRoomZone || zone == kNoZone)
        return;
    if (QTreeWidgetItem* row = _GetZone(zone))
        row->setIcon(1, open ? QIcon() : m_lockedIcon);
}

// ---- Menus -----------------------------------------------------------------

void C_TUsersList::onCustomContextMenu(const QPoint& pos)
{
    // The position comes in viewport coordinates, which is what itemAt expects. A click on empty
    // space opens nothing.
    if (QTreeWidgetItem* row = m_ui.treeWidget->itemAt(pos))
        SLOT_itemActivated(row, 0);
}

void C_TUsersList::_PopUp(QMenu* menu, const QPoint& anchor, const QSize& size)
{
    // A point that lies on no screen gives null, and the primary screen then sets the bounds.
    const QScreen* screen = QGuiApplication::screenAt(anchor);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    QPoint place = anchor;
    if (screen != nullptr) {
        const QRect area = screen->geometry();
        // On a 1920 by 1080 screen at the origin, a menu of 200 by 100 starts no further right
        // than 1720 and no lower than 920.
        place.setX(std::min(anchor.x(), area.right() + 1 - size.width()));
        place.setY(std::min(anchor.y(), area.bottom() - kScreenBottomClearance - size.height()));
    }
    menu->popup(place);
}

void C_TUsersList::SLOT_itemActivated(QTreeWidgetItem* row, int /*column*/)
{
    if (row == nullptr)
        return;
    const unsigned long long userId = row->data(0, kUserIdRole).toULongLong();
    const QPoint anchor = m_ui.treeWidget->viewport()->mapToGlobal(m_ui.treeWidget->visualItemRect(row).center())
                          - QPoint(kMenuShiftLeft, 0);
    // Zone rows carry no user id, so an id other than 0 means that a participant was clicked.
    if (userId != 0) {
        auto* menu = new C_TMenuUserRoom(userId, this, m_mainWindow);
        menu->InvokeMenu(anchor, true, true);
        return;
    }
    C_TRoom* room = Room();
    if (room == nullptr)
        return;
    const C_ZEKUser* me = room->GetMe();
    const int named = room->GetZoneCount();
    const unsigned char zone = m_zones.key(row, 0);
    if (zone >= kFirstTable) {
        // popup returns before anything is chosen, so the zone is kept for SLOT_MenuAction to use
        // later.
        m_menuZone = zone;
        const bool open = room->IsZoneOpened(zone);
        const bool master = me != nullptr && me->IsMaster();
        m_seeTable->setText(tr("Voir la table"));
        m_seeTable->setEnabled(me != nullptr && (me->GetActionZone() == kRoomZone || me->GetActionZone() == kNoZone));
        m_seeTable->setVisible(named > 1);
        // A master may sit down at a locked table; others need it open.
        m_sitTable->setEnabled(master || open);
        m_sitTable->setText(me != nullptr && me->GetVideoShowZone() == zone ? tr("Se lever") : tr("S'assoir"));
        m_closeTable->setText(open ? tr("Verrouiller la table") : tr("Débloquer la table"));
        m_closeTable->setVisible(master && !room->GetSequentialSit());
        // With a single named zone the menu opens only for a master in a room with sequential
        // seating.
        if (named > 1 || (master && room->GetSequentialSit()))
            _PopUp(m_tableMenu, anchor, m_tableMenu->sizeHint());
        return;
    }
    if (me == nullptr || !me->IsMaster())
        return;
    // The event goes out on the click itself, whether or not an entry is chosen afterwards.
    _PostEvent(S_TEvent::RoomClicked, 0);
    m_closeTableRoom->setText(m_allTablesOpen ? tr("Bloquer toutes les tables") : tr("Débloquer toutes les tables"));
    m_closeTableRoom->setVisible(named >= 2 && !room->IsPermanent());
    _PopUp(m_roomMenu, anchor, m_roomMenu->size().expandedTo(m_roomMenu->sizeHint()));
}

void C_TUsersList::SLOT_MenuAction(QAction* action)
{
    C_TRoom* room = Room();
    if (room != nullptr) {
        if (action == m_closeTableRoom) {
            // The label was chosen from the value before this flip: with true it offered to lock
            // the tables, and the flag, now false, closes each one in the loop.
            m_allTablesOpen = !m_allTablesOpen;
            const QList<unsigned char> named = room->GetZoneNames().keys();
            for (const unsigned char zone : named)
                if (zone != 0 && zone != kRoomZone && zone != kNoZone)
                    room->SetZoneOpenStatus(zone, m_allTablesOpen);
        } else if (action == m_seeTable) {
            _PostEvent(S_TEvent::TableClicked, m_menuZone);
        } else if (action == m_sitTable) {
            const C_ZEKUser* me = room->GetMe();
            // The same test chose the label, but it runs again because the user may have moved
            // while the menu was open.
            const bool seated = me != nullptr && me->GetVideoShowZone() == m_menuZone;
            _PostEvent(seated ? S_TEvent::LeaveTableClicked : S_TEvent::SitTableClicked, m_menuZone);
        } else if (action == m_closeTable) {
            // The door is toggled from its state at the moment of the choice, not from the one the
            // label was made for.
            room->SetZoneOpenStatus(m_menuZone, !room->IsZoneOpened(m_menuZone));
        }
    }
    // Keyboard focus goes back to the board after any choice, even if the room has gone in the
    // meantime.
    const C_TMain* core = C_TMain::getInstance();
    if (QWidget* board = core != nullptr ? core->GetTableWidget() : nullptr)
        board->setFocus(Qt::OtherFocusReason);
}
