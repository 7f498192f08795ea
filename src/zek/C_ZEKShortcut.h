#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QString>

#include "zek/ZEKHybrid.h"

// A keyboard shortcut of the table's scripts ("Shortcut"): a key sequence of
// the board widget that calls the script method "Callback" while the board
// has the keyboard focus. The script defines "Callback" on the class or on a
// subclass it creates the shortcut from, before or after creating it; the
// first activation that finds it fixes the function called from then on.
// The event manager lists the shortcut from its construction and destroys the
// listed ones when the table ends; scripts never copy or destroy one. GUI
// thread only.
class C_ZEKShortcut : public QObject, public ZEK::Hybrid<C_ZEKShortcut, ZEK::ActiveWaitCriticalSection>
{
    Q_OBJECT
public:
    // keys in the framework's native text ("Ctrl+Z"); a text it cannot read
    // gives an empty sequence, which never fires.
    explicit C_ZEKShortcut(const QString& keys);
    ~C_ZEKShortcut() override;

    // Calls the script method "Callback" with the shortcut; its result.
    virtual bool Callback() { return callMethod("Callback"); }

    // For the system's own callers; scripts see neither.
    void SetEnabled(bool enabled);
    bool GetEnabled() const;
    // The action that carries the sequence, null once the board widget is gone.
    QAction* Action() const { return m_action; }

    // Binds "Shortcut" (constructor from a key text, a hybrid class).
    static void RegisterZEKClass();

private:
    void ShortcutActivated();

    QPointer<QAction> m_action;
};
