#pragma once

#include <QSize>
#include <QString>

class C_TContactPanel;
class C_TCreateAccountPanel;
class C_TEditPanel;
class C_THeaderPanel;
class C_TJoinPanel;
class C_TLoginPanel;
class C_TNotificatorWidget;
class C_TRatingPanel;
class C_TRightPanel;
class C_TSavePanel;
class C_TSettingsPanel;
class C_TWebcamPanel;
class QObject;
class QPixmap;
class QWidget;

// The main window as the core sees it. The core only ever holds this
// interface, so the core library never depends on the main window's classes.
// Core messages are the two pure operations; the others default to doing
// nothing (or to null), for windows and test stand-ins that have no such part.
// The order of the operations is the order of the window's table of slots.
class I_TAdminGUI
{
public:
    virtual ~I_TAdminGUI() = default;

    // The window's own stop at teardown: it detaches from its own signals and
    // stops every timer but the tick and the state save.
    virtual void Stop() {}
    // An announced end of the table was cancelled.
    virtual void CancelQuit() {}
    // Saves the window's state, asks the core for a restart and ends the application.
    virtual void RestartApp() {}
    // The widget that parents the OpenGL renderer.
    virtual QWidget* GetParentForRenderer() { return nullptr; }
    // Delivers a core message, always through the event loop.
    virtual void ReceiveCoreMessageForceAsynch(int id, long long value, const QString& text) = 0;
    // Delivers a core message: at once on the GUI thread, through the event
    // loop from any other thread.
    virtual void ReceiveCoreMessage(int id, long long value, const QString& text) = 0;
    // Delivers a picture for the window (a screenshot to confirm or save).
    virtual void ReceiveCoreMessage(int /*id*/, const QPixmap& /*picture*/) {}
    virtual QSize GetWindowSize() { return QSize(); }
    // Shows and raises the window (maximised when asked); hides it.
    virtual void ShowVorlequinUI(bool /*maximised*/) {}
    virtual void HideVorlequinUI() {}
    // The home script has run: opens the newest saved meeting when there is one.
    virtual void StartFirstHome() {}
    // Opens the save file the core holds.
    virtual void UserOpenASavefile() {}
    virtual bool IsPanelContactVisible() { return false; }
    virtual bool IsWebcamsVisible() { return false; }
    // Repaints and resizes the board.
    virtual void RefreshTable() {}
    // Reloads the theme's fonts, style sheet and pictures.
    virtual void RefreshStyle() {}
    // The screen-share capture frame; the window itself.
    virtual QWidget* GetProjectorWidget() { return nullptr; }
    virtual QWidget* GetMainWidget() { return nullptr; }
    // Makes the script classes that wrap the window's panels known to the
    // script binder; a window without such classes registers none.
    virtual void RegisterScriptClasses() {}

    // The panels the scripts and widgets reach through the window; null where
    // the window has no such panel.
    virtual C_TLoginPanel* GetLoginPanel() { return nullptr; }
    virtual C_TContactPanel* GetContactPanel() { return nullptr; }
    virtual C_TSettingsPanel* GetSettingsPanel() { return nullptr; }
    virtual C_TCreateAccountPanel* GetCreateAccountPanel() { return nullptr; }
    virtual C_TJoinPanel* GetJoinPanel() { return nullptr; }
    virtual C_TEditPanel* GetEditPanel() { return nullptr; }
    virtual C_TSavePanel* GetSavePanel() { return nullptr; }
    virtual C_TWebcamPanel* GetWebcamPanel() { return nullptr; }
    virtual C_TRightPanel* GetRightPanel() { return nullptr; }
    virtual C_THeaderPanel* GetHeaderPanel() { return nullptr; }
    virtual C_TRatingPanel* GetRatingPanel() { return nullptr; }
    virtual C_TNotificatorWidget* GetRoomNotificationPanel() { return nullptr; }
    virtual C_TNotificatorWidget* GetPrivateNotificationPanel() { return nullptr; }

    // A script's message box over parent (buttons and default as
    // QMessageBox::StandardButton values, icon as QMessageBox::Icon), closed
    // as Cancel after timeout seconds; the answer reaches member of receiver
    // with the box's id and button. Its id, or -1 when the window shows none.
    virtual int ShowScriptDialogBox(QWidget* /*parent*/, const QString& /*title*/, const QString& /*text*/,
                                    int /*buttons*/, int /*defaultButton*/, int /*icon*/, int /*timeout*/,
                                    QObject* /*receiver*/, const char* /*member*/)
    {
        return -1;
    }
};
