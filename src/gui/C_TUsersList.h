#pragma once

#include "ui_C_TUsersList.h"

#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QWidget>

class C_TMenuUserRoom;
class C_TRoom;
class C_ZEKUser;
class I_TAdminGUI;
class QAction;
class QMenu;
class QTreeWidgetItem;
class Vorlequin;

// The participants tab of the room's side panel: the room and each of its
// tables as top-level rows, every taken or reserved slot as a row under the
// zone its participant is shown in. Kept current from the room model's
// signals; a click on a row opens the participant's, the table's or the
// room's menu.
class C_TUsersList : public QWidget
{
    Q_OBJECT

public:
    // Role of column 0 holding a participant row's user id (zone rows: none).
    static constexpr int kUserIdRole = Qt::UserRole;
    // Role of column 0 holding the zone a participant row is filed under.
    static constexpr int kZoneRole = Qt::UserRole + 1;

    C_TUsersList(QWidget* parent, I_TAdminGUI* gui);
    ~C_TUsersList() override;

    // Loads the role badges.
    void Init();
    // The zone rows take the current language; participant rows keep their texts.
    void retranslate();

    QTreeWidgetItem* ZoneRow(unsigned char zone) const { return m_zones.value(zone); }
    QTreeWidgetItem* UserRow(unsigned char slot) const { return m_users.value(slot); }
    int UserRowCount() const { return m_users.size(); }
    int ZoneRowCount() const { return m_zones.size(); }
    QMenu* TableMenu() const { return m_tableMenu; }
    QMenu* RoomMenu() const { return m_roomMenu; }
    QTreeWidget* Tree() const { return m_ui.treeWidget; }
    // The form: the main window moves its frame into the media window and back.
    Ui::UsersList& Form() { return m_ui; }

public slots:
    void onCustomContextMenu(const QPoint& pos);

public:
    void SLOT_itemActivated(QTreeWidgetItem* row, int column);
    void SLOT_MenuAction(QAction* action);
    void SLOT_RoomStarted();
    void SLOT_RoomEnded();
    void SLOT_SlotChanged(unsigned char slot);
    void SLOT_UserChanged(unsigned long long userId);
    void SLOT_RoomDoor(bool open);
    void SLOT_ZoneNameChange(unsigned char zone, const QString& name);
    void SLOT_ZoneStatusChange(unsigned char zone, bool open);

protected:
    void showEvent(QShowEvent* event) override;

private:
    static C_TRoom* Room();
    void _ScanRoomUsers();
    QTreeWidgetItem* _AddZone(unsigned char zone);
    void _UpdateZone(unsigned char zone);
    void _AddUser(unsigned char slot);
    void _SetUserReserved(unsigned char slot);
    void _UpdateUser(QTreeWidgetItem* row, const C_ZEKUser* user, unsigned char slot);
    void _RemoveUser(unsigned char slot);
    void _SetUserClosed(unsigned char slot) { _RemoveUser(slot); }
    void _RemoveAllUsers() { SLOT_RoomEnded(); }
    QTreeWidgetItem* _GetZone(unsigned char zone) const { return m_zones.value(zone); }
    QTreeWidgetItem* _GetUser(unsigned char slot) const { return m_users.value(slot); }
    // The picture of a slot's participant, from the window; empty without one.
    QPixmap _SlotPicture(int slot) const;
    // Shows the menu at the anchor, inside the screen and 60 pixels clear of its bottom.
    static void _PopUp(QMenu* menu, const QPoint& anchor, const QSize& size);
    static void _PostEvent(int type, unsigned int id32);

    Ui::UsersList m_ui;
    Vorlequin* m_mainWindow = nullptr;
    QIcon m_offlineIcon;
    QIcon m_lockedIcon;
    QIcon m_mutedIcon;
    QIcon m_roomIcon;
    QIcon m_tableIcon;
    QIcon m_sequentialTableIcon;
    QIcon m_sequentialRoomIcon;
    QMap<unsigned char, QTreeWidgetItem*> m_users;
    QMap<unsigned char, QTreeWidgetItem*> m_zones;
    bool m_allTablesOpen = true;
    unsigned char m_menuZone = 0;
    QMenu* m_roomMenu = nullptr;
    QMenu* m_tableMenu = nullptr;
    QAction* m_seeTable = nullptr;
    QAction* m_sitTable = nullptr;
    QAction* m_closeTable = nullptr;
    QAction* m_closeTableRoom = nullptr;
    QPixmap m_masterBadge;
    QPixmap m_ownerBadge;
    QPixmap m_animatorBadge;
};
