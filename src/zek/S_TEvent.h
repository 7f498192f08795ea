#pragma once

#include <QList>
#include <QString>

// The record through which every part of the system tells the table's scripts
// that something happened. A plain value, copied into the event queue; its
// type names the script handler that receives it. Default: every number zero,
// texts and float list empty.
struct S_TEvent
{
    // 1 to 28 pointer and gesture events, 29 to 37 object events, 38 to 42
    // shared-file events, 44 to 110 application events; 43 has no handler.
    enum eventsType : int
    {
        None = 0,
        OnClick = 1,
        ClickSomewhere,
        OnDrag,
        OnDrop,
        OnAttach,
        OnFileDrop,
        OnChildAdd,
        OnChildRemove,
        MousePress,
        MouseUp,
        MouseDblClick,
        MouseDblClickSomewhere,
        MouseEnter,
        MouseLeave,
        MouseMove,
        MouseLongTouch,
        TouchPress,
        TouchUp,
        TouchDblTap,
        TouchEnter,
        TouchLeave,
        TouchMove,
        TouchLongTouch,
        GestureTap,
        GestureTapAndHold,
        GesturePan,
        GesturePinch,
        GestureSwipe,
        OnCreate = 29,
        OnDelete,
        OnAcquire,
        OnAcquireRefused,
        BeforeRelease,
        OnReleased,
        OnUpdate,
        OnLock,
        OnUnlock,
        OnDownload = 38,
        OnUpload,
        DownloadComplete,
        OnRemoved,
        OnReset,
        Unnamed43 = 43,
        UserEnter = 44,
        UserDisconnect,
        UserLeave,
        UserChanged,
        AckZoneChanged,
        KickUser,
        SessionDisconnect,
        SessionLeave,
        SessionEndByOwner,
        SessionForceFollow,
        SessionMediaGiven,
        RoomOpened,
        RoomSecrecy,
        SourceConfigured,
        SourceDisabled,
        NotRecording,
        MediaConfChanged,
        AppShareStatus,
        AppMouseOver,
        SetNetworkPbMessage,
        SetUnsufficientBandwidth,
        OnOnlineStatusChanged,
        OnLoginStatusChanged,
        OnBOPluggedStatusChanged,
        OnCreateAccount,
        RequestResult,
        ShowRightPanel,
        ShowLeftPanel,
        SettingsChanged,
        ShowCreateAccount,
        ContactClicked,
        SaveMeetingClicked,
        WebcamClicked,
        LeaveTableClicked,
        SitTableClicked,
        HideAll,
        LanguageChanged,
        TableClicked,
        RoomClicked,
        HelpClicked,
        SetZoneOpen,
        UserMenuEnded,
        SetTableMagnetize,
        CreateLinkRoom,
        AppActivated,
        KeyPress,
        KeyUp,
        StylusDetect,
        StylusDetectAgain, // 92: the same handler as 91
        MouseWheel,
        ChatPrivateReceive,
        ChatRoomReceive,
        ChatClicked,
        SystemMessage,
        ModeChanged,
        MuteAll,
        RatingCloseClicked,
        RatingSendClicked,
        OnHistoryChanged,
        OnUndo,
        OnRedo,
        DialogBoxEvent,
        RoomCodeDialogBoxEvent,
        FinishSaveMeeting,
        ExcelChooseFileDialogBoxEvent,
        LuaErrorEvent,
        DllMessage,
        LastEventType = DllMessage
    };

    S_TEvent() = default;
    explicit S_TEvent(eventsType type)
        : m_type(type)
    {
    }

    // The script handler's name; empty for 0, 43 and values outside 1 to 110.
    static QString ToMethodName(eventsType type);
    // One line for logs: name, position, ids and floats that are set.
    QString ToString() const;

    eventsType m_type = None;
    double m_x = 0;
    double m_y = 0;
    unsigned long long m_ID64 = 0;
    unsigned long long m_ID64Second = 0;
    bool m_bValue = false;
    bool m_bValue2 = false;
    unsigned int m_ID32 = 0;
    int m_iValue = 0;
    int m_iValue2 = 0;
    QString m_text;
    QString m_text2;
    QList<float> m_floats;
    // The item whose script object receives the event; 0 when none.
    unsigned int m_itemID = 0;
    // The shared file that receives the event when no item is named; 0 when none.
    unsigned int m_resourceID = 0;
};
