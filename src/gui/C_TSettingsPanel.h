#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TSettingsPanel.h"
#include "ui_DialogRoomPwd.h"

#include <QDialog>
#include <QIcon>
#include <QTimer>

#include <array>

class QListWidgetItem;
class QShortcut;
class QStyledItemDelegate;
class C_TNoWheelMouseHandler;
class C_TVideoConfDialog;
class Vorlequin;

// The settings panel: a list of tabs at the left, a tab chooser in the header
// (built but kept out of sight) and a stack of pages, one per tab. The three
// views stay consistent whichever is used; tabs are hidden and shown again
// without losing their place. The panel stores most settings itself; the main
// window fills the device lists and account fields and handles the controls
// connected to it.
class C_TSettingsPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    // Tab values; scripts pass the same numbers. 6 has no tab.
    enum Tabs
    {
        TAB_AUDIO = 0,
        TAB_VIDEO = 1,
        TAB_APPLICATION = 2,
        TAB_ACCOUNT = 3,
        TAB_ROOM = 4,
        TAB_WORKSPACE = 5,
        TAB_NETWORK = 7,
        TAB_SUPPORT = 8,
        TAB_DEVELOPER = 9,
        TAB_ADVANCED = 10,
    };
    static constexpr int TabCount = 11;
    // The longest e-mail filter kept, in characters after trimming.
    static constexpr int MaxFilterLength = 4096;
    static constexpr int NetworkRefreshMs = 2500;
    // A server link that has answered no probe for this long shows no round
    // trip: its last one is stale. Probes go every 2.5 s; four missed ones.
    static constexpr unsigned long long UnansweredMs = 10000;
    static constexpr int FilterDelayMs = 1000;

    C_TSettingsPanel(QWidget* parent, I_TAdminGUI* mainWindow);
    ~C_TSettingsPanel() override;

    // --- Tabs ---------------------------------------------------------------
    void AddTab(const QIcon& icon, const QString& title, int tab);
    void SetTabVisible(int tab, bool visible);
    // The tab's place in the chooser (where it would come back while hidden).
    int GetTabIdx(int tab) const { return HasPage(tab) ? m_tabs[tab].position : -1; }
    bool IsTabVisible(int tab) const;
    QWidget* GetTab(int tab) const;
    // Kept for the next time the tab comes back; the views keep their icon.
    void SetTabIcon(int tab, const QIcon& icon);
    // The tab the chooser points at.
    int GetActiveTab() const;
    // Shows the tab's page, hidden or not; numbers without a tab are ignored.
    void SetActiveTab(int tab);

    void SetVisible(bool visible) override;
    // At most 800 × 728, centred horizontally, at the top.
    void OnResize(int width, int height) override;

    // Sets the panel's texts again from the installed translators.
    void retranslateUi();
    void setupIcons(const QPixmap& p1, const QPixmap& p2, const QPixmap& p3, const QPixmap& p4, const QPixmap& p5,
                    const QPixmap& p6, const QPixmap& p7, const QPixmap& p8);
    void ScrollDown();
    // The main window's camera choice at the top of the video page; the
    // panel does not own it.
    void AddVideoConf(C_TVideoConfDialog* dialog);

    // --- Sign-in and meetings -------------------------------------------------
    void onLogin();
    void EnterMeeting();
    void LeaveMeeting();
    // The servers cannot be reached: the report shows the advice from now on.
    void SetNetworkCannotConnect();
    // The room settings tab, for a signed-in user without a home script (a
    // home script offers the page itself).
    void OfferRoomSettings(bool signedIn);

    Ui::SettingsPanel ui;
    Ui::DialogRoomPwd m_roomPwdUi;
    QDialog* const m_roomPwdDialog;

public slots:
    void onComboBoxCurrentIndexChanged(int index);
    void onListCurrentIndexChanged(int row);
    void OnBackClicked();
    void resetDisplayPopups();

    // Audio, video and application settings.
    void agcChanded(int state);
    void vadChanded(int state);
    void onStartMicCurrentIndexChanged(int index);
    void onStartCamCurrentIndexChanged(int index);
    void showemailChanged(int state);
    void magnetChanded(int state);
    void CryptChanded(int state);
    void confidentialChanded(int state);
    void defaultDeviceChanged(int state);
    void custoInterfaceChanded(int state);
    void currentThemeChanged(const QString& name);
    void onBrowsBankClicked();
    void CommonConfChanded(bool checked);
    void OnResetPackage();
    void ResetPackageOk(int id, int button);
    void restart();

    // Room protection and the e-mail filter.
    void lockroomChanded(int state);
    void lockroomPwdChanded(int state);
    void roomPwdClicked();
    void endPwdDialog(int result);
    void filterChanded();
    void analyzeFilters();

    // Network report, account and workspace actions.
    void refreshNetwork();
    void onLogout();
    void AdminRoom();
    void avatarChange();
    void CreateLink();

public:
    // The quality marks of the network report, by the raw figures.
    static QString RttMark(float rtt);
    static QString LossMark(float loss);
    // Whether a filter entry is well formed, and the red text of the filter label.
    static bool IsFilterEntry(const QString& entry);
    static QString RedText(const QString& text);
    // A script's page number made safe: -1 for a number without a tab.
    static int CheckedTab(int tab) { return tab >= 0 && tab < TabCount && tab != 6 ? tab : -1; }

private:
    // Escape, as the back button, while the panel shows.
    QShortcut* m_escape = nullptr;

    struct S_TTab
    {
        int position = 0;
        QListWidgetItem* item = nullptr;
        QString storedTitle;
        QIcon storedIcon;
        int storedData = 0;
        QIcon icon;
    };

    static bool HasPage(int tab) { return CheckedTab(tab) >= 0; }
    // Texts and items that follow the language.
    void TranslateUi();
    void FillStartChoosers();
    void FillMeetingLabels();
    Vorlequin* Window() const;
    static int Flag(int state) { return state == Qt::Checked ? 1 : 0; }

    std::array<S_TTab, TabCount> m_tabs{};
    C_TNoWheelMouseHandler* m_noWheel = nullptr;
    QStyledItemDelegate* m_delegate = nullptr;
    QTimer m_networkTimer;
    QTimer m_filterTimer;
    bool m_networkRefreshing = false;
    bool m_networkUnreachable = false;
    // The report text last written to the log, so a refresh that finds the
    // same report writes nothing more.
    QString m_loggedReport;
    // The quality part of the report last written to the log, by its marks:
    // the figures change at each refresh, the log hears of a new mark.
    QString m_loggedQualityKey;
    bool m_roomAskedPassword = false;
    int m_lastMessageId = 0;
};
