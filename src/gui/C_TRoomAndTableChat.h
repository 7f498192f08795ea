#pragma once

#include <QWidget>

class C_TChatPanel_Room;
class I_TAdminGUI;
class QHBoxLayout;
class QTabWidget;
class Vorlequin;

// The room's chat in two tabs over the one room chat: the whole room, and
// the table where the user sits (nothing while seated at no table).
class C_TRoomAndTableChat : public QWidget
{
    Q_OBJECT

public:
    C_TRoomAndTableChat(I_TAdminGUI* mainWindow, QWidget* parent = nullptr);

    void retranslate();
    void EnterMeeting();
    void LeaveMeeting();
    void NewChat(qint64 id, qint64 owner, const QString& name);

    QTabWidget* GetTabs() const { return m_tabs; }
    C_TChatPanel_Room* GetRoomWindow() const { return m_roomWindow; }
    C_TChatPanel_Room* GetTableWindow() const { return m_tableWindow; }

public slots:
    void zoneChanged(unsigned char zone);

private:
    Vorlequin* m_vorlequin = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QTabWidget* m_tabs = nullptr;
    C_TChatPanel_Room* m_roomWindow = nullptr;
    C_TChatPanel_Room* m_tableWindow = nullptr;
};
