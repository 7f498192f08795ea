#include "gui/C_TDevWatcher.h"

#include "items/C_TItemManager.h"
#include "manager/C_TDataHolder.h"
#include "manager/C_TMain.h"
#include "manager/C_TMeeting.h"
#include "manager/C_TRoom.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TNetworkManager.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TCamera.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "resources/C_TResourceManager.h"
#include "synch/I_TSequencerClient.h"
#include "utils/FileUtils.h"
#include "zek/C_ZEKUser.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum : unsigned short
{
    kScriptDebug = 0,
    kRenderer = 1,
    kScenes = 3,
    kRoom = 4,
    kNetwork = 5
};
enum
{
    kRoomSlots = 4
};

const char* const kSourceNames[] = {"Logical", "Audio", "File", "Video", "Contact", "Ping", "HTTP"};

// The rows under "Network" with the number of sources under each (0: the
// audio and video pair, -1: fixed children).
struct S_TNetworkRow
{
    const char* label;
    int sources;
};
const S_TNetworkRow kNetworkRows[] = {
    {"Offline occurences", -1},
    {"Traffic", -1},
    {"RTT", 5},
    {"^ BP_UP_CURRENT (1s)", 7},
    {"^ BP_UP_MAX", 7},
    {"^ BP_UP_AVERAGE (15s)", 7},
    {"^ LOSS UP", 0},
    {"^ LOSS UP AVERAGE (15s)", 0},
    {"^ JITTER UP", 0},
    {"^ NACK UP", 0},
    {"^ PPS UP", 5},
    {"v BP_DOWN_CURRENT (1s)", 7},
    {"v BP_DOWN_MAX", 7},
    {"v BP_DOWN_AVERAGE (15s)", 7},
    {"v LOSS DOWN", 0},
    {"v LOSS DOWN AVERAGE (15s)", 0},
    {"v JITTER DOWN", 0},
    {"v NACK DOWN", 0},
    {"v PPS DOWN", 5},
    {"BITRATE", -1},
};

const int kAudioVideo[] = {1, 3};
const int kFiveSources[] = {0, 1, 2, 3, 4};

QString Number6(double value)
{
    return QString::number(value, 'g', 6);
}

QString ZoneText(unsigned char zone)
{
    switch (zone) {
    case 0: return QStringLiteral("Null");
    case 1: return QStringLiteral("Default");
    case 255: return QStringLiteral("All");
    default: return QStringLiteral("Table ") + QString::number(zone);
    }
}

QString Flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

C_TDevWatcher::C_TDevWatcher(QWidget* parent)
    : A_TTreeHandler(parent)
    , m_main(C_TMain::getInstance())
{
    setHeader({QStringLiteral("NAME"), QStringLiteral("VALUE"), QStringLiteral("ACTION")});
    Tree()->header()->resizeSection(0, 250);
    initialize();
    BuildForm();
    connect(&m_timer, &QTimer::timeout, this, &C_TDevWatcher::update);
    m_timer.start(1000);
}

C_TDevWatcher::~C_TDevWatcher() = default;

void C_TDevWatcher::BuildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("C_TWatchDog"));
    resize(740, 361);
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    column->setObjectName(QStringLiteral("WDlLayout"));
    column->setSpacing(3);
    column->setContentsMargins(0, 0, 0, 0);
    auto* units = new QHBoxLayout;
    units->setObjectName(QStringLiteral("horizontalLayout"));
    units->setSpacing(5);
    units->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_devunitByte = new QRadioButton(QStringLiteral("Byte/s"), frame);
    m_devunitByte->setObjectName(QStringLiteral("m_devunitByte"));
    m_devunitbit = new QRadioButton(QStringLiteral("bit/s"), frame);
    m_devunitbit->setObjectName(QStringLiteral("m_devunitbit"));
    m_devunitbit->setChecked(true);
    units->addWidget(m_devunitByte);
    units->addWidget(m_devunitbit);
    units->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(units);
    column->addWidget(Tree());
}

void C_TDevWatcher::initialize()
{
    addTreeRoot(kScriptDebug, QStringLiteral("Script Debug"));
    m_childRowCount = m_rootRowCount % 2;

    addTreeRoot(kRenderer, QStringLiteral("Renderer"));
    for (const char* label : {"Width", "Height", "FPS"})
        addTreeChild(kRenderer, QString::fromLatin1(label), QStringLiteral("0"));
    m_childRowCount = m_rootRowCount % 2;

    addTreeRoot(kRoom, QStringLiteral("Room"));
    for (const char* label : {"Nb Items", "Nb Resources", "Max Nb Guest", "Nb Guest"})
        addTreeChild(kRoom, QString::fromLatin1(label), QStringLiteral("0"));
    for (const char* label : {"Slots", "Meeting code", "Module name"})
        addTreeChild(kRoom, QString::fromLatin1(label), QString());
    addTreeChild(kRoom, QStringLiteral("Elapsed time"), QStringLiteral("00H00:00.000"));
    m_childRowCount = m_rootRowCount % 2;

    addTreeRoot(kScenes, QStringLiteral("Scenes"));
    setTreeRootValue(kScenes, 2, QStringLiteral("BUTTON : Refresh"));

    addTreeRoot(kNetwork, QStringLiteral("Network"));
    QTreeWidgetItem* network = Root(kNetwork);
    for (const S_TNetworkRow& entry : kNetworkRows) {
        QTreeWidgetItem* row = addTreeChild(network, QString::fromLatin1(entry.label), QString());
        if (entry.sources > 0) {
            AddSources(row, entry.sources);
        } else if (entry.sources == 0) {
            addTreeChild(row, QStringLiteral("Audio"), QString());
            addTreeChild(row, QStringLiteral("Video"), QString());
        }
    }
    QTreeWidgetItem* offline = SectionRow(kNetwork, 0);
    addTreeChild(offline, QStringLiteral("Nb offline occurences"), QStringLiteral("0"));
    addTreeChild(offline, QStringLiteral("Averrage time"), QStringLiteral("00H00:00.000"));
    addTreeChild(offline, QStringLiteral("Max time"), QStringLiteral("00H00:00.000"));
    QTreeWidgetItem* traffic = SectionRow(kNetwork, 1);
    addTreeChild(traffic, QStringLiteral("UP"), QStringLiteral("0"));
    addTreeChild(traffic, QStringLiteral("DOWN"), QStringLiteral("0"));
    QTreeWidgetItem* bitrate = SectionRow(kNetwork, 19);
    for (const char* label : {"Audio", "Video", "File"})
        addTreeChild(bitrate, QString::fromLatin1(label), QString());
    m_childRowCount = m_rootRowCount % 2;
}

void C_TDevWatcher::AddSources(QTreeWidgetItem* row, int count)
{
    for (int source = 0; source < count; ++source)
        addTreeChild(row, QString::fromLatin1(kSourceNames[source]), QString());
}

QTreeWidgetItem* C_TDevWatcher::SectionRow(unsigned short section, int row) const
{
    QTreeWidgetItem* root = Root(section);
    return root != nullptr ? root->child(row) : nullptr;
}

bool C_TDevWatcher::Expanded(unsigned short section, int row) const
{
    const QTreeWidgetItem* item = row < 0 ? Root(section) : SectionRow(section, row);
    return item != nullptr && item->isExpanded();
}

void C_TDevWatcher::SetValue(unsigned short section, int row, const QString& value)
{
    if (QTreeWidgetItem* item = SectionRow(section, row))
        item->setText(1, value);
}

void C_TDevWatcher::SetSubValue(unsigned short section, int row, int sub, const QString& value)
{
    QTreeWidgetItem* item = SectionRow(section, row);
    QTreeWidgetItem* child = item != nullptr ? item->child(sub) : nullptr;
    if (child != nullptr)
        child->setText(1, value);
}

void C_TDevWatcher::Stop()
{
    m_timer.stop();
}

QString C_TDevWatcher::msectotime(unsigned long long ms)
{
    return QString::number((ms / 3600000ULL) % 24ULL) + QLatin1Char('H') + QString::number((ms / 60000ULL) % 60ULL)
           + QLatin1Char(':') + QString::number((ms / 1000ULL) % 60ULL) + QLatin1Char('.')
           + QString::number(ms % 1000ULL);
}

QString C_TDevWatcher::selectUnit(float bytesPerSecond) const
{
    const bool bytes = m_devunitByte->isChecked();
    return SizeToString(bytesPerSecond, bytes) + (bytes ? QStringLiteral("Byte/s") : QStringLiteral("bit/s"));
}

QString C_TDevWatcher::SlotText(const C_ZEKUser& user)
{
    return user.GetName() + QStringLiteral(" (") + user.GetId() + QStringLiteral(", ") + ZoneText(user.GetActionZone())
           + QStringLiteral(", ") + Flag(user.IsOwner()) + QStringLiteral(", ") + Flag(user.IsMaster())
           + QLatin1Char(')');
}

QString C_TDevWatcher::SlotStatusText(unsigned int status)
{
    switch (status) {
    case 0: return QStringLiteral("Close");
    case 1: return QStringLiteral("Open");
    case 2: return QStringLiteral("Reserved");
    case 3: return QStringLiteral("Taken");
    default: return QStringLiteral("Unknown : ") + QString::number(status);
    }
}

void C_TDevWatcher::update()
{
    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    if (bandwidth == nullptr)
        return;
    setTreeRootValue(kNetwork, 1,
                     QStringLiteral("BP_UP : ") + selectUnit(bandwidth->GetTotalBandwithCurrentUp())
                         + QStringLiteral(" | BP_DOWN : ") + selectUnit(bandwidth->GetTotalBandwithCurrentDown())
                         + QStringLiteral("   3G: ") + selectUnit(32000) + QStringLiteral("   4G: ")
                         + selectUnit(3000000));
    if (Expanded(kRenderer, -1))
        updateRenderer();
    if (Expanded(kRoom, -1))
        updateRoom();
    if (Expanded(kNetwork, -1))
        updateNetwork();
}

void C_TDevWatcher::updatewindow(QWidget* window)
{
    m_window = window;
}

void C_TDevWatcher::updateRenderer()
{
    if (const C_TDataHolder* frames = C_TDataHolder::getInstance())
        SetValue(kRenderer, 2, Number6(frames->m_framesPerSecond));
    if (m_window != nullptr) {
        SetValue(kRenderer, 0, QString::number(m_window->width()));
        SetValue(kRenderer, 1, QString::number(m_window->height()));
    }
}

void C_TDevWatcher::updateRoom()
{
    QTreeWidgetItem* slotRows = SectionRow(kRoom, kRoomSlots);
    if (slotRows != nullptr)
        qDeleteAll(slotRows->takeChildren());
    C_TRoom* room = m_main != nullptr ? m_main->m_room : nullptr;
    if (room == nullptr)
        return;
    if (m_main->m_resourceManager != nullptr)
        SetValue(kRoom, 1, QString::number(m_main->m_resourceManager->GetNbResource()));
    if (m_main->m_itemManager != nullptr)
        SetValue(kRoom, 0, QString::number(m_main->m_itemManager->GetItemIDList().size()));
    const C_TMeeting* meeting = C_TMeeting::GetCurrentMeeting();
    if (meeting == nullptr)
        return;
    const unsigned int seats = room->GetMaxClient();
    SetValue(kRoom, 3, QString::number(room->GetNbMemebers()));
    SetValue(kRoom, 2, QString::number(seats));
    for (unsigned int slot = 0; slot < seats; ++slot) {
        const int n = static_cast<int>(slot);
        if (const C_ZEKUser* user = room->GetUserBySlot(n))
            addTreeChild(slotRows, QStringLiteral("Slot[%1] name (id, zone, owner, master)").arg(n), SlotText(*user));
        else
            addTreeChild(slotRows, QStringLiteral("Slot[%1]").arg(n), SlotStatusText(room->GetSlotStatus(n)));
    }
    SetValue(kRoom, 5, m_main->GetCurrentRoomName());
    I_TServersManager* servers = I_TServersManager::getInstance();
    I_TSequencerClient* logical = servers != nullptr ? servers->GetSequencerClient(SERVER_LOGICAL) : nullptr;
    if (logical != nullptr)
        SetValue(kRoom, 7, msectotime(static_cast<unsigned long long>(logical->GetEllapsedMsec())));
}

void C_TDevWatcher::updateScene()
{
    clearTreeChild(kScenes);
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    if (view == nullptr)
        return;
    QTreeWidgetItem* scenes = Root(kScenes);
    for (int index = 0;; ++index) {
        const C_TScene* scene = view->GetScene(index);
        if (scene == nullptr)
            break;
        QTreeWidgetItem* row = addTreeChild(scenes, QStringLiteral("[%1] Scene").arg(index), QString());
        addTreeChild(row, QStringLiteral("active"), Flag(scene->isActive()));
        addTreeChild(row, QStringLiteral("width"), QString::number(scene->getVirtualWidth()));
        addTreeChild(row, QStringLiteral("height"), QString::number(scene->getVirtualHeight()));
        const C_TCamera* camera = scene->getCamera();
        if (camera == nullptr) {
            addTreeChild(row, QStringLiteral("Camera"), QStringLiteral("NONE"));
            continue;
        }
        QTreeWidgetItem* cameraRow = addTreeChild(row, QStringLiteral("Camera"), QString());
        addTreeChild(cameraRow, QStringLiteral("x"), Number6(camera->getPosition().x()));
        addTreeChild(cameraRow, QStringLiteral("y"), Number6(camera->getPosition().y()));
        addTreeChild(cameraRow, QStringLiteral("r"), Number6(camera->getAngle()));
        addTreeChild(cameraRow, QStringLiteral("s"), Number6(camera->getScale()));
    }
}

void C_TDevWatcher::onClick(QTreeWidgetItem* item, int /*column*/)
{
    if (item != nullptr && item->text(2) == QLatin1String("Refresh") && item->text(0) == QLatin1String("Scenes"))
        updateScene();
}

void C_TDevWatcher::TSetDebug(const QString& group, const QString& key, const QString& value)
{
    const auto found = m_debugGroups.find(group);
    if (found != m_debugGroups.end()) {
        S_TDebugGroup& entry = found->second;
        QTreeWidgetItem* groupRow = SectionRow(kScriptDebug, entry.row);
        if (groupRow == nullptr)
            return;
        const int k = entry.keys.indexOf(key);
        if (k >= 0) {
            if (QTreeWidgetItem* keyRow = groupRow->child(k))
                keyRow->setText(1, value);
            return;
        }
        entry.keys.append(key);
        addTreeChild(groupRow, key, value);
        return;
    }
    S_TDebugGroup entry;
    entry.row = static_cast<unsigned short>(m_debugGroups.size());
    entry.keys.append(key);
    m_debugGroups.emplace(group, entry);
    QTreeWidgetItem* groupRow = addTreeChild(Root(kScriptDebug), group, QString());
    addTreeChild(groupRow, key, value);
}

void C_TDevWatcher::updatePerSource(int row, const int* sources, int count, const std::function<QString(int)>& text)
{
    if (!Expanded(kNetwork, row))
        return;
    for (int index = 0; index < count; ++index)
        SetSubValue(kNetwork, row, index, text(sources[index]));
}

void C_TDevWatcher::updateNetwork()
{
    C_TBandwitdthManager* bw = C_TBandwitdthManager::getInstance();
    if (bw == nullptr)
        return;
    const C_TNetworkManager* checker = m_main != nullptr ? m_main->m_networkManager : nullptr;
    if (Expanded(kNetwork, 0) && checker != nullptr && checker->GetOfflineOccurencies() != 0) {
        const unsigned int n = checker->GetOfflineOccurencies();
        SetSubValue(kNetwork, 0, 0, QString::number(n));
        SetSubValue(kNetwork, 0, 1, msectotime(checker->GetOfflineTotalDuration() / n));
        SetSubValue(kNetwork, 0, 2, msectotime(checker->GetOfflineMaxDuration()));
    }
    if (Expanded(kNetwork, 1)) {
        SetSubValue(kNetwork, 1, 0, SizeToString(static_cast<float>(bw->GetTotalSizeSent()), true) + "Byte");
        SetSubValue(kNetwork, 1, 1, SizeToString(static_cast<float>(bw->GetTotalSizeReceive()), true) + "Byte");
    }
    const auto ms = [](int value) { return QString::number(value) + QStringLiteral(" ms"); };
    const auto percent = [](float value) { return Number6(value) + QStringLiteral(" %"); };
    const auto pps = [](float value) { return Number6(value) + QStringLiteral(" packet / s"); };
    updatePerSource(2, kFiveSources, 5, [&](int s) { return ms(bw->GetRoundTripTime(s)); });
    updatePerSource(6, kAudioVideo, 2, [&](int s) { return percent(bw->GetLossUp(s)); });
    updatePerSource(7, kAudioVideo, 2, [&](int s) { return percent(bw->GetLossUpAverage(s)); });
    updatePerSource(8, kAudioVideo, 2, [&](int s) { return ms(bw->GetJitterUp(s)); });
    updatePerSource(9, kAudioVideo, 2, [&](int s) { return ms(bw->GetNackUp(s)); });
    updatePerSource(10, kFiveSources, 5, [&](int s) { return pps(bw->GetPacketPerSecondUp(s)); });
    updatePerSource(14, kAudioVideo, 2, [&](int s) { return percent(bw->GetLossDown(s)); });
    updatePerSource(15, kAudioVideo, 2, [&](int s) { return percent(bw->GetLossDownAverage(s)); });
    updatePerSource(16, kAudioVideo, 2, [&](int s) { return ms(bw->GetJitterDown(s)); });
    updatePerSource(17, kAudioVideo, 2, [&](int s) { return ms(bw->GetNackDown(s)); });
    updatePerSource(18, kFiveSources, 5, [&](int s) { return pps(bw->GetPacketPerSecondDown(s)); });
    const int bitrateSources[] = {1, 3, 2};
    updatePerSource(19, bitrateSources, 3, [&](int s) {
        return QStringLiteral("Min: ") + selectUnit(static_cast<float>(bw->GetMinBitrate(s)))
               + QStringLiteral(" Target: ") + selectUnit(static_cast<float>(bw->GetBitrate(s)))
               + QStringLiteral(" Max: ") + selectUnit(static_cast<float>(bw->GetMaxBitrate(s)));
    });

    struct S_TBandwidthRow
    {
        int row;
        float (C_TBandwitdthManager::*total)();
        float (C_TBandwitdthManager::*perSource)(int);
    };
    const S_TBandwidthRow rows[] = {
        {3, &C_TBandwitdthManager::GetTotalBandwithCurrentUp, &C_TBandwitdthManager::GetBandwithCurrentUp},
        {4, &C_TBandwitdthManager::GetTotalBandwithMaxUp, &C_TBandwitdthManager::GetBandwithMaxUp},
        {5, &C_TBandwitdthManager::GetTotalBandwithAverrageUp, &C_TBandwitdthManager::GetBandwithAverrageUp},
        {11, &C_TBandwitdthManager::GetTotalBandwithCurrentDown, &C_TBandwitdthManager::GetBandwithCurrentDown},
        {12, &C_TBandwitdthManager::GetTotalBandwithMaxDown, &C_TBandwitdthManager::GetBandwithMaxDown},
        {13, &C_TBandwitdthManager::GetTotalBandwithAverrageDown, &C_TBandwitdthManager::GetBandwithAverrageDown},
    };
    for (const S_TBandwidthRow& entry : rows) {
        SetValue(kNetwork, entry.row, selectUnit((bw->*entry.total)()));
        if (!Expanded(kNetwork, entry.row))
            continue;
        for (int source = 0; source < 7; ++source)
            SetSubValue(kNetwork, entry.row, source, selectUnit((bw->*entry.perSource)(source)));
    }
}
