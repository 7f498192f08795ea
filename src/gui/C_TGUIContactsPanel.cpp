/*
 * Carries out contact commands from scripts through the C_TMain singleton. Nickname, address and
 * history calls parse the id and look it up in the contact or chat manager, while edit and delete
 * requests send the id as text in a message to the window. The singleton is fetched anew on each
 * such call, and a missing core or manager turns the call into a no-op or an empty string.
 * ShowSettings is the one command here that uses the wrapped widget.
 */
#include "gui/C_TGUIContactsPanel.h"

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "global/CoreMessageIds.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TContactWidget.h"
#include "manager/C_TMain.h"
#include "utils/OsServices.h"

namespace {

// Parses in base 16, so "1F" gives 31. Empty text, stray characters or a value beyond 64 bits make
// the conversion fail and give 0.
unsigned long long UserId(const QString& id)
{
    bool ok = false;
    const unsigned long long value = id.toULongLong(&ok, 16);
    return ok ? value : 0;
}

// Joins the id and a one-character command with a semicolon: EditContact("1F") sends "1F;0" and
// DeleteContact("1F") sends "1F;1". The id goes out as received, without passing through UserId.
void RequestEdition(const QString& id, char type)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->CoreCallToGUI(CORE_MSG_EDIT_CONTACT, 0, id + QLatin1Char(';') + QLatin1Char(type));
}

} // namespace

QString C_TGUIContactsPanel::GetContactNick(const QString& id)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_contactManager == nullptr)
        return QString();
    return core->m_contactManager->GetContactNick(UserId(id), false);
}

void C_TGUIContactsPanel::EditContact(const QString& id)
{
    RequestEdition(id, '0');
}

void C_TGUIContactsPanel::DeleteContact(const QString& id)
{
    RequestEdition(id, '1');
}

void C_TGUIContactsPanel::CopyContactEmail(const QString& id)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_contactManager == nullptr)
        return;
    const QString name = core->m_contactManager->GetContactName(UserId(id));
    // The support contact is recognised by its name, and its address is copied in place of that
    // name; for other contacts the name itself is what gets copied.
    PutStringInClipboard(name == C_TContactWidget::kSupportName ? C_TContactWidget::kSupportAddress : name);
}

void C_TGUIContactsPanel::DeleteHistory(const QString& id)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_chatManager == nullptr)
        return;
    // A user with no private chat yields null here, and nothing is cleared.
    if (C_TChatInstance* chat = core->m_chatManager->FindDuoChat(UserId(id)))
        chat->ClearHistory(0);
}

void C_TGUIContactsPanel::SetHeaderVisible(bool visible)
{
    // The header bar belongs to the window, which shows or hides it on the
    // media-bar message, when it has one.
    if (C_TMain* core = C_TMain::getInstance())
        core->CoreCallToGUI(CORE_MSG_MEDIA_PANEL_VISIBLE, visible ? 1 : 0, QString());
}

void C_TGUIContactsPanel::ShowSettings()
{
    // The cast is unchecked, so this wrapper must be built around a C_TContactPanel or null.
    if (m_widget != nullptr)
        static_cast<C_TContactPanel*>(m_widget)->ShowSettings();
}

void C_TGUIContactsPanel::RegisterZEKClass()
{
    ZEK::Class<C_TGUIContactsPanel, ZEK::Instance::NoCopy> binding("ContactsPanel");
    binding.set("GetContactNick", &C_TGUIContactsPanel::GetContactNick)
        .set("EditContact", &C_TGUIContactsPanel::EditContact)
        .set("CopyContactEmail", &C_TGUIContactsPanel::CopyContactEmail)
        .set("DeleteContact", &C_TGUIContactsPanel::DeleteContact)
        .set("DeleteHistory", &C_TGUIContactsPanel::DeleteHistory)
        .set("InviteInRoom", &C_TGUIContactsPanel::InviteInRoom)
        .set("SetHeaderVisible", &C_TGUIContactsPanel::SetHeaderVisible)
        .set("ShowSettings", &C_TGUIContactsPanel::ShowSettings)
        .set("ClearChat", &C_TGUIContactsPanel::ClearChat);
    BindCommonMethods(binding);
}
