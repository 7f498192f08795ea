#include "zek/C_ZEKShortcut.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include "zek/C_TEventManager.h"
#include "zek/I_TPackageHost.h"
#include "zek/ZEK.h"

C_ZEKShortcut::C_ZEKShortcut(const QString& keys)
{
    // Without a board (no window yet) the action belongs to the shortcut and
    // no widget offers it.
    QWidget* board = I_TPackageHost::Get()->TableWidget();
    m_action = new QAction(board != nullptr ? static_cast<QObject*>(board) : this);
    if (board != nullptr)
        board->addAction(m_action);
    m_action->setShortcut(QKeySequence(keys, QKeySequence::NativeText));
    m_action->setShortcutContext(Qt::WidgetShortcut);
    connect(m_action, &QAction::triggered, this, &C_ZEKShortcut::ShortcutActivated);
    if (C_TEventManager* events = I_TPackageHost::Get()->EventManager())
        events->AddShortcut(this);
}

C_ZEKShortcut::~C_ZEKShortcut()
{
    if (C_TEventManager* events = I_TPackageHost::Get()->EventManager())
        events->RemoveShortcut(this);
    // Each table adds its actions to the one board widget: an action left
    // there would outlive its table for the rest of the session.
    if (m_action != nullptr && m_action->parent() != this) {
        m_action->setEnabled(false);
        m_action->setShortcut(QKeySequence());
        if (auto* board = qobject_cast<QWidget*>(m_action->parent()))
            board->removeAction(m_action);
        delete m_action;
    }
}

void C_ZEKShortcut::SetEnabled(bool enabled)
{
    if (m_action != nullptr)
        m_action->setEnabled(enabled);
}

bool C_ZEKShortcut::GetEnabled() const
{
    return m_action != nullptr && m_action->isEnabled();
}

void C_ZEKShortcut::ShortcutActivated()
{
    // Asked first, so that a "Callback" defined after the shortcut is found
    // at the first activation that follows; a missing one is no error.
    if (!hasState() || !getMethod("Callback"))
        return;
    lua_pop(attachedState(), 1);
    Callback();
}

void C_ZEKShortcut::RegisterZEKClass()
{
    ZEK::Class<C_ZEKShortcut, ZEK::Instance::NoCopyNoDestroy>("Shortcut")
        .constructor<C_ZEKShortcut(QString)>()
        .hybrid();
}
