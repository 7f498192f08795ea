#pragma once

#include "gui/C_TTimedMessageBox.h"

#include <QMap>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QPoint;
class QWidget;
class Vorlequin;

// The menu on one participant of the room: what the local participant may
// do to them (see, chat, give the floor, mute, exclude, make host, seat at a
// table) by the rights of both and the room's modes. A menu made for one
// opening ends itself a second after it closes, or once its exclusion
// question is answered.
class C_TMenuUserRoom : public QObject
{
    Q_OBJECT

public:
    // How long the exclusion question waits for an answer, in seconds.
    static constexpr int kKickQuestionTimeoutS = 60;
    // The pause between the menu closing and the object ending.
    static constexpr int kEndDelayMs = 1000;

    C_TMenuUserRoom(unsigned long long target, QWidget* parent, Vorlequin* mainWindow);
    ~C_TMenuUserRoom() override;

    // Chooses the entries and pops the menu up at the point (global
    // coordinates); selfDeleting: the object ends after this one opening.
    void InvokeMenu(const QPoint& at, bool selfDeleting, bool unused);

    unsigned long long Target() const { return m_target; }
    QMenu* Menu() const { return m_menu; }
    QMenu* ZonesMenu() const { return m_zonesMenu; }
    QAction* ChatAction() const { return m_chat; }
    QAction* SeeAction() const { return m_see; }
    QAction* AddContactAction() const { return m_addContact; }
    QAction* MuteAction() const { return m_mute; }
    QAction* LendAction() const { return m_lend; }
    QAction* ExcludeAction() const { return m_exclude; }
    QAction* SitAction() const { return m_sit; }
    QAction* PromoteAction() const { return m_promote; }
    QAction* AvatarAction() const { return m_avatar; }
    QAction* ZoneAction(unsigned char zone) const { return m_zoneActions.value(zone); }
    // The exclusion question while it waits; null otherwise.
    C_TTimedMessageBox* KickQuestion() const { return m_kickQuestion; }

public slots:
    void MenuTriggerd(QAction* action);
    void AboutToHide();
    void EndOfMenu();
    void KickUser(int messageId, int button);

private:
    void _AskKick();
    static void _PostEvent(int type, unsigned int id32, unsigned long long id64, bool flag);

    QPointer<Vorlequin> m_mainWindow;
    QAction* m_chat = nullptr;
    QAction* m_see = nullptr;
    QAction* m_addContact = nullptr;
    QAction* m_mute = nullptr;
    QAction* m_lend = nullptr;
    QAction* m_exclude = nullptr;
    QAction* m_sit = nullptr;
    QAction* m_promote = nullptr;
    QAction* m_avatar = nullptr;
    unsigned long long m_target = 0;
    QMenu* m_menu = nullptr;
    QMenu* m_zonesMenu = nullptr;
    QMap<unsigned char, QAction*> m_zoneActions;
    bool m_selfDeleting = false;
    bool m_kickPending = false;
    QPointer<C_TTimedMessageBox> m_kickQuestion;
};
