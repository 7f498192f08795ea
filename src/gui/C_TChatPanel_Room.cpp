#include "gui/C_TChatPanel_Room.h"

#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"

#include "gui/C_TChatEditWidget.h"
#include "gui/C_TSectionLabel.h"
#include "gui/ThemePicture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

C_TChatPanel_Room::C_TChatPanel_Room(Vorlequin* mainWindow, C_TContactPanel* contactPanel, C_TChatInstance* chat,
                                     unsigned char zone, QWidget* parent, Qt::WindowFlags flags)
    : C_TChatPanel(mainWindow, contactPanel, chat, parent, flags)
{
    SetZoneFilter(zone);
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_room != nullptr)
        connect(core->m_room, &C_TRoom::roomStarted, this, &C_TChatPanel_Room::SLOT_RoomStarted);
    m_inputCaption->hide();
    m_title->hide();
    m_closeButton->hide();
    retranslateUi();
}

void C_TChatPanel_Room::retranslateUi()
{
    m_input->setPlaceholderText(QCoreApplication::translate("Dialog", "Ecrivez votre message ici..."));
}

void C_TChatPanel_Room::SetZoneFilter(unsigned char zone)
{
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
    _Reload();
}
