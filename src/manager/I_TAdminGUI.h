#pragma once

#include <QString>

class QWidget;

// The main window as the core sees it. The core only ever holds this
// interface, so the core library never depends on the main window's classes.
// Core messages are the two pure operations; the others default to doing
// nothing, for windows (and test stand-ins) that have no such part.
class I_TAdminGUI
{
public:
    virtual ~I_TAdminGUI() = default;
    // Delivers a core message: at once on the GUI thread, through the event
    // loop from any other thread.
    virtual void ReceiveCoreMessage(int id, long long value, const QString& text) = 0;
    // The same, always through the event loop.
    virtual void ReceiveCoreMessageForceAsynch(int id, long long value, const QString& text) = 0;

    // Shows and raises the window (maximised when asked); hides it.
    virtual void ShowVorlequinUI(bool /*maximised*/) {}
    virtual void HideVorlequinUI() {}
    // Repaints and resizes the board.
    virtual void RefreshTable() {}
    // Reloads the theme's fonts, style sheet and pictures.
    virtual void RefreshStyle() {}
    // The widget that parents the OpenGL renderer; the screen-share capture
    // frame; the window itself.
    virtual QWidget* GetParentForRenderer() { return nullptr; }
    virtual QWidget* GetProjectorWidget() { return nullptr; }
    virtual QWidget* GetMainWidget() { return nullptr; }
    // Opens the save file the core holds.
    virtual void UserOpenASavefile() {}
    // Saves the window's state, asks the core for a restart and ends the application.
    virtual void RestartApp() {}
    // The window's own stop at teardown.
    virtual void Stop() {}
    // An announced end of the table was cancelled.
    virtual void CancelQuit() {}
    // A script's value for the developer window's debug view, under a group
    // and a name; nothing while there is no developer window.
    virtual void TSetDebug(const QString& /*group*/, const QString& /*name*/, const QString& /*value*/) {}
};
