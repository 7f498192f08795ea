// C_TMain: the main window's side: UI actions, core messages, the backend log queue.
#include "manager/C_TMain.h"

#include "audio/C_TAudioManager.h"
#include "file/C_TDropfile.h"
#include "global/CoreMessageIds.h"
#include "global/I_TMessageEmitter.h"
#include "global/ResultCodes.h"
#include "global/S_TSessionAllowUser.h"
#include "global/UIActionIds.h"
#include "items/C_TItemHistory.h"
#include "items/C_TItemManager.h"
#include "manager/C_TDataHolder.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSaveAndExport.h"
#include "manager/C_TUIActionReader.h"
#include "manager/CoreWiring.h"
#include "manager/I_TAdminGUI.h"
#include "manager/I_TDevTools.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TLoginManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TNetworkState.h"
#include "network/C_TProxyManager.h"
#include "network/C_TVorlBE.h"
#include "network/I_TNetworkServer.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TRendererView2DM.h"
#include "synch/C_TClientSynchItem.h"
#include "utils/C_TDatetime.h"
#include "utils/C_TLogFile.h"
#include "utils/C_Utils.h"
#include "utils/Crc24.h"
#include "utils/FileUtils.h"
#include "utils/GuiScale.h"
#include "utils/InstanceCounters.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/MachineInfo.h"
#include "utils/SecretMask.h"
#include "video/C_TBitmapStreamManager.h"
#include "video/C_TVideoManager.h"
#include "video/I_TBitmapStream.h"
#include "zek/C_TEventManager.h"
#include "zek/I_TPackageManager.h"
#include "zek/S_TEvent.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMetaObject>
#include <QMutexLocker>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QSplashScreen>
#include <QThread>
#include <QWidget>

#include <cjson/cJSON.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <utility>

#include <sys/utsname.h>
#include <unistd.h>

namespace {

const QString kFieldSeparator = QStringLiteral("#|:|~");

bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

} // namespace

// ---------------------------------------------------------------------------
// Core-to-GUI and remote log

void C_TMain::CoreCallToGUI(int id, long long value, const QString& text)
{
    if (!OnGuiThread()) {
        // Queued to the GUI thread in the order sent; the window is looked up there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [id, value, text] {
                if (C_TMain* core = C_TMain::getInstance())
                    core->CoreCallToGUI(id, value, text);
            },
            Qt::QueuedConnection);
        return;
    }
    if (m_adminGUI != nullptr)
        m_adminGUI->ReceiveCoreMessage(id, value, text);
}

int C_TMain::GetStatus() const
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    I_TNetworkServer* logical = servers ? servers->GetServer(SERVER_LOGICAL) : nullptr;
    return logical ? static_cast<int>(logical->GetStatus()) : static_cast<int>(I_TNetwork::eDisconnected);
}

void C_TMain::CoreCallToGUI(int id, const QPixmap& picture)
{
    if (m_adminGUI != nullptr)
        m_adminGUI->ReceiveCoreMessage(id, picture);
}

void C_TMain::SetUserChosenExcelFile(const QString& path)
{
    m_userChosenExcelFile = path;
    if (m_eventManager == nullptr)
        return;
    S_TEvent event(S_TEvent::ExcelChooseFileDialogBoxEvent);
    event.m_text = path;
    m_eventManager->AddEvent(event);
}

void C_TMain::CoreCallToGUIForceAsynch(int id, long long value, const QString& text)
{
    if (m_adminGUI != nullptr)
        m_adminGUI->ReceiveCoreMessageForceAsynch(id, value, text);
}

void C_TMain::SetupMainWindow(QMainWindow* window, std::unique_ptr<I_TDevTools> devTools)
{
    LOG2(QStringLiteral("C_TMain::SetupMainWindow() > new devtool()"));
    delete m_devTools;
    m_devTools = devTools.release();
    if (m_devTools == nullptr)
        return;
    m_devTools->SetMainWindow(window);
    I_TDevTools* tools = m_devTools;
    auto* toggle = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), window);
    toggle->setContext(Qt::ApplicationShortcut);
    QObject::connect(toggle, &QShortcut::activated, window, [tools] { tools->show_hide(); });
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), window);
    refresh->setContext(Qt::ApplicationShortcut);
    QObject::connect(refresh, &QShortcut::activated, window, [tools] { tools->shortcutF5(); });
}

bool C_TMain::Undo()
{
    C_TItemHistory* history = m_itemManager != nullptr ? m_itemManager->GetHistory() : nullptr;
    return history != nullptr && history->Undo();
}

bool C_TMain::Redo()
{
    C_TItemHistory* history = m_itemManager != nullptr ? m_itemManager->GetHistory() : nullptr;
    return history != nullptr && history->Redo();
}

void C_TMain::Show_hide_devtools()
{
    if (m_devTools != nullptr)
        m_devTools->show_hide();
}

bool C_TMain::DevtoolsVisible() const
{
    return m_devTools != nullptr && m_devTools->Window() != nullptr && m_devTools->Window()->isVisible();
}

void C_TMain::TSetDebug(const QString& group, const QString& key, const QString& value)
{
    if (m_devTools != nullptr)
        m_devTools->TSetDebug(group, key, value);
}

void C_TMain::SetGuiScale(int mode)
{
    QWidget* window = m_adminGUI != nullptr ? m_adminGUI->GetMainWidget() : nullptr;
    if (window == nullptr)
        return;
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    bool ok = false;
    float factor = qEnvironmentVariable("QT_SCALE_FACTOR").toFloat(&ok);
    if (!ok)
        factor = 1.0F;
    const float scale = WriteScaleValue(mode, QRectF(0, 0, area.width() * factor, area.height() * factor));
    LOG1(QStringLiteral("C_TMain::SetGuiScale(%1) scaling uing by %2")
             .arg(mode)
             .arg(static_cast<double>(scale), 0, 'g', 6));
}

void C_TMain::SetCssDefinitions(const QMap<QString, QString>& definitions)
{
    QMutexLocker lock(&m_cssMutex);
    m_cssDefinitions = definitions;
}

QString C_TMain::GetCssDefined(const QString& name) const
{
    QMutexLocker lock(&m_cssMutex);
    return m_cssDefinitions.value(name);
}

void C_TMain::LogInfo(const QString& key, const QString& value)
{
    QMutexLocker lock(&m_logInfosMutex);
    m_logInfos.insert(key, value);
}

void C_TMain::ManageLogInfos()
{
    QMap<QString, QString> entries;
    {
        // Swapped out under the lock; the backend is called without it, so a
        // producer (even one the backend call makes) never waits for the backend.
        QMutexLocker lock(&m_logInfosMutex);
        entries.swap(m_logInfos);
    }
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        BackendLog(it.key(), it.value(), true, true, false);
}

void C_TMain::Notification(int id, const QString& text)
{
    CoreCallToGUI(id, 0, text);
}

void C_TMain::ShowVorlequinUI()
{
    if (m_adminGUI != nullptr)
        m_adminGUI->ShowVorlequinUI(m_maximizedAtStart);
    HideSplashScreen();
    // Over the window, now that it shows.
    TellStartNotices();
}

void C_TMain::HideVorlequinUI()
{
    if (m_adminGUI != nullptr)
        m_adminGUI->HideVorlequinUI();
}

void C_TMain::HideSplashScreen()
{
    if (m_splashScreen != nullptr) {
        // Its size tells whether it showed the theme's picture or an empty frame.
        if (m_splashScreen->isVisible())
            LOG1(CORVALE_FUNC
                 + QStringLiteral(" > splash of %1x%2 hidden")
                       .arg(m_splashScreen->width())
                       .arg(m_splashScreen->height()));
        m_splashScreen->setVisible(false);
        m_splashScreen->hide();
    }
}

void C_TMain::LogUI(const QString& text)
{
    LOG1(QStringLiteral("UI ") + text);
}

void C_TMain::SetupUI(I_TAdminGUI* gui, QSplashScreen* splash, bool showAtStart, bool maximizedAtStart, bool freshStart)
{
    m_adminGUI = gui;
    m_splashScreen = splash;
    m_showAtStart = showAtStart;
    m_maximizedAtStart = maximizedAtStart;
    m_freshStart = freshStart;
    m_clock.start();
    m_uiReady = true;
    SendInit();
}

void C_TMain::AddStartNotice(StartNotice notice)
{
    m_startNotices.append(std::move(notice));
}

void C_TMain::TellStartNotices()
{
    const QList<StartNotice> notices = std::exchange(m_startNotices, {});
    for (const StartNotice& make : notices) {
        const S_TNotice notice = make();
        LOG_MAJOR(CORVALE_FUNC + QStringLiteral(" > told: ") + notice.title + QStringLiteral(": ")
                  + C_TConfFile::OneLine(notice.text));
        CoreCallToGUI(CORE_MSG_INFORMATION_BOX, 0, notice.title + QStringLiteral("#|:|~") + notice.text);
    }
}

void C_TMain::SendInit()
{
    if (m_adminGUI == nullptr)
        return;
    const auto text = [this](const char* key) { return GetConf(QString::fromLatin1(key)); };
    const auto number = [this](int key) { return QString::number(GetConf(key)); };
    const QStringList fields = {text("Login"),
                                text("Pseudo"),
                                text("Phone"),
                                text("Pswd"),
                                QString(),
                                number(REMEMBER_PASSWD),
                                number(MICRO_VOLUME),
                                number(SOUND_VOLUME),
                                number(MICRO_DEVICE),
                                number(SOUND_DEVICE),
                                text("Language"),
                                number(AUTHORIZE_SENDCRASH),
                                number(PROXY_ENABLE),
                                number(PROXY_TYPE),
                                text("ProxyHost"),
                                number(PROXY_PORT),
                                text("ProxyUser"),
                                text("ProxyPswd"),
                                number(SOUND_ENABLE_START),
                                number(SOUND_ENABLE_INVITE),
                                number(SOUND_ENABLE_MESSAGE),
                                number(SOUND_ENABLE_ENTERLEAVE),
                                number(MAXIMISED_AT_STARTUP),
                                number(SERVER_PORT)};
    QString message;
    for (const QString& field : fields)
        message += field + kFieldSeparator;
    CoreCallToGUI(CORE_MSG_INIT, 0, message);
}

void C_TMain::resetPopups()
{
    LOG1(QStringLiteral("Deleting display of popups..."));
    {
        QMutexLocker lock(&m_confMutex);
        m_conf.Load(true);
        for (const QString& key : m_conf.GetKeys()) {
            if (key == QLatin1String("followMadiaReminder") || key == QLatin1String("followReminder")
                || key == QLatin1String("ShowCodeDialog") || key.startsWith(QLatin1String("Show_")))
                m_conf.Delete(key);
        }
    }
    LOG1(QStringLiteral("Deletion complete !"));
}

void C_TMain::AddUIAction(const C_TByteArray& action)
{
    m_uiActions.append(action);
}

void C_TMain::ManageUIActions()
{
    while (!m_uiActions.isEmpty()) {
        const C_TByteArray action = m_uiActions.takeFirst();
        unsigned short id = 0;
        if (action.GetData(0, id) == 0) {
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > action without an id dropped"));
            continue;
        }
        if (!RunUIAction(id, action))
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > action %1 shorter than its fields dropped").arg(id));
    }
}

bool C_TMain::RunUIAction(unsigned short id, const C_TByteArray& action)
{
    static const std::unordered_map<unsigned short, UIActionHandler> handlers = {
        {UIACTION_EXIT, &C_TMain::UIActionExit},
        {UIACTION_SEND_INIT, &C_TMain::UIActionSendInit},
        {UIACTION_LOGIN, &C_TMain::UIActionLogin},
        {UIACTION_CREATE_ACCOUNT, &C_TMain::UIActionCreateAccount},
        {UIACTION_RUN_MAIN_LUA, &C_TMain::UIActionRunMainLua},
        {UIACTION_JOIN_MEETING, &C_TMain::UIActionJoinMeeting},
        {UIACTION_ALLOW_USER, &C_TMain::UIActionAllowUser},
        {UIACTION_SEND_LOG, &C_TMain::UIActionSendLog},
        {UIACTION_SETTINGS, &C_TMain::UIActionSettings},
        {UIACTION_PROXY, &C_TMain::UIActionProxy},
        {UIACTION_FEEDBACK, &C_TMain::UIActionFeedback},
        {UIACTION_RESET_PASSWORD, &C_TMain::UIActionResetPassword},
        {UIACTION_RESEND_CONFIRM, &C_TMain::UIActionResendConfirm},
        {UIACTION_ADD_CONTACT, &C_TMain::UIActionAddContact},
        {UIACTION_CONFIRM_CONTACT, &C_TMain::UIActionConfirmContact},
        {UIACTION_REFUSE_CONTACT, &C_TMain::UIActionRefuseContact},
        {UIACTION_CONTACT_NICK, &C_TMain::UIActionContactNick},
        {UIACTION_UPDATE_ACCOUNT, &C_TMain::UIActionUpdateAccount},
        {UIACTION_DELETE_CONTACT, &C_TMain::UIActionDeleteContact},
        {UIACTION_INVITE, &C_TMain::UIActionInvite},
        {UIACTION_NETWORK_RESET, &C_TMain::UIActionNetworkReset},
        {UIACTION_SCREENSHOT_VALIDATE, &C_TMain::UIActionScreenShotValidate},
        {UIACTION_PROJECTOR_UPDATE, &C_TMain::UIActionProjectorUpdate},
        {UIACTION_SEND_CRASH, &C_TMain::UIActionSendCrash},
        {UIACTION_AUDIO_REINIT, &C_TMain::UIActionAudioReInit},
        {UIACTION_AUDIO_TEST_STOP, &C_TMain::UIActionAudioTestStop},
        {UIACTION_ENSURE_CHAT_VISIBLE, &C_TMain::UIActionEnsureChatVisible},
        {UIACTION_EDIT_TEXT_CHANGED, &C_TMain::UIActionEditTextChanged},
        {UIACTION_END_KEYBOARD_EDIT, &C_TMain::UIActionEndKeyboardEdit},
        {UIACTION_SAVE_AND_EXPORT, &C_TMain::UIActionSaveAndExport},
        {UIACTION_ROOM_PASSWORD, &C_TMain::UIActionRoomPassword},
    };
    const auto handler = handlers.find(id);
    if (handler == handlers.end())
        return true; // Not an action of the main window: dropped.
    C_TUIActionReader in(action);
    return (this->*handler->second)(in);
}

bool C_TMain::UIActionExit(C_TUIActionReader& /*in*/)
{
    Exit();
    return true;
}

bool C_TMain::UIActionSendInit(C_TUIActionReader& /*in*/)
{
    SendInit();
    return true;
}

bool C_TMain::UIActionLogin(C_TUIActionReader& in)
{
    const QStringList login = in.ReadStrings(2);
    const bool remember = in.Read<bool>();
    if (!in.Ok())
        return false;
    SetConf(REMEMBER_PASSWD, remember ? 1 : 0, true);
    if (C_TLoginManager* manager = C_TLoginManager::getInstance())
        manager->RequestLogin(login.at(0), login.at(1));
    return true;
}

bool C_TMain::UIActionCreateAccount(C_TUIActionReader& in)
{
    const QStringList fields = in.ReadStrings(8);
    if (!in.Ok())
        return false;
    if (C_TLoginManager* login = C_TLoginManager::getInstance(); login != nullptr && fields.size() == 8)
        login->RequestCreateAccount(fields.at(0), fields.at(1), fields.at(2), fields.at(3), fields.at(4), fields.at(5),
                                    fields.at(6), fields.at(7));
    return true;
}

bool C_TMain::UIActionRunMainLua(C_TUIActionReader& /*in*/)
{
    RunMainLua();
    return true;
}

bool C_TMain::UIActionJoinMeeting(C_TUIActionReader& in)
{
    const QStringList join = in.ReadStrings(2);
    if (!in.Ok())
        return false;
    JoinAMeeting(join.at(0), join.at(1));
    return true;
}

bool C_TMain::UIActionAllowUser(C_TUIActionReader& in)
{
    const unsigned long long user = in.Read<unsigned long long>();
    const bool answer = in.Read<bool>();
    if (!in.Ok())
        return false;
    if (I_TServersManager* servers = I_TServersManager::getInstance()) {
        S_TSessionAllowUser allow;
        allow.session_id = servers->GetSessionIDValue();
        allow.user_id = user;
        allow.answer = answer ? 1 : 0;
        servers->TSendMessage(&allow);
    }
    return true;
}

bool C_TMain::UIActionSendLog(C_TUIActionReader& in)
{
    const QString text = in.ReadString();
    if (!in.Ok())
        return false;
    if (m_hooks.sendLog)
        m_hooks.sendLog(text, false);
    return true;
}

bool C_TMain::UIActionSettings(C_TUIActionReader& in)
{
    const unsigned short micro = in.Read<unsigned short>();
    const unsigned short sound = in.Read<unsigned short>();
    bool flags[7] = {};
    for (bool& flag : flags)
        flag = in.Read<bool>();
    in.ReadString();
    if (!in.Ok())
        return false;
    SetConf(MICRO_VOLUME, micro, false);
    SetConf(SOUND_VOLUME, sound, false);
    SetConf(AUTHORIZE_SENDCRASH, flags[1] ? 1 : 0, false);
    SetConf(REMEMBER_PASSWD, flags[0] ? 1 : 0, false);
    SetConf(SOUND_ENABLE_START, flags[2] ? 1 : 0, false);
    SetConf(SOUND_ENABLE_INVITE, flags[3] ? 1 : 0, false);
    SetConf(SOUND_ENABLE_MESSAGE, flags[4] ? 1 : 0, false);
    SetConf(SOUND_ENABLE_ENTERLEAVE, flags[5] ? 1 : 0, false);
    SetConf(MAXIMISED_AT_STARTUP, flags[6] ? 1 : 0, true);
    if (flags[0])
        SetConf(QStringLiteral("Pswd"),
                C_TVorlBE::getInstance() != nullptr ? C_TVorlBE::getInstance()->m_password : QString(), true);
    return true;
}

bool C_TMain::UIActionProxy(C_TUIActionReader& in)
{
    C_TProxyManager::S_TProxy proxy;
    proxy.host = in.ReadString();
    proxy.port = in.Read<unsigned short>();
    proxy.user = in.ReadString();
    proxy.password = in.ReadString();
    proxy.type = in.Read<unsigned char>();
    const bool enabled = in.Read<bool>();
    const unsigned short serverPort = in.Read<unsigned short>();
    if (!in.Ok())
        return false;
    if (m_proxyManager != nullptr)
        m_proxyManager->ManageUserProxy(enabled, proxy);
    SetConf(PROXY_ENABLE, enabled ? 1 : 0, false);
    SetConf(PROXY_TYPE, proxy.type, false);
    SetConf(QStringLiteral("ProxyHost"), proxy.host, false);
    SetConf(PROXY_PORT, proxy.port, false);
    SetConf(QStringLiteral("ProxyUser"), proxy.user, false);
    SetConf(QStringLiteral("ProxyPswd"), proxy.password, false);
    CoreCallToGUI(CORE_MSG_PROXY_CHANGED, 0, proxy.host + kFieldSeparator + QString::number(proxy.port));
    if (C_TVorlBE* client = C_TVorlBE::getInstance())
        client->m_forcedPort = serverPort;
    SetConf(SERVER_PORT, serverPort, true);
    return true;
}

bool C_TMain::UIActionFeedback(C_TUIActionReader& in)
{
    const unsigned short rating = in.Read<unsigned short>();
    const QString suggestion = in.ReadString();
    if (!in.Ok())
        return false;
    BackendLog(QStringLiteral("FEEDBACK_GLOBAL"), QString::number(rating), true, true, false);
    if (!suggestion.isEmpty())
        BackendLog(QStringLiteral("FEEDBACK_SUGGEST"), suggestion, true, true, false);
    return true;
}

bool C_TMain::UIActionResetPassword(C_TUIActionReader& in)
{
    const QString email = in.ReadString();
    if (!in.Ok())
        return false;
    // The window says whether the e-mail went out: a refusal is no success.
    C_TVorlBE* client = C_TVorlBE::getInstance();
    const int result = client != nullptr ? client->ResetPassword(email) : ERR_INTERNAL_ERROR;
    CoreCallToGUI(CORE_MSG_PASSWORD_RESET, result, QString());
    return true;
}

bool C_TMain::UIActionResendConfirm(C_TUIActionReader& /*in*/)
{
    if (C_TVorlBE* client = C_TVorlBE::getInstance())
        client->ResendConfirm();
    return true;
}

bool C_TMain::UIActionAddContact(C_TUIActionReader& in)
{
    const QString text = in.ReadString();
    if (!in.Ok())
        return false;
    if (!text.isEmpty() && m_hooks.contactAdd)
        m_hooks.contactAdd(text);
    return true;
}

bool C_TMain::UIActionConfirmContact(C_TUIActionReader& in)
{
    const QString text = in.ReadString();
    if (!in.Ok())
        return false;
    if (!text.isEmpty() && m_hooks.contactConfirm)
        m_hooks.contactConfirm(text);
    return true;
}

bool C_TMain::UIActionRefuseContact(C_TUIActionReader& in)
{
    const QString text = in.ReadString();
    if (!in.Ok())
        return false;
    if (!text.isEmpty() && m_hooks.contactRefuse)
        m_hooks.contactRefuse(text);
    return true;
}

bool C_TMain::UIActionContactNick(C_TUIActionReader& in)
{
    const QStringList names = in.ReadStrings(2);
    if (!in.Ok())
        return false;
    const QString& nick = names.at(0);
    const QString& contact = names.at(1);
    if (m_hooks.contactSetNick)
        m_hooks.contactSetNick(contact, nick);
    CoreCallToGUI(CORE_MSG_CONTACT_NICK_CHANGED, 0, contact + kFieldSeparator + nick);
    SetConf(QStringLiteral("CONTACT_PSEUDO_") + contact, nick, true);
    return true;
}

bool C_TMain::UIActionUpdateAccount(C_TUIActionReader& in)
{
    const QStringList fields = in.ReadStrings(5);
    if (!in.Ok())
        return false;
    // The profile form: nickname, first name, last name, company, phone.
    C_TVorlBE* client = C_TVorlBE::getInstance();
    CoreCallToGUI(CORE_MSG_ACCOUNT_FIELDS,
                  client != nullptr ? client->UpdateAccount(QString(), fields.at(0), QString(), fields.at(4),
                                                            fields.at(1), fields.at(2), fields.at(3))
                                    : ERR_INTERNAL_ERROR,
                  QString());
    return true;
}

bool C_TMain::UIActionDeleteContact(C_TUIActionReader& in)
{
    const QString contact = in.ReadString();
    if (!in.Ok())
        return false;
    if (contact.isEmpty())
        return true;
    if (m_hooks.contactDelete)
        m_hooks.contactDelete(contact);
    CoreCallToGUI(CORE_MSG_CONTACT_REMOVED, 0, contact);
    return true;
}

bool C_TMain::UIActionInvite(C_TUIActionReader& in)
{
    const QStringList invite = in.ReadStrings(2);
    if (!in.Ok())
        return false;
    if (invite.at(0).isEmpty())
        return true;
    if (m_hooks.contactInvite)
        m_hooks.contactInvite(invite.at(0), invite.at(1));
    BackendLog(QStringLiteral("SEND_INVITE"), invite.at(0), true, true, false);
    return true;
}

bool C_TMain::UIActionNetworkReset(C_TUIActionReader& /*in*/)
{
    if (m_networkManager != nullptr)
        m_networkManager->ResetOK();
    return true;
}

bool C_TMain::UIActionScreenShotValidate(C_TUIActionReader& /*in*/)
{
    if (m_dropManager != nullptr)
        m_dropManager->ScreenShotValidate();
    return true;
}

bool C_TMain::UIActionProjectorUpdate(C_TUIActionReader& in)
{
    const unsigned short width = in.Read<unsigned short>();
    const unsigned short height = in.Read<unsigned short>();
    const bool on = in.Read<bool>();
    if (!in.Ok())
        return false;
    // The platform's scale factor of the projector's screen is 100 %.
    if (m_hooks.projectorUpdate)
        m_hooks.projectorUpdate(width, height, on);
    // The projector shows the board: the screen share stops.
    if (on && m_bitmapStreamManager != nullptr)
        if (I_TBitmapStream* share =
                m_bitmapStreamManager->GetBitmapSource(C_TBitmapStreamManager::SOURCE_SCREEN_SHARE))
            share->Stop();
    return true;
}

bool C_TMain::UIActionSendCrash(C_TUIActionReader& in)
{
    const bool send = in.Read<bool>();
    if (!in.Ok())
        return false;
    if (m_hooks.testCrash)
        m_hooks.testCrash(send, !send);
    return true;
}

bool C_TMain::UIActionAudioReInit(C_TUIActionReader& /*in*/)
{
    if (m_audioManager != nullptr)
        m_audioManager->ReInitConf(true);
    return true;
}

bool C_TMain::UIActionAudioTestStop(C_TUIActionReader& /*in*/)
{
    if (m_audioManager != nullptr)
        m_audioManager->StopAudioTest();
    return true;
}

bool C_TMain::UIActionEnsureChatVisible(C_TUIActionReader& in)
{
    const bool present = in.Read<bool>();
    const unsigned long long user = present ? in.Read<unsigned long long>() : 0;
    if (!in.Ok())
        return false;
    CoreCallToGUI(CORE_MSG_OPEN_CHAT, present ? 1 : 0, present ? QString::number(user, 16) : QString());
    return true;
}

bool C_TMain::UIActionEditTextChanged(C_TUIActionReader& in)
{
    const QString text = in.ReadString();
    if (!in.Ok())
        return false;
    if (m_hooks.editTextChanged)
        m_hooks.editTextChanged(text);
    return true;
}

bool C_TMain::UIActionEndKeyboardEdit(C_TUIActionReader& /*in*/)
{
    if (m_hooks.endVirtualKeyboard)
        m_hooks.endVirtualKeyboard();
    return true;
}

bool C_TMain::UIActionSaveAndExport(C_TUIActionReader& in)
{
    const bool save = in.Read<bool>();
    const bool exportMeeting = in.Read<bool>();
    if (!in.Ok())
        return false;
    // The meeting's save request waits in its worker.
    if (m_saveAndExport != nullptr)
        m_saveAndExport->Start(save, exportMeeting);
    return true;
}

bool C_TMain::UIActionRoomPassword(C_TUIActionReader& in)
{
    const QByteArray password = in.ReadBytes();
    if (!in.Ok())
        return false;
    if (I_TServersManager* servers = I_TServersManager::getInstance()) {
        S_TSessionAllowUser allow;
        allow.session_id = servers->GetSessionIDValue();
        allow.user_id = 0;
        allow.answer = 0;
        allow.extra_data = C_TByteArray(password.constData(), password.size());
        servers->TSendMessage(&allow);
    }
    return true;
}
