#pragma once

#include <QList>
#include <QWidget>

class C_TRoom;
class C_TSmartGridLayout;
class C_TWebcamContainer;
class C_ZEKUser;
class I_TAdminGUI;
class QFrame;
class QLabel;
class QVBoxLayout;
class Vorlequin;

// The room's webcams: one tile per participant the local user is to see, in
// the smart grid, above the count of spectators and the notice of who has
// the floor. It follows the room's signals and registers each tile's view
// with the core so that decoded frames reach it.
class C_TWebcamPanel : public QWidget
{
public:
    // The room's slot statuses.
    static constexpr unsigned int kSlotClose = 0;
    static constexpr unsigned int kSlotOpen = 1;
    static constexpr unsigned int kSlotReserved = 2;
    static constexpr unsigned int kSlotTaken = 3;

    C_TWebcamPanel(QWidget* parent, I_TAdminGUI* gui);
    ~C_TWebcamPanel() override;

    void ReScanAll();
    void NetworkError(int code);
    void RefreshCams();
    void ChangeNameVisibility(bool visible);

    // The room's signals.
    void SLOT_RoomStarted();
    void SLOT_RoomEnded();
    void SLOT_SlotChanged(unsigned char slot);
    void SLOT_UserChanged(unsigned long long uid);
    void SLOT_MeChanged();
    void SLOT_FollowChanged(unsigned long long view, unsigned long long media);
    void SLOT_MediaGiveChanged(unsigned long long uid);

    // What the panel shows, for its owner and tests.
    int TileCount() const { return m_tiles.size(); }
    C_TWebcamContainer* TileAt(int index) const { return m_tiles.value(index).tile; }
    C_TWebcamContainer* TileOfSlot(unsigned char slot) const;
    int DesignatedSlot() const { return m_designated; }
    QLabel* SpectatorsLabel() const { return m_spectators; }
    QWidget* SelfTakeMic() const { return m_selfTakeMic; }
    QWidget* OtherTakeMic() const { return m_otherTakeMic; }
    QFrame* GridFrame() const { return m_gridFrame; }

private:
    struct S_TTile
    {
        unsigned char slot = 0;
        C_TWebcamContainer* tile = nullptr;
    };

    void _Rescan();
    void _AddCam(unsigned char slot);
    void _UpdateCam(C_TWebcamContainer* tile, C_ZEKUser* user, unsigned char slot);
    void _SetCamReserved(unsigned char slot);
    void _RemoveCam(unsigned char slot);
    void _RemoveCamAt(int index);
    void _RemoveAllCams();
    void _AddSpectators();
    void _ScanSpectators();
    void _SetMicInfo(unsigned long long mediaFollow, unsigned long long mediaGiven);
    void _AddSelfTakeMic();
    void _AddOtherTakeMic();
    void _RemoveSelfTakeMic();
    void _RemoveOtherTakeMic();
    void _UpdateStopMic();
    void _SetSelfText();
    int _IndexOfSlot(unsigned char slot) const;
    unsigned long long _MyId() const;
    bool _IsVisio() const;
    bool _WebcamsUndocked() const;
    QWidget* _MakeTakeMic(const QString& name, bool self);

    C_TRoom* m_room = nullptr;
    C_TSmartGridLayout* m_grid = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QFrame* m_gridFrame = nullptr;
    QFrame* m_infoFrame = nullptr;
    QVBoxLayout* m_infoLayout = nullptr;
    QLabel* m_spectators = nullptr;
    QList<S_TTile> m_tiles;
    unsigned char m_receiveZone = 0;
    unsigned long long m_viewFollow = 0;
    unsigned long long m_mediaFollow = 0;
    unsigned long long m_mediaGiven = 0;
    QWidget* m_selfTakeMic = nullptr;
    QWidget* m_otherTakeMic = nullptr;
    Vorlequin* m_mainWindow = nullptr;
    bool m_networkError = false;
    int m_designated = -1;
};
