#pragma once

#include "gui/C_TGUIWidget.h"

#include <QString>

// "ContactsPanel": contact actions for scripts, each keyed by a user id
// written in hexadecimal (a text that is not one names user 0). Renaming and
// deleting go through the window's contact-edition message, the rest through
// the core's contact table and chats.
class C_TGUIContactsPanel : public C_TGUIWidget
{
public:
    using C_TGUIWidget::C_TGUIWidget;

    QString GetContactNick(const QString& id);
    void EditContact(const QString& id);
    void CopyContactEmail(const QString& id);
    void DeleteContact(const QString& id);
    void DeleteHistory(const QString& id);
    void InviteInRoom(const QString& /*id*/) {}
    void SetHeaderVisible(bool visible);
    void ShowSettings();
    void ClearChat(const QString& /*id*/) {}

    static void RegisterZEKClass();
};
