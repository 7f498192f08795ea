#pragma once

#include <QString>

// The main window as the core sees it. The core only ever holds this
// interface, so the core library never depends on the widgets.
class I_TAdminGUI
{
public:
    virtual ~I_TAdminGUI() = default;
    // Delivers a core message: at once on the GUI thread, through the event
    // loop from any other thread.
    virtual void ReceiveCoreMessage(int id, long long value, const QString& text) = 0;
    // The same, always through the event loop.
    virtual void ReceiveCoreMessageForceAsynch(int id, long long value, const QString& text) = 0;
};
