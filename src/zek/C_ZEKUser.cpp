/*
 * Holds the state of one participant and turns changes into marks: a setter compares the new value
 * with the stored one, raises the rights, information or speaking mark when they differ, and
 * leaves the mark up until its Clear call. Effects outside the record go through one service table
 * shared by all records. Hearing, resource ids and the test for the local participant are not
 * stored but worked out on each call from the zones, the slot, the user id and that table or the
 * session.
 */
#include "zek/C_ZEKUser.h"

#include "global/CoreMessageIds.h"
#include "network/I_TServersManager.h"
#include "resources/I_ResourceContentProvider.h"
#include "resources/I_TResourceManager.h"
#include "utils/C_TDatetime.h"
#include "utils/I_TLog.h"
#include "zek/S_TEvent.h"

namespace {

// Not locked, so it has to be filled before another thread can call through it.
C_ZEKUser::S_TServices _services;

// Calls a service entry when it is installed.
template <typename Function, typename... Args>
void Call(const Function& function, Args&&... args)
{
    // Calling an empty std::function throws std::bad_function_call; the test turns a missing entry
    // into no action.
    if (function)
        function(std::forward<Args>(args)...);
}

} // namespace

void C_ZEKUser::SetServices(const S_TServices& services)
{
    _services = services;
}

const C_ZEKUser::S_TServices& C_ZEKUser::GetServices()
{
    return _services;
}

// The mark is raised here but never lowered: a flag switched off and on again before the mark is
// cleared still counts as changed.
void C_ZEKUser::SetFlag(bool& field, bool value, bool& mark)
{
    if (field != value)
        mark = true;
    field = value;
}

unsigned int C_ZEKUser::Pack(const Zones& zones)
{
    unsigned int packed = 0;
    // Going from the last entry down leaves entry 1 in the lowest byte: {1, 2, 0, 0} packs to
    // 0x00000201.
    for (int i = kZoneCount - 1; i >= 0; --i)
        packed = (packed << 8) | zones[i];
    return packed;
}

void C_ZEKUser::SetUserId(unsigned long long id)
{
    // Number and text must change together, since ShowMenu sends the text while other calls use
    // the number: 255 is stored with "ff".
    m_userId = id;
    m_id = QString::number(id, 16);
}

void C_ZEKUser::setMasterFlag(bool master)
{
    // Tests the owner flag as it is now, so an owner can lose the master flag only after
    // setOwnerFlag(false).
    if (!master && m_owner)
        return;
    SetFlag(m_master, master, m_rightsChanged);
}

void C_ZEKUser::SetAnimator(bool animator)
{
    SetFlag(m_animator, animator, m_infoChanged);
}

void C_ZEKUser::setMicEnabled(bool enabled)
{
    SetFlag(m_micEnabled, enabled, m_rightsChanged);
    if (IsMe())
        Call(_services.allowMic, enabled);
}

void C_ZEKUser::setSpeakerEnabled(bool enabled)
{
    SetFlag(m_speakerEnabled, enabled, m_rightsChanged);
    if (IsMe())
        Call(_services.allowSpeaker, enabled);
}

void C_ZEKUser::setWebcamEnabled(bool enabled)
{
    SetFlag(m_webcamEnabled, enabled, m_rightsChanged);
    if (IsMe())
        Call(_services.allowCam, enabled);
}

unsigned char C_ZEKUser::GetListeningZone(int index) const
{
    return ValidZoneIndex(index) ? m_listeningZones[index - 1] : 0;
}

void C_ZEKUser::SetListeningZone(int index, unsigned char zone)
{
    SetZone(m_listeningZones, index, zone);
}

unsigned char C_ZEKUser::GetSpeakingZone(int index) const
{
    return ValidZoneIndex(index) ? m_speakingZones[index - 1] : 0;
}

void C_ZEKUser::SetSpeakingZone(int index, unsigned char zone)
{
    SetZone(m_speakingZones, index, zone);
}

void C_ZEKUser::SetZone(Zones& zones, int index, unsigned char zone)
{
    // Keeps the write inside the array: index 4 reaches the last element, index 5 would lie past
    // it.
    if (!ValidZoneIndex(index))
        return;
    unsigned char& entry = zones[index - 1];
    if (entry != zone)
        m_infoChanged = true;
    entry = zone;
}

void C_ZEKUser::SetVideoZone(unsigned char zone)
{
    if (m_videoShowZone != zone || m_videoReceiveZone != zone)
        m_infoChanged = true;
    m_videoShowZone = zone;
    m_videoReceiveZone = zone;
}

unsigned char C_ZEKUser::GetVideoZone() const
{
    // Show 2 with receive 3 gives 0, and so do two zones that are both 0.
    return m_videoShowZone == m_videoReceiveZone ? m_videoShowZone : 0;
}

void C_ZEKUser::SetVideoShowZone(unsigned char zone)
{
    if (m_videoShowZone != zone)
        m_infoChanged = true;
    m_videoShowZone = zone;
}

void C_ZEKUser::SetVideoReceiveZone(unsigned char zone)
{
    if (m_videoReceiveZone != zone)
        m_infoChanged = true;
    m_videoReceiveZone = zone;
}

void C_ZEKUser::SetActionZone(unsigned char zone)
{
    if (zone != m_actionZone) {
        m_infoChanged = true;
        if (I_TLog* log = GetLogInterface())
            log->Log1(QStringLiteral("C_ZEKUser::SetActionZone > ") + QString::number(zone),
                      QStringLiteral("../../zek/C_ZEKUser#421"));
    }
    m_actionZone = zone;
}

void C_ZEKUser::SetWebcamID(int id)
{
    if (id != m_webcamID)
        m_infoChanged = true;
    I_TResourceManager* resources = _services.resourceManager ? _services.resourceManager() : nullptr;
    I_ResourceContentProvider* streams =
        resources != nullptr
            ? resources->GetResourceContentProvider(static_cast<I_TResource::eResourceType>(kVideoStreamResourceType))
            : nullptr;
    // Must run before the new id is stored, because the old id names the stream to free: going
    // from 7 to 0 frees 7, while going from 7 to 9 frees nothing here.
    if (id == 0 && streams != nullptr)
        streams->FreeResource(static_cast<unsigned int>(m_webcamID.load()));
    m_webcamID = id;
}

void C_ZEKUser::SetHandUp(bool up)
{
    // A repeated report stops here, so one raising of the hand sends one usage line.
    if (up == m_handUp)
        return;
    m_infoChanged = true;
    m_handUp = up;
    if (up)
        Call(_services.usageRecord, QStringLiteral("SCRIPT_USAGE"), QStringLiteral("Hand up"));
}

void C_ZEKUser::SetSpeaking(bool speaking)
{
    const unsigned int now = C_TDatetime::elapsedSinceStart();
    if (speaking) {
        // 0 means silent: a report in the origin's first millisecond counts as 1.
        if (m_speaking.exchange(now != 0 ? now : 1U) == 0)
            m_speakingChanged.store(true);
        return;
    }
    // With a last report at 5000 ms, silence reported at 6000 changes nothing and at 6001 ends
    // speaking, as the comparison is strict.
    unsigned int last = m_speaking.load();
    if (last == 0 || !(last + kSpeakingHoldMs < now))
        return;
    // A voice report racing in keeps the participant speaking.
    if (m_speaking.compare_exchange_strong(last, 0U))
        m_speakingChanged.store(true);
}

unsigned int C_ZEKUser::ExistingResource(unsigned int id) const
{
    I_TResourceManager* resources = _services.resourceManager ? _services.resourceManager() : nullptr;
    return resources != nullptr && resources->ResourceExists(id) ? id : 0U;
}

// For slots 0 to 119 avatars take ids 10 to 129 and webcams 200 to 319, so the two ranges never
// meet.
unsigned int C_ZEKUser::GetAvatarResID() const
{
    return ExistingResource(static_cast<unsigned int>(m_slot) + kAvatarResourceBase);
}

unsigned int C_ZEKUser::GetWebcamResID() const
{
    return ExistingResource(static_cast<unsigned int>(m_slot) + kWebcamResourceBase);
}

bool C_ZEKUser::IsMe() const
{
    const I_TServersManager* session = I_TServersManager::getInstance();
    // Without a session the comparison is with 0.
    return GetUserId() == (session != nullptr ? session->GetUserID() : 0ULL);
}

bool C_ZEKUser::IsListening(const C_ZEKUser* other) const
{
    if (other == nullptr)
        return false;
    // A follow id of 0 means nobody: it does not make every id-less record heard.
    const unsigned long long id = other->m_userId.load();
    const unsigned long long follow = _services.mediaFollow ? _services.mediaFollow() : 0ULL;
    const unsigned long long given = _services.mediaFollowGiven ? _services.mediaFollowGiven() : 0ULL;
    if ((follow != 0 && follow == id) || (given != 0 && given == id))
        return true;
    // The fourth entries take no part in hearing.
    for (int spoken = 0; spoken < kZoneCount - 1; ++spoken) {
        // Zone 0 marks an unused entry; without the skip, two unused entries would match and make
        // the participant heard. Speaking {2, 0, 0, 0} is heard by listening {1, 2, 0, 0}.
        const unsigned char zone = other->m_speakingZones[spoken];
        if (zone == 0)
            continue;
        for (int heard = 0; heard < kZoneCount - 1; ++heard)
            if (m_listeningZones[heard] == zone)
                return true;
    }
    return false;
}

void C_ZEKUser::GiveMic(bool give)
{
    if (!give) {
        Call(_services.giveMediaFollow, 0ULL);
        return;
    }
    // When nobody is followed yet, the local participant is made the followed one before the
    // microphone is given. A missing mediaFollow entry counts as nobody; a missing local record
    // skips only this first step.
    const bool noFollow = _services.mediaFollow ? _services.mediaFollow() == 0 : true;
    if (noFollow && _services.me)
        if (const C_ZEKUser* me = _services.me())
            Call(_services.forceMediaFollow, me->GetUserId());
    Call(_services.giveMediaFollow, GetUserId());
}

void C_ZEKUser::TchatWith()
{
    Call(_services.chatWithContact, GetUserId());
    S_TEvent event(static_cast<S_TEvent::eventsType>(S_TEvent::ChatClicked));
    event.m_ID64 = GetUserId();
    event.m_bValue = true;
    Call(_services.postEvent, event);
}

void C_ZEKUser::ShowMenu()
{
    // Passes the base-16 text, not the number, so the text is empty until SetUserId has run.
    Call(_services.coreCallToGUI, CORE_MSG_USER_MENU, 0LL, m_id);
}

void C_ZEKUser::SendSystemMessage(const QString& text)
{
    Call(_services.sendSystemMessage, GetUserId(), text);
}
