#include "manager/CoreWiring.h"
#include "audio/C_TAudioManager.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "core_specific/C_TAppInterface.h"
#include "core_specific/C_TModuleLoader.h"
#include "core_specific/I_AppCallbacks.h"
#include "file/C_TDropfile.h"
#include "file/C_TPDFWritePermanentRoom.h"
#include "global/I_TMessageEmitter.h"
#include "global/S_TRetAddItem.h"
#include "global/S_TServerAskConnect.h"
#include "items/C_TItemManager.h"
#include "manager/C_TBandwidthStatusManager.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TDataHolder.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSaveAndExport.h"
#include "manager/C_TSaveManager.h"
#include "manager/C_TTableChatManager.h"
#include "manager/C_TThemesManager.h"
#include "manager/CoreFixture.h"
#include "manager/JoinSessionFakes.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TExternalHttp.h"
#include "network/C_TKessaCache.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TNetworkState.h"
#include "network/C_TProcotolServerManager.h"
#include "network/C_TProxyManager.h"
#include "network/C_TThreadedNetworkClientTCP.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceManager.h"
#include "support/C_TImageSoftRenderer.h"
#include "support/FakeLink.h"
#include "support/LogCapture.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/C_TLogicalSequencerClient.h"
#include "synch/C_TSynchResource.h"
#include "utils/C_TByteArray.h"
#include "video/C_TBitmapStreamManager.h"
#include "video/C_TVideoManager.h"
#include "zek/C_TEventManager.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>

#include <memory>

namespace {

// Records the script events queued through the core.
class WiringRecordingEvents : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override
    {
        m_events
            << QStringLiteral("%1/%2/%3").arg(static_cast<int>(event.m_type)).arg(event.m_ID32).arg(event.m_iValue);
    }
    QStringList m_events;
};

// A module library's callbacks, noting the language it is told.
class LanguageModule : public dllcommon::I_AppCallbacks
{
public:
    void OnProxyConf(const QString&, int, const QString&, const QString&) override {}
    void OnLanguageChanged(const QString& language) override { m_languages << language; }
    void OnLuaMessage(int, const QString&) override {}
    QStringList m_languages;
};

// The documents a module drops.
class RecordingDrops : public C_TDropfile
{
public:
    void Newfile(const QString& path, bool origin, QPointF pos) override
    {
        m_drops << QStringLiteral("file:%1:%2:%3,%4").arg(path).arg(origin).arg(pos.x()).arg(pos.y());
    }
    void NewFileToDownload(const QUrl& url) override { m_drops << QStringLiteral("download:") + url.toString(); }
    QStringList m_drops;
};

// The logical room-server link, in whatever state the test gives it.
class LogicalLinkServers : public I_TServersManager
{
public:
    static LogicalLinkServers* Install()
    {
        auto* servers = new LogicalLinkServers;
        SetInstance(servers);
        return servers;
    }
    unsigned long long GetUserID() const override { return 1; }
    signed char GetSlotID() const override { return 0; }
    I_TNetworkServer* GetServer(e_serverType kind) override { return kind == SERVER_LOGICAL ? &m_link : nullptr; }
    C_TThreadedNetworkClientTCP m_link;
};

using CoreWiringTest = CoreFixture;

// A video source's type queues its script event in the core's event manager.
TEST_F(CoreWiringTest, VideoSourceTypesReachTheScriptEvents)
{
    WiringRecordingEvents events;
    m_core->m_eventManager = &events;
    m_core->SetConf(QStringLiteral("Video_Type3"), QStringLiteral("1"), false);
    EXPECT_EQ(events.m_events, QStringList{QStringLiteral("57/3/0")});
    m_core->m_eventManager = nullptr;
    m_core->SetConf(QStringLiteral("Video_Type3"), QStringLiteral("0"), false); // no event manager: skipped
}

// The pictures a table's script chose for its reports reach the summary
// writer as they stand in the core at the time of writing.
TEST_F(CoreWiringTest, TheScriptsReportPicturesReachTheSummaryWriter)
{
    const C_TPDFWritePermanentRoom::S_THooks& hooks = C_TPDFWritePermanentRoom::GetHooks();
    ASSERT_TRUE(hooks.reportHeader && hooks.reportFrontPage);
    m_core->m_meetingReportHeader = QStringLiteral("/res/header.png");
    m_core->m_meetingReportFrontPage = QStringLiteral("/res/front.png");
    EXPECT_EQ(hooks.reportHeader(), QStringLiteral("/res/header.png"));
    EXPECT_EQ(hooks.reportFrontPage(), QStringLiteral("/res/front.png"));
    m_core->m_meetingReportHeader.clear();
    EXPECT_TRUE(hooks.reportHeader().isEmpty());
}

// The tick's package step reaches the package manager with both flags (it
// sends the table's changed items and runs the script's frame), and a quit
// inside a table asks the table's script.
TEST_F(CoreWiringTest, PackageHooksReachTheCurrentPackage)
{
    RecordingPackages* packages = RecordingPackages::Install();
    m_core->TryToquit(1); // no package: nobody to ask
    EXPECT_FALSE(m_core->IsPackageLoaded());
    ASSERT_TRUE(packages->Load(QStringLiteral("Board")));
    EXPECT_TRUE(m_core->IsPackageLoaded());
    m_core->UpdatePackage(true, false);
    m_core->UpdatePackage(false, true);
    EXPECT_EQ(packages->m_updates, (QStringList{QStringLiteral("1/0"), QStringLiteral("0/1")}));
    m_core->TryToquit(1);
    EXPECT_EQ(packages->Current()->m_bridge.m_calls, QStringList{QStringLiteral("quit:1")});
    I_TPackageManager::Destroy();
    m_core->UpdatePackage(true, false); // no manager: nothing to update
}

// The projector's new size reaches the table's script as the window sent
// it; without a package it goes nowhere.
TEST_F(CoreWiringTest, TheProjectorsSizeReachesTheTablesScript)
{
    // UI action 56: 800 x 600, the projector still open.
    const QByteArray update = QByteArray::fromHex("380020035802"
                                                  "00");
    m_core->AddUIAction(C_TByteArray(update.constData(), update.size()));
    m_core->ManageUIActions();
    RecordingPackages* packages = RecordingPackages::Install();
    ASSERT_TRUE(packages->Load(QStringLiteral("Board")));
    m_core->AddUIAction(C_TByteArray(update.constData(), update.size()));
    m_core->ManageUIActions();
    EXPECT_EQ(packages->Current()->m_bridge.m_calls, QStringList{QStringLiteral("projector:800x600:0")});
    I_TPackageManager::Destroy();
}

// The resource table finds a participant's avatar and webcam still where
// the cache keeps them, and the current theme's folder.
TEST_F(CoreWiringTest, TheResourceTableFindsTheCachedPicturesAndTheCurrentTheme)
{
    C_TKessaCache::Create(m_user.Path() + QStringLiteral("cache/Kessa/"));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    C_TKessaCache* cache = C_TKessaCache::getInstance();
    ASSERT_TRUE(cache->AddUserAvatar(0xB0B, png, QStringLiteral("a1")));
    ASSERT_TRUE(cache->AddUserWebcam(0xB0B, png, QStringLiteral("w1")));

    C_TResourceManager table;
    table.CreateResourceForUser(4, 0xB0B);
    for (const auto& [id, path] : {std::pair<unsigned int, QString>{14, cache->GetUserAvatarFile(0xB0B)},
                                   std::pair<unsigned int, QString>{204, cache->GetUserWebcamFile(0xB0B)}}) {
        auto* image = dynamic_cast<C_TResourceImage*>(table.GetResource(id));
        ASSERT_NE(image, nullptr) << id;
        EXPECT_EQ(image->GetPath(), path) << id;
        EXPECT_TRUE(QFileInfo::exists(image->GetPath())) << id;
    }
    table.CreateResourceForUser(5, 0xCAFE);
    EXPECT_EQ(table.GetResource(15), table.GetResource(C_TResourceManager::kEmptyImageId)) << "no avatar cached";
    C_TKessaCache::Destroy();

    EXPECT_EQ(table.GetThemePath(), C_TPathManager::getInstance()->GetThemePath());
    EXPECT_TRUE(table.GetThemePath().endsWith(QStringLiteral("/Default/")));
}

// A scene without a docked clip clips to the renderer in use, as the
// renderer last measured itself.
TEST_F(CoreWiringTest, ScenesClipToTheRendererInUse)
{
    const std::function<QRect()>& geometry = C_TScene::GetHooks().rendererGeometry;
    ASSERT_TRUE(geometry);
    EXPECT_TRUE(geometry().isNull()) << "no board yet";
    C_TImageSoftRenderer* board = C_TImageSoftRenderer::Install(320, 240);
    board->ComputeCurrentGeometry();
    EXPECT_EQ(geometry(), QRect(0, 0, 320, 240));
}

// A participant's request to enter the room shows the nick the contacts
// know for the asker, and somebody they do not know by id.
TEST_F(CoreWiringTest, AnAskToEnterShowsTheContactsNickForTheAsker)
{
    C_TContactManager contacts;
    s_TContactInfo bob;
    bob.nick = QStringLiteral("Bob");
    contacts.Append(QStringLiteral("cr-2"), bob);
    RecordingGUI gui;
    m_core->m_contactManager = &contacts;
    m_core->m_adminGUI = &gui;
    I_TMessageEmitter::Create();
    FakeLink link;
    {
        C_TLogicalSequencerClient client(&link);
        S_TServerAskConnect ask;
        ask.m_sender = 0x22;
        ask.m_tokenBO = QStringLiteral("cr-2");
        link.Receive(&ask);
        S_TServerAskConnect stranger;
        stranger.m_sender = 0x33;
        stranger.m_tokenBO = QStringLiteral("cr-3");
        link.Receive(&stranger);
        client.UpdateFrame(false);
    }
    I_TMessageEmitter::Destroy();
    m_core->m_adminGUI = nullptr;
    m_core->m_contactManager = nullptr;
    EXPECT_EQ(gui.m_messages, (QStringList{QStringLiteral("19/34/Bob"), QStringLiteral("19/51/33")}));
}

TEST_F(CoreWiringTest, ServerManagerGetsTheMediaAndFileClientsOnly)
{
    const auto create = C_TProcotolServerManager::GetManagerHooks().createSequencerClient;
    ASSERT_TRUE(create);
    EXPECT_EQ(create(SERVER_APPLICATION, nullptr), nullptr);
    EXPECT_EQ(create(SERVER_CONTACT, nullptr), nullptr);
}

TEST_F(CoreWiringTest, RemoveClearsEveryHook)
{
    RemoveCoreWiring();
    EXPECT_FALSE(C_TProcotolServerManager::GetManagerHooks().createSequencerClient);
    EXPECT_FALSE(C_TThreadedNetworkClientTCP::GetCoreHooks().addEvent);
    InstallCoreWiring();
    EXPECT_TRUE(C_TProcotolServerManager::GetManagerHooks().createSequencerClient);
    EXPECT_TRUE(C_TThreadedNetworkClientTCP::GetCoreHooks().addEvent);
}

// Init creates the components in their order and wires them; the test then
// takes them down itself (the core's teardown also ends the process log).
TEST_F(CoreWiringTest, InitCreatesTheComponentsInOrder)
{
    LogCapture log;
    m_core->Init();

    const QStringList created = {
        QStringLiteral("> I_TMessageEmitter::Create()"), QStringLiteral("> C_TBandwitdthManager::Create()"),
        QStringLiteral("> C_TDataHolder::Create()"), QStringLiteral("> I_TServersManager::Create()"),
        QStringLiteral("> I_TPackageManager::Create()"), QStringLiteral("> I_TResourceManager::Create()"),
        QStringLiteral("> new C_TDropfile()"), QStringLiteral(">I_TItemManager::Create()"),
        QStringLiteral("> C_TRendererView2DM::Create()"), QStringLiteral("> C_TInput::Create()"),
        QStringLiteral("> C_TClientSynchItem::Create()"), QStringLiteral("> C_TVorlBE::Create()"),
        QStringLiteral("> C_TLoginManager::Create()"), QStringLiteral("> new C_TBitmapStreamManager()"),
        QStringLiteral("> new C_TTableChatManager()"), QStringLiteral("> new C_TChatManager()"),
        QStringLiteral("> new C_TContactManager()"), QStringLiteral("> new C_TSaveManager()"),
        QStringLiteral("> new C_TSaveAndExport()"), QStringLiteral("> new C_TNetworkManager()"),
        QStringLiteral("> new C_TNetworkState()"), QStringLiteral("> new C_TProxyManager()"),
        QStringLiteral("> new C_TThemesManager()"), QStringLiteral("> new C_TExternalHttp()"),
        QStringLiteral("> new C_TEventManager()"), QStringLiteral("> new m_custoManager()"),
        QStringLiteral("> new C_TAudioManager()"), QStringLiteral("> new C_TVideoManager()"),
        // After the configuration is read.
        QStringLiteral("> new C_TKessaCache()")};
    int last = -1;
    for (const QString& step : created) {
        int at = -1;
        for (int i = 0; i < log.Lines().size() && at < 0; ++i)
            if (log.Lines().at(i).contains(QStringLiteral("C_TMain::Init() ") + step))
                at = i;
        EXPECT_GT(at, last) << step.toStdString();
        last = at;
    }
    EXPECT_TRUE(log.Contains(QStringLiteral("New launch")));
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::InitConf() > OK")));
    int end = -1;
    for (int i = 0; i < log.Lines().size() && end < 0; ++i)
        if (log.Lines().at(i).contains(QStringLiteral("C_TMain::Init() > end")))
            end = i;
    EXPECT_GT(end, last);

    EXPECT_NE(I_TMessageEmitter::getInstance(), nullptr);
    EXPECT_NE(C_TDataHolder::getInstance(), nullptr);
    EXPECT_NE(I_TServersManager::getInstance(), nullptr);
    EXPECT_NE(C_TClientSynchItem::getInstance(), nullptr);
    EXPECT_NE(C_TRendererView2DM::getInstance(), nullptr);
    for (const void* slot : {static_cast<const void*>(m_core->m_networkManager),
                             static_cast<const void*>(m_core->m_networkState),
                             static_cast<const void*>(m_core->m_proxyManager),
                             static_cast<const void*>(m_core->m_itemManager),
                             static_cast<const void*>(m_core->m_dropManager),
                             static_cast<const void*>(m_core->m_eventManager),
                             static_cast<const void*>(m_core->m_externalHttp),
                             static_cast<const void*>(m_core->m_room),
                             static_cast<const void*>(m_core->m_resourceManager),
                             static_cast<const void*>(m_core->m_tableChatManager),
                             static_cast<const void*>(m_core->m_chatManager),
                             static_cast<const void*>(m_core->m_contactManager),
                             static_cast<const void*>(m_core->m_saveManager),
                             static_cast<const void*>(m_core->m_custoManager),
                             static_cast<const void*>(m_core->m_themesManager),
                             static_cast<const void*>(m_core->m_audioManager),
                             static_cast<const void*>(m_core->m_videoManager),
                             static_cast<const void*>(m_core->m_bitmapStreamManager),
                             static_cast<const void*>(m_core->m_saveAndExport),
                             static_cast<const void*>(m_core->m_bandwidthStatusManager),
                             static_cast<const void*>(m_core->m_appInterface)})
        EXPECT_NE(slot, nullptr);
    // Rows 25, 29 and 32 log nothing; the renderer slots stay empty until Start.
    EXPECT_EQ(m_core->m_rendererType1, nullptr);
    EXPECT_EQ(m_core->m_rendererType2, nullptr);
    // The board's table holds its resources in the core's resource table.
    EXPECT_EQ(m_core->m_itemManager->GetResourceManager(), m_core->m_resourceManager);
    EXPECT_NE(m_core->m_imageMemoryLimit, 536870912ULL) << "a 24th of this machine's memory";
    EXPECT_NE(m_core->Tick().lastAliveMs, 0);
    EXPECT_TRUE(C_TThreadedNetworkClientTCP::GetCoreHooks().addEvent) << "Init installs the wiring";

    // A picture another participant shares (a dropped page, say) lands in
    // the core's resource table, where that participant's sprites find it.
    constexpr unsigned int kSharedPicture = 3355443;
    C_TResourceImage picture(m_core->m_resourceManager, I_TResource::TLocal);
    picture.SetID(kSharedPicture);
    const std::unique_ptr<C_TSynchResource> shared(picture.ToSynchItem(0xb2));
    S_TRetAddItem added(MSG_RET_ADD_RES);
    added.m_sender = 0xb2;
    added.m_buff = shared->Serialize();
    C_TClientSynchItem::getInstance()->ReceiveMessage(&added);
    EXPECT_EQ(m_core->m_resourceManager->GetType(kSharedPicture), I_TResource::TBitmap)
        << "the resource item reached no resource table";

    RemoveCoreWiring();
    // The module loader goes before the interface its modules were given.
    delete m_core->m_modules;
    m_core->m_modules = nullptr;
    delete m_core->m_appInterface;
    delete m_core->m_bandwidthStatusManager;
    delete m_core->m_saveAndExport;
    delete m_core->m_bitmapStreamManager;
    m_core->m_appInterface = nullptr;
    m_core->m_bandwidthStatusManager = nullptr;
    m_core->m_saveAndExport = nullptr;
    m_core->m_bitmapStreamManager = nullptr;
    delete m_core->m_saveManager;
    delete m_core->m_tableChatManager;
    delete m_core->m_audioManager;
    delete m_core->m_videoManager;
    delete m_core->m_eventManager;
    // The room's reset empties the event manager's drag slots when there is one.
    m_core->m_eventManager = nullptr;
    delete m_core->m_room;
    delete m_core->m_externalHttp;
    delete m_core->m_proxyManager;
    delete m_core->m_networkState;
    delete m_core->m_networkManager;
    delete m_core->m_itemManager;
    delete m_core->m_resourceManager;
    delete m_core->m_dropManager;
    delete m_core->m_chatManager;
    delete m_core->m_contactManager;
    delete m_core->m_custoManager;
    delete m_core->m_themesManager;
    m_core->m_saveManager = nullptr;
    m_core->m_tableChatManager = nullptr;
    m_core->m_audioManager = nullptr;
    m_core->m_videoManager = nullptr;
    m_core->m_eventManager = nullptr;
    m_core->m_room = nullptr;
    m_core->m_externalHttp = nullptr;
    m_core->m_proxyManager = nullptr;
    m_core->m_networkState = nullptr;
    m_core->m_networkManager = nullptr;
    m_core->m_itemManager = nullptr;
    m_core->m_resourceManager = nullptr;
    m_core->m_dropManager = nullptr;
    m_core->m_chatManager = nullptr;
    m_core->m_contactManager = nullptr;
    m_core->m_custoManager = nullptr;
    m_core->m_themesManager = nullptr;
    C_TRendererView2DM::Destroy();
    I_TServersManager::Destroy();
    C_TClientSynchItem::Destroy();
    I_TMessageEmitter::Destroy();
    C_TBandwitdthManager::Destroy();
    C_TDataHolder::Destroy();
}

// Storing the language online tells every module; the meeting's save
// request waits in the save-and-export worker.
TEST_F(CoreWiringTest, LanguageAndSaveRequestsReachTheirComponents)
{
    C_TAppInterface modules;
    LanguageModule module;
    modules.RegisterCallBack(QStringLiteral("M"), &module);
    m_core->m_appInterface = &modules;
    m_core->SetConf(QStringLiteral("Language"), QStringLiteral("fr"), false);
    EXPECT_TRUE(module.m_languages.isEmpty()) << "offline: kept for the next start";
    m_core->m_online = true;
    m_core->SetConf(QStringLiteral("Language"), QStringLiteral("de"), false);
    EXPECT_EQ(module.m_languages, QStringList{QStringLiteral("de")});
    m_core->m_online = false;
    m_core->m_appInterface = nullptr;

    C_TSaveAndExport worker;
    m_core->m_saveAndExport = &worker;
    QByteArray bytes;
    for (const unsigned char byte : {79, 0, 0, 1})
        bytes.append(static_cast<char>(byte));
    m_core->AddUIAction(C_TByteArray(bytes.constData(), bytes.size()));
    m_core->ManageUIActions();
    EXPECT_FALSE(worker.SaveRequested());
    EXPECT_TRUE(worker.ExportRequested());
    EXPECT_TRUE(worker.NeedToWork());
    m_core->m_saveAndExport = nullptr;
}

// A module's drop obeys the table's rules: only at the table, and local
// files as files, links as downloads.
TEST_F(CoreWiringTest, ModuleDropsFollowTheTablesRules)
{
    RecordingDrops drops;
    m_core->m_dropManager = &drops;
    const C_TAppInterface modules;
    modules.DropDocument(QStringLiteral("file:///tmp/a.pdf"));
    EXPECT_TRUE(drops.m_drops.isEmpty()) << "no room-server link";

    // Unplugged from the backend, a link answers the status it was given.
    m_core->SetBOUnplugged(true);
    LogicalLinkServers* servers = LogicalLinkServers::Install();
    servers->m_link.SetStatus(I_TNetwork::eLogged);
    modules.DropDocument(QStringLiteral("file:///tmp/a.pdf"));
    EXPECT_TRUE(drops.m_drops.isEmpty()) << "not at the table";

    servers->m_link.SetStatus(I_TNetwork::eTabbled);
    modules.DropDocument(QStringLiteral("file:///tmp/a.pdf"));
    modules.DropDocument(QStringLiteral("https://example.com/b.png"));
    EXPECT_EQ(drops.m_drops, (QStringList{QStringLiteral("file:/tmp/a.pdf:1:0,0"),
                                          QStringLiteral("download:https://example.com/b.png")}));
    I_TServersManager::Destroy();
    m_core->SetBOUnplugged(false);
    m_core->m_dropManager = nullptr;
}

} // namespace
