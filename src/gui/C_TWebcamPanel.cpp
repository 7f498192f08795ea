/*
 * Keeps a grid of webcam tiles in step with the room, and below it the spectator count and the
 * notice of who has the floor. Room signals lead to SLOT_SlotChanged, which decides for one slot
 * whether it is shown and then adds, stops or removes its tile; larger changes drop all tiles and
 * scan the slots again. The core holds a pointer to a tile's view, so a view is registered after
 * its tile is placed and taken back before the tile is deleted. One tile, the designated one, is
 * singled out when network errors are passed on. The last known zone and follow ids are remembered
 * so that handlers can tell real changes from repeats.
 */
#include "gui/C_TWebcamPanel.h"

#include "global/Branding.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "manager/I_TAdminGUI.h"
#include "zek/C_ZEKUser.h"

#include "gui/C_TSmartGridLayout.h"
#include "gui/C_TWebcamContainer.h"
#include "gui/C_TWebcamWidget.h"
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr unsigned long kGridCount = 4;
constexpr unsigned int kGridDirection =
    C_TSmartGridLayout::FromLeft | C_TSmartGridLayout::FromTop | C_TSmartGridLayout::FillColumns;
constexpr int kTakeMicHeight = 92;
constexpr int kSpectatorsHeight = 30;

// The source texts are French and are shown as they stand when no translation is installed.
QString Text(const char* source)
{
    return QCoreApplication::translate("C_TWebcamPanel", source);
}

C_TMain* Core()
{
    return C_TMain::getInstance();
}

// Bots and devices that do not lead never get a tile and are no spectators.
bool IsHidden(const C_ZEKUser* user)
{
    return user->IsBot() || (user->IsDevice() && !user->IsAnimator());
}

} // namespace

// The cast gives null for an interface that is not a Vorlequin, so uses of m_mainWindow test it.
// The room is read once, here; without one the panel keeps its empty frames and connects to
// nothing.
C_TWebcamPanel::C_TWebcamPanel(QWidget* parent, I_TAdminGUI* gui)
    : QWidget(parent)
    , m_mainWindow(dynamic_cast<Vorlequin*>(gui))
{
    C_TMain* core = Core();
    m_room = core != nullptr ? core->m_room : nullptr;
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    m_gridFrame = new QFrame(this);
    m_gridFrame->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_grid = new C_TSmartGridLayout(m_gridFrame, kGridCount, kGridDirection);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addWidget(m_gridFrame);
    m_infoFrame = new QFrame(this);
    m_infoFrame->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    m_infoLayout = new QVBoxLayout(m_infoFrame);
    m_infoLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addWidget(m_infoFrame);
    if (m_room == nullptr)
        return;
    connect(m_room, &C_TRoom::roomStarted, this, &C_TWebcamPanel::SLOT_RoomStarted);
    connect(m_room, &C_TRoom::roomEnded, this, &C_TWebcamPanel::SLOT_RoomEnded);
    connect(m_room, &C_TRoom::slotChanged, this, &C_TWebcamPanel::SLOT_SlotChanged);
    connect(m_room, &C_TRoom::userChanged, this, &C_TWebcamPanel::SLOT_UserChanged);
    connect(m_room, &C_TRoom::meChanged, this, &C_TWebcamPanel::SLOT_MeChanged);
    connect(m_room, &C_TRoom::forceFollowChanged, this, &C_TWebcamPanel::SLOT_FollowChanged);
    connect(m_room, &C_TRoom::GiveMediaFollowChanged, this, &C_TWebcamPanel::SLOT_MediaGiveChanged);
}

C_TWebcamPanel::~C_TWebcamPanel()
{
    // The tiles go with the grid frame; the core must not keep their views.
    if (C_TMain* core = Core())
        for (const S_TTile& entry : qAsConst(m_tiles))
            core->RemoveUserWebCamRender(entry.tile->Webcam());
}

// Null when the slot has no tile. Do not keep the pointer across a call that can remove tiles.
C_TWebcamContainer* C_TWebcamPanel::TileOfSlot(unsigned char slot) const
{
    const int index = _IndexOfSlot(slot);
    return index >= 0 ? m_tiles.at(index).tile : nullptr;
}

// Tiles stay in the order they were added, not in slot order. The first one matters, as it becomes
// the designated tile when that one leaves.
int C_TWebcamPanel::_IndexOfSlot(unsigned char slot) const
{
    for (int i = 0; i < m_tiles.size(); ++i)
        if (m_tiles.at(i).slot == slot)
            return i;
    return -1;
}

// Gives 0 when there is no room or no own user yet, so callers must keep 0 from matching another
// unknown id.
unsigned long long C_TWebcamPanel::_MyId() const
{
    C_ZEKUser* me = m_room != nullptr ? m_room->GetMe() : nullptr;
    return me != nullptr ? m_room->GetUserID(me->GetSlot()) : 0;
}

bool C_TWebcamPanel::_IsVisio() const
{
    return m_mainWindow != nullptr && m_mainWindow->IsVisioMode();
}

bool C_TWebcamPanel::_WebcamsUndocked() const
{
    return m_mainWindow != nullptr && m_mainWindow->IsWebcamDedocked();
}

void C_TWebcamPanel::ReScanAll()
{
    _RemoveAllCams();
    _Rescan();
}

void C_TWebcamPanel::_Rescan()
{
    if (m_room == nullptr)
        return;
    const int slotCount = static_cast<int>(m_room->GetMaxClient());
    // Slots travel as unsigned char, so the scan stops at 255: with 300 places, slots 0 to 255 are
    // visited. Without the bound, 256 would wrap to slot 0.
    for (int slot = 0; slot < slotCount && slot <= 0xff; ++slot)
        if (m_room->GetUserBySlot(slot) != nullptr)
            SLOT_SlotChanged(static_cast<unsigned char>(slot));
}

// A positive code is an error. Just the fact is remembered, so tiles added or updated later get 1
// or 0 instead of the code. The first tile becomes the designated one.
void C_TWebcamPanel::NetworkError(int code)
{
    m_networkError = code > 0;
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles.at(i).tile->NetworkError(code, i == 0);
    if (!m_tiles.isEmpty())
        m_designated = m_tiles.first().slot;
}

void C_TWebcamPanel::RefreshCams()
{
    for (const S_TTile& entry : qAsConst(m_tiles))
        entry.tile->AskToRefresh();
}

void C_TWebcamPanel::ChangeNameVisibility(bool visible)
{
    for (const S_TTile& entry : qAsConst(m_tiles))
        entry.tile->SetNameVisible(visible);
}

// Decides what a slot should show from the room's present state, so it can be called again for an
// unchanged slot. An empty slot number is ignored.
void C_TWebcamPanel::SLOT_SlotChanged(unsigned char slot)
{
    if (m_room == nullptr)
        return;
    C_ZEKUser* user = m_room->GetUserBySlot(slot);
    if (user == nullptr)
        return;
    // The notice for the own speaker counts the members, and that count may have changed with this
    // slot.
    if (m_selfTakeMic != nullptr)
        _SetSelfText();
    const unsigned long long follow = m_room->GetUserIDMediaFollow();
    const unsigned long long given = m_room->GetUserIDMediaFollowGiven();
    const unsigned long long uid = m_room->GetUserID(slot);
    // While someone has the floor, just that participant and the one given the microphone matter:
    // with follow 7 and given 9, uid 12 returns here. A tile it already has is left alone, which
    // is why the handlers for follow changes clear the tiles before scanning.
    if (follow != 0 && uid != follow && uid != given)
        return;
    const unsigned int status = m_room->GetSlotStatus(slot);
    const C_ZEKUser* me = m_room->GetMe();
    // With the floor taken, passing the filter above is enough and zones are not looked at.
    bool shown = follow != 0;
    if (!shown && me != nullptr) {
        const unsigned char zone = me->GetVideoReceiveZone();
        // Without a speaker, the user must show in the zone this client receives, and zone 0
        // receives nothing. Receiving zone 2 with a user showing in 2 gives a tile; a reserved
        // slot passes only if this client is the owner.
        shown = zone != 0 && user->GetVideoShowZone() == zone && (status != kSlotReserved || me->IsOwner());
    }
    if (!shown) {
        if (_IndexOfSlot(slot) >= 0)
            _RemoveCam(slot);
        return;
    }
    // A taken slot gets or refreshes its tile, a reserved one keeps an existing tile but stops it,
    // and an open one loses it.
    if (status == kSlotTaken)
        _AddCam(slot);
    else if (status == kSlotReserved)
        _SetCamReserved(slot);
    else if (status == kSlotOpen)
        _RemoveCam(slot);
}

// Also serves slots that have a tile already: that tile is registered again with the core and
// refreshed instead of a second one being made.
void C_TWebcamPanel::_AddCam(unsigned char slot)
{
    C_ZEKUser* user = m_room->GetUserBySlot(slot);
    if (user == nullptr || IsHidden(user))
        return;
    C_TMain* core = Core();
    // The test against 0 matters because two unknown ids would otherwise compare equal and a
    // stranger's tile would count as one's own.
    const bool mine = m_room->GetUserID(slot) == _MyId() && _MyId() != 0;
    const int index = _IndexOfSlot(slot);
    if (index >= 0) {
        C_TWebcamContainer* tile = m_tiles.at(index).tile;
        if (core != nullptr) {
            if (mine)
                core->SetMy2ndWebCamRenderer(tile->Webcam());
            else
                core->SetUserWebCamRenderer(slot, tile->Webcam());
        }
        _UpdateCam(tile, user, slot);
        return;
    }
    // Made without a parent; placing it in the grid puts it under the grid frame.
    auto* tile = new C_TWebcamContainer(m_mainWindow, nullptr);
    tile->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    _UpdateCam(tile, user, slot);
    // Must come after _UpdateCam, which sets the uid the menu needs.
    tile->AddUserManagementMenu();
    m_grid->addWidget(tile);
    m_tiles.append({slot, tile});
    tile->Start();
    // The view is registered once the tile is in place: frames may flow at once.
    if (core != nullptr) {
        // For a new tile, the own picture uses the second own view outside visio mode; in visio
        // mode it is registered by slot like the others.
        if (mine && !_IsVisio())
            core->SetMy2ndWebCamRenderer(tile->Webcam());
        else
            core->SetUserWebCamRenderer(slot, tile->Webcam());
    }
    // The first tile after an empty panel becomes the designated one.
    if (m_designated < 0)
        m_designated = slot;
    // Sent again because _UpdateCam ran before this tile could be designated.
    tile->NetworkError(m_networkError ? 1 : 0, m_designated == slot);
}

// Does nothing unless the slot is taken, so a reserved tile keeps its "disconnected" picture and
// its last name. Without a user, the marks are left as they were.
void C_TWebcamPanel::_UpdateCam(C_TWebcamContainer* tile, C_ZEKUser* user, unsigned char slot)
{
    if (tile == nullptr || m_room->GetSlotStatus(slot) != kSlotTaken)
        return;
    tile->SetUid(m_room->GetUserID(slot));
    if (m_mainWindow != nullptr)
        tile->SetColor(m_mainWindow->GetColorIcon(slot));
    tile->SetName(m_room->GetUserNickame(slot));
    if (user == nullptr)
        return;
    tile->SetSpeaking(user->IsSpeaking() != 0);
    // The brand decides the marks: under this one the owner has a mark of their own and the master
    // mark is updated just for users who are not owner; otherwise the master mark is used for all.
    if (std::strcmp(branding::kBrandWord, "Veltrane") == 0) {
        tile->SetPictogram(C_TWebcamContainer::PictoOwner, user->IsOwner());
        if (!user->IsOwner())
            tile->SetPictogram(C_TWebcamContainer::PictoMaster, user->IsMaster());
    } else {
        tile->SetPictogram(C_TWebcamContainer::PictoMaster, user->IsMaster());
    }
    tile->SetPictogram(C_TWebcamContainer::PictoAnimator, user->IsAnimator());
    const unsigned long long view = m_room->GetUserIDViewFollow();
    // The mark goes on those who follow, not on the one followed: with view 7, the tile of uid 7
    // has none and uid 9 has it. A view of 0 clears it.
    tile->SetPictogram(C_TWebcamContainer::PictoFollow, view != 0 && view != m_room->GetUserID(slot));
    tile->SetPictogram(C_TWebcamContainer::PictoMuted, !user->getMicEnabled());
    tile->AskToRefresh();
    tile->NetworkError(m_networkError ? 1 : 0, m_designated == slot);
}

// The tile stays in the grid with its stream stopped and the colour mark replaced. A reserved slot
// without a tile does not get one.
void C_TWebcamPanel::_SetCamReserved(unsigned char slot)
{
    C_TWebcamContainer* tile = TileOfSlot(slot);
    if (tile == nullptr)
        return;
    tile->Stop();
    tile->SetColor(ThemePicture(QStringLiteral("disconnected.png")));
}

// Removing a slot without a tile is allowed. If the designated slot leaves, the first remaining
// tile takes over: with tiles for slots 3, 5 and 8, removing designated 3 makes it 5.
void C_TWebcamPanel::_RemoveCam(unsigned char slot)
{
    const int index = _IndexOfSlot(slot);
    if (index >= 0)
        _RemoveCamAt(index);
    // An empty media window would stay open with nothing to show.
    if (index >= 0 && m_tiles.isEmpty() && m_mainWindow != nullptr && m_mainWindow->IsWebcamDedocked())
        m_mainWindow->redockingWebcam();
    if (slot != m_designated)
        return;
    if (m_tiles.isEmpty()) {
        m_designated = -1;
        return;
    }
    m_designated = m_tiles.first().slot;
    // The new designated tile must be told, or an ongoing network error would no longer be singled
    // out anywhere.
    m_tiles.first().tile->NetworkError(m_networkError ? 1 : 0, true);
}

// Does not touch m_designated; the callers put that right afterwards. Later tiles move down by one
// index.
void C_TWebcamPanel::_RemoveCamAt(int index)
{
    C_TWebcamContainer* tile = m_tiles.at(index).tile;
    // The core lets go of the view first, while the tile still exists.
    if (C_TMain* core = Core())
        core->RemoveUserWebCamRender(tile->Webcam());
    m_grid->removeWidget(tile);
    // The deletion waits for the event loop, so the tile is hidden now to vanish at once.
    tile->hide();
    tile->deleteLater();
    m_tiles.removeAt(index);
}

// Works from the end so that no remaining tile changes its index. Unlike _RemoveCam it does not
// dock the media window again, so a clear followed by a scan leaves that window open.
void C_TWebcamPanel::_RemoveAllCams()
{
    while (!m_tiles.isEmpty())
        _RemoveCamAt(m_tiles.size() - 1);
    m_designated = -1;
}

// Resets the error state, then records the zone and follow ids as the starting point for later
// comparisons.
void C_TWebcamPanel::SLOT_RoomStarted()
{
    m_networkError = false;
    m_designated = -1;
    // The spectator line exists just in rooms with sequential sit; one left from an earlier room
    // is taken away.
    if (m_room->GetSequentialSit()) {
        _AddSpectators();
    } else if (m_spectators != nullptr) {
        m_infoLayout->removeWidget(m_spectators);
        m_spectators->deleteLater();
        m_spectators = nullptr;
    }
    const C_ZEKUser* me = m_room->GetMe();
    m_receiveZone = me != nullptr ? me->GetVideoReceiveZone() : 0;
    m_viewFollow = m_room->GetUserIDViewFollow();
    m_mediaFollow = m_room->GetUserIDMediaFollow();
    _Rescan();
    _ScanSpectators();
    // Comes after the scan because the microphone button is placed by going over the tiles.
    _SetMicInfo(m_room->GetUserIDMediaFollow(), m_room->GetUserIDMediaFollowGiven());
}

void C_TWebcamPanel::SLOT_RoomEnded()
{
    _RemoveAllCams();
}

void C_TWebcamPanel::SLOT_UserChanged(unsigned long long uid)
{
    const int slot = m_room->GetSlot(uid);
    // Checked before narrowing: -1 would become slot 255 and 256 would become slot 0.
    if (slot < 0 || slot > 0xff)
        return;
    const auto slotNumber = static_cast<unsigned char>(slot);
    SLOT_SlotChanged(slotNumber);
    // The tile is looked up after the slot was handled, since that call may have made or removed
    // it. An existing tile is updated even when the slot filter returned early.
    if (C_TWebcamContainer* tile = TileOfSlot(slotNumber))
        _UpdateCam(tile, m_room->GetUserBySlot(slot), slotNumber);
    _ScanSpectators();
    RefreshCams();
}

void C_TWebcamPanel::SLOT_MeChanged()
{
    const C_ZEKUser* me = m_room->GetMe();
    if (me == nullptr)
        return;
    const unsigned char zone = me->GetVideoReceiveZone();
    // Zones choose the tiles only while nobody has the floor. A change during that time is
    // recorded without a rebuild.
    if (zone != m_receiveZone && m_mediaFollow == 0) {
        _RemoveAllCams();
        _Rescan();
    }
    m_receiveZone = zone;
}

// A new speaker changes which tiles exist, so all are rebuilt; a new view to follow changes just
// the marks, so the tiles stay and their streams go on.
void C_TWebcamPanel::SLOT_FollowChanged(unsigned long long view, unsigned long long media)
{
    const bool mediaChanged = media != m_mediaFollow;
    if (mediaChanged) {
        _RemoveAllCams();
        // The scan asks the room for the follow ids instead of using the parameters, so it relies
        // on the room holding the new values when the signal arrives.
        _Rescan();
    } else if (view != m_viewFollow) {
        for (const S_TTile& entry : qAsConst(m_tiles))
            _UpdateCam(entry.tile, m_room->GetUserBySlot(entry.slot), entry.slot);
    }
    if (mediaChanged)
        _SetMicInfo(media, m_room->GetUserIDMediaFollowGiven());
    m_viewFollow = view;
    m_mediaFollow = media;
}

// Giving the microphone to someone else, or back to nobody with 0, changes the slot filter and
// therefore rebuilds the tiles. A repeat of the known uid does nothing.
void C_TWebcamPanel::SLOT_MediaGiveChanged(unsigned long long uid)
{
    if (uid != m_mediaGiven) {
        _RemoveAllCams();
        _Rescan();
        _SetMicInfo(m_room->GetUserIDMediaFollow(), uid);
    }
    m_mediaGiven = uid;
}

void C_TWebcamPanel::_AddSpectators()
{
    if (m_spectators != nullptr)
        return;
    m_spectators = new QLabel(m_infoFrame);
    m_spectators->setAlignment(Qt::AlignCenter);
    m_spectators->setMinimumHeight(kSpectatorsHeight);
    QFont font = m_spectators->font();
    font.setWeight(QFont::Bold);
    m_spectators->setFont(font);
    m_infoLayout->addWidget(m_spectators);
}

// Counts users in video zone 0, leaving out the hidden ones. It has no effect without the
// spectator line.
void C_TWebcamPanel::_ScanSpectators()
{
    if (m_spectators == nullptr)
        return;
    int count = 0;
    const int slotCount = static_cast<int>(m_room->GetMaxClient());
    for (int slot = 0; slot < slotCount; ++slot) {
        const C_ZEKUser* user = m_room->GetUserBySlot(slot);
        if (user != nullptr && user->GetVideoZone() == 0 && !IsHidden(user))
            ++count;
    }
    // None hides the line, one uses the singular text, and 3 gives "3 spectateurs."
    if (count == 0) {
        m_spectators->hide();
        return;
    }
    m_spectators->setText(count == 1 ? Text("1 spectateur.") : Text("%1 spectateurs.").arg(count));
    m_spectators->show();
}

void C_TWebcamPanel::_SetSelfText()
{
    // The label is found by the object name that _MakeTakeMic gives it, so both must change
    // together.
    auto* label = m_selfTakeMic != nullptr ? m_selfTakeMic->findChild<QLabel*>(QStringLiteral("label")) : nullptr;
    if (label == nullptr || m_room == nullptr)
        return;
    // The speaker is not a listener: 5 members give 4 people listening.
    label->setText(Text("Vous avez pris la parole.") + QLatin1Char('\n')
                   + Text("%1 personne(s) vous écoutent").arg(static_cast<int>(m_room->GetNbMemebers()) - 1));
}

// Starts from a clean state by removing both notices, then adds at most one. With mediaFollow 0
// none is shown, but the microphone buttons have been brought up to date.
void C_TWebcamPanel::_SetMicInfo(unsigned long long mediaFollow, unsigned long long mediaGiven)
{
    _RemoveOtherTakeMic();
    _RemoveSelfTakeMic();
    _UpdateStopMic();
    if (mediaFollow == 0)
        return;
    // A microphone given to the speaker already followed counts as not given, so the name does not
    // appear twice.
    const unsigned long long given = mediaGiven != mediaFollow ? mediaGiven : 0;
    const unsigned long long me = _MyId();
    // With follow 7 and given 9, clients 7 and 9 see the notice for themselves and client 4 sees
    // both names. Testing given against 0 keeps an unknown own id from matching.
    if (mediaFollow == me || (given != 0 && given == me)) {
        _AddSelfTakeMic();
        _SetSelfText();
        return;
    }
    _AddOtherTakeMic();
    // A user who can no longer be found gives an empty name.
    const auto nameOf = [this](unsigned long long uid) {
        const C_ZEKUser* user = m_room->GetUserByID(uid);
        return user != nullptr ? user->GetName() : QString();
    };
    // Passing both names in one arg call fills the two places in a single pass, so a name that
    // contains "%2" is not itself replaced.
    const QString first = given != 0 ? Text("%1 et %2 ont pris la parole.").arg(nameOf(mediaFollow), nameOf(given))
                                     : Text("%1 a pris la parole.").arg(nameOf(mediaFollow));
    if (auto* label = m_otherTakeMic->findChild<QLabel*>(QStringLiteral("label")))
        label->setText(first + QLatin1Char('\n') + Text("Vous ne pouvez ni parler ni être vu."));
}

// Builds either notice and places it below the grid without text; the caller fills in the label
// named "label". The own notice has one picture, the other two.
QWidget* C_TWebcamPanel::_MakeTakeMic(const QString& name, bool self)
{
    auto* notice = new QWidget(this);
    notice->setObjectName(name);
    notice->setMinimumHeight(kTakeMicHeight);
    notice->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    auto* layout = new QHBoxLayout(notice);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(layout->contentsMargins().left(), 12, layout->contentsMargins().right(),
                               layout->contentsMargins().bottom());
    if (self)
        layout->setSpacing(12);
    const auto picture = [notice](const char* object, const char* file) {
        auto* label = new QLabel(notice);
        label->setObjectName(QString::fromLatin1(object));
        label->setAlignment(Qt::AlignCenter);
        label->setPixmap(ThemePicture(QString::fromLatin1(file)));
        return label;
    };
    auto* text = new QLabel(notice);
    text->setObjectName(QStringLiteral("label"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    // Names in the notice are the participants' own: plain text.
    text->setTextFormat(Qt::PlainText);
    // The three stretches share the spare width, which sets the text and the pictures apart from
    // each other and from the edges.
    layout->addStretch();
    layout->addWidget(text);
    layout->addStretch();
    if (self) {
        layout->addWidget(picture("label_image", "self-take-mic.png"));
    } else {
        layout->addWidget(picture("label_image_1", "webcam_on_disabled.png"));
        layout->addSpacing(20);
        layout->addWidget(picture("label_image_2", "mic_on_disabled.png"));
    }
    layout->addStretch();
    m_infoLayout->addWidget(notice);
    return notice;
}

void C_TWebcamPanel::_AddSelfTakeMic()
{
    if (m_selfTakeMic == nullptr)
        m_selfTakeMic = _MakeTakeMic(QStringLiteral("selftakeMic"), true);
}

void C_TWebcamPanel::_AddOtherTakeMic()
{
    if (m_otherTakeMic == nullptr)
        m_otherTakeMic = _MakeTakeMic(QStringLiteral("othertakeMic"), false);
}

// The pointer is cleared now although the widget is deleted later, so _AddSelfTakeMic can make a
// fresh notice in the same pass.
void C_TWebcamPanel::_RemoveSelfTakeMic()
{
    if (m_selfTakeMic == nullptr)
        return;
    m_infoLayout->removeWidget(m_selfTakeMic);
    m_selfTakeMic->deleteLater();
    m_selfTakeMic = nullptr;
}

void C_TWebcamPanel::_RemoveOtherTakeMic()
{
    if (m_otherTakeMic == nullptr)
        return;
    m_infoLayout->removeWidget(m_otherTakeMic);
    m_otherTakeMic->deleteLater();
    m_otherTakeMic = nullptr;
}

// Gives a master the button on the tile of whoever holds the given microphone, except on their own
// tile. With given 9 and the master being 4, tile 9 gets it.
void C_TWebcamPanel::_UpdateStopMic()
{
    if (m_room == nullptr)
        return;
    const unsigned long long given = m_room->GetUserIDMediaFollowGiven();
    const C_ZEKUser* me = m_room->GetMe();
    const bool master = me != nullptr && me->IsMaster();
    const unsigned long long myId = _MyId();
    for (const S_TTile& entry : qAsConst(m_tiles)) {
        // Tiles are matched by uid, so they must have been updated before. The other tiles lose
        // any button from an earlier speaker.
        if (given != 0 && master && entry.tile->GetUid() == given && given != myId)
            entry.tile->AddStopMicButton();
        else
            entry.tile->RemoveStopMicButton();
    }
}
