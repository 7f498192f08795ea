/*
 * Turns an event into text, either the name of the script handler its type selects or a one-line
 * summary. Both use one table of names whose positions are the numeric event types, so an entry
 * inserted, dropped or moved shifts the handler of the types after it. The summary leaves out the
 * texts, flags, integer values, second 64-bit id and target ids, so two events that differ only
 * there look the same.
 */
#include "zek/S_TEvent.h"

namespace {

// Indexed by type; "" for 0 and 43.
const char* const kMethodNames[S_TEvent::LastEventType + 1] = {
    "",
    "OnClick",
    "ClickSomewhere",
    "OnDrag",
    "OnDrop",
    "OnAttach",
    "OnFileDrop",
    "OnChildAdd",
    "OnChildRemove",
    "MousePress",
    "MouseUp",
    "MouseDblClick",
    "MouseDblClickSomewhere",
    "MouseEnter",
    "MouseLeave",
    "MouseMove",
    "MouseLongTouch",
    "TouchPress",
    "TouchUp",
    "TouchDblTap",
    "TouchEnter",
    "TouchLeave",
    "TouchMove",
    "TouchLongTouch",
    "GestureTap",
    "GestureTapAndHold",
    "GesturePan",
    "GesturePinch",
    "GestureSwipe",
    "OnCreate",
    "OnDelete",
    "OnAcquire",
    "OnAcquireRefused",
    "BeforeRelease",
    "OnReleased",
    "OnUpdate",
    "OnLock",
    "OnUnlock",
    "OnDownload",
    "OnUpload",
    "DownloadComplete",
    "OnRemoved",
    "OnReset",
    "",
    "UserEnter",
    "UserDisconnect",
    "UserLeave",
    "UserChanged",
    "AckZoneChanged",
    "KickUser",
    "SessionDisconnect",
    "SessionLeave",
    "SessionEndByOwner",
    "SessionForceFollow",
    "SessionMediaGiven",
    "RoomOpened",
    "RoomSecrecy",
    "SourceConfigured",
    "SourceDisabled",
    "NotRecording",
    "MediaConfChanged",
    "AppShareStatus",
    "AppMouseOver",
    "SetNetworkPbMessage",
    "SetUnsufficientBandwidth",
    "OnOnlineStatusChanged",
    "OnLoginStatusChanged",
    "OnBOPluggedStatusChanged",
    "OnCreateAccount",
    "RequestResult",
    "ShowRightPanel",
    "ShowLeftPanel",
    "SettingsChanged",
    "ShowCreateAccount",
    "ContactClicked",
    "SaveMeetingClicked",
    "WebcamClicked",
    "LeaveTableClicked",
    "SitTableClicked",
    "HideAll",
    "LanguageChanged",
    "TableClicked",
    "RoomClicked",
    "HelpClicked",
    "SetZoneOpen",
    "UserMenuEnded",
    "SetTableMagnetize",
    "CreateLinkRoom",
    "AppActivated",
    "KeyPress",
    "KeyUp",
    "StylusDetect",
    "StylusDetect",
    "MouseWheel",
    "ChatPrivateReceive",
    "ChatRoomReceive",
    "ChatClicked",
    "SystemMessage",
    "ModeChanged",
    "MuteAll",
    "RatingCloseClicked",
    "RatingSendClicked",
    "OnHistoryChanged",
    "OnUndo",
    "OnRedo",
    "DialogBoxEvent",
    "RoomCodeDialogBoxEvent",
    "FinishSaveMeeting",
    "ExcelChooseFileDialogBoxEvent",
    "LuaErrorEvent",
    "DllMessage",
};

// Six significant digits, with an exponent for large values: 0.5 gives 0.5 and 1234567 gives
// 1.23457e+06.
QString Number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

QString S_TEvent::ToMethodName(eventsType type)
{
    const int index = static_cast<int>(type);
    // Tested before the table is read, because an enumeration value cast from a number can lie
    // beyond its ends. Types 0 and 43 pass this test and get their empty text from the table.
    if (index < 0 || index > LastEventType)
        return QString();
    return QString::fromLatin1(kMethodNames[index]);
}

// With type 1, x 3, y 0 and ID32 7 the result is "OnClick x=3, y=0 ID32=7"; one non-zero
// coordinate is enough to show both.
QString S_TEvent::ToString() const
{
    QString text = ToMethodName(m_type);
    // A NaN compares unequal to zero too, so it shows.
    if (m_x != 0 || m_y != 0)
        text += QStringLiteral(" x=") + Number(m_x) + QStringLiteral(", y=") + Number(m_y);
    if (m_ID32 != 0)
        text += QStringLiteral(" ID32=") + QString::number(m_ID32);
    if (m_ID64 != 0)
        text += QStringLiteral(" ID64=") + QString::number(m_ID64);
    // A zero in the list is printed too, which keeps the numbering equal to the list positions:
    // 1.5 and 0 give float_0=1.5 float_1=0.
    for (int i = 0; i < m_floats.size(); ++i)
        text += QStringLiteral(" float_") + QString::number(i) + QLatin1Char('=') + Number(m_floats.at(i));
    return text;
}
