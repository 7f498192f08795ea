/*
 * Toggles a titled developer widget between hidden and shown, and relays debug texts unchanged
 * through its signal.
 */
#include "core_specific/C_TDevTools.h"

C_TDevTools::C_TDevTools(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("corvale - developer tools"));
}

void C_TDevTools::show_hide()
{
    setVisible(isHidden());
}

void C_TDevTools::TSetDebug(const QString& first, const QString& second, const QString& third)
{
    emit updateDebug(first, second, third);
}
