/*
 * Shows the chat of a whole room or of one zone in it, and keeps the sender names in the bubbles
 * current. The zone filter drives the rest: SetZoneFilter sets the caption, the icon and whether
 * the user may write, then reloads the view. Changes of a room slot arrive as signals and rename
 * the bubbles already on screen.
 */
#include "gui/C_TChatPanel_Room.h"

#include "contacts/C_TChatManager.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "zek/C_ZEKUser.h"

#include "gui/C_TChatEditWidget.h"
#include "gui/C_TChatEntry_Balloon.h"
#include "gui/C_TChatView.h"
#include "gui/C_TSectionLabel.h"
#include "gui/ThemePicture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

C_TChatPanel_Room::C_TChatPanel_Room(Vorlequin* mainWindow, C_TContactPanel* contactPanel, C_TChatInstance* chat,
                                     unsigned char zone, QWidget* parent, Qt::WindowFlags flags)
    : C_TChatPanel(mainWindow, contactPanel, chat, parent, flags)
{
    // Also loads the first page, through _Reload, so the constructor makes no loading call of its
    // own.
    SetZoneFilter(zone);
    const C_TMain* core = C_TMain::getInstance();
    // The signals are connected only here, so the room must exist before the panel is built for it
    // to follow slot changes.
    if (core != nullptr && core->m_room != nullptr) {
        connect(core->m_room, &C_TRoom::roomStarted, this, &C_TChatPanel_Room::SLOT_RoomStarted);
        connect(core->m_room, &C_TRoom::slotChanged, this, &C_TChatPanel_Room::SLOT_SlotChanged);
    }
    m_inputCaption->hide();
    m_title->hide();
    m_closeButton->hide();
    retranslateUi();
}

void C_TChatPanel_Room::SLOT_SlotChanged(unsigned char slot)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_room == nullptr || core->m_chatManager == nullptr)
        return;
    const C_ZEKUser* user = core->m_room->GetUserBySlot(slot);
    // A slot without a user changes nothing: bubbles already shown keep their last name.
    if (user == nullptr)
        return;
    const unsigned long long id = user->GetUserId();
    const QString nick = core->m_chatManager->GetMemeberNick(id);
    // Visits just the entries now in the view. The cast passes over entries of this user that are
    // not balloons, as they have no name to replace here.
    for (auto it = GetView()->BeginEntry(); it != GetView()->EndEntry(); ++it)
        if ((*it)->GetUser() == id)
            if (auto* bubble = dynamic_cast<C_TChatEntry_Balloon*>(*it))
                bubble->SetUser(nick);
}

void C_TChatPanel_Room::retranslateUi()
{
    m_input->setPlaceholderText(QCoreApplication::translate("Dialog", "Ecrivez votre message ici..."));
}

void C_TChatPanel_Room::SetZoneFilter(unsigned char zone)
{
    // Zone 0 and kFloorZone both end as kNoZone, which gives the "not seated" caption and a
    // disabled input.
    m_zoneFilter = zone == kFloorZone ? kNoZone : zone;
    if (m_zoneFilter == kWholeRoom) {
        m_inputCaption->setText(
            QCoreApplication::translate("ChatClass", "Discussion avec tous les participants de la salle."));
        m_title->setIcon(ThemePicture(QStringLiteral("ico_room_chat.png")), true);
    } else {
        m_inputCaption->setText(
            m_zoneFilter != kNoZone
                ? QCoreApplication::translate("ChatClass", "Discussion avec tous les participants de la table.")
                : QCoreApplication::translate("ChatClass", "Vous n'êtes pas assis à une table."));
        m_title->setIcon(ThemePicture(QStringLiteral("ico-table.png")), true);
    }
    m_input->setEnabled(m_zoneFilter != kNoZone);
    // Comes after the filter is stored, because the entries on screen were loaded under the
    // previous one.
    _Reload();
}
