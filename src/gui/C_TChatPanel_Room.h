#pragma once

#include "gui/C_TChatPanel.h"

// The room's chat seen through one zone: the whole room (255), the user's
// table, or no table at all (0, nothing shown and the input off).
class C_TChatPanel_Room : public C_TChatPanel
{
    Q_OBJECT

public:
    // Table zones above this one; zone 1 is the room's floor, no table.
    static constexpr unsigned char kFloorZone = 1;

    C_TChatPanel_Room(Vorlequin* mainWindow, C_TContactPanel* contactPanel, C_TChatInstance* chat, unsigned char zone,
                      QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    ChatType GetChatType() const override { return CHAT_ROOM; }
    void retranslateUi() override;
    void SetZoneFilter(unsigned char zone);

public slots:
    void SLOT_RoomStarted() {}
    // The room's history may reach the window before the room describes the
    // participants who wrote it: their bubbles take their names once known.
    void SLOT_SlotChanged(unsigned char slot);
};
