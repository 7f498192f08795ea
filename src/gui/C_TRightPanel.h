#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TRightPanel.h"

#include <QPixmap>

class C_TContactPanel;
class QTimer;

// The room's side panel: header bar, webcams, room chat and participants.
// Pointer, wheel and touch input on the panel stays here: the board behind it
// never gets it.
class C_TRightPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    enum e_TTab
    {
        TAB_WEBCAMS = 0,
        TAB_CHAT = 1,
        TAB_USERS = 2,
    };

    C_TRightPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    // Sets the panel's texts again from the installed translators.
    void retranslateUi() { ui.retranslateUi(this); }

    void Init();
    void EnterMeeting();
    void LeaveMeeting();
    void SetModeVisible(bool /*visible*/) {}
    int GetActiveTab() const { return ui.tabWidget->currentIndex(); }
    void SetActiveTab(int index) { ui.tabWidget->setCurrentIndex(index); }
    void setTabEnabled(int index, bool enabled) { ui.tabWidget->setTabEnabled(index, enabled); }
    void CanUndoRedo(bool undo, bool redo);
    void removeTabFocus();
    void RefreshStyle();
    // The form's texts again; the participants' tab in capitals from now on.
    void retranslate();
    void SetVisible(bool visible) override;
    // The contacts and chats panel shown on the chat tab; null without one.
    C_TContactPanel* GetContactPanel() const { return m_contactPanel; }

    Ui::C_TRightPanel ui;

public slots:
    // Asks the table's script to end the meeting.
    void onClose();
    void onLeave();
    void onUndo();
    void onRedo();
    void roomCodeClicked();
    void OnTabChanged(int index);
    void UpdateUserCount();
    void onFlash();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Shows the current room's chat on the chat tab.
    void _ShowRoomChat();
    // Video is received while someone can see it, unless the bandwidth
    // regulation holds the webcams.
    void _UpdateVideoReception();

    QPixmap m_notification;
    QTimer* m_flashTimer = nullptr;
    C_TContactPanel* m_contactPanel = nullptr;
    bool m_flashOn = false;
    QList<QMetaObject::Connection> m_userCountConnections;
};
