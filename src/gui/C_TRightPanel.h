#pragma once

#include "gui/C_TShieldedPanel.h"
#include "ui_C_TRightPanel.h"

#include <QPixmap>

class C_TUsersList;
class C_TContactPanel;
class QTimer;

// The room's side panel: header bar, webcams, room chat and participants.
// Only the current tab page shows: the headers and the meeting controls stay
// hidden, kept current all the same for the window that borrows the header
// bar in visio mode. Pointer, wheel and touch input on the panel stays here:
// the board behind it never gets it.
class C_TRightPanel : public C_TShieldedPanel
{
    Q_OBJECT

public:
    enum e_TTab
    {
        TAB_WEBCAMS = 0,
        TAB_CHAT = 1,
        TAB_USERS = 2,
    };

    // The raised hand is seen for half a second; the next request waits ten.
    static constexpr int kHandDownMs = 500;
    static constexpr int kLookAtMeRestMs = 10000;

    C_TRightPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    void Init();
    void EnterMeeting();
    void LeaveMeeting();
    void SetModeVisible(bool /*visible*/) {}
    int GetActiveTab() const { return ui.tabWidget->currentIndex(); }
    void SetActiveTab(int index) { ui.tabWidget->setCurrentIndex(index); }
    void setTabEnabled(int index, bool enabled) { ui.tabWidget->setTabEnabled(index, enabled); }
    void CanUndoRedo(bool undo, bool redo);
    void removeTabFocus();
    void removeTabFocus(QObject* root);
    void RefreshStyle();
    // The form's texts again; the participants' tab in capitals from now on.
    void retranslate();
    void SetVisible(bool visible) override;
    // The participants tab's list.
    C_TUsersList* GetUsersList() const { return m_usersList; }
    // Told the local participant's zone and its row count by the participants
    // list; the panel shows nothing of them.
    void UpdateMyZone(quint8 /*zone*/, int /*rows*/) {}
    // The contacts and chats panel shown on the chat tab; null without one.
    C_TContactPanel* GetContactPanel() const { return m_contactPanel; }

    Ui::RightPanel ui;

public slots:
    // Asks the table's script to end the meeting.
    void onClose();
    void onLeave();
    void onUndo();
    void onRedo();
    void roomCodeClicked();
    void OnTabChanged(int index);
    void RoomStarted();
    void RoomEnded();
    void UpdateUserCount();
    void onFlash();

    // The room's state shown by the header's indicators, never sent back.
    void RoomDoor(bool open);
    void RoomPassword(bool locked);
    void Confidential(bool on);
    void magnetRoom(bool on);
    void onRoomForceFollow(unsigned long long viewUser, unsigned long long mediaUser);
    // Which controls the local participant's role allows.
    void onChangeOnMe();
    // A person's changes of the indicators and the follow boxes.
    void doorLocked(int state);
    void confidentialChanged(int state);
    void roomMagnet(int state);
    void checkAnimator();
    void FollowChanged(int state);
    void MediaFollowChanged(int state);
    // Attention: the hand stays up for a moment, the button rests a while longer.
    void lookAtMeClicked();
    void stopLookAtMeButton();
    void stopLookAtMeFlag();
    void AllRecordPushButtonClicked();

private:
    // Shows the current room's chat on the chat tab.
    void _ShowRoomChat();
    // Video is received while someone can see it, unless the bandwidth
    // regulation holds the webcams.
    void _UpdateVideoReception();
    // Asks every webcam tile to repaint whole.
    void _RefreshCams();
    // The lock indicator: partly checked for a password, checked for a closed door.
    void UpdateDoorIcon();
    // The follow boxes checked where the local participant is the one followed.
    void _ShowFollows(unsigned long long viewUser, unsigned long long mediaUser);
    bool _IsVisioMode() const;

    QPixmap m_notifPixmap;
    QTimer* m_flashTimer = nullptr;
    QTimer* m_handDownTimer = nullptr;
    QTimer* m_lookAtMeRestTimer = nullptr;
    C_TUsersList* m_usersList = nullptr;
    C_TContactPanel* m_contactPanel = nullptr;
    bool m_flashOn = false;
    // Matches the microphone button's first text.
    bool m_participantsMicOn = true;
    QList<QMetaObject::Connection> m_userCountConnections;
};
