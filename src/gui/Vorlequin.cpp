// Vorlequin: construction, the core's interface, core messages, start, tick and end.
#include "gui/Vorlequin.h"

#include "global/UIActionIds.h"
#include "gui/C_TBackgroundFrame.h"
#include "gui/C_TCaptureControl.h"
#include "gui/C_TCaptureWindows.h"
#include "gui/C_TClickWitness.h"
#include "gui/C_TConsoleListener.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TDedockedPanel.h"
#include "gui/C_TEditPanel.h"
#include "gui/C_TEditText.h"
#include "gui/C_TFlickCharm.h"
#include "gui/C_TJoinPanel.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TNotificatorWidget.h"
#include "gui/C_TPlaceLog.h"
#include "gui/C_TProxyForm.h"
#include "gui/C_TRatingPanel.h"
#include "gui/C_TRecord_On.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TSavePanel.h"
#include "gui/C_TScreenShotDialog.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TStyle_tweaks.h"
#include "gui/C_TTickPacer.h"
#include "gui/C_TUIAction.h"
#include "gui/C_TUsersList.h"
#include "gui/C_TVisioFrame.h"
#include "gui/T_KeyPressFilter.h"
#include "gui/T_ResizeHandler.h"
#include "gui/T_TransparentMouseHandler.h"
#include "gui/ThemePicture.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "ui_Vorlequin.h"
#include "utils/FileUtils.h"
#include "utils/LogMacros.h"
#include "utils/OsServices.h"
#include "zek/C_TEventManager.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QThread>
#include <QTime>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <unistd.h>

// Row numbers in the two language boxes. They stay at -1 until the constructor has filled the
// boxes, so a comparison with a real row fails before then.
int Vorlequin::LANGUAGE_FR = -1;
int Vorlequin::LANGUAGE_EN = -1;
int Vorlequin::LANGUAGES_COUNT = -1;

namespace {

// Sets the timer up without starting it: the interval counts from a later start().
void Configure(QTimer& timer, int intervalMs, bool singleShot)
{
    timer.setInterval(intervalMs);
    timer.setSingleShot(singleShot);
}

} // namespace

Vorlequin::Vorlequin(QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::VorlequinClass>())
    , m_flickCharm(std::make_unique<C_TFlickCharm>())
{
    // The form's pictures live in this static library: the linker keeps them only when asked.
    Q_INIT_RESOURCE(Vorlequin);
    // QApplication takes ownership of the style, so the window never deletes it.
    QApplication::setStyle(new C_TStyle_tweaks);
    setObjectName(QStringLiteral("main"));

    // Without a path manager the prefix is empty, and the translation files are looked for
    // relative to the working directory.
    const C_TPathManager* paths = C_TPathManager::getInstance();
    const QString user = paths != nullptr ? paths->GetUserPath() : QString();
    m_qtTranslator.load(user + QStringLiteral("Languages/qt_en.qm"));
    QCoreApplication::installTranslator(&m_qtTranslator);
    // Qt asks the translator installed last first, so a text present in both files comes from this
    // one.
    m_fullTranslator.load(user + QStringLiteral("Languages/full_translation_en.qm"));
    QCoreApplication::installTranslator(&m_fullTranslator);
    QCoreApplication::setAttribute(Qt::AA_SynthesizeTouchForUnhandledMouseEvents, false);
    m_requestedPage = PAGE_LOADING;

    // The form's widgets exist only from here on. BuildPanels and the lines below reach into them
    // and into the panels, so this order must stay.
    ui->setupUi(this);
    BuildPanels();
    dedockPanelInitializer();

    // Has to come before BuildTray, which copies the window's style sheet as it stands at that
    // moment.
    InstallStyle();
    setWindowTitle(QStringLiteral("corvale"));
    setWindowIcon(QIcon(ThemeFile(QStringLiteral("icon.png"))));

    ui->stackedWidgetTable->setCurrentIndex(PAGE_EMPTY);
    for (QWidget* frame : {ui->page_empty_r, static_cast<QWidget*>(ui->m_frameEmpty)}) {
        // The two frames promise Qt to paint their whole area: nothing is erased behind them, so a
        // part they left unpainted would keep old pixels.
        frame->setAutoFillBackground(false);
        frame->setAttribute(Qt::WA_OpaquePaintEvent);
        frame->setAttribute(Qt::WA_NoSystemBackground);
    }
    for (QWidget* hidden : {static_cast<QWidget*>(ui->m_labelUpgrade), static_cast<QWidget*>(ui->m_progressBar),
                            static_cast<QWidget*>(ui->m_upgradePercent), static_cast<QWidget*>(ui->m_tryLabel),
                            static_cast<QWidget*>(ui->m_waitNetwork), static_cast<QWidget*>(ui->m_progressBarLoading)})
        hidden->hide();
    // The join page tells the log how far the join it shows has come each
    // time it paints a new share: a window standing still paints nothing.
    C_TBackgroundFrame* loading = ui->m_frameLoading;
    new C_TPlaceLog(loading, [loading] {
        const int progress = loading->Progress();
        // Progress 0 to 99 gives a line, for instance 40 gives "join page painted at 40%". A
        // negative value or 100 gives an empty string.
        return progress >= 0 && progress < 100 ? QStringLiteral("Vorlequin > join page painted at %1%").arg(progress)
                                               : QString();
    });

    DefineIcons();
    // Filled before ConnectSlots on purpose: the first item added to an empty box moves its index
    // from -1 to 0, and with the slots already connected that would run languageChange during
    // construction. The order of the items must match the numbers given below, French at row 0 and
    // English at row 1.
    for (QComboBox* languages :
         {m_loginPanel->ui.m_chooseLanguage->m_widget, m_settingsPanel->ui.m_chooseLanguageOption}) {
        languages->addItem(QStringLiteral("Français (French)"));
        languages->addItem(QStringLiteral("English"));
    }
    LANGUAGE_FR = 0;
    LANGUAGE_EN = 1;
    LANGUAGES_COUNT = 2;

    m_keyFilter = new T_KeyPressFilter(this);
    m_resizeHandler = new T_ResizeHandler(this);
    m_transparentMouseHandler = new T_TransparentMouseHandler(this);
    // Installed on the application, so this window's filter also sees events meant for other
    // objects of the GUI thread. The destructor takes it off again.
    qApp->installEventFilter(this);
    m_savePanel->ui.treeHistoric->installEventFilter(m_keyFilter);
    ui->m_frameMain->installEventFilter(m_resizeHandler);
    for (QWidget* list :
         {static_cast<QWidget*>(m_contactPanel->ui.listContact), static_cast<QWidget*>(m_contactPanel->ui.listChat),
          static_cast<QWidget*>(m_savePanel->ui.treeHistoric)})
        m_flickCharm->activateOn(list);
    // Only the settings pages that scroll: the others would only fill the log with warnings at every start.
    for (QAbstractScrollArea* page :
         m_settingsPanel->ui.tabWidget->findChildren<QAbstractScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
        m_flickCharm->activateOn(page);
    m_rightPanel->Init();

    BuildTray();
    BuildProxyDialog();
    m_recordOn = std::make_unique<C_TRecord_On>(this);

    Configure(m_updateTimer, TickMs, false);
    // The pacer works on m_updateTimer, which is why the timer is configured first. It must also
    // exist before ConnectSlots, which ties the timer's timeout to it: Qt refuses a connection to
    // a null receiver.
    m_tickPacer = std::make_unique<C_TTickPacer>(
        m_updateTimer, TickMs, SlowTickMs, [this] { return HomeMayRest(); },
        [] {
            const C_TMain* core = C_TMain::getInstance();
            return core != nullptr ? core->GetTableWidget() : nullptr;
        });
    m_clickWitness = std::make_unique<C_TClickWitness>();
    Configure(m_startTimer, StartDelayMs, true);
    Configure(m_homeCheckTimer, 1000, true);
    Configure(m_afterLoginTimer, 2500, true);
    Configure(m_audioPollTimer, 2000, false);
    Configure(m_videoPollTimer, 2000, false);
    // Needs the filters, the tray actions and the pacer made above, since it connects to each of
    // them.
    ConnectSlots();

    m_settingsPanel->ui.m_startWithWindows->hide();
    m_settingsPanel->ui.m_startMaximised->hide();
    setWindowTitle(QStringLiteral("corvale"));
    const C_TMain* core = C_TMain::getInstance();
    // Without a core the label keeps only the fixed first part, and no version is asked of a null
    // pointer.
    m_settingsPanel->ui.m_versionInfo->setText(
        QStringLiteral("corvale v1.6.8.5680 p5.2\n ")
        + (core != nullptr ? core->GetMainVersion() + QStringLiteral(" - ") + core->GetPackageVersion() : QString()));
    m_rightPanel->removeTabFocus();
    m_contactPanel->removeTabFocus(m_contactPanel);
    m_captureWindow = new C_TCaptureWindows(this);
    m_captureControl = new C_TCaptureControl(this, m_captureWindow);
    m_captureControl->hide();
}

Vorlequin::~Vorlequin()
{
    // The pacer holds callbacks into this window and a link to m_updateTimer, so it goes while
    // both are still whole. Deliver tests the pointer and copes with its absence.
    m_tickPacer.reset();
    // Cuts only what this window emits. Signals that other objects send to it are untouched, hence
    // the separate disconnect of the settings tabs.
    disconnect(this, nullptr, nullptr, nullptr);
    // The settings pages change while the panels, children of this window,
    // are destroyed after this body: none of it may reach this window's slots.
    if (m_settingsPanel != nullptr)
        m_settingsPanel->ui.tabWidget->disconnect(this);
    // The application outlives the window, and the panels still cause events while they are torn
    // down: none may be sent through a half-destroyed filter.
    qApp->removeEventFilter(this);
    // The media window goes first, the parts it holds going home before: they
    // belong to the panels.
    if (m_dedockedWindow != nullptr) {
        m_visioFrame->setParent(m_rightPanel->ui.tabWebcams);
        m_contactPanel->ui.framecontact->setParent(m_contactPanel->ui.tabContact);
        m_contactPanel->ui.frameChat->setParent(m_contactPanel->ui.tabChat);
        // The users list may be absent, and then there is no participants frame to bring home.
        if (C_TUsersList* users = m_rightPanel->GetUsersList())
            users->Form().participantsFrame->setParent(users);
        m_rightPanel->ui.header_bar->setParent(m_rightPanel->ui.frameHeader);
        // A QWidget deletes its children with it, so a part still inside at this point would be
        // gone while its panel went on pointing to it.
        delete m_dedockedWindow;
        m_dedockedWindow = nullptr;
    }
    // Windows of their own: they go before the window they report to.
    delete m_captureControl;
    m_captureControl = nullptr;
    delete m_captureWindow;
    m_captureWindow = nullptr;
    // The dialog and both menus were made without a parent, so no other widget deletes them.
    delete m_aboutDialog;
    delete m_trayMenu;
    delete m_dockMenu;
    if (m_trayIcon != nullptr) {
        m_trayIcon->hide();
        delete m_trayIcon;
    }
    QCoreApplication::removeTranslator(&m_fullTranslator);
    QCoreApplication::removeTranslator(&m_qtTranslator);
    if (C_TMain* core = C_TMain::getInstance()) {
        // Cleared only when the core still points at this window, so that a different window
        // registered there keeps its place.
        if (core->m_adminGUI == this)
            core->m_adminGUI = nullptr;
    }
}

// Builds the panels as children of the window. The right panel has to precede the camera frame,
// which is placed in the layout of its webcams tab, and the pop-ups come once the panels stand.
// The contact panel is the one left showing; the settings panel is hidden as soon as it is made.
void Vorlequin::BuildPanels()
{
    m_loginPanel = new C_TLoginPanel(this, this);
    m_createAccountPanel = new C_TCreateAccountPanel(this, this);
    m_contactPanel = new C_TContactPanel(this, this);
    m_joinPanel = new C_TJoinPanel(this, this);
    m_editPanel = new C_TEditPanel(this, this);
    m_savePanel = new C_TSavePanel(this, this);
    m_rightPanel = new C_TRightPanel(this, this);
    QWidget* webcams = m_rightPanel->ui.tabWebcams;
    m_visioFrame = new C_TVisioFrame(webcams, this);
    webcams->layout()->addWidget(m_visioFrame);
    m_settingsPanel = new C_TSettingsPanel(this, this);
    m_settingsPanel->hide();
    m_ratingPanel = new C_TRatingPanel(this, this);
    // 8 pixels from the side edge, 15 from the bottom, 350 wide at most.
    const QRect notifierRect(8, 15, 350, QWIDGETSIZE_MAX);
    m_roomNotificator = std::make_unique<C_TNotificatorWidget>(this, C_TChatPanel::CHAT_ROOM,
                                                               C_TDesktopLayer::DOCK_BOTTOM_RIGHT, notifierRect);
    m_roomNotificator->SetUseIcon(true);
    m_privateNotificator = std::make_unique<C_TNotificatorWidget>(this, C_TChatPanel::CHAT_PRIVATE,
                                                                  C_TDesktopLayer::DOCK_BOTTOM_LEFT, notifierRect);
    for (C_TNotificatorWidget* popUp : {m_roomNotificator.get(), m_privateNotificator.get()})
        popUp->SetKeptClear([this] { return ChatOnScreen(); });

    // Child widgets appear with their window unless hidden explicitly. The list type is spelled
    // out because pointers to different panel classes would not deduce to a common one.
    for (QWidget* panel : std::initializer_list<QWidget*>{m_loginPanel, m_createAccountPanel, m_joinPanel, m_editPanel,
                                                          m_savePanel, m_rightPanel, m_ratingPanel})
        panel->hide();
    m_settingsPanel->ui.m_uploadProgress->hide();
    m_contactPanel->ui.stackedWidget->setCurrentIndex(0);
    m_savePanel->ui.treeHistoric->setAlternatingRowColors(true);
    m_savePanel->ui.treeHistoric->setMouseTracking(true);
}

// Makes the menus, the tray icon and the about box. The actions start with empty texts, and
// RetranslateMenus names them. It writes to the tray and the dock actions alike, so it can run
// only once both menus are filled.
void Vorlequin::BuildTray()
{
    m_trayMenu = new QMenu;
    // A menu without a parent takes no style from the window by itself.
    m_trayMenu->setStyleSheet(styleSheet());
    m_trayQuitSession = m_trayMenu->addAction(QString());
    m_trayWebcam = m_trayMenu->addAction(QString());
    m_traySpeaker = m_trayMenu->addAction(QString());
    m_trayMic = m_trayMenu->addAction(QString());
    m_trayMenu->addSeparator();
    m_trayShow = m_trayMenu->addAction(QString());
    m_trayReport = m_trayMenu->addAction(QString());
    m_trayAbout = m_trayMenu->addAction(QString());
    m_trayQuit = m_trayMenu->addAction(QString());
    // Without a tray on the desktop an icon would never show: the menu stays,
    // the icon is not made.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // m_trayIcon stays null when the desktop has no tray, so code that uses it must test it
        // first, as ConnectSlots, EndApplication and the destructor do.
        m_trayIcon = new QSystemTrayIcon(QIcon(ThemeFile(QStringLiteral("icon.png"))));
        m_trayIcon->setContextMenu(m_trayMenu);
        m_trayIcon->setToolTip(QStringLiteral("corvale"));
        m_trayIcon->show();
    }
    // The dock menu is built as on the desktop that has one; Linux has no dock to install it in.
    m_dockMenu = new QMenu;
    m_dockShow = m_dockMenu->addAction(QString());
    m_dockReport = m_dockMenu->addAction(QString());
    m_dockAbout = m_dockMenu->addAction(QString());
    RetranslateMenus();

    // No parent, so the box is a window of its own and the destructor has to delete it.
    m_aboutDialog =
        new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(m_aboutDialog);
    layout->addWidget(new QLabel(QStringLiteral("corvale 1.6.8.5680"), m_aboutDialog));
}

// Sets the menu texts again from the translators now installed. The actions themselves are kept,
// so their connections survive a change of language.
void Vorlequin::RetranslateMenus()
{
    m_trayShow->setText(tr("Afficher l'application"));
    m_trayReport->setText(tr("Créer un rapport d'erreur"));
    m_trayAbout->setText(tr("A propos"));
    m_trayQuit->setText(tr("Quitter"));
    RefreshSessionSystray();
    // BuildTray calls this before the constructor reaches BuildProxyDialog, so on that first pass
    // there may be no proxy form yet.
    if (m_proxyForm != nullptr)
        m_proxyForm->retranslateUi(m_proxyDialog);
    m_dockShow->setText(tr("Afficher %1").arg(QStringLiteral("corvale")));
    m_dockReport->setText(tr("Créer un rapport d'erreur"));
    m_dockAbout->setText(tr("A propos"));
}

// Ties the widgets, timers and core signals to their slots. It is meant to run once per window: a
// second run would double the connections, and each click would then run its slot twice.
void Vorlequin::ConnectSlots()
{
    connect(m_contactPanel, &C_TContactPanel::SoundEffectAsked, this, &Vorlequin::PlaySoundEffect);
    connect(m_loginPanel->ui.m_chooseLanguage->m_widget, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Vorlequin::languageChange);
    connect(m_settingsPanel->ui.m_chooseLanguageOption, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Vorlequin::languageChange);
    connect(m_loginPanel->ui.toEnglish, &QToolButton::clicked, this, &Vorlequin::languageEnglish);
    connect(m_createAccountPanel->ui.toEnglish, &QToolButton::clicked, this, &Vorlequin::languageEnglish);
    connect(m_settingsPanel->ui.m_closeVorlequin, &QPushButton::clicked, this, &Vorlequin::exitApp);
    connect(m_trayQuit, &QAction::triggered, this, &Vorlequin::exitApp);
    connect(m_joinPanel->ui.m_joinBtn, &QPushButton::clicked, this, &Vorlequin::JoinClick);
    connect(m_joinPanel->CodeEdit(), &QLineEdit::returnPressed, this, &Vorlequin::JoinClick);
    connect(m_resizeHandler, &T_ResizeHandler::OnResize, this, &Vorlequin::AdjustCenterPanel);
    // Slots on one signal run in the order they were connected, so on a tick the core is updated
    // first and the pacer hears of it afterwards.
    connect(&m_updateTimer, &QTimer::timeout, this, &Vorlequin::Update);
    connect(&m_updateTimer, &QTimer::timeout, m_tickPacer.get(), &C_TTickPacer::Ticked);
    connect(&m_startTimer, &QTimer::timeout, this, &Vorlequin::Start);
    connect(&m_homeCheckTimer, &QTimer::timeout, this, &Vorlequin::StartHomePageCheckSaveToLoad);
    connect(&m_saveStateTimer, &QTimer::timeout, this, &Vorlequin::SaveState);
    connect(&m_videoPollTimer, &QTimer::timeout, this, &Vorlequin::VideoDevicePoll);
    m_savePanel->ui.m_stackedWidget->setCurrentWidget(m_savePanel->ui.m_pagePreview);
    // The saved-meetings list.
    connect(m_savePanel->ui.treeHistoric, &QTreeWidget::itemDoubleClicked, this, &Vorlequin::SaveMeetingDoubleClicked);
    connect(m_savePanel->ui.treeHistoric, &QTreeWidget::itemClicked, this, &Vorlequin::SaveMeetinClicked);
    connect(m_savePanel->ui.treeHistoric, &QTreeWidget::itemSelectionChanged, this, &Vorlequin::SaveMeetinChanged);
    connect(m_keyFilter, &T_KeyPressFilter::deletePressed, this, &Vorlequin::DelSaveMeetingClick);
    connect(m_keyFilter, &T_KeyPressFilter::enterPressed, this, &Vorlequin::loadSavedMeeting);
    connect(m_savePanel->ui.m_editMeetingValidatePushButton, &QPushButton::clicked, this,
            &Vorlequin::DialogMeetingRename);
    // Queued, so ManageCoreActions runs on a later turn of the event loop, after Deliver has
    // returned, even though sender and receiver are the same window.
    connect(this, &Vorlequin::MessageFromCoreForceAsynchSignal, this, &Vorlequin::ManageCoreActions,
            Qt::QueuedConnection);
    // The default connection calls directly within one thread. Deliver runs in the window's
    // thread, so ManageCoreActions has finished before the emit returns.
    connect(this, &Vorlequin::MessageFromCoreSignal, this, &Vorlequin::ManageCoreActions);
    connect(this, &Vorlequin::ShowFocusUISignal, this, &Vorlequin::ShowFocusUI);
    connect(m_trayShow, &QAction::triggered, this, &Vorlequin::ShowFocusUI);
    connect(m_dockShow, &QAction::triggered, this, &Vorlequin::ShowFocusUI);
    connect(this, &Vorlequin::HideUISignal, this, &Vorlequin::HideUI);
    // Connecting from a null icon would only make Qt log a warning; without a tray there is
    // nothing to activate.
    if (m_trayIcon != nullptr)
        connect(m_trayIcon, &QSystemTrayIcon::activated, this, &Vorlequin::systrayActivated);
    connect(m_trayWebcam, &QAction::triggered, this, &Vorlequin::ToogleWebcam);
    connect(m_traySpeaker, &QAction::triggered, this, &Vorlequin::ToogleSpeaker);
    connect(m_trayMic, &QAction::triggered, this, &Vorlequin::ToogleMic);
    connect(m_trayAbout, &QAction::triggered, this, &Vorlequin::about);
    connect(m_dockAbout, &QAction::triggered, this, &Vorlequin::about);
    // Goes straight to the right panel's own close slot, not through this window.
    connect(m_trayQuitSession, &QAction::triggered, m_rightPanel, &C_TRightPanel::onClose);

    // Sign-in, account creation and the account fields.
    Ui::LoginPanel& login = m_loginPanel->ui;
    connect(login.m_accountLogin, &QPushButton::clicked, this, &Vorlequin::loginOKClick);
    connect(login.m_mdp, &QLineEdit::returnPressed, this, &Vorlequin::loginOKClick);
    connect(login.label_mdp_forgot, &QLabel::linkActivated, this, &Vorlequin::forgotPassword);
    connect(login.label_stayOffline, &QLabel::linkActivated, this, &Vorlequin::CancelLogin);
    connect(login.labelCreateAccount, &QLabel::linkActivated, this, &Vorlequin::CreateAccountLinkClicked);
    Ui::CreateAccountPanel& create = m_createAccountPanel->ui;
    connect(create.m_accountOK, &QPushButton::clicked, this, &Vorlequin::accountOKClick);
    connect(create.m_confirm, &QLineEdit::returnPressed, this, &Vorlequin::accountOKClick);
    connect(create.m_acceptTOS, &QCheckBox::clicked, this, &Vorlequin::acceptTOS);
    connect(create.label_cgu, &QLabel::linkActivated, this, &Vorlequin::readCGU);
    connect(create.m_sendCrashDump, &QCheckBox::clicked, this, &Vorlequin::confChangedFromCreateAccount);
    connect(m_settingsPanel->ui.m_changePwd, &QPushButton::clicked, this, &Vorlequin::forgotPassword);
    // editingFinished comes on Return and also when the field loses the keyboard, so moving on to
    // the next field validates too.
    for (QLineEdit* field :
         {m_settingsPanel->ui.m_pseudoInfo, m_settingsPanel->ui.m_firstname, m_settingsPanel->ui.m_lastname,
          m_settingsPanel->ui.m_company, m_settingsPanel->ui.m_phone})
        connect(field, &QLineEdit::editingFinished, this, &Vorlequin::EditPseudoValidate);
    connect(m_contactPanel->ui.m_infoLabel, &QLabel::linkActivated, this, &Vorlequin::infoLink);
    connect(ui->m_createRoomOK, &QPushButton::clicked, this, &Vorlequin::createOkClick);
    connect(ui->m_roomCreateName, &QLineEdit::returnPressed, this, &Vorlequin::createOkClick);
    connect(ui->m_roomCreateName, &QLineEdit::textChanged, this, &Vorlequin::RoomNameChanged);
    connect(ui->m_parameter, &QToolButton::clicked, this, &Vorlequin::optionClick);
    ConnectSettings();
}

// Lists which of the window's own seven timers are running; timers held by other objects are not
// covered. The pointers lead to members, so they are valid only as long as the window. A timer
// added to the class has to be added here as well.
QList<const QTimer*> Vorlequin::ActiveTimers() const
{
    QList<const QTimer*> active;
    for (const QTimer* timer : {&m_updateTimer, &m_startTimer, &m_saveStateTimer, &m_homeCheckTimer, &m_afterLoginTimer,
                                &m_audioPollTimer, &m_videoPollTimer})
        if (timer->isActive())
            active << timer;
    return active;
}

// ---------------------------------------------------------------------------
// Core messages

void Vorlequin::ReceiveCoreMessage(int id, long long value, const QString& text)
{
    // May be called from other threads. Off the window's thread the message is queued; on it the
    // message is handled before this returns, and so goes ahead of messages from other threads
    // that still wait in m_handOver.
    if (QThread::currentThread() != thread())
        HandOver(S_TCoreMessage{id, value, text, false});
    else
        Deliver(S_TCoreMessage{id, value, text, false});
}

// Takes the same route as ReceiveCoreMessage but with the forced flag set, which postpones the
// ManageCoreActions step only.
void Vorlequin::ReceiveCoreMessageForceAsynch(int id, long long value, const QString& text)
{
    if (QThread::currentThread() != thread())
        HandOver(S_TCoreMessage{id, value, text, true});
    else
        Deliver(S_TCoreMessage{id, value, text, true});
}

// Has to run in the window's thread. A message is handled in two steps: _ReceiveCoreMessage gets
// it whole with its text, then ManageCoreActions gets the number and the value through one of two
// signals. Once m_stopped is set, neither step happens.
void Vorlequin::Deliver(const S_TCoreMessage& message)
{
    if (m_stopped)
        return;
    // What the core tells the window is work under way: a join, a sign-in,
    // a contact's message.
    if (m_tickPacer != nullptr)
        m_tickPacer->Stir();
    _ReceiveCoreMessage(message.id, message.value, message.text);
    // Example: with a forced message A followed by a plain B in one delivery, _ReceiveCoreMessage
    // sees A and then B, while ManageCoreActions gets B at once and A when the event loop comes
    // round again.
    if (message.forced)
        emit MessageFromCoreForceAsynchSignal(message.id, message.value);
    else
        emit MessageFromCoreSignal(message.id, message.value);
}

void Vorlequin::HandOver(S_TCoreMessage&& message)
{
    // One queued call carries every message waiting: the sender posts only
    // when none is on its way.
    QMutexLocker lock(&m_handOverMutex);
    m_handOver.append(std::move(message));
    if (m_handOverPosted)
        return;
    // Set under the same lock as the append, so two senders cannot both find it false. Example:
    // three messages arrive before the loop turns; the first posts the call, the other two only
    // append, and one delivery handles the three.
    m_handOverPosted = true;
    // Released before posting, so the lock covers just the list and its flag.
    lock.unlock();
    QMetaObject::invokeMethod(this, &Vorlequin::DeliverHandedOver, Qt::QueuedConnection);
}

// Empties the waiting list in the window's thread, oldest message first, including those that
// arrive while it works.
void Vorlequin::DeliverHandedOver()
{
    // A handler that processes events (message 74 does) may start another
    // delivery: it leaves the messages to this one, which keeps their order.
    if (m_delivering)
        return;
    m_delivering = true;
    for (;;) {
        S_TCoreMessage message;
        {
            // The lock is held just long enough to take one message. Deliver runs outside it, so a
            // handler can cause new messages, and other threads can add theirs, without blocking
            // on this mutex.
            QMutexLocker lock(&m_handOverMutex);
            if (m_handOver.isEmpty()) {
                // Cleared under the lock that found the list empty. A sender arriving next then
                // sees false and posts a new call; cleared after unlocking, it could leave a
                // message in the list with no call on its way.
                m_handOverPosted = false;
                break;
            }
            message = m_handOver.takeFirst();
        }
        Deliver(message);
    }
    m_delivering = false;
}

// Handles the two picture messages, 53 and 55, and ignores other numbers. There is no hand-over
// between threads here as in the text versions: it makes and shows widgets, so it must be called
// in the window's thread.
void Vorlequin::ReceiveCoreMessage(int id, const QPixmap& picture)
{
    if (id == 53) {
        // The dialog is made and connected once and then reused. Connecting it at each capture
        // would run DialogScreenShotEnd several times for one answer.
        if (m_screenShotDialog == nullptr) {
            m_screenShotDialog = new C_TScreenShotDialog(this);
            connect(m_screenShotDialog, &QDialog::finished, this, &Vorlequin::DialogScreenShotEnd);
        }
        m_screenShotDialog->ShowCapture(picture);
        return;
    }
    if (id != 55)
        return;
    const C_TPathManager* paths = C_TPathManager::getInstance();
    if (paths == nullptr)
        return;
    const QString folder = paths->GetExportDocumentPath();
    QString file;
    const bool saved = SavePicture(picture, folder, file);
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(saved ? QStringLiteral("GUIACTION_SAVE_IMAGE file saved, open dir")
                          : QStringLiteral("<ERROR> GUIACTION_SAVE_IMAGE error while saving file ") + file);
    // Reached after a failed save too; only the logged line differs.
    OsOpenUrl(QUrl::fromLocalFile(folder));
}

// Writes the picture under a free name and returns whether that worked. The full path is put in
// file even when the save fails, since the caller logs it. The folder must end with a separator,
// because the name is appended to it directly.
bool Vorlequin::SavePicture(const QPixmap& picture, const QString& folder, QString& file)
{
    // JPEG has no transparency, so a picture with an alpha channel goes to PNG.
    const bool alpha = picture.hasAlpha();
    const QString format = alpha ? QStringLiteral("png") : QStringLiteral("jpg");
    // The number means different things: PNG loses nothing, and 0 asks Qt for the strongest
    // compression, whereas 95 is the image quality of the JPEG.
    const int quality = alpha ? 0 : 95;
    // At 14:05:09 the name is Image__14_05_09, with two underscores as both pieces bring one. It
    // carries no date, so the same second of another day gives the same name.
    QString base = folder + QStringLiteral("Image_") + QTime::currentTime().toString(QStringLiteral("_hh_mm_ss"));
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("GUIACTION_SAVE_IMAGE ") + base);
    // A folder that still cannot be made does not end the method: the save below then fails, and
    // its false reaches the caller.
    if (!ForceDirectory(folder)) {
        LOG_ERROR(QStringLiteral("<ERROR> cannot create folder  ") + folder);
        ForceDirectory(folder);
    }
    // Never overwrites a file found here. If Image__14_05_09.png exists, _2 is tried, then _3,
    // until a name is free.
    if (QFileInfo::exists(base + "." + format)) {
        int n = 2;
        while (QFileInfo::exists(base + "_" + QString::number(n) + "." + format))
            ++n;
        base += "_" + QString::number(n);
    }
    file = base + "." + format;
    return picture.save(file, format.toUpper().toLatin1().constData(), quality);
}

void Vorlequin::DialogScreenShotEnd(int result)
{
    // A dialog closed without being accepted sends nothing to the core.
    if (result == QDialog::Accepted)
        SendAction(C_TUIAction(53));
}

// ---------------------------------------------------------------------------
// Start, tick, stop and end

void Vorlequin::Start()
{
    // Runs in a fixed order: the core starts, the saves are listed, the core's board is placed,
    // and the tick begins last. Without a core the window still gets its list, its console
    // listener and its tick.
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr)
        core->Start();
    ListMeetingsAtStart();
    // Asked for only after the core's start, and a null board simply leaves the table page as it
    // is.
    if (QWidget* board = core != nullptr ? core->GetTableWidget() : nullptr) {
        ui->page_table->layout()->addWidget(board);
        board->show();
    }
    // The settings are left as they are: the panel was made hidden, and the
    // window shows during the core's start, whose waits for the backend
    // take the person's clicks. The settings button clicked then opened the
    // panel, which stays open.
    if (m_consoleListener == nullptr) {
        m_consoleListener = new C_TConsoleListener(STDIN_FILENO, this);
        connect(m_consoleListener, &C_TConsoleListener::newLine, this, &Vorlequin::stdinRead);
    }
    // A panel shown or hidden during the start handed the keyboard to the
    // board; a sign-in panel already offered keeps it.
    if (m_loginPanel->isVisible())
        m_loginPanel->SetVisible(true);
    // Last, so that the first timed Update finds the steps above done.
    m_updateTimer.start();
}

void Vorlequin::ListMeetingsAtStart()
{
    PopulateMeetings();
    // A sign-in answered while the core started showed the join panel before
    // the list was filled: the list joins it now, its newest save shown.
    if (!m_joinPanel->isHidden())
        OfferSavesWithoutHomeScript();
}

void Vorlequin::Update()
{
    if (C_TMain* core = C_TMain::getInstance())
        core->Update();
}

// The answer given to the tick pacer. It is true only when the core is ready, no UI action waits,
// no meeting is on, and a loaded package is the home one. Any single doubt, a missing core
// included, gives false.
bool Vorlequin::HomeMayRest() const
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || !core->m_uiReady || !core->m_uiActions.isEmpty() || core->IsInAMeeting())
        return false;
    // The home script's board or the window's own home, never a table's.
    if (core->IsPackageLoaded() && !core->IsInMainLua())
        return false;
    // The page on show and m_currentPage are tested separately: a loading page in either one is
    // enough to refuse rest.
    const int shown = ui->stackedWidgetTable->currentIndex();
    return shown != PAGE_LOADING && shown != PAGE_LOADING_EXIT && m_currentPage != PAGE_LOADING
           && m_currentPage != PAGE_LOADING_EXIT;
}

void Vorlequin::UserOpenASavefile()
{
    StartHomePageCheckSaveToLoad();
}

// Asks the core whether a save is to be loaded from home and joins the room it names. An empty
// name means there is nothing to load. Reached from the one-shot home timer and from
// UserOpenASavefile.
void Vorlequin::StartHomePageCheckSaveToLoad()
{
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr)
        return;
    const QString room = core->CheckLoadSaveAtHome();
    if (!room.isEmpty())
        Join(room, QString(), QString());
}

void Vorlequin::StartFirstHome()
{
    // The home script lays the home out from now on. The saved-meetings list
    // the window offered while none ran (leaving a room, before the script
    // started again) is not one of its panels: left up, it would stand over
    // the script's board.
    if (HomeScriptRuns()) {
        m_savePanel->hide();
        // Its board takes the whole centre again, as at its first home: a
        // meeting's side panel narrowed it, and the script lays its tiles,
        // its saves and the side panel over the board by its width.
        if (m_sidePanelDocked)
            ui->page_table->layout()->setContentsMargins(0, 0, 0, 0);
        m_sidePanelDocked = false;
    }
    m_settingsPanel->OfferRoomSettings(m_loggedIn);
    // The first save is previewed as if the person had double-clicked it: the signal is emitted by
    // hand and reaches SaveMeetingDoubleClicked. The item is made current beforehand, so a slot
    // that reads the selection finds the right row.
    QTreeWidget* saves = m_savePanel->ui.treeHistoric;
    if (QTreeWidgetItem* first = saves->topLevelItem(0)) {
        saves->setCurrentItem(first);
        emit saves->itemDoubleClicked(first, 0);
        return;
    }
    // Reached only with an empty list. The fields are cleared so that no details of an earlier
    // preview remain beside the message.
    m_savePanel->ui.roomPreview->setText(tr("No savefile available"));
    m_savePanel->ui.m_previewPageMeetingName->clear();
    m_savePanel->ui.m_previewPageDate->clear();
    m_savePanel->ui.m_previewPageUserList->clear();
}

// Quiets the window while the core shuts down. Device polling ends first, then the signals lose
// their slots, then m_stopped makes Deliver drop what still comes in.
void Vorlequin::Stop()
{
    StopConfigureAudio();
    m_audioPollTimer.stop();
    m_videoPollTimer.stop();
    // A null slot here means every slot of this window on that signal, so later additions in
    // ConnectSlots for these signals are cut as well.
    disconnect(this, &Vorlequin::MessageFromCoreSignal, this, nullptr);
    disconnect(this, &Vorlequin::MessageFromCoreForceAsynchSignal, this, nullptr);
    disconnect(this, &Vorlequin::ShowFocusUISignal, this, nullptr);
    disconnect(this, &Vorlequin::HideUISignal, this, nullptr);
    // Messages still queued from other threads are dropped as they arrive.
    m_stopped = true;
    // The tick keeps running (the core's last shut-down steps are ticks), and
    // so does the state save.
    m_startTimer.stop();
    m_homeCheckTimer.stop();
    m_afterLoginTimer.stop();
}

void Vorlequin::PauseScript(bool paused)
{
    // The core tells the script and withholds the camera while paused.
    if (C_TMain* core = C_TMain::getInstance())
        core->PauseScript(paused);
}

void Vorlequin::HideUI()
{
    // Comes before the minimising, so the state is read from the window as the person had it.
    SaveState();
    // Set ahead of showMinimized, because the window's state change can be handled inside that
    // call and the flag must already be true then.
    m_minimisedByProgram = true;
    showMinimized();
    const C_TMain* core = C_TMain::getInstance();
    // A meeting goes on while the window is minimised, so its script is not paused.
    if (core != nullptr && !core->IsInAMeeting())
        PauseScript(true);
}

void Vorlequin::EndApplication()
{
    // A second call returns here, so the core is told to shut down only once from this window.
    if (m_ended)
        return;
    m_ended = true;
    SaveState();
    m_minimisedByProgram = true;
    showMinimized();
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && !core->IsInAMeeting())
        PauseScript(true);
    hide();
    if (m_trayIcon != nullptr)
        m_trayIcon->hide();
    // Comes last, when the state is saved and both the window and its tray icon are out of sight.
    if (core != nullptr)
        core->Shut();
}

// Saves and hides like EndApplication, then goes through it; the repeated steps happen on a window
// already hidden.
void Vorlequin::RestartApp()
{
    SaveState();
    m_minimisedByProgram = true;
    showMinimized();
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && !core->IsInAMeeting())
        PauseScript(true);
    hide();
    // Has to be set before EndApplication, whose last step calls the core's Shut.
    if (core != nullptr)
        core->m_restartAsked = true;
    EndApplication();
}

// Leaves by way of the core: the settings and device polling are closed here, then realExitApp
// sends an exit action. The window is not destroyed in this method.
void Vorlequin::exitApp()
{
    m_settingsPanel->SetVisible(false);
    StopConfigureAudio();
    m_audioPollTimer.stop();
    m_videoPollTimer.stop();
    realExitApp();
}

void Vorlequin::realExitApp()
{
    m_quitting = true;
    SendAction(C_TUIAction(UIACTION_EXIT));
}

void Vorlequin::SLOT_QuitAnswer(int /*id*/, int button)
{
    // Answers other than Yes, a closed box among them, withdraw the quit and let the program go
    // on.
    if (button == QMessageBox::Yes)
        realExitApp();
    else
        m_quitting = false;
}

// One slot for the answers to several kinds of question, told apart by id: save deletions first,
// then crash reports, then admissions. An id found in none of them is ignored.
void Vorlequin::endMessage(int id, int button)
{
    if (AnswerSaveDeletion(id, button))
        return;
    if (m_pendingCrashReportQuestions.contains(id)) {
        // Forgotten before the action is sent, so the same question cannot be answered twice.
        m_pendingCrashReportQuestions.removeAll(id);
        SendAction(C_TUIAction(UIACTION_SEND_CRASH).Add(button == QMessageBox::Yes));
        return;
    }
    // Only admission questions are answered here: a Yes lets the user in,
    // anything else (No, the time-out's Cancel) keeps them out.
    const auto question = m_pendingAdmissionQuestions.find(id);
    if (question == m_pendingAdmissionQuestions.end())
        return;
    // Copied before the erase, which makes the iterator invalid. Example: question 12 asked about
    // user 7; Yes sends 7 and true, Cancel sends 7 and false, and a second answer to 12 finds no
    // entry.
    const qint64 user = question.value();
    m_pendingAdmissionQuestions.erase(question);
    SendAction(
        C_TUIAction(UIACTION_ALLOW_USER).Add(static_cast<unsigned long long>(user)).Add(button == QMessageBox::Yes));
}

void Vorlequin::about()
{
    // show() returns at once and does not block the rest of the window; the same box is reused
    // each time.
    m_aboutDialog->show();
    m_aboutDialog->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// UI actions

void Vorlequin::SendAction(const C_TUIAction& action)
{
    CallAction(action.Bytes());
}

// The single way from this window's actions to the core's queue. With no core the action is
// dropped without a message.
void Vorlequin::CallAction(const C_TByteArray& action)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->AddUIAction(action);
}

// The number is cast without a check, so the caller must pass a value of S_TEvent::eventsType.
// Without a core or an event manager the event is dropped.
void Vorlequin::PostScriptEvent(int type)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_eventManager != nullptr)
        core->m_eventManager->AddEvent(S_TEvent(static_cast<S_TEvent::eventsType>(type)));
}

// The frame still belongs to the contact panel: callers borrow it and must not delete it or keep
// it beyond the panel's life.
QWidget* Vorlequin::GetChatZone()
{
    return m_contactPanel->ui.m_frameChat;
}
