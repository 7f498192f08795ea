/*
 * Runs the settings pages and ties their controls to stored configuration values, most of them
 * written as soon as they change. A tab lives in three places kept in step: a row of the list, an
 * entry of the combo and a page; a chosen row moves the combo, whose change switches the page.
 * Sign-in, sign-out and meetings show and hide tabs through SetTabVisible. Two timers work beside
 * this, one delaying the e-mail filter check, the other refreshing the network report. Without a
 * C_TMain, values read as zero or empty and nothing is stored.
 */
#include "gui/C_TSettingsPanel.h"

#include "global/ScriptEventTypes.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TNoWheelMouseHandler.h"
#include "gui/C_TVideoConfDialog.h"
#include "gui/TTranslator.h"
#include "gui/Vorlequin.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "manager/C_TThemesManager.h"
#include "network/C_TKessaCache.h"
#include "network/C_TNetworkState.h"
#include "network/C_TVorlBE.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/OsServices.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegExp>
#include <QScrollBar>
#include <QShortcut>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTextDocumentFragment>
#include <QUrl>

namespace {

// The item's type carries its tab: tab 3 makes type 1003, and onListCurrentIndexChanged subtracts
// the base to get 3 back. Qt leaves the types from 1000 up to applications.
constexpr int kListItemType = 1000;
// Upper bounds only: in a smaller window OnResize gives the panel the window's own size.
constexpr int kMaxPanelWidth = 800;
constexpr int kMaxPanelHeight = 728;
// The network report's thresholds: raw round trip in ms, loss in percent.
constexpr float kRttBad = 1200.0f;
constexpr float kRttMedium = 600.0f;
// Compared with a strict greater-than: a loss of exactly 9 percent still counts as medium, one of
// exactly 1 percent as good.
constexpr float kLossBad = 9.0f;
constexpr float kLossMedium = 1.0f;

// Looks a text up in the SettingsPanel context, the one the titles of kTabTexts are marked with.
QString Text(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("SettingsPanel", text, disambiguation);
}

// Uses the main window's translation context instead of the panel's, and passes the result through
// TTranslator::Substitute, which Text does not do.
QString WindowText(const char* text)
{
    return TTranslator::Substitute(QCoreApplication::translate("VorlequinClass", text));
}

C_TMain* Core()
{
    return C_TMain::getInstance();
}

// Without a core each value reads 0, so a box filled from it through CheckedIf comes out unticked.
int IntConf(int key)
{
    const C_TMain* core = Core();
    return core != nullptr ? core->GetConf(key) : 0;
}

QString StringConf(const char* name)
{
    const C_TMain* core = Core();
    return core != nullptr ? core->GetConf(QLatin1String(name)) : QString();
}

// Passes true as SetConf's last argument, which the text overload below leaves to its caller.
void StoreConf(int key, int value)
{
    if (C_TMain* core = Core())
        core->SetConf(key, value, true);
}

// The filter and the image folder are stored with save true, the room password with false.
void StoreConf(const char* name, const QString& value, bool save)
{
    if (C_TMain* core = Core())
        core->SetConf(QLatin1String(name), value, save);
}

// The event is dropped silently when there is no core or event manager, so callers need no test of
// their own.
void PostEvent(S_TEvent::eventsType type, bool value)
{
    const C_TMain* core = Core();
    if (core == nullptr || core->m_eventManager == nullptr)
        return;
    S_TEvent event(type);
    event.m_bValue = value;
    core->m_eventManager->AddEvent(event);
}

Qt::CheckState CheckedIf(int value)
{
    return value != 0 ? Qt::Checked : Qt::Unchecked;
}

// The one picture is registered for each mode and state, so Qt does not derive a greyed version
// for a disabled tab. A path that cannot be found gives a null picture, and the tab then shows its
// title alone.
QIcon TabIcon(const char* image)
{
    const C_TMain* core = Core();
    const QString path = core != nullptr && core->m_custoManager != nullptr
                             ? core->m_custoManager->GetResPath(QLatin1String(image))
                             : QString();
    const QPixmap picture(path);
    QIcon icon;
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        for (QIcon::State state : {QIcon::Off, QIcon::On})
            icon.addPixmap(picture, mode, state);
    return icon;
}

struct S_TTabText
{
    // Indexes m_tabs and kPageOfTab, and is kept as the data of the combo entry.
    int tab;
    const char* image;
    // The title AddTab starts with. TranslateUi soon replaces it in the rows and the combo; a tab
    // hidden before that keeps it as its stored title until it is shown.
    const char* constructorTitle;
    // Marked for translation but kept untranslated, so that TranslateUi can look it up again at
    // each change of language.
    const char* title;
};

// One line per tab with a page, in value order.
const S_TTabText kTabTexts[] = {
    {C_TSettingsPanel::TAB_AUDIO, "ico_audio.png", "AudioVideo", QT_TRANSLATE_NOOP("SettingsPanel", "Audio")},
    {C_TSettingsPanel::TAB_VIDEO, "ico_video.png", "AudioVideo", QT_TRANSLATE_NOOP("SettingsPanel", "Vidéo")},
    {C_TSettingsPanel::TAB_APPLICATION, "ico_application.png", "Application",
     QT_TRANSLATE_NOOP("SettingsPanel", "Application")},
    {C_TSettingsPanel::TAB_ACCOUNT, "ico_settings_account.png", "Account",
     QT_TRANSLATE_NOOP("SettingsPanel", "Account")},
    {C_TSettingsPanel::TAB_ROOM, "home.png", "Settings Room", QT_TRANSLATE_NOOP("SettingsPanel", "Settings Room")},
    {C_TSettingsPanel::TAB_WORKSPACE, "home.png", "Workspace", QT_TRANSLATE_NOOP("SettingsPanel", "Workspace")},
    {C_TSettingsPanel::TAB_NETWORK, "ico_proxy.png", "Network", QT_TRANSLATE_NOOP("SettingsPanel", "Network")},
    {C_TSettingsPanel::TAB_SUPPORT, "ico_support.png", "Support", QT_TRANSLATE_NOOP("SettingsPanel", "Support")},
    {C_TSettingsPanel::TAB_DEVELOPER, "ico_dev.png", "Dev", QT_TRANSLATE_NOOP("SettingsPanel", "Dev")},
    {C_TSettingsPanel::TAB_ADVANCED, "ico_dev.png", "Advanced", QT_TRANSLATE_NOOP("SettingsPanel", "Advanced")},
};

} // namespace

// The password dialog belongs to the panel's parent and not to the panel, so the destructor below
// leaves it alone.
C_TSettingsPanel::C_TSettingsPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
    , m_roomPwdDialog(new QDialog(parent))
{
    // Initial values are all written before any handler is connected, so that
    // building the panel stores nothing.
    SetIsOnTable(true);
    ui.setupUi(this);
    // Over the board the panel paints its whole area: the board never shows through.
    setAutoFillBackground(true);
    m_roomPwdUi.setupUi(m_roomPwdDialog);

    // Each tab is added before any is hidden: positions are counted on the full combo, and
    // SetTabVisible needs the row that AddTab makes.
    for (const S_TTabText& tab : kTabTexts)
        AddTab(TabIcon(tab.image), Text(tab.constructorTitle), tab.tab);

    ui.m_emailInfo->setEnabled(false);
    ui.m_startMaximised->setEnabled(false);
    ui.m_crashTest->hide();
    // onLogin brings back the account tab and, under conditions of their own, the room and
    // developer tabs; EnterMeeting brings back the workspace tab.
    for (int hidden : {TAB_ACCOUNT, TAB_DEVELOPER, TAB_ADVANCED, TAB_ROOM, TAB_WORKSPACE})
        SetTabVisible(hidden, false);
    ui.m_showDevToolButton->hide();
    ui.m_accountInfosTitle->hide();

    ui.m_chooseLanguageOption->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ui.m_chooseLanguageOption->clear();
    ui.m_chooseLanguageOption->clearEditText();

    // One filter object serves the choosers and sliders listed here, and later the source chooser
    // that AddVideoConf brings.
    m_noWheel = new C_TNoWheelMouseHandler(this);
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui.ListInputAudio, ui.m_micSlide, ui.ListOutputAudio, ui.m_soundSlide,
                                         ui.m_chooseLanguageOption, ui.StartMic, ui.StartWebcam})
        control->installEventFilter(m_noWheel);
    // The attribute matters on macOS alone, where it takes away the native focus frame.
    for (QWidget* field : std::initializer_list<QWidget*>{ui.m_pseudoInfo, ui.m_emailInfo, ui.m_firstname,
                                                          ui.m_lastname, ui.m_company, ui.m_phone})
        field->setAttribute(Qt::WA_MacShowFocusRect, false);

    ui.m_iconSettings->hide();
    ui.tabWidget->setCurrentWidget(ui.tabWidgetPage1);
    m_delegate = new QStyledItemDelegate(this);
    ui.m_comboBox->setItemDelegate(m_delegate);
    // Single shot, so that a burst of edits ends in one check.
    m_filterTimer.setSingleShot(true);
    m_networkTimer.setInterval(NetworkRefreshMs);
    ui.frame_magnet->hide();
    ui.frame_browse_image->hide();

    const C_TMain* core = Core();
    const C_TThemesManager* themes = core != nullptr ? core->m_themesManager : nullptr;
    // A missing manager gives an empty list, which is why the branch below can use themes without
    // testing it. With a single theme there is nothing to choose and the frame is hidden.
    const QStringList themeNames = themes != nullptr ? themes->GetThemesList() : QStringList();
    if (themeNames.size() > 1) {
        ui.comboTheme->addItems(themeNames);
        // Selected before the connection is made, so the theme already in use is not set a second
        // time.
        ui.comboTheme->setCurrentIndex(themeNames.indexOf(themes->GetCurrentTheme()));
        connect(ui.comboTheme, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this](int index) { currentThemeChanged(ui.comboTheme->itemText(index)); });
    } else {
        ui.frame_theme->hide();
    }

    ui.m_commonConf->hide();
    ui.m_vadChkBox->hide();
    ui.agcCheckBox->setCheckState(CheckedIf(IntConf(C_TMain::ENABLE_AGC)));
    ui.m_vadChkBox->setCheckState(CheckedIf(IntConf(C_TMain::TCONF_ENABLE_VAD)));
    ui.agcCheckBox->hide();
    ui.m_lockRoomcheck->setCheckState(CheckedIf(IntConf(C_TMain::LOCK_ROOM)));
    ui.m_lockRoomcheck_2->setCheckState(CheckedIf(IntConf(C_TMain::LOCK_ROOM_PWD)));
    ui.m_confidential->setCheckState(CheckedIf(IntConf(C_TMain::CONFIDENTIAL_ROOM)));
    ui.m_magnetChckbox->setCheckState(CheckedIf(IntConf(C_TMain::MAGNET_ON_TABLE)));
    // A stored filter too long to be accepted now is not shown either: only
    // what the filter check could have stored comes back.
    const QString filter = StringConf("EmailFilter");
    // The stored form parts its entries with semicolons, the field with lines:
    // "@example.org;@example.com" fills two lines. analyzeFilters turns them back.
    if (filter.size() <= MaxFilterLength)
        ui.m_filterEdit->setPlainText(QString(filter).replace(QLatin1Char(';'), QLatin1Char('\n')));
    ui.m_bankImageText->setText(StringConf("ImageBankFolder"));
    ui.m_showemail->setCheckState(CheckedIf(IntConf(C_TMain::SHOW_CONTACT_EMAIL)));
    // Set without reading CRYPT_SESSION, unlike the boxes around it.
    ui.m_cryptCheckbox->setCheckState(Qt::Checked);
    ui.m_cryptCheckbox->hide();
    ui.m_custoInterface->setCheckState(CheckedIf(IntConf(C_TMain::THEME_CUSTOM)));
    ui.m_commonConf->setCheckState(CheckedIf(IntConf(C_TMain::USE_COMMON_CONF)));
    ui.m_defaultDevice->setCheckState(CheckedIf(IntConf(C_TMain::TCONF_DEFAULT_DEVICE)));

    connect(ui.m_toolButtonBack, &QToolButton::clicked, this, &C_TSettingsPanel::OnBackClicked);
    // Escape leaves the panel as the back button does, wherever the keyboard
    // is in the window; the board has it again while the panel is hidden.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, [this] {
        if (isVisible())
            OnBackClicked();
    });
    connect(ui.m_comboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &C_TSettingsPanel::onComboBoxCurrentIndexChanged);
    connect(ui.listSettings, &QListWidget::currentRowChanged, this, &C_TSettingsPanel::onListCurrentIndexChanged);
    // finished reports both ways out of the dialog, so endPwdDialog has to look at the result
    // itself.
    connect(m_roomPwdDialog, &QDialog::finished, this, &C_TSettingsPanel::endPwdDialog);
    connect(&m_filterTimer, &QTimer::timeout, this, &C_TSettingsPanel::analyzeFilters);
    connect(&m_networkTimer, &QTimer::timeout, this, &C_TSettingsPanel::refreshNetwork);
    connect(ui.agcCheckBox, &QCheckBox::stateChanged, this, &C_TSettingsPanel::agcChanded);
    connect(ui.m_vadChkBox, &QCheckBox::stateChanged, this, &C_TSettingsPanel::vadChanded);
    connect(ui.m_showemail, &QCheckBox::stateChanged, this, &C_TSettingsPanel::showemailChanged);
    connect(ui.m_magnetChckbox, &QCheckBox::stateChanged, this, &C_TSettingsPanel::magnetChanded);
    connect(ui.m_cryptCheckbox, &QCheckBox::stateChanged, this, &C_TSettingsPanel::CryptChanded);
    connect(ui.m_confidential, &QCheckBox::stateChanged, this, &C_TSettingsPanel::confidentialChanded);
    connect(ui.m_defaultDevice, &QCheckBox::stateChanged, this, &C_TSettingsPanel::defaultDeviceChanged);
    connect(ui.m_custoInterface, &QCheckBox::stateChanged, this, &C_TSettingsPanel::custoInterfaceChanded);
    connect(ui.m_browsBankImage, &QPushButton::clicked, this, &C_TSettingsPanel::onBrowsBankClicked);
    // Unlike stateChanged, clicked is not emitted when code sets the box, so only a person's click
    // brings up the restart question.
    connect(ui.m_commonConf, &QCheckBox::clicked, this, &C_TSettingsPanel::CommonConfChanded);
    connect(ui.m_resetPackageButton, &QPushButton::clicked, this, &C_TSettingsPanel::OnResetPackage);
    connect(ui.m_restart, &QPushButton::clicked, this, &C_TSettingsPanel::restart);
    connect(ui.m_lockRoomcheck, &QCheckBox::stateChanged, this, &C_TSettingsPanel::lockroomChanded);
    connect(ui.m_lockRoomcheck_2, &QCheckBox::stateChanged, this, &C_TSettingsPanel::lockroomPwdChanded);
    connect(ui.m_roomPwdBtn, &QPushButton::clicked, this, &C_TSettingsPanel::roomPwdClicked);
    connect(ui.m_filterEdit, &QPlainTextEdit::textChanged, this, &C_TSettingsPanel::filterChanded);
    connect(ui.m_resetDoNotShow, &QPushButton::clicked, this, &C_TSettingsPanel::resetDisplayPopups);
    connect(ui.m_ButtonDeconnect, &QPushButton::clicked, this, &C_TSettingsPanel::onLogout);
    connect(ui.admin_room, &QPushButton::clicked, this, &C_TSettingsPanel::AdminRoom);
    connect(ui.button_avatar, &QPushButton::clicked, this, &C_TSettingsPanel::avatarChange);
    connect(ui.program_link, &QPushButton::clicked, this, &C_TSettingsPanel::CreateLink);

    ui.listSettings->setCurrentRow(0);
    ui.m_comboBox->setCurrentIndex(0);
    // The first entry added already made index 0 current, so the line above emits nothing and the
    // page has to be chosen by a direct call.
    onComboBoxCurrentIndexChanged(0);
    TranslateUi();

    for (QWidget* hidden : std::initializer_list<QWidget*>{
             ui.frameforcombobox, ui.m_resetDoNotShow, ui.label_16, ui.m_showemail, ui.m_roomTitle_1, ui.frame_theme,
             ui.m_soundInvite, ui.frame_5, ui.frame_7, ui.frame_8, ui.frame_9, ui.label_52})
        hidden->hide();

    connect(ui.StartMic, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &C_TSettingsPanel::onStartMicCurrentIndexChanged);
    connect(ui.StartWebcam, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &C_TSettingsPanel::onStartCamCurrentIndexChanged);
}

C_TSettingsPanel::~C_TSettingsPanel()
{
    // The list widget still exists at this point, since Qt destroys child widgets after this body
    // has run, and each deleted item takes itself out of its list.
    m_networkTimer.stop();
    for (S_TTab& tab : m_tabs) {
        delete tab.item;
        tab.item = nullptr;
    }
}

// Null when the main window is of another class; callers test for that and do without it.
Vorlequin* C_TSettingsPanel::Window() const
{
    return dynamic_cast<Vorlequin*>(MainWindow());
}

// ---------------------------------------------------------------------------
// Tabs

void C_TSettingsPanel::AddTab(const QIcon& icon, const QString& title, int tab)
{
    if (!HasPage(tab))
        return;
    S_TTab& entry = m_tabs[tab];
    ui.m_comboBox->addItem(icon, title, tab);
    // The place among the entries present now; SetTabVisible corrects it as tabs come and go. The
    // stored copies below are what a hidden tab is shown again from.
    entry.position = ui.m_comboBox->count() - 1;
    entry.icon = icon;
    entry.storedIcon = icon;
    entry.storedTitle = title;
    entry.storedData = tab;
    // Given the list as its parent, the item appends itself, so the rows follow the order of the
    // AddTab calls.
    entry.item = new QListWidgetItem(icon, title, ui.listSettings, kListItemType + tab);
}

QWidget* C_TSettingsPanel::GetTab(int tab) const
{
    // The numbering has a gap: tab 6 has no page, so tab 7 is page 6 and tab 10 is page 9. HasPage
    // has to be asked first, as the array is indexed with the tab as given.
    static constexpr int kPageOfTab[TabCount] = {0, 1, 2, 3, 4, 5, -1, 6, 7, 8, 9};
    return HasPage(tab) ? ui.tabWidget->widget(kPageOfTab[tab]) : nullptr;
}

// Read from the list's row, because a hidden tab has no combo entry to ask. A tab without a row
// counts as visible, one without a page does not.
bool C_TSettingsPanel::IsTabVisible(int tab) const
{
    if (!HasPage(tab))
        return false;
    const QListWidgetItem* item = m_tabs[tab].item;
    if (item == nullptr || item->listWidget() == nullptr)
        return true;
    return !item->isHidden();
}

// Changes the stored copy alone: given while the tab is hidden, the icon appears when
// SetTabVisible inserts the entry again.
void C_TSettingsPanel::SetTabIcon(int tab, const QIcon& icon)
{
    if (HasPage(tab))
        m_tabs[tab].storedIcon = icon;
}

void C_TSettingsPanel::SetTabVisible(int tab, bool visible)
{
    if (!HasPage(tab))
        return;
    // The page stack alone decides which page is seen: a page shown by hand
    // would lie over the current one.
    S_TTab& entry = m_tabs[tab];
    // A hidden tab keeps the position it will return to, where another tab's entry may stand by
    // now, so the entry's data is compared. Past the end the data is invalid and reads as 0, which
    // would pass for tab 0; the test against the count rules that out.
    const bool held = ui.m_comboBox->itemData(entry.position).toInt() == tab && entry.position < ui.m_comboBox->count();
    // The combo is already as asked. A second insertion or removal would shift the later positions
    // once too often.
    if (visible == held) {
        entry.item->setHidden(!visible);
        return;
    }
    if (visible) {
        ui.m_comboBox->insertItem(entry.position, entry.storedIcon, entry.storedTitle, entry.storedData);
    } else {
        // Title and icon are read back before the removal, as they may have changed since AddTab;
        // the next showing uses them.
        entry.storedTitle = ui.m_comboBox->itemText(entry.position);
        entry.storedIcon = ui.m_comboBox->itemIcon(entry.position);
        entry.storedData = ui.m_comboBox->itemData(entry.position).toInt();
        ui.m_comboBox->removeItem(entry.position);
    }
    // Has to come before TranslateUi below, which counts the rows that are not hidden.
    entry.item->setHidden(!visible);
    // With tabs at 0, 1 and 2, hiding the middle one moves the last to 1, while the middle one
    // keeps 1. Showing it again inserts at 1 and moves the last back to 2. Tabs that are hidden
    // themselves are shifted too, so they return to the right place in whatever order they are
    // shown.
    for (int later = tab + 1; later < TabCount; ++later)
        m_tabs[later].position += visible ? 1 : -1;
    // The entry came back with its stored title, which may be in an earlier language.
    if (visible)
        TranslateUi();
}

// Gives the tab's value and not the combo's index: the two part as soon as an earlier tab is
// hidden. With nothing selected the result is 0.
int C_TSettingsPanel::GetActiveTab() const
{
    const int index = ui.m_comboBox->currentIndex();
    return index >= 0 ? ui.m_comboBox->itemData(index).toInt() : 0;
}

void C_TSettingsPanel::SetActiveTab(int tab)
{
    if (CheckedTab(tab) < 0)
        return;
    ui.tabWidget->setCurrentWidget(GetTab(tab));
    // The page is set above, so the combo's handler is kept quiet. Selecting the row then runs
    // onListCurrentIndexChanged, which finds the combo already at that position.
    const QSignalBlocker blocked(ui.m_comboBox);
    ui.m_comboBox->setCurrentIndex(m_tabs[tab].position);
    ui.listSettings->setCurrentItem(m_tabs[tab].item);
}

void C_TSettingsPanel::onListCurrentIndexChanged(int row)
{
    // Row -1, reported when no row is current, has no item and ends here.
    const QListWidgetItem* item = ui.listSettings->item(row);
    if (item == nullptr)
        return;
    const int tab = item->type() - kListItemType;
    if (HasPage(tab))
        ui.m_comboBox->setCurrentIndex(m_tabs[tab].position);
}

void C_TSettingsPanel::onComboBoxCurrentIndexChanged(int index)
{
    // An index with no entry behind it, such as -1, has no data and leaves the page as it is.
    const QVariant data = ui.m_comboBox->itemData(index);
    if (!data.isValid())
        return;
    if (QWidget* page = GetTab(data.toInt()))
        ui.tabWidget->setCurrentWidget(page);
}

void C_TSettingsPanel::SetVisible(bool visible)
{
    // Read before the base class changes it, so that SettingsChanged goes out only when the
    // visibility was really different.
    const bool wasVisible = isVisible();
    C_TWidgetLua::SetVisible(visible);
    if (m_escape != nullptr)
        m_escape->setEnabled(visible);
    Vorlequin* window = Window();
    if (visible) {
        // The page active at the moment of showing decides which devices are polled; hiding the
        // panel turns both kinds off.
        const int active = GetActiveTab();
        if (window != nullptr)
            window->EnableMediaDevicePolling(active == TAB_AUDIO, active == TAB_VIDEO);
        const C_TKessaCache* cache = C_TKessaCache::getInstance();
        const C_TVorlBE* backend = C_TVorlBE::getInstance();
        const C_TPathManager* paths = C_TPathManager::getInstance();
        if (cache != nullptr && backend != nullptr && paths != nullptr) {
            const QString avatar = cache->GetUserAvatarFile(backend->m_userKey);
            if (!avatar.isEmpty())
                ui.label_avatar->setPixmap(QPixmap(paths->GetCachePath() + avatar));
        }
        // The slider gets its value here and not in the constructor, so each showing starts from
        // the volume stored at that time.
        ui.m_soundSlide->setValue(IntConf(C_TMain::SOUND_VOLUME));
        raise();
    } else if (window != nullptr) {
        window->EnableMediaDevicePolling(false, false);
    }
    if (wasVisible != visible)
        PostEvent(S_TEvent::SettingsChanged, visible);
}

void C_TSettingsPanel::OnResize(int width, int height)
{
    // The base placement runs first: the panel's own geometry is the one that holds.
    C_TWidgetLua::OnResize(width, height);
    // In a window 1000 wide the panel gets 800 at x = 100; in one 600 wide it takes all 600 at x =
    // 0. It starts at the top in both.
    const int panelWidth = qMin(width, kMaxPanelWidth);
    setGeometry((width - panelWidth) / 2, 0, panelWidth, qMin(height, kMaxPanelHeight));
}

void C_TSettingsPanel::OnBackClicked()
{
    // The main window closes the panel in its own way; without one the panel hides itself. The
    // board is given the keyboard last, once the panel is closed.
    if (Vorlequin* window = Window())
        window->CloseSettings();
    else
        SetVisible(false);
    const C_TMain* core = Core();
    if (QWidget* board = core != nullptr ? core->GetTableWidget() : nullptr)
        board->setFocus(Qt::OtherFocusReason);
}

void C_TSettingsPanel::resetDisplayPopups()
{
    if (C_TMain* core = Core())
        core->resetPopups();
    C_TMessageBox::information(this, Text("Réinitialisation des popups"),
                               Text("Les boites de dialogues d'information seront affichées à nouveau"),
                               m_lastMessageId, nullptr, QMessageBox::Ok, QMessageBox::NoButton, 86400);
}

void C_TSettingsPanel::retranslateUi()
{
    // The generated code rewrites the form's texts; the choosers are muted meanwhile, so that no
    // handler takes this for a person's choice. TranslateUi comes last, as the form's texts would
    // overwrite those it sets.
    const QSignalBlocker chooser(ui.m_comboBox);
    const QSignalBlocker languages(ui.m_chooseLanguageOption);
    const QSignalBlocker packages(ui.m_custoPackage);
    ui.retranslateUi(this);
    m_roomPwdUi.retranslateUi(m_roomPwdDialog);
    TranslateUi();
}

void C_TSettingsPanel::FillStartChoosers()
{
    // Emptying and refilling a combo moves its index to -1 and then to 0. Without the blockers the
    // handlers would store that 0 over the person's choice.
    const QSignalBlocker micBlocked(ui.StartMic);
    const QSignalBlocker camBlocked(ui.StartWebcam);
    ui.StartMic->clear();
    ui.StartMic->addItems({Text("Micro éteint"), Text("Micro allumé"), Text("Demander l'activation du micro")});
    ui.StartMic->setStyle(style());
    ui.StartWebcam->clear();
    ui.StartWebcam->addItems(
        {Text("Webcam éteinte"), Text("Webcam allumée"), Text("Demander l'activation de la webcam")});
    ui.StartWebcam->setStyle(style());
    // A stored choice outside the three entries selects none and is not stored back.
    const int mic = IntConf(C_TMain::START_SESSION_MIC);
    const int cam = IntConf(C_TMain::START_SESSION_CAM);
    ui.StartMic->setCurrentIndex(mic >= 0 && mic < ui.StartMic->count() ? mic : -1);
    ui.StartWebcam->setCurrentIndex(cam >= 0 && cam < ui.StartWebcam->count() ? cam : -1);
}

// Runs at construction, from retranslateUi and whenever SetTabVisible brings a tab back, so it has
// to cope with whichever tabs are hidden.
void C_TSettingsPanel::TranslateUi()
{
    ui.m_emailInfo->setPlaceholderText(Text("Email"));
    ui.m_pseudoInfo->setPlaceholderText(Text("Pseudo"));
    ui.m_firstname->setPlaceholderText(Text("Prénom"));
    ui.m_lastname->setPlaceholderText(Text("Nom"));
    ui.m_company->setPlaceholderText(Text("Société"));
    ui.m_phone->setPlaceholderText(Text("Téléphone"));
    FillStartChoosers();
    for (const S_TTabText& tab : kTabTexts)
        if (QListWidgetItem* item = m_tabs[tab.tab].item)
            item->setText(Text(tab.title));
    // The combo holds the visible tabs alone, in the order of kTabTexts, so counting the rows that
    // are not hidden gives the entry's index: with only the third tab hidden, the fourth is entry
    // 2.
    int next = 0;
    for (const S_TTabText& tab : kTabTexts) {
        const QListWidgetItem* item = m_tabs[tab.tab].item;
        if (item != nullptr && !item->isHidden())
            ui.m_comboBox->setItemText(next++, Text(tab.title));
    }
    const C_TMain* core = Core();
    // After retranslateUi the labels hold the form's own texts again, so the room's name and size
    // are put back.
    if (core != nullptr && core->IsInAMeeting())
        FillMeetingLabels();
}

void C_TSettingsPanel::AddVideoConf(C_TVideoConfDialog* dialog)
{
    // The layout makes the dialog a child widget, so it shows inside the panel and not as a window
    // of its own.
    ui.videoLayout->addWidget(dialog, 0);
    dialog->show();
    dialog->SourceCombo()->installEventFilter(m_noWheel);
}

namespace {

// A field's picture at its left, inside the field.
void ShowFieldPicture(QLineEdit* field, const QPixmap& picture)
{
    // actions() returns a copy of the list, so removing while looping is allowed. The property
    // marks the pictures added here; other actions of the field stay.
    for (QAction* action : field->actions()) {
        if (action->property("FieldPicture").toBool()) {
            field->removeAction(action);
            delete action;
        }
    }
    // A null picture thus just takes the earlier one away.
    if (picture.isNull())
        return;
    QAction* action = field->addAction(QIcon(picture), QLineEdit::LeadingPosition);
    action->setProperty("FieldPicture", true);
}

// A chooser's picture before each of its entries, also those it gets later
// (devices and languages come and go).
void ShowFieldPicture(QComboBox* chooser, const QPixmap& picture)
{
    chooser->setProperty("FieldPicture", QVariant::fromValue(QIcon(picture)));
    const auto decorate = [chooser] {
        // Read from the property at each run and not captured, so a later call with another
        // picture also changes what new entries get.
        const QIcon icon = chooser->property("FieldPicture").value<QIcon>();
        for (int index = 0; index < chooser->count(); ++index)
            chooser->setItemIcon(index, icon);
    };
    decorate();
    // Connected once per chooser, or each further call would decorate the entries one more time
    // per insertion.
    if (!chooser->property("FieldPictureFollowed").toBool()) {
        chooser->setProperty("FieldPictureFollowed", true);
        QObject::connect(chooser->model(), &QAbstractItemModel::rowsInserted, chooser, decorate);
    }
}

} // namespace

void C_TSettingsPanel::setupIcons(const QPixmap& p1, const QPixmap& p2, const QPixmap& p3, const QPixmap& p4,
                                  const QPixmap& p5, const QPixmap& /*p6*/, const QPixmap& p7, const QPixmap& p8)
{
    // The whole method can be run again with other pictures: a line edit drops its earlier one and
    // a combo's entries are overwritten.
    for (QComboBox* chooser : {ui.ListInputAudio, ui.StartMic})
        ShowFieldPicture(chooser, p1);
    ShowFieldPicture(ui.ListOutputAudio, p2);
    ShowFieldPicture(ui.m_chooseLanguageOption, p3);
    ShowFieldPicture(ui.m_emailInfo, p4);
    for (QLineEdit* field : {ui.m_pseudoInfo, ui.m_firstname, ui.m_lastname})
        ShowFieldPicture(field, p5);
    ShowFieldPicture(ui.m_phone, p7);
    ShowFieldPicture(ui.m_company, p8);
    const C_TMain* core = Core();
    // The camera chooser and the back button take their pictures from the core's manager, and
    // without it they stay as they are.
    if (core == nullptr || core->m_custoManager == nullptr)
        return;
    ShowFieldPicture(ui.StartWebcam, QPixmap(core->m_custoManager->GetResPath(QStringLiteral("ico_webcam.png"))));
    ui.m_toolButtonBack->setIcon(QIcon(core->m_custoManager->GetResPath(QStringLiteral("close_settings.png"))));
    ui.m_toolButtonBack->setIconSize(QSize(40, 40));
}

void C_TSettingsPanel::ScrollDown()
{
    // The camera chooser is the widget scrolled to, with a margin of 50 pixels around it.
    ui.scrollArea->ensureWidgetVisible(ui.StartWebcam, 50, 50);
}

// ---------------------------------------------------------------------------
// Audio, video and application settings

void C_TSettingsPanel::agcChanded(int state)
{
    StoreConf(C_TMain::ENABLE_AGC, Flag(state));
}

void C_TSettingsPanel::vadChanded(int state)
{
    StoreConf(C_TMain::TCONF_ENABLE_VAD, Flag(state));
}

void C_TSettingsPanel::onStartMicCurrentIndexChanged(int index)
{
    // An index of -1 means that no entry is selected, which is not a choice to store.
    if (index >= 0)
        StoreConf(C_TMain::START_SESSION_MIC, index);
}

void C_TSettingsPanel::onStartCamCurrentIndexChanged(int index)
{
    // As for the microphone, -1 leaves the stored choice alone.
    if (index >= 0)
        StoreConf(C_TMain::START_SESSION_CAM, index);
}

void C_TSettingsPanel::showemailChanged(int state)
{
    StoreConf(C_TMain::SHOW_CONTACT_EMAIL, Flag(state));
}

void C_TSettingsPanel::magnetChanded(int state)
{
    StoreConf(C_TMain::MAGNET_ON_TABLE, Flag(state));
}

void C_TSettingsPanel::CryptChanded(int state)
{
    StoreConf(C_TMain::CRYPT_SESSION, Flag(state));
}

void C_TSettingsPanel::confidentialChanded(int state)
{
    StoreConf(C_TMain::CONFIDENTIAL_ROOM, Flag(state));
}

void C_TSettingsPanel::defaultDeviceChanged(int state)
{
    StoreConf(C_TMain::TCONF_DEFAULT_DEVICE, Flag(state));
    Vorlequin* window = Window();
    if (window == nullptr)
        return;
    if (state == Qt::Checked)
        window->ResetSoundDevicesToDefault();
    else
        window->RemoveSoundDevicesToDefault();
    // Comes last in both cases, so that the devices are set up after the choice has been applied.
    window->InitSoundDevices();
}

void C_TSettingsPanel::custoInterfaceChanded(int state)
{
    StoreConf(C_TMain::THEME_CUSTOM, Flag(state));
    // Extraction is asked for on ticking only; unticking stores the flag and does nothing more
    // here.
    if (state == Qt::Checked)
        if (C_TMain* core = Core())
            core->ExtractCusto(false);
}

void C_TSettingsPanel::currentThemeChanged(const QString& name)
{
    const C_TMain* core = Core();
    if (core != nullptr && core->m_themesManager != nullptr)
        core->m_themesManager->SetCurrentTheme(name);
}

void C_TSettingsPanel::onBrowsBankClicked()
{
    const QString start = ExtractPath(StringConf("ImageBankFolder"));
    const QString folder =
        QFileDialog::getExistingDirectory(nullptr, WindowText("Banque d'images"), start, QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string, and the stored folder then stays.
    if (folder.isEmpty())
        return;
    ui.m_bankImageText->setText(folder);
    StoreConf("ImageBankFolder", folder, true);
}

void C_TSettingsPanel::CommonConfChanded(bool checked)
{
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, QStringLiteral("corvale"),
        WindowText("L'application doit être redémarée pour appliquer ce changement. Redémarrer maintenant ?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // The click has already changed the box, so any answer but Yes has to turn it back.
    if (answer != QMessageBox::Yes) {
        const QSignalBlocker blocked(ui.m_commonConf);
        ui.m_commonConf->setChecked(!checked);
        return;
    }
    // Switched before the restart, because the change takes effect with it.
    if (C_TMain* core = Core())
        core->SwitchCommonConfUsage(checked);
    if (I_TAdminGUI* window = MainWindow())
        window->RestartApp();
}

void C_TSettingsPanel::OnResetPackage()
{
    // The answer arrives in ResetPackageOk, which Qt finds at run time by the name and argument
    // types written in SLOT. Renaming that slot, or changing its arguments, would still compile
    // here, but the answer would no longer arrive.
    C_TMessageBox::question(this, WindowText("Supprimer"),
                            WindowText("Tous les packages de l'application seront supprimés puis téléchargés.\n"
                                       "L'application sera redémarée.\nVoulez-vous continuer ?"),
                            m_lastMessageId, SLOT(ResetPackageOk(int, int)), QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No, 60);
}

void C_TSettingsPanel::ResetPackageOk(int /*id*/, int button)
{
    if (button != QMessageBox::Yes)
        return;
    LOG_MAJOR(CORVALE_FUNC + QStringLiteral(" > every package is to be deleted and fetched again"));
    if (C_TMain* core = C_TMain::getInstance())
        core->ResetAllPackages();
}

void C_TSettingsPanel::restart()
{
    OnBackClicked();
    if (I_TAdminGUI* window = MainWindow())
        window->RestartApp();
}

// ---------------------------------------------------------------------------
// Room protection

void C_TSettingsPanel::lockroomChanded(int state)
{
    StoreConf(C_TMain::LOCK_ROOM, Flag(state));
    // The plain lock and the password lock exclude each other. Ticking one unticks the other,
    // whose handler stores its own flag and stops there because its state is not Checked, so the
    // two do not call each other in circles. Both may be off.
    if (state == Qt::Checked && ui.m_lockRoomcheck_2->isChecked())
        ui.m_lockRoomcheck_2->setChecked(false);
}

void C_TSettingsPanel::lockroomPwdChanded(int state)
{
    StoreConf(C_TMain::LOCK_ROOM_PWD, Flag(state));
    // Mirrors lockroomChanded; a change to the rule has to be made in both.
    if (state == Qt::Checked && ui.m_lockRoomcheck->isChecked())
        ui.m_lockRoomcheck->setChecked(false);
}

void C_TSettingsPanel::roomPwdClicked()
{
    // A stored password cut at a NUL shows (and is sent) as the text before it.
    QString password = StringConf("RoomPswd");
    const int nul = password.indexOf(QChar(u'\0'));
    if (nul >= 0)
        password.truncate(nul);
    // Filled from the configuration at each opening, so edits from a cancelled dialog do not
    // linger.
    m_roomPwdUi.m_roomPwdTxt->setText(password);
    m_roomPwdUi.m_keepRoomPwd->setChecked(IntConf(C_TMain::ROOM_PASWD_KEEP) != 0);
    C_TMessageBox::OpenWithKeyboard(m_roomPwdDialog, m_roomPwdUi.m_roomPwdTxt);
}

void C_TSettingsPanel::endPwdDialog(int result)
{
    // Cancelling leaves both the password and the keep flag as stored.
    if (result != QDialog::Accepted)
        return;
    // With the box unticked, an empty text overwrites the stored password.
    const bool keep = m_roomPwdUi.m_keepRoomPwd->isChecked();
    StoreConf("RoomPswd", keep ? m_roomPwdUi.m_roomPwdTxt->text() : QString(), false);
    StoreConf(C_TMain::ROOM_PASWD_KEEP, keep ? 1 : 0);
}

// ---------------------------------------------------------------------------
// E-mail filter

bool C_TSettingsPanel::IsFilterEntry(const QString& entry)
{
    // The part before the @ may be empty, so "@example.org" stands for a whole domain.
    // "example.org" fails for want of the @, and "@example" for want of a dot and an ending of 2
    // to 64 letters. exactMatch requires the whole entry to fit, not just a part of it.
    static const QRegExp pattern(QStringLiteral("^[A-Z0-9._%+-]*@[A-Z0-9.-]+\\.[A-Z]{2,64}$"), Qt::CaseInsensitive,
                                 QRegExp::RegExp);
    return pattern.exactMatch(entry);
}

// The text is inserted as markup without escaping, so it has to be one of the program's own
// messages and not something typed.
QString C_TSettingsPanel::RedText(const QString& text)
{
    return QStringLiteral("<span style = \"color:rgb(242,7,7);\">") + text + QStringLiteral("</span>");
}

void C_TSettingsPanel::filterChanded()
{
    // Starting a running timer begins its delay again, so the check waits until the typing has
    // paused for FilterDelayMs.
    m_filterTimer.start(FilterDelayMs);
}

void C_TSettingsPanel::analyzeFilters()
{
    // The stored filter changes in two cases only: the field is empty, or the filter passes each
    // test below. The other ways out show a message and leave the former filter in force.
    const QString text = ui.m_filterEdit->toPlainText().trimmed().remove(QLatin1Char('\r'));
    // The message names 4096 itself, so it has to change along with MaxFilterLength.
    if (text.size() > MaxFilterLength) {
        ui.errorfilterLabel->setText(RedText(WindowText("Filtres trop long. (maximum 4096 charactères)")));
        return;
    }
    if (text.isEmpty()) {
        ui.errorfilterLabel->clear();
        StoreConf("EmailFilter", QString(), true);
        return;
    }
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    // With no login known, no entry can match, so a filter that is not empty is refused below.
    const QString user = backend != nullptr ? backend->m_login : QString();
    bool wellFormed = true;
    bool userAccepted = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString entry = line.trimmed();
        if (entry.isEmpty())
            continue;
        if (!IsFilterEntry(entry)) {
            wellFormed = false;
            continue;
        }
        if (!user.isEmpty() && user.endsWith(entry, Qt::CaseInsensitive))
            userAccepted = true;
    }
    // One malformed line refuses the whole filter, even when another line accepts the user.
    if (!wellFormed) {
        ui.errorfilterLabel->setText(RedText(WindowText("Format d'emails invalides.")));
        return;
    }
    if (!userAccepted) {
        ui.errorfilterLabel->setText(RedText(WindowText("Votre email ne passe pas le filtre.")));
        return;
    }
    ui.errorfilterLabel->setText(WindowText("Filtre OK."));
    StoreConf("EmailFilter", QString(text).replace(QLatin1Char('\n'), QLatin1Char(';')), true);
}

// ---------------------------------------------------------------------------
// Network report

QString C_TSettingsPanel::RttMark(float rtt)
{
    // Judges the whole round trip, while the report prints half of it: 1300 is marked bad and
    // shown as 650 ms. Exactly 1200 is still medium, and exactly 600 is good.
    if (rtt > kRttBad)
        return Text("<span style = \"color:#aa0000;\">(mauvais)</span>", "network quality");
    if (rtt > kRttMedium)
        return Text("<span style = \"color:#aa6600;\">(moyen)</span>", "network quality");
    return Text("<span style = \"color:#55aa00;\">(bon)</span>", "network quality");
}

QString C_TSettingsPanel::LossMark(float loss)
{
    if (loss > kLossBad)
        return Text("<span style = \"color:#aa0000;\">(mauvais)</span>", "network quality");
    if (loss > kLossMedium)
        return Text("<span style = \"color:#aa6600;\">(moyen)</span>", "network quality");
    return Text("<span style = \"color:#55aa00;\">(bon)</span>", "network quality");
}

void C_TSettingsPanel::refreshNetwork()
{
    const C_TMain* core = Core();
    const C_TNetworkState* state = core != nullptr ? core->NetworkState() : nullptr;
    // Without a network state the report keeps the text it had.
    if (state == nullptr)
        return;
    QString proxy = state->GetProxyUsed();
    if (proxy.isEmpty())
        proxy = Text("aucun", "no proxy");
    const QList<C_TNetworkState::s_THosttatus> hosts = state->GetHosts();
    const float upload = state->GetLastMeetingBWUp();
    const float download = state->GetLastMeetingBWDown();
    const float loss = state->GetLastMeetingLoss();
    // During a table the links as they are now: the worst one's last answer,
    // or how long it has gone unanswered. After it, the meeting's mean.
    const bool inTable = state->m_inTable;
    const float rtt = inTable ? static_cast<float>(state->GetCurrentRoundTrip()) : state->GetLastMeetingRtt();
    // Outside a table the silence is taken as 0, so a past meeting's mean is not shown as a link
    // that has stopped answering.
    const unsigned long long silence = inTable ? state->GetCurrentSilence() : 0;
    const bool unanswered = silence > UnansweredMs;
    const bool audioExcluded = inTable && state->IsAudioExcluded();
    const bool videoExcluded = inTable && state->IsVideoExcluded();
    const bool udpFailing = state->IsUDPFailing();

    QTextEdit* report = ui.m_networkSate;
    // clear() loses the scroll position, which is put back at the end; otherwise each refresh
    // would throw a reader out of place.
    const int scroll = report->verticalScrollBar()->value();
    report->clear();
    const QString black = QStringLiteral("<span style = \"color:#000000;\" >");
    report->append(Text("<span style = \"color:#000000;\" ><strong>Proxy utilisé :</strong></span>"));
    // The proxy's text goes into markup and is not the program's own, so it is escaped, as the
    // host lines are further down.
    report->append(black + proxy.toHtmlEscaped() + QStringLiteral("</span>"));
    report->append(QStringLiteral("<br>"));
    QStringList quality;
    QString qualityKey;
    // With no upload measured there are no rates or marks to show; cuts made by the server are
    // still reported below.
    if (upload > 0) {
        if (udpFailing) {
            report->append(Text("<span style = \"color:#aa0000;\" ><strong>UDP désactivé.</strong></span>"));
            report->append(QStringLiteral("<br>"));
        }
        report->append(Text("<span style = \"color:#000000;\" ><strong>Débit :</strong></span>"));
        report->append(Text("Montant : ", "bandwith up") + SizeToString(upload, false) + QStringLiteral("bit/s"));
        report->append(Text("Descendant : ", "bandwith down") + SizeToString(download, false)
                       + QStringLiteral("bit/s"));
        report->append(QStringLiteral("<br>"));
        quality.append(Text("<span style = \"color:#000000;\" ><strong>Qualité réseau :</strong></span>"));
        // A silent link shows how long it has been so, in whole seconds (7400 ms would read 7),
        // and gets the bad mark through a value just above the limit. Otherwise half the round
        // trip is printed: 130 gives 65 ms.
        const QString ping =
            unanswered ? Text("sans réponse depuis %1 s", "network ping").arg(silence / 1000) + QLatin1Char(' ')
                             + RttMark(kRttBad + 1.0f)
                       : QString::number(static_cast<int>(rtt * 0.5f)) + QStringLiteral(" ms ") + RttMark(rtt);
        quality.append(Text("Ping : ", "network ping") + ping);
        quality.append(Text("Pertes : ", "network loss") + QString::number(static_cast<double>(loss), 'g', 3)
                       + QStringLiteral(" % ") + LossMark(loss));
        // Built from the marks and not from the figures: a ping going from 60 to 70 ms leaves the
        // key as it was, and the log gets no new line.
        qualityKey = RttMark(rtt) + LossMark(loss) + QString::number(unanswered);
    }
    if (audioExcluded)
        quality.append(
            Text("<span style = \"color:#aa0000;\" ><strong>Son interrompu par le serveur.</strong></span>"));
    if (videoExcluded)
        quality.append(
            Text("<span style = \"color:#aa0000;\" ><strong>Vidéo interrompue par le serveur.</strong></span>"));
    for (const QString& line : quality)
        report->append(line);
    if (!quality.isEmpty())
        report->append(QStringLiteral("<br>"));
    // What the person reads of the link, once per change of its marks.
    qualityKey += QString::number(audioExcluded) + QString::number(videoExcluded);
    if (inTable && qualityKey != m_loggedQualityKey) {
        m_loggedQualityKey = qualityKey;
        QStringList plain;
        // The lines are markup made for the report, so the tags are taken off before they are
        // logged.
        for (const QString& line : quality)
            plain.append(QTextDocumentFragment::fromHtml(line).toPlainText());
        if (C_TMain* main = Core())
            main->LogUI(QStringLiteral("<NETWORK> network page: ") + plain.join(QStringLiteral(" | ")));
    }
    report->append(Text("<span style = \"color:#000000;\" ><strong>IPs utilisées :</strong></span>"));
    for (const C_TNetworkState::s_THosttatus& host : hosts) {
        report->append((host.connected
                            ? Text("<span style=\"color:#55aa00;\"><strong>OK :</strong></span>", "IP OK")
                            : Text("<span style=\"color:#aa0000;\"><strong>Erreur :</strong></span>", "IP ERROR"))
                       + host.text.toHtmlEscaped());
    }
    report->append(QStringLiteral("<br>"));
    if (m_networkUnreachable) {
        report->append(QString());
        report->append(
            Text("<span style=\"color:#aa0000;\"><strong>Impossible de se connecter aux servers.</strong></span>"));
        report->append(Text("<span style=\"color:#aa0000;\">=> Configurez le proxy.</span>"));
        report->append(Text("<span style=\"color:#aa0000;\">=> Autorisez les IPs et ports en TCP/UDP.</span>"));
        report->append(Text("<span style=\"color:#aa0000;\">=> Redémarez l'application.</span>"));
        // Written once per change of the report: the refresh runs every
        // 2500 ms and would otherwise repeat the same lines all day.
        const QString plain = report->toPlainText();
        if (plain != m_loggedReport) {
            m_loggedReport = plain;
            if (C_TMain* main = Core())
                main->LogUI(QStringLiteral("<NETWORK> ") + plain);
        }
    }
    report->append(black);
    report->verticalScrollBar()->setValue(scroll);
}

void C_TSettingsPanel::SetNetworkCannotConnect()
{
    // The flag adds the advice lines to the report, which is drawn once more here because the
    // stopped timer will not do it.
    m_networkUnreachable = true;
    m_networkTimer.stop();
    m_networkRefreshing = false;
    refreshNetwork();
}

// ---------------------------------------------------------------------------
// Sign-in, meetings and web actions

void C_TSettingsPanel::onLogin()
{
    // The timer first fires after a full interval, so signing in does not fill the report at once.
    m_networkTimer.start(NetworkRefreshMs);
    m_networkRefreshing = true;
    SetTabVisible(TAB_ACCOUNT, true);
    OfferRoomSettings(true);
    // The developer tab depends on DEV_MODE, and the notice on THEME_CUSTOM as well.
    if (IntConf(C_TMain::DEV_MODE) == 0)
        return;
    SetTabVisible(TAB_DEVELOPER, true);
    if (IntConf(C_TMain::THEME_CUSTOM) != 0)
        C_TMessageBox::information(this, QStringLiteral("Dev Mode"), Text("Dev Mode activé."), m_lastMessageId, nullptr,
                                   QMessageBox::Ok, QMessageBox::NoButton, 86400);
}

void C_TSettingsPanel::onLogout()
{
    m_networkTimer.stop();
    m_networkRefreshing = false;
    if (C_TMain* core = Core())
        core->Logout(false);
    // Takes back the tabs that onLogin may have shown, and the advanced one. The first entry left
    // is then selected, so that the person ends on a page that is still offered.
    SetTabVisible(TAB_ACCOUNT, false);
    SetTabVisible(TAB_DEVELOPER, false);
    SetTabVisible(TAB_ADVANCED, false);
    OfferRoomSettings(false);
    ui.m_comboBox->setCurrentIndex(0);
}

void C_TSettingsPanel::OfferRoomSettings(bool signedIn)
{
    const C_TMain* core = Core();
    // The room tab needs both a signed-in user and no home script started; a missing core counts
    // as no script.
    SetTabVisible(TAB_ROOM, signedIn && (core == nullptr || !core->HomeScriptStarted()));
}

void C_TSettingsPanel::FillMeetingLabels()
{
    const C_TMain* core = Core();
    if (core == nullptr)
        return;
    // The translated texts carry a %1 that only the current room can fill, which is why
    // TranslateUi calls this again during a meeting.
    ui.label_workspace->setText(Text("Espace de travail %1").arg(core->GetCurrentRoomName()));
    if (core->m_room != nullptr)
        ui.label_max_users->setText(Text("%1 participants simultanés maximum.").arg(core->m_room->GetMaxClient()));
}

void C_TSettingsPanel::EnterMeeting()
{
    for (QWidget* locked : std::initializer_list<QWidget*>{ui.m_resetPackageButton, ui.comboTheme, ui.m_custoPackage,
                                                           ui.m_changeCusto, ui.m_devBuild})
        locked->setEnabled(false);
    const C_TMain* core = Core();
    C_TRoom* room = core != nullptr ? core->m_room : nullptr;
    const C_TKessaCache* cache = C_TKessaCache::getInstance();
    const C_TPathManager* paths = C_TPathManager::getInstance();
    if (room != nullptr && cache != nullptr && paths != nullptr) {
        const QString logo = cache->GetRoomLogoFile(QString::number(room->GetRoomID()));
        // A room with no cached logo leaves the picture already in the label.
        if (!logo.isEmpty())
            ui.label_room_image->setPixmap(QPixmap(paths->GetCachePath() + logo));
    }
    SetTabVisible(TAB_WORKSPACE, true);
    // Without a room both rights are read from a default S_TRooms, so the buttons are set on this
    // path too.
    const S_TRooms info = room != nullptr ? room->GetRoomInfo().m_room : S_TRooms();
    ui.admin_room->setEnabled(info.m_admin);
    ui.program_link->setEnabled(info.m_linkCreator);
    FillMeetingLabels();
}

void C_TSettingsPanel::LeaveMeeting()
{
    for (QWidget* unlocked : std::initializer_list<QWidget*>{ui.m_resetPackageButton, ui.comboTheme, ui.m_custoPackage})
        unlocked->setEnabled(true);
    // Not simply switched on again: it needs an entry beyond the first to be selected in the
    // package chooser.
    ui.m_devBuild->setEnabled(ui.m_custoPackage->currentIndex() > 0);
    SetTabVisible(TAB_WORKSPACE, false);
}

void C_TSettingsPanel::AdminRoom()
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    const C_TMain* core = Core();
    QString token;
    // The token is asked for last, once the room is known to exist. A result other than 0 counts
    // as failure, and no page is opened.
    if (backend == nullptr || core == nullptr || core->m_room == nullptr || backend->GetHalvernToken(token) != 0)
        return;
    OsOpenUrl(QUrl(QStringLiteral("https://") + QLatin1String(TTranslator::WebSite)
                       + QStringLiteral("/authtokeneditroom/") + token + QLatin1Char('/')
                       + QString::number(core->m_room->GetRoomID()),
                   QUrl::TolerantMode));
}

void C_TSettingsPanel::avatarChange()
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    QString token;
    // As in AdminRoom, a failed token request ends here; no room is needed, since the address
    // holds the token alone.
    if (backend == nullptr || backend->GetHalvernToken(token) != 0)
        return;
    OsOpenUrl(QUrl(QStringLiteral("https://") + QLatin1String(TTranslator::WebSite)
                       + QStringLiteral("/authtokeneditprofile/") + token,
                   QUrl::TolerantMode));
}

void C_TSettingsPanel::CreateLink()
{
    const C_TMain* core = Core();
    // Nothing is created here: the request is queued as an event, and without an event manager the
    // click has no effect.
    if (core != nullptr && core->m_eventManager != nullptr)
        core->m_eventManager->AddEvent(S_TEvent(S_TEvent::CreateLinkRoom));
}
