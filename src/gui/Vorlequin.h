#pragma once

#include "gui/TTranslator.h"
#include "manager/I_TAdminGUI.h"

#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QMutex>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class C_TByteArray;
class C_TButtonHoverWatcherDedock;
class C_TButtonHoverWatcherRedock;
class C_TCaptureControl;
class C_TCaptureWindows;
class C_TDedockedPanel;
class C_TContactPanel;
class C_TCreateAccountPanel;
class C_TEditPanel;
class C_TEditText;
class C_TFlickCharm;
class C_TTickPacer;
class C_TClickWitness;
class C_TJoinPanel;
class C_TLoginPanel;
class C_TNotificatorWidget;
class C_TRatingPanel;
class C_TRecord_On;
class C_TChatPanel;
class C_TConsoleListener;
class C_TProxyForm;
class C_TRightPanel;
class C_TSave;
class C_TSaveInMeetingDialog;
class C_TSaveMeetingDialog;
class C_TSavePanel;
class C_TScreenShotDialog;
class C_TSettingsPanel;
class C_TVideoConfDialog;
class C_TUIAction;
class C_TVisioFrame;
class C_TWidgetLua;
class QAbstractButton;
class QLabel;
class QPushButton;
class QTreeWidgetItem;
class QAction;
class QMenu;
class QUrl;
class T_KeyPressFilter;
class T_ResizeHandler;
class T_TransparentMouseHandler;
namespace Ui {
class VorlequinClass;
}

// The main window, and the one object through which the core drives the user
// interface. It turns core messages into pages, turns the user's clicks into
// UI actions for the core, starts the core 100 ms after the start-up message
// and then drives its tick every 30 ms, and keeps the window's state, style,
// pictures and language.
//
// Core messages arrive in two halves, both on the GUI thread: the first,
// `_ReceiveCoreMessage`, keeps what the message's text says in members of the
// window; the second, `ManageCoreActions`, carries only the id and the value
// and changes pages, panels and dialogs. A message sent from another thread
// is handed over whole and both halves run on the GUI thread, in the order
// that thread sent them.
class Vorlequin : public QMainWindow, public I_TAdminGUI
{
    Q_OBJECT

public:
    explicit Vorlequin(QWidget* parent = nullptr);
    ~Vorlequin() override;

    // Language indices; languages without an index keep -1 and are never chosen.
    static int LANGUAGE_FR;
    static int LANGUAGE_EN;
    static int LANGUAGES_COUNT;

    // --- I_TAdminGUI ------------------------------------------------------------
    void Stop() override;
    void CancelQuit() override { m_quitting = false; }
    void RestartApp() override;
    QWidget* GetParentForRenderer() override { return this; }
    void ReceiveCoreMessageForceAsynch(int id, long long value, const QString& text) override;
    void ReceiveCoreMessage(int id, long long value, const QString& text) override;
    void ReceiveCoreMessage(int id, const QPixmap& picture) override;
    // Writes a script's picture into folder as "Image__hh_mm_ss" (then "_2",
    // "_3" within the same second): PNG when it has transparency, JPEG of
    // quality 95 otherwise. False when the file (named in file) was not written.
    static bool SavePicture(const QPixmap& picture, const QString& folder, QString& file);
    QSize GetWindowSize() override { return geometry().size(); }
    void ShowVorlequinUI(bool maximize) override;
    void HideVorlequinUI() override;
    void StartFirstHome() override;
    // The system asked to open a save file (the core holds its path).
    void UserOpenASavefile() override;
    // Opens the save given at start or by the system, joining the room the
    // core names for it.
    void StartHomePageCheckSaveToLoad();
    bool IsPanelContactVisible() override;
    bool IsWebcamsVisible() override;
    void RefreshTable() override;
    void RefreshStyle() override;
    QWidget* GetProjectorWidget() override;
    QWidget* GetMainWidget() override { return this; }
    void RegisterScriptClasses() override;
    C_TLoginPanel* GetLoginPanel() override { return m_loginPanel; }
    C_TContactPanel* GetContactPanel() override { return m_contactPanel; }
    C_TSettingsPanel* GetSettingsPanel() override { return m_settingsPanel; }
    C_TCreateAccountPanel* GetCreateAccountPanel() override { return m_createAccountPanel; }
    C_TJoinPanel* GetJoinPanel() override { return m_joinPanel; }
    C_TEditPanel* GetEditPanel() override { return m_editPanel; }
    C_TSavePanel* GetSavePanel() override { return m_savePanel; }
    C_TWebcamPanel* GetWebcamPanel() override;
    bool IsVisioMode() const { return m_visioMode; }
    bool IsWebcamDedocked() const { return m_webcamDedocked; }
    // The separate media window, made with this window and living as long.
    C_TDedockedPanel* DedockedWindow() const { return m_dedockedWindow; }
    C_TVisioFrame* VisioFrame() const { return m_visioFrame; }
    // The detach buttons of the contacts, the chat, the webcams and the participants.
    QPushButton* ContactButton() const { return m_buttonContact; }
    QPushButton* ChatButton() const { return m_buttonChat; }
    QPushButton* WebcamButton() const { return m_buttonWebcam; }
    QPushButton* ParticipantButton() const { return m_buttonParticipant; }
    // Shows the media window in front, maximised when it was.
    void ShowDedockWindows();
    // The eight detach and re-attach buttons' tooltips in the language now installed.
    void RetranslateDedock();
    // The media window's title once a part moved.
    void changeTitleOtherWindow();
    C_TRightPanel* GetRightPanel() override { return m_rightPanel; }
    C_THeaderPanel* GetHeaderPanel() override { return nullptr; }
    C_TRatingPanel* GetRatingPanel() override { return m_ratingPanel; }
    C_TNotificatorWidget* GetRoomNotificationPanel() override { return nullptr; }
    C_TNotificatorWidget* GetPrivateNotificationPanel() override { return nullptr; }
    // The scripts' message boxes, shown over the board.
    int ShowScriptDialogBox(QWidget* parent, const QString& title, const QString& text, int buttons, int defaultButton,
                            int icon, int timeout, QObject* receiver, const char* member) override;

    // --- Pages and meetings ---------------------------------------------------------
    // Shows a page of the centre (indexes of Page), or the offline or
    // maintenance page in its place; negative pages are ignored.
    void SetPageToGo(int page);
    void HideAllForNonTableWidget();
    // The home script's panels as the loading page found them: a join that
    // fails gives them back, the home as the script laid it out.
    void GiveTheHomeBack();
    // Connected: unplugged from the backend, or the first four network flags up.
    bool ConnectivityOK() const;
    bool InternetConnected() const;
    // Joins a room by code (trimmed, lower-cased); an empty code runs the home script.
    void Join(const QString& code, const QString& context, const QString& argument);
    void EnterTheMeeting();
    void LeaveTheMeeting();
    bool IsInMeeting(const QString& code) const { return m_inMeeting && m_meetingCode == code; }
    // A room name as a room code: lower-case ASCII letters, digits, "-" and single dots.
    static QString FormatRoomName(const QString& name);
    // Pauses the share 200 ms and sends the projector's size (12 pixels
    // smaller both ways when both are set); flag: the projector closes.
    void UpdateProjector(int width, int height, bool flag);
    // Core message 56: the projector frame takes a screen (value non-zero) or
    // closes (0). Core message 57, while projecting: the share plays or pauses;
    // with one screen, playing minimises this window under the frame.
    void ManageProjection(long long value);
    void ManageProjectionPlay(long long value);
    // With one screen, where the frame covers this window: the share pauses
    // and the frame and its control go, so that the person gets the window
    // back. With several screens the share goes on beside the window.
    void StopProjector();
    // Hands a prepared UI action to the core unchanged.
    void CallAction(const C_TByteArray& action);
    void ToggleSettings(bool show);
    // The settings panel over the board, with the device polls of its page.
    void OpenSettings();
    void CloseSettings();
    // Starts the device poll of the audio or video page while that page is
    // shown (the audio page also restarts the sound for its set-up outside
    // a meeting), and stops the other poll.
    void EnableMediaDevicePolling(bool audio, bool video);
    // UI action 65 once the audio page's set-up ran: the core stops the sound
    // it started for the page, unless a meeting uses it.
    void StopConfigureAudio();
    // UI action 64: the core restarts the sound with the stored devices.
    void ReInitAudioConf();
    // The stored sound devices when the lists gain or lose their leading
    // "Default device" entry; InitSoundDevices selects them again.
    void ResetSoundDevicesToDefault();
    void RemoveSoundDevicesToDefault();

    // --- Sound devices, sounds and the sound test (VorlequinAudio.cpp) ----------
    // The audio page's two lists from the audio manager, the stored devices
    // selected (entry 0 for an index past the end); no choice is stored.
    void InitSoundDevices();
    // The lists no longer show the devices the audio manager has.
    bool NeedInitSoundDevices() const;
    // Device names as the lists show them, in the same order: a name that
    // comes again later gets " (n)", n being 1 + how many times it still comes.
    static QStringList NumberedDeviceNames(const QStringList& names);
    // Every 2000 ms while the audio page shows: the lists are rebuilt and the
    // devices stored again when the devices changed.
    void AudioDevicePoll();
    // The five sounds registered with the audio manager, in effect order.
    void InitSoundEffect();
    enum EnumSoundEffect
    {
        SOUND_LAUNCH = 0,
        SOUND_MESSAGE = 1,
        SOUND_INVITE = 2,
        SOUND_ENTER_LEAVE = 3,
        SOUND_SNAPSHOT = 4,
        SOUND_EFFECT_COUNT = 5,
    };
    // The audio manager's id of an effect's sound; 0 for none.
    int SoundEffectId(int effect) const;
    // The sound test: a beep, 3 s recorded, a beep, 3 s replayed; 8 s in all.
    static constexpr int kSoundTestBeepMs = 1000;
    static constexpr int kSoundTestRecordMs = 3000;
    int SoundTestState() const { return m_soundTestState; }
    const QTimer& SoundTestTimer() const { return m_soundTestTimer; }
    const QTimer& AudioPollTimer() const { return m_audioPollTimer; }
    const QTimer& VideoPollTimer() const { return m_videoPollTimer; }
    QWidget* GetChatZone();
    void FixeTheSize() {}
    // The room's chat on screen: the side panel on its chat tab.
    virtual void ShowRoomChat();
    // The table's chat on screen, for a pop-up of a table line.
    virtual void ShowTableChat();
    // A one-to-one chat with a contact on screen.
    virtual void ShowPrivateChat(unsigned long long userId);
    // Contacts and chats: the side panel on its chat tab.
    void ShowContactPanel();
    // One of the five sound effects, when the user left it switched on.
    void PlaySoundEffect(int effect);
    // A new line of the room's chat: unless the line is the user's own or the
    // chat is in sight in the active window, the room pop-up shows it and the
    // window is flagged.
    void RoomChatAlert(C_TChatPanel* panel, const QString& text, unsigned long long userId, int type, bool table);
    // A new line of a private chat shown in the contact panel: the private
    // pop-up shows it unless it is the user's own or the user is looking at it.
    void PrivateChatAlert(C_TChatPanel* panel, const QString& text, unsigned long long userId, int type);
    // Where on the screen the chat shows, its last lines and its message
    // field (a null rectangle otherwise): the pop-ups never cover it.
    QRect ChatOnScreen() const;
    // The keyboard to the message field of the chat on screen, after a click
    // on a pop-up brought it forward.
    void GiveKeyboardToChat();
    // The sound of a room chat alert: arrivals, departures and sent
    // invitations have theirs, every other line the message sound.
    static int AlertSound(int type);
    // On entering a meeting: the audio device poll runs when the device
    // counts stored at the last start differ from the lists shown.
    void PollDevicesWhenCountsChanged();
    // Whether the line was written by the signed-in user.
    bool IsOwnLine(unsigned long long userId) const;
    // The user answered a contact request shown in a chat window: accepting
    // confirms the contact to the core.
    virtual void AnswerContactRequest(C_TChatPanel* panel, bool accepted, const QString& name);
    // The open invitation dialogs and the address each offers.
    const QMap<QDialog*, QString>& InviteDialogs() const { return m_inviteDialogs; }
    // The two desktop pop-ups, alive as long as the window. The script-facing
    // getters of the notification panels stay null: scripts never reach them.
    C_TNotificatorWidget* RoomNotificator() const { return m_roomNotificator.get(); }
    C_TNotificatorWidget* PrivateNotificator() const { return m_privateNotificator.get(); }
    // The menu of the participant a script named (m_menuUserId), at the pointer.
    void ShowUserMenu();

    // --- Window state ----------------------------------------------------------------
    // Writes geometry, maximised and full-screen state (not during a projection).
    void SaveState();
    // Takes the stored state back; false when no geometry is stored.
    bool RestoreState();
    void AdjustCenterPanel(int width, int height);

    // --- Style, pictures, languages ------------------------------------------------
    void InstallStyle();
    void DefineIcons();
    // The dialogs' texts again after a change of language: the camera
    // choices, the screen capture question and the two save dialogs.
    void RetranslateDialogs();
    // The style sheet on the window's companions that have no parent: the
    // tray menu and the developer window.
    void ApplyStyleToCompanions(const QString& sheet);
    // The sign-in and settings panels' field pictures, part of DefineIcons.
    void SetupPanelIcons();
    // The picture of the participant in a room slot (0..119; others read as 0).
    QPixmap GetColorIcon(int slot);
    void UpdateAppIcon();
    // The style variables of the last installation.
    const QMap<QString, QString>& StyleVariables() const { return m_styleVariables; }

    // Page indexes of the centre's stack.
    enum Page
    {
        PAGE_EMPTY = 0,
        PAGE_START = 1,
        PAGE_CREATE_ROOM = 2,
        PAGE_OFFLINE = 3,
        PAGE_MAINTENANCE = 4,
        PAGE_LOADING = 5,
        PAGE_TABLE = 6,
        PAGE_LOADING_EXIT = 7,
    };

    // The tick timer's period; the delay between core message 1 and the core's start.
    static constexpr int TickMs = 30;
    static constexpr int StartDelayMs = 100;
    static constexpr int SaveStateDelayMs = 250;
    static constexpr int SlotCount = 120;
    // The largest avatar file the window reads.
    static constexpr qint64 kMaxAvatarBytes = 4 * 1024 * 1024;

    bool IsTicking() const { return m_updateTimer.isActive(); }
    int TickInterval() const { return m_updateTimer.interval(); }
    // The core's slow pace (message 92), for a window that needs less of it.
    static constexpr int SlowTickMs = 300;
    // Flick scrolling of the contact lists, the saved meetings and the settings pages.
    C_TFlickCharm& FlickCharm() const { return *m_flickCharm; }
    // Slows the tick while the home rests (see C_TTickPacer).
    const C_TTickPacer& TickPacer() const { return *m_tickPacer; }
    // The virtual keyboard's text editor, made by the first message 75.
    C_TEditText* KeyboardEditor() const { return m_keyboardEditor; }
    // The reminder that the microphone still records while the window is minimised.
    C_TRecord_On* RecordOn() const { return m_recordOn.get(); }
    Ui::VorlequinClass* Form() const { return ui.get(); }
    int CurrentPage() const { return m_currentPage; }
    int RequestedPage() const { return m_requestedPage; }
    int LanguageIndex() const { return m_languageIndex; }
    QMenu* TrayMenu() const { return m_trayMenu; }
    QMenu* DockMenu() const { return m_dockMenu; }
    QSystemTrayIcon* TrayIcon() const { return m_trayIcon; }
    const QTimer& SaveStateTimer() const { return m_saveStateTimer; }
    QList<const QTimer*> ActiveTimers() const;

    // Window state flags the core messages set.
    bool m_pagesEnabled = false;
    bool m_loggedIn = false;
    bool m_quitting = false;
    bool m_inMeeting = false;
    // Whether the tray's webcam switch was last refreshed with a camera present.
    bool m_trayHasCamera = false;
    bool m_projecting = false;
    bool m_maintenance = false;
    bool m_reconnecting = false;
    bool m_showTable = true;
    bool m_webcamDedocked = false;
    bool m_contactDedocked = false;
    bool m_chatDedocked = false;
    bool m_participantDedocked = false;
    // The side panel stands at the right, as high as the centre (no home script).
    bool m_sidePanelDocked = false;
    // The panels of the home script's page that the window hid for another
    // page (loading, offline); empty while it hid none.
    QList<QWidget*> m_homePanelsHidden;
    // The width of the side panel docked at the right of the centre.
    static constexpr int SidePanelWidth = 360;
    // Over the top of the board while a stream is cut off; made on first use.
    QLabel* m_exclusionNotice = nullptr;
    QString m_exclusionText;
    // Where the notice lay over the software board and lies no more (screen
    // coordinates), until the board is asked to paint there.
    QRegion m_exclusionUncovered;
    // The notice's paint since its last change has been logged.
    bool m_exclusionPaintTold = true;
    bool m_visioMode = false;
    // Network, HTTP, HTTPS, TCP, UDP, then whether HTTPS failed on the
    // server's identity.
    bool m_networkFlags[6] = {true, true, true, true, true, false};
    QString m_joinCode;
    QString m_meetingCode;
    QString m_joinContext;
    QString m_joinArgument;
    QString m_pendingJoinCode;
    QString m_contactRoom;

    // --- What the first halves of the core messages keep ----------------------
    // The start-up fields (message 1) and the account (message 5).
    QString m_loginEmail;
    QString m_nickname;
    QString m_phone;
    QString m_password; // never logged
    QString m_startJoinCode;
    bool m_rememberPassword = false;
    int m_microVolume = 0;
    int m_soundVolume = 0;
    int m_microDevice = 0;
    int m_soundDevice = 0;
    QString m_languageCode;
    bool m_sendCrashReports = false;
    bool m_proxyEnabled = false;
    unsigned char m_proxyType = 0;
    QString m_proxyHost;
    int m_proxyPort = 0;
    QString m_proxyUser;
    QString m_proxyPassword; // never logged
    bool m_soundEffectEnabled[5] = {};
    bool m_startMaximised = false;
    // The customisation package applied (index in the settings' package list, 0: none).
    int m_customMode = 0;
    // The audio page's device set-up runs (its test is stopped when the page goes).
    bool m_audioConfiguring = false;
    int m_serverPort = 0;
    QString m_firstName;
    QString m_lastName;
    QString m_company;
    int m_daysToValidate = 0;
    // Contacts, chats, invitations and entries.
    QStringList m_contactList;              // key, name pairs
    QMap<qint64, QString> m_pendingEntries; // user id -> name of users asking to enter
    QString m_contactRequest;
    QString m_newTheme;
    QString m_contactId;
    QString m_contactText;
    QString m_menuUserId;
    QStringList m_invitationsToSend;
    QString m_statusContactId;
    unsigned long long m_chatContactId = 0;
    // Updates, uploads, saves, the keyboard and the proxy.
    int m_upgradeTries = 0;
    float m_upgradeProgress = 0;
    float m_uploadFraction = 0;
    QString m_custoVersion;
    QString m_keyboardText;
    QString m_proxyAskHost;
    int m_saveProgressTotals[4] = {};
    // The end of the last table, read by the answer of the end-of-meeting
    // dialog: its reason (1 the user left, 4 the connection was lost),
    // whether it forgets the kept join code, and whether the export box was
    // checked when the answer came.
    int m_endReason = 1;
    bool m_forgetJoinCode = false;
    // The table's script took that end (the room's time ran out) and leads
    // the person out by its own question and save: its leave finishes the
    // end, queued once, for the end's own reason.
    bool m_endTakenByTable = false;
    bool m_tableLeaveQueued = false;
    // Since when the table leads the end (the monotonic clock), which round
    // of checks is the live one, a later end held meanwhile (-1 for none),
    // and whether the window's own dialog takes over a table that did not
    // lead the person out in time.
    QElapsedTimer m_endTakenClock;
    unsigned m_endTakenRound = 0;
    int m_laterEndReason = -1;
    bool m_takenEndExpired = false;
    // While the script is offered that end: whether it left at once, with
    // no question of its own to ask.
    bool m_offeringEndToTable = false;
    bool m_tableLeftAtOnce = false;
    bool m_exportAtEnd = false;
    // The microphone, the speaker and the webcam as they were when the table
    // ended: a called-off leaving gives them back.
    bool m_micWasOn = false;
    bool m_speakerWasOn = false;
    bool m_webcamWasOn = false;

    // --- Sign-in and connectivity state -----------------------------------------
    bool m_contactServerUp = false;         // message 9
    bool m_versionWarningArmed = true;      // the version box of message 9, once a run
    bool m_serversUnreachableShown = false; // the generic box of message 14, once a run
    QString m_joinEndRefusal;               // the cause message 13 carries: why the package was refused
    bool m_firstStart = false;              // an account or its room was just made
    bool m_soundsRegistered = false;
    // Open admission questions: box id -> user id.
    QMap<int, qint64> m_pendingAdmissionQuestions;
    // Open questions whether to send the report of the last run's crash.
    QList<int> m_pendingCrashReportQuestions;
    // Set while the box of an update (message 42 or 47) is handled; the
    // next of them only clears it.
    bool m_newVersionShown = false;
    // The upload of a customisation package: its start and the last
    // estimate of the time left (process clock, ms).
    unsigned long long m_uploadStart = 0;
    unsigned long long m_uploadLastUpdate = 0;

    int m_lastMessageId = -1;

signals:
    void MessageFromCoreSignal(int id, qint64 value);
    void MessageFromCoreForceAsynchSignal(int id, qint64 value);
    void ShowFocusUISignal();
    void HideUISignal();

public slots:
    // --- Docking and the visio mode (VorlequinDocking.cpp) ---------------------------
    // The toggles take a part out into the media window or bring it back; the
    // re-attach slots only bring it back (nothing happens for a part that is in).
    void dedockingContact();
    void dedockingChat();
    void dedockingWebcam();
    void dedockingParticipants();
    void redockingContact();
    void redockingChat();
    void redockingWebcam();
    void redockingParticipants();
    // The visio mode lays the media window over this whole window with the
    // webcams and the room's header; the panel mode puts everything back.
    void initVisioMode();
    void hidingEssentialsForVisioMode();
    void initPanelMode();

    void ManageCoreActions(int id, qint64 value);
    // The screenshot dialog's answer: Yes sends UI action 53.
    void DialogScreenShotEnd(int result);
    void ShowFocusUI();
    void HideUI();
    void languageChange(int index);
    void languageEnglish();
    void exitApp();
    void realExitApp();
    void SLOT_QuitAnswer(int id, int button);
    void JoinClick();
    void GoInMyRoom();
    void manualReconnectClick();
    void continueOffline();
    void BackMeetingClick() { SetPageToGo(PAGE_TABLE); }
    void about();
    void endMessage(int id, int button);
    // An invitation dialog closed: Ok sends the invitation with its message,
    // any other answer forgets the contact added for that address.
    void DialogSendInviteEnd(int result);
    // A line of standard input: one holding "#STOP#" quits the application.
    void stdinRead(const QString& line);

    // --- Network settings (VorlequinProxy.cpp) ---------------------------------------
    // The dialog centred on the window's screen; the enabling of its fields;
    // OK sends UI action 25 and keeps the values, Cancel puts the kept ones
    // back. The credentials a proxy asked for are kept per host and port.
    void proxyClick();
    void enableProxyChange(int state);
    void ProxyModeChanged(int index);
    void finishedProxy(int result);
    void DialogProxyAskCredentialEnd(int result);

    // --- Updates, reports and notices (VorlequinNotices.cpp) ----------------------
    // The what's-new dialog's end, and its button that opens the change log.
    void DialogWNEnd(int result);
    void DialogWNEndChangeLog();
    // The tray's meeting entries: shown in a meeting, their texts naming
    // what a click does with the webcam, speaker and microphone settings.
    void RefreshSessionSystray();
    void systrayActivated(QSystemTrayIcon::ActivationReason reason);
    void ToogleWebcam();
    void ToogleSpeaker();
    void ToogleMic();

    // --- End of a table (VorlequinEndMessages.cpp) ---------------------------------
    // The end-of-meeting dialog's button, its answer (a QDialogButtonBox
    // standard button, or the dialog's result), and the answer it gives by
    // itself when it is not shown.
    void SaveMeetingClicked(QAbstractButton* button);
    void finishedSaveMeeting(int answer);
    void autoFinishedSaveMeeting();
    void FinishEndTakenByTable();
    bool TableLeadsTheEnd(int reason);
    // Once the table's time to lead the end is up, the window's own end
    // dialog comes; round: the take it checks.
    void CheckTakenEndBound(unsigned round);

    // --- Save dialogs (VorlequinSaveDialogs.cpp) ------------------------------------
    // The folder choosers of both dialogs, the in-meeting dialog's check
    // boxes (Save stays enabled while one of them is checked) and answer
    // (UI action 79, or the script hears that nothing is saved), and the
    // progress of a save or export on the closing page.
    void SaveMeetingChangePathClicked();
    void ExportMeetingChangePathClicked();
    void SaveMeetingWhileInMeetingChangePathClicked();
    void saveMWMCheckedChanged(int state);
    void exportMWMCheckedChanged(int state);
    void SaveMeetingWhileInClicked(QAbstractButton* button);
    void finishedSaveMeetingWhileMeeting(int answer);
    void UpdateSaveProgress(int value, int kind);

    // --- Saved meetings (VorlequinSavedMeetings.cpp) --------------------------------
    // Rows of the save panel's list show their save; Return loads the
    // selected one; Delete asks before deleting; the rename page's button
    // applies the typed name.
    void SaveMeetingDoubleClicked(QTreeWidgetItem* item, int column);
    void SaveMeetinClicked(QTreeWidgetItem* item, int column);
    void SaveMeetinChanged();
    void loadSavedMeeting();
    void DelSaveMeetingClick();
    void DialogMeetingRename();

    // --- Sign-in and account (VorlequinAccount.cpp) ---------------------------------
    void loginOKClick();
    void forgotPassword();
    // The backend's answer to the reset that forgotPassword asked for: the
    // person learns whether the e-mail went out.
    void PasswordResetAnswered(int result);
    void CancelLogin();
    void CreateAccountLinkClicked();
    void accountOKClick();
    void acceptTOS();
    void readCGU(const QString& link);
    void confChangedFromCreateAccount();
    void infoLink(const QString& link);
    void EditPseudoValidate();
    void createOkClick();
    void RoomNameChanged(const QString& name);
    void GoToLogin() { SetPageToGo(PAGE_TABLE); }
    void optionClick();
    void goCGUClick() { SetPageToGo(PAGE_TABLE); }
    void backCGUClick() { SetPageToGo(PAGE_TABLE); }
    void FirstStartInitAudioPatch();

    // --- Video sources ---------------------------------------------------------------
    // The webcam's camera list, made on the first call (the start message),
    // refreshed on the later ones.
    void InitVideoDevices();
    // Every 2000 ms while the video page shows: the camera list is rebuilt
    // when the cameras changed.
    void VideoDevicePoll();
    // The camera choice of a video source in a dialog of its own (core message
    // 63); a new one replaces the one still open.
    void popupVideoConf(int source);
    void popupVideoConfClosed(int result);
    // The dialog popupVideoConf keeps open, or null.
    C_TVideoConfDialog* PopupVideoConf() const;
    C_TVideoConfDialog* VideoConf() const { return m_videoConfDialog; }
    // --- Settings actions (VorlequinSettings.cpp) -------------------------------------
    void confChanged();
    void startWinChanged(int state);
    void ErrorReport();
    void ErrorReportInfoEnd(int result);
    void ResetConfFile();
    void ResetConfFileOk(int id, int button);
    void showCustomClick();
    void changeCustomClick();
    void devModeChanged(int index);
    void buildCustomClick();
    void SelectCustomPath();
    void SetCustomPath();
    void showDevToolButtonClick();
    // The developer settings' crash test: the process dies of a fatal signal.
    void CrashTest();
    void OnTCPChanged(int state);
    void OnManualBitrateChanged(int state);
    void OnAudioBitrateChanged(int value);
    void OnVideoBitrateChanged(int value);
    void OnWebcamBitrateChanged(int value);
    void optionsTabChange(int index);

    // --- The audio page (VorlequinAudio.cpp) -------------------------------------------
    // A device chosen in a list: stored at once, with both lists' entry counts.
    void OnOutputAudio_currentIndexChanged(int index);
    void OnInputAudio_currentIndexChanged(int index);
    // Starts the sound test when none runs.
    void OnSoundTest_Clicked();
    void SoundTest_NextState();
    void SoundTest_Bip();
    void SoundTest_Record();
    void SoundTest_Replay();
    void SoundTest_End();

public:
    // The end-of-meeting dialog, made on first use.
    C_TSaveMeetingDialog* SaveMeetingDialog();
    // The in-meeting save dialog, made on first use.
    C_TSaveInMeetingDialog* SaveInMeetingDialog();
    // A script asks for a save during the meeting (message 79).
    void ManageAskToSave();

    // The saved-meetings list: rebuilt from the save catalogue (a save key
    // is the low 32 bits of its id, carried as an int); load, delete at once,
    // ask before deleting, rename; the first row shown, or "No savefile
    // available" without one.
    void PopulateMeetings();
    // The list read at start, beside a join panel already shown.
    void ListMeetingsAtStart();
    void DeleteAllTreeHistoricItemWidget();
    void LoadMeeting(int key);
    void LoadFromCustomPathButtonClick();
    void DeleteMeeting(int key);
    void AskDelSaveMeeting(unsigned key, const QString& name);
    void RenameMeeting(int key, const QString& name);
    void ShowFirstSave();
    // Selects the row and shows its save in the preview.
    void ShowSaveRow(QTreeWidgetItem* row);
    // The list's marker of the save the preview shows, on this row alone.
    void MarkSaveRow(QTreeWidgetItem* row);
    // Without a home script the list stands beside the join panel whenever
    // the catalogue holds a save.
    void OfferSavesWithoutHomeScript();
    // The same places for the window's present size, the shown save kept;
    // false when no save is listed.
    bool LayOutSavesWithoutHomeScript();
    // The long date of a save, its first letter upper-case; empty when invalid.
    static QString LongSaveDate(const QDateTime& date);

    // The network settings dialog and its form, kept for the whole run.
    QDialog* ProxyDialog() const { return m_proxyDialog; }
    C_TProxyForm& ProxyForm() const { return *m_proxyForm; }
    // The setting that keeps a user name (or password) typed for a proxy:
    // the host (bounded, no control character or path separator), ":", the
    // port and the suffix.
    static QString ProxyCredentialKey(const QString& host, const QString& port, bool password);
    static constexpr int kProxyKeyHostMax = 255;
    // The what's-new picture is read only up to these bounds.
    static constexpr qint64 kWhatsNewMaxBytes = 16 * 1024 * 1024;
    static constexpr int kWhatsNewMaxSide = 4096;
    C_TConsoleListener* ConsoleListener() const { return m_consoleListener; }

    // The e-mail syntax of the sign-in and account forms: the whole trimmed
    // text, letters of either case.
    static bool IsValidEmail(const QString& text);
    // The legal-notice page (string setting "LegalNoticeUrl"; the site's
    // "mentions-legales/" when unset).
    static QString LegalNoticeUrl();
    // The delay after which an unanswered admission question counts as a refusal.
    static constexpr int AdmissionTimeoutS = 90;
    // A panel a form opens while no home script runs stands where the home
    // script would put it: in the middle of the centre, inside the window.
    void PlaceWithoutHomeScript(C_TWidgetLua* panel);

protected:
    // The first half of a core message (GUI thread).
    virtual void _ReceiveCoreMessage(int id, qint64 value, const QString& text);
    // Asks the user for a line of text; false when cancelled.
    virtual bool AskText(const QString& title, const QString& label, QLineEdit::EchoMode echo, QString& answer);
    // Opens a web page in the system's browser.
    virtual void OpenUrl(const QUrl& url);
    // Asks the user for an existing folder; empty when none was chosen.
    virtual QString ChooseFolder(const QString& caption, const QString& start);
    // The export folder chooser of either save dialog, into that line.
    void ChooseExportFolder(QLineEdit* pathEdit);
    // The save's "preview.jpg" in the panel, or "No preview available".
    void ShowSavePreview(C_TSave& save);
    // The answer to a delete question; false when the box asked something else.
    bool AnswerSaveDeletion(int id, int button);
    // Hands an invitation link to the core, which joins it on its next tick.
    virtual void SetLinkToJoin(const QString& link);
    // Message 39: one invitation dialog per address the core offers.
    void OfferInvitations();
    // The contact panel's row of that contact name goes.
    virtual void RemoveContactRow(const QString& address);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    // The user id of the participant in a room slot, when there is one.
    virtual std::optional<unsigned long long> SlotUser(int slot) const;

private:
    void BuildPanels();
    // A key that comes to another widget of the window once the pointer came
    // onto the board goes to the board, as a click there would have sent it;
    // true when it was taken from that widget.
    bool KeyForTheBoard(QObject* watched, QEvent* event);
    // The media window, the four detach buttons and the re-attach buttons.
    void dedockPanelInitializer();
    QPushButton* iconInitializer();
    // The contacts' detach button on their tab, once the panel shows it.
    void PlaceContactButton();
    static bool OnItsTab(const QPushButton* button);
    // The button's picture and hover pair for a part out (redock) or in.
    void SetDockButton(QPushButton* button, bool out, const char* tooltip, bool hovered = false);
    // Video is received while the webcams can be seen (the visio mode shows
    // them), unless the bandwidth regulation holds them.
    void UpdateVideoReception();
    void BuildTray();
    void BuildProxyDialog();
    // The kept proxy values into the dialog; the server port's entry.
    void FillProxyDialog();
    // UI action 25 with the kept values.
    void SendProxyChoice();
    void SelectServerPort();
    // The backend's room-server ports offered once, after the first entry.
    void OfferServerPorts();
    void ManageProxyDetected();
    void ManageProxyCredentials(qint64 port);
    // Second halves of the update, upload, report and notice messages.
    void ManageErrorReportDone(qint64 value);
    void ManageThemeAdded();
    void ManageUpgradeReady();
    void ManageUpgradeProgress(qint64 value);
    void ManageUploadProgress(qint64 value);
    void ManageCustoBuilt(qint64 value);
    void ManageMandatoryUpgrade();
    void ManageRestart();
    void ManageCrashQuestion();
    void ManageWhatsNew();
    void ManageVersions();
    void ManageFilesUnreadable();
    // The board's notice of the streams a media server cut off on a poor
    // link (bits of CORE_MSG_SERVER_EXCLUSION); 0 takes it away.
    void ManageServerExclusion(qint64 streams);
    void PlaceExclusionNotice();
    // The notice's area before a change that is not under it any more.
    void ExclusionNoticeLeft(const QRect& before);
    // Logs the notice's first paint after a change, and once the board is
    // asked to paint all the notice left.
    void WatchExclusionNoticePaints(QObject* watched, QEvent* event);
    void ConnectSlots();
    // The settings panel's controls whose actions the window carries out.
    void ConnectSettings();
    void Start();
    void Update();
    // Whether the tick may rest: the home (its script's board or the
    // window's own), the core ready, no meeting, no action waiting, no join loading.
    bool HomeMayRest() const;
    void EndApplication();
    void PauseScript(bool paused);
    void PostScriptEvent(int type);
    void SendAction(const C_TUIAction& action);
    void FillProxyLinkColour();
    void RetranslateMenus();
    void SetTitle();
    void StoreStartFields(const QStringList& fields);
    void ShowJoinFailure(int id, qint64 code);
    // Prepares the end-of-meeting dialog for the reason (20 counts as 1),
    // then shows it or lets it answer itself.
    void ManageEndTable(int reason);
    // Saving the table by hand: the name a save gets when its own is empty,
    // the Save answer under the typed name (the name it used), the report
    // into a dated folder of the export path, and the box that tells a write
    // failed.
    static QString SaveNameOf(const C_TSave& save);
    QString SaveUnderTypedName(const QString& typed);
    void ExportAtEnd(const QString& exportPath, const QString& suffix);
    void WarnSaveFailed(const QString& folder);
    // A save that did not get through: the box says why and whether the
    // folder's last save is kept.
    void WarnSaveNotWritten(C_TSave& save);
    void ManageStart();
    void ManageLoginResult(qint64 value);
    void ManageAccountResult(qint64 value);
    void ManageContactServerState(qint64 value);
    // A contact to rename or delete, or the rename cover to close.
    void ManageContactEdition(const QString& text);
    void ManageAccountFields(qint64 value);
    void ManageNetworkState();
    void ManageMaintenance(qint64 value);
    void ManageLoggedOut();
    void ManageSignedInElsewhere();
    void ManageInvitationLink();
    void ManageAdmissions();
    void ManageJoinProgress(qint64 value);
    void ManageRoomPassword();
    void ShowLoginError(const char* text, bool strong = false);
    void ShowCreateError(const char* text);
    // What the home script does once it runs, done by the window while none
    // runs: show the window, the sign-in panel when the core asks for it and
    // the join panel once signed in.
    bool HomeScriptRuns() const;
    void ShowWithoutHomeScript();
    void OfferSignInWithoutHomeScript();
    void OfferJoinWithoutHomeScript();
    // The room side panel on its chat tab, docked at the right of the board.
    void ShowSidePanel();
    void CentreWithoutHomeScript(C_TWidgetLua* panel);
    // What the docked side panel takes of the centre's width: none when it
    // is hidden or stands elsewhere.
    int SidePanelShare() const;
    // The settings button in the centre's top right corner, at its own size;
    // the docked side panel starts below it, where it never covers it.
    void PlaceSettingsButton(int width);
    int SidePanelTop() const;
    // Where a pop-up now stands on the screen, for the log's readers.
    void LogPopUp(const QString& which, const QWidget& popUp);

    TTranslator m_fullTranslator;
    TTranslator m_qtTranslator;
    QTimer m_updateTimer;
    QTimer m_startTimer;
    QTimer m_saveStateTimer;
    QTimer m_homeCheckTimer;
    QTimer m_afterLoginTimer;
    QTimer m_audioPollTimer;
    QTimer m_videoPollTimer;
    // The next step of the sound test (single shot).
    QTimer m_soundTestTimer;
    // The sound test's step: 0 idle, then beep, record, beep, replay.
    int m_soundTestState = 0;
    int m_soundEffectId[SOUND_EFFECT_COUNT] = {};
    std::unique_ptr<Ui::VorlequinClass> ui;

    QSystemTrayIcon* m_trayIcon = nullptr;
    QMenu* m_trayMenu = nullptr;
    QMenu* m_dockMenu = nullptr;
    QAction* m_trayQuitSession = nullptr;
    QAction* m_trayWebcam = nullptr;
    QAction* m_traySpeaker = nullptr;
    QAction* m_trayMic = nullptr;
    QAction* m_trayShow = nullptr;
    QAction* m_trayReport = nullptr;
    QAction* m_trayAbout = nullptr;
    QAction* m_trayQuit = nullptr;
    QAction* m_dockShow = nullptr;
    QAction* m_dockReport = nullptr;
    QAction* m_dockAbout = nullptr;
    QDialog* m_aboutDialog = nullptr;
    QDialog* m_proxyDialog = nullptr;
    std::unique_ptr<C_TProxyForm> m_proxyForm;
    // Credentials dialogs open now, one per proxy.
    QList<QDialog*> m_credentialDialogs;
    C_TConsoleListener* m_consoleListener = nullptr;
    C_TScreenShotDialog* m_screenShotDialog = nullptr;

    // Set by Stop: core messages no longer reach the window.
    bool m_stopped = false;
    // Core messages sent from other threads, waiting for the GUI thread.
    struct S_TCoreMessage
    {
        int id = 0;
        qint64 value = 0;
        QString text;
        bool forced = false;
    };
    void HandOver(S_TCoreMessage&& message);
    void Deliver(const S_TCoreMessage& message);
    void DeliverHandedOver();
    QMutex m_handOverMutex;
    QList<S_TCoreMessage> m_handOver; // guarded by m_handOverMutex
    bool m_handOverPosted = false;    // guarded by m_handOverMutex
    bool m_delivering = false;        // GUI thread

    // Theme pictures.
    QIcon m_iconOffline;
    QIcon m_iconOnline;
    QIcon m_iconBusy;
    QIcon m_iconUnknown;
    QIcon m_iconRoom;
    QIcon m_iconTable;
    QIcon m_iconPrivateChat;
    QPixmap m_slotColours[SlotCount];
    QPixmap m_slotAvatars[SlotCount];
    QString m_slotAvatarKeys[SlotCount];
    QMap<QString, QString> m_styleVariables;

    int m_currentPage = 0;
    int m_requestedPage = PAGE_LOADING;
    int m_languageIndex = 1;
    bool m_firstShow = true;
    bool m_maximizeOnShow = false;
    // The program minimised the window itself (a screen capture, an end),
    // until it shows it again or the window is activated: the microphone
    // reminder is for a person who minimised it.
    bool m_minimisedByProgram = false;
    bool m_ended = false;
    qint64 m_projectorStartTime = 0;
    // The screen share's frame, made with the window and shown while projecting.
    C_TCaptureWindows* m_captureWindow = nullptr;
    C_TCaptureControl* m_captureControl = nullptr;

    std::unique_ptr<C_TFlickCharm> m_flickCharm;
    std::unique_ptr<C_TTickPacer> m_tickPacer;
    // Writes why a click did nothing (see C_TClickWitness).
    std::unique_ptr<C_TClickWitness> m_clickWitness;
    C_TDedockedPanel* m_dedockedWindow = nullptr;
    QPushButton* m_buttonContact = nullptr;
    QPushButton* m_buttonChat = nullptr;
    QPushButton* m_buttonWebcam = nullptr;
    QPushButton* m_buttonParticipant = nullptr;
    C_TButtonHoverWatcherDedock* m_hoverDedock = nullptr;
    C_TButtonHoverWatcherRedock* m_hoverRedock = nullptr;
    // The visio mode took the meeting's saving away, and gives it back on
    // leaving: a refusal a script made stays.
    bool m_visioTookSaving = false;
    C_TEditText* m_keyboardEditor = nullptr;
    // The pointer came onto the board (or the window came back with it
    // there) since a widget beside the board took a key, a click or the
    // keyboard: the next key is the board's.
    bool m_pointerCameToBoard = false;
    std::unique_ptr<C_TRecord_On> m_recordOn;

    T_KeyPressFilter* m_keyFilter = nullptr;
    T_ResizeHandler* m_resizeHandler = nullptr;
    T_TransparentMouseHandler* m_transparentMouseHandler = nullptr;

    C_TLoginPanel* m_loginPanel = nullptr;
    C_TContactPanel* m_contactPanel = nullptr;
    C_TSettingsPanel* m_settingsPanel = nullptr;
    // The webcam's camera choice, kept with the settings.
    C_TVideoConfDialog* m_videoConfDialog = nullptr;
    C_TCreateAccountPanel* m_createAccountPanel = nullptr;
    C_TJoinPanel* m_joinPanel = nullptr;
    C_TEditPanel* m_editPanel = nullptr;
    C_TSavePanel* m_savePanel = nullptr;
    C_TRightPanel* m_rightPanel = nullptr;
    C_TRatingPanel* m_ratingPanel = nullptr;
    C_TVisioFrame* m_visioFrame = nullptr;
    std::unique_ptr<C_TNotificatorWidget> m_roomNotificator;
    std::unique_ptr<C_TNotificatorWidget> m_privateNotificator;
    C_TSaveMeetingDialog* m_saveMeetingDialog = nullptr;
    C_TSaveInMeetingDialog* m_saveInMeetingDialog = nullptr;
    // The save on the rename page, and the delete questions still open
    // (box id -> save key).
    int m_editedSaveKey = 0;
    QMap<int, int> m_pendingSaveDeletions;
    QMap<QDialog*, QString> m_inviteDialogs;
    // An answer of the end-of-meeting dialog is being carried out: a second
    // one (a late signal, a timer firing while events are processed) is ignored.
    bool m_answeringEndOfMeeting = false;
};
