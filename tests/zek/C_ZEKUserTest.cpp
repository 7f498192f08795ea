/*
 * Exercises the participant record C_ZEKUser directly, with recorders in place of the services it
 * calls. A setter changes the record, may raise one of three marks (rights, info, speaking) that
 * stay up until cleared, and may call a service, which leaves a line in m_calls. The local
 * participant is the record whose id equals the session's user id, which SetUp installs as kMe.
 * Services and session are global, so TearDown resets both.
 */
#include "zek/C_ZEKUser.h"

#include "network/I_TServersManager.h"
#include "resources/I_ResourceContentProvider.h"
#include "resources/I_TResourceManager.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "utils/C_TDatetime.h"
#include "zek/S_TEvent.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The session's logged-in user, for IsMe.
class LocalUserServers : public I_TServersManager
{
public:
    explicit LocalUserServers(unsigned long long user)
        : m_user(user)
    {
    }
    unsigned long long GetUserID() const override { return m_user; }
    signed char GetSlotID() const override { return 0; }
    static void Install(unsigned long long user) { SetInstance(new LocalUserServers(user)); }

private:
    unsigned long long m_user;
};

// Writes into the same list as the other services, so the order of a freed stream relative to
// other calls can be checked.
class RecordingStreams : public I_ResourceContentProvider
{
public:
    explicit RecordingStreams(QStringList& calls)
        : m_calls(calls)
    {
    }
    I_TResource::eResourceType GetResourceType() const override
    {
        return static_cast<I_TResource::eResourceType>(C_ZEKUser::kVideoStreamResourceType);
    }
    void FreeResource(unsigned int id) override { m_calls << QStringLiteral("free %1").arg(id); }

private:
    QStringList& m_calls;
};

class RecordingResources : public I_TResourceManager
{
public:
    explicit RecordingResources(QStringList& calls)
        : m_streams(calls)
    {
    }
    bool ResourceExists(unsigned int id) override { return m_existing.contains(id); }
    // Clearing m_hasStreams makes the lookup answer null, as when nothing provides video streams.
    I_ResourceContentProvider* GetResourceContentProvider(I_TResource::eResourceType type) override
    {
        return static_cast<int>(type) == C_ZEKUser::kVideoStreamResourceType && m_hasStreams ? &m_streams : nullptr;
    }
    QList<unsigned int> m_existing;
    bool m_hasStreams = true;

private:
    RecordingStreams m_streams;
};

// Every service the record calls, recorded as text in call order.
class ParticipantRecord : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A bool prints as 1 or 0 and ids print in base 16, so an event of type 96 for id 0x1a2b
        // with a true value reads "event 96 1a2b 1".
        C_ZEKUser::S_TServices services;
        services.allowMic = [this](bool on) { m_calls << QStringLiteral("mic %1").arg(on); };
        services.allowSpeaker = [this](bool on) { m_calls << QStringLiteral("speaker %1").arg(on); };
        services.allowCam = [this](bool on) { m_calls << QStringLiteral("cam %1").arg(on); };
        services.resourceManager = [this]() -> I_TResourceManager* { return &m_resources; };
        services.usageRecord = [this](const QString& key, const QString& value) {
            m_calls << QStringLiteral("usage %1 %2").arg(key, value);
        };
        services.postEvent = [this](const S_TEvent& event) {
            m_calls << QStringLiteral("event %1 %2 %3").arg(event.m_type).arg(event.m_ID64, 0, 16).arg(event.m_bValue);
        };
        services.coreCallToGUI = [this](int id, long long value, const QString& text) {
            m_calls << QStringLiteral("gui %1 %2 %3").arg(id).arg(value).arg(text);
        };
        services.chatWithContact = [this](unsigned long long id) {
            m_calls << QStringLiteral("chat %1").arg(id, 0, 16);
        };
        services.sendSystemMessage = [this](unsigned long long id, const QString& text) {
            m_calls << QStringLiteral("system %1 %2").arg(id, 0, 16).arg(text);
        };
        // These read the members at the moment of the call, so a test can change the media state
        // between two calls without installing new services.
        services.mediaFollow = [this] { return m_mediaFollow; };
        services.mediaFollowGiven = [this] { return m_mediaGiven; };
        services.me = [this] { return m_me; };
        services.forceMediaFollow = [this](unsigned long long id) {
            m_calls << QStringLiteral("force %1").arg(id, 0, 16);
        };
        services.giveMediaFollow = [this](unsigned long long id) {
            m_calls << QStringLiteral("give %1").arg(id, 0, 16);
        };
        C_ZEKUser::SetServices(services);
        LocalUserServers::Install(kMe);
    }
    void TearDown() override
    {
        C_ZEKUser::SetServices({});
        I_TServersManager::Destroy();
    }

    static bool AnyMark(const C_ZEKUser& user)
    {
        return user.IsRightsChanged() || user.IsInfoChanged() || user.IsSpeakingChanged();
    }

    static constexpr unsigned long long kMe = 0x51;
    QStringList m_calls;
    // Keeps a reference to m_calls, which is declared earlier and therefore outlives it.
    RecordingResources m_resources{m_calls};
    unsigned long long m_mediaFollow = 0;
    unsigned long long m_mediaGiven = 0;
    C_ZEKUser* m_me = nullptr;
};

TEST_F(ParticipantRecord, ANewRecordHasNoSlotOpenZonesAndFullPermissions)
{
    const C_ZEKUser user;
    EXPECT_EQ(user.GetSlot(), -1);
    EXPECT_EQ(user.GetUserId(), 0U);
    EXPECT_TRUE(user.GetId().isEmpty());
    // Four one-byte zones are packed into one number with zone 1 in the lowest byte, so 1 means
    // zone 1 holds 1 and the others hold 0.
    EXPECT_EQ(user.GetListenZones(), 1U);
    EXPECT_EQ(user.GetSpeakingZones(), 1U);
    EXPECT_EQ(user.GetVideoZone(), 1);
    EXPECT_EQ(user.GetActionZone(), 1);
    EXPECT_TRUE(user.getMicEnabled() && user.getSpeakerEnabled() && user.getWebcamEnabled() && user.getChatEnabled()
                && user.getHandEnabled() && user.getAvatarEnabled());
    EXPECT_FALSE(user.IsOwner() || user.IsMaster() || user.IsAnimator() || user.IsBot() || user.IsDevice()
                 || user.IsGuest() || user.IsExternalGuest());
    EXPECT_EQ(user.IsSpeaking(), 0U);
    EXPECT_FALSE(AnyMark(user));
}

TEST_F(ParticipantRecord, TheIdTextIsLowerCaseBase16)
{
    C_ZEKUser user;
    user.SetUserId(255);
    EXPECT_EQ(user.GetId(), QStringLiteral("ff"));
    // SetId has no effect; the text always comes from the number. A record given id 0 reads "0",
    // unlike a new one, whose id text is empty.
    user.SetId(QStringLiteral("zz"));
    EXPECT_EQ(user.GetId(), QStringLiteral("ff"));
    user.SetUserId(0);
    EXPECT_EQ(user.GetId(), QStringLiteral("0"));
    user.SetUserId(~0ULL);
    EXPECT_EQ(user.GetId(), QStringLiteral("ffffffffffffffff"));
}

TEST_F(ParticipantRecord, MediaPermissionsSwitchTheLocalManagersOnEveryCall)
{
    C_ZEKUser me;
    me.SetUserId(kMe);
    me.setMicEnabled(false);
    EXPECT_TRUE(me.IsRightsChanged());
    me.ClearRightsChanged();
    // The same value again still reaches the audio service, but raises no mark. The webcam call
    // below likewise sends "cam 1" although the permission was on from the start.
    me.setMicEnabled(false);
    EXPECT_FALSE(me.IsRightsChanged());
    me.setSpeakerEnabled(false);
    me.setWebcamEnabled(true);
    EXPECT_EQ(m_calls, QStringList({"mic 0", "mic 0", "speaker 0", "cam 1"}));

    m_calls.clear();
    C_ZEKUser other;
    other.SetUserId(0x77);
    // For another participant the permissions change and the mark goes up, but the local
    // microphone, speaker and camera are left alone.
    other.setMicEnabled(false);
    other.setSpeakerEnabled(false);
    other.setWebcamEnabled(false);
    EXPECT_TRUE(other.IsRightsChanged());
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(ParticipantRecord, WithoutASessionOnlyTheIdlessRecordIsLocal)
{
    // With no session the local user id counts as 0, so a record that never got an id matches and
    // one with a real id does not.
    I_TServersManager::Destroy();
    C_ZEKUser nobody;
    C_ZEKUser someone;
    someone.SetUserId(kMe);
    EXPECT_TRUE(nobody.IsMe());
    EXPECT_FALSE(someone.IsMe());
    someone.setMicEnabled(false);
    EXPECT_TRUE(m_calls.isEmpty());
}

// Which setter raises which mark, and only on a change.
TEST_F(ParticipantRecord, SettersRaiseTheirMarkOnlyOnAChange)
{
    // same sets the value a new record already has and must raise nothing. change sets another one
    // and must raise exactly one mark, the rights mark if rights is true and the info mark
    // otherwise.
    struct Row
    {
        const char* name;
        void (*change)(C_ZEKUser&);
        void (*same)(C_ZEKUser&);
        bool rights;
    };
    const Row rows[] = {
        {"master", [](C_ZEKUser& u) { u.setMasterFlag(true); }, [](C_ZEKUser& u) { u.setMasterFlag(false); }, true},
        {"chat", [](C_ZEKUser& u) { u.setChatEnabled(false); }, [](C_ZEKUser& u) { u.setChatEnabled(true); }, true},
        {"hand", [](C_ZEKUser& u) { u.setHandEnabled(false); }, [](C_ZEKUser& u) { u.setHandEnabled(true); }, true},
        {"avatar", [](C_ZEKUser& u) { u.setAvatarEnabled(false); }, [](C_ZEKUser& u) { u.setAvatarEnabled(true); },
         true},
        {"animator", [](C_ZEKUser& u) { u.SetAnimator(true); }, [](C_ZEKUser& u) { u.SetAnimator(false); }, false},
        {"listen", [](C_ZEKUser& u) { u.SetListeningZone(2, 5); }, [](C_ZEKUser& u) { u.SetListeningZone(1, 1); },
         false},
        {"speak", [](C_ZEKUser& u) { u.SetSpeakingZone(4, 5); }, [](C_ZEKUser& u) { u.SetSpeakingZone(2, 0); }, false},
        {"video", [](C_ZEKUser& u) { u.SetVideoZone(2); }, [](C_ZEKUser& u) { u.SetVideoZone(1); }, false},
        {"show", [](C_ZEKUser& u) { u.SetVideoShowZone(2); }, [](C_ZEKUser& u) { u.SetVideoShowZone(1); }, false},
        {"receive", [](C_ZEKUser& u) { u.SetVideoReceiveZone(2); }, [](C_ZEKUser& u) { u.SetVideoReceiveZone(1); },
         false},
        {"action", [](C_ZEKUser& u) { u.SetActionZone(4); }, [](C_ZEKUser& u) { u.SetActionZone(1); }, false},
        {"webcam", [](C_ZEKUser& u) { u.SetWebcamID(9); }, [](C_ZEKUser& u) { u.SetWebcamID(0); }, false},
        {"hand up", [](C_ZEKUser& u) { u.SetHandUp(true); }, [](C_ZEKUser& u) { u.SetHandUp(false); }, false},
    };
    for (const Row& row : rows) {
        // Every row uses two new records, since a mark stays up until it is cleared and would
        // spill into the next check.
        C_ZEKUser same;
        row.same(same);
        EXPECT_FALSE(AnyMark(same)) << row.name;
        C_ZEKUser changed;
        row.change(changed);
        EXPECT_EQ(changed.IsRightsChanged(), row.rights) << row.name;
        EXPECT_EQ(changed.IsInfoChanged(), !row.rights) << row.name;
        EXPECT_FALSE(changed.IsSpeakingChanged()) << row.name;
    }
    // These setters store their value without raising a mark, even when the value changes.
    C_ZEKUser untracked;
    untracked.SetName(QStringLiteral("Ann"));
    untracked.SetContactRoom(QStringLiteral("ann"));
    untracked.setOwnerFlag(true);
    untracked.setRights(7);
    untracked.SetBot(true);
    untracked.SetDevice(true);
    untracked.SetGuest(true);
    untracked.SetSlot(4);
    untracked.SetFollowingUId(3);
    untracked.SetRights(0);
    EXPECT_FALSE(AnyMark(untracked));
}

TEST_F(ParticipantRecord, TheOwnerStaysMaster)
{
    C_ZEKUser owner;
    owner.setOwnerFlag(true);
    owner.setMasterFlag(true);
    // Setting the flag raised the mark. It is cleared so that the check below sees only the
    // attempt to remove it.
    owner.ClearRightsChanged();
    owner.setMasterFlag(false);
    EXPECT_TRUE(owner.IsMaster());
    EXPECT_FALSE(owner.IsRightsChanged());
}

TEST_F(ParticipantRecord, VideoZonesCombineOnlyWhenEqual)
{
    C_ZEKUser user;
    // Show is now 3 while receive is still 1, so there is no common zone to report and the answer
    // is 0. SetVideoZone then writes both.
    user.SetVideoShowZone(3);
    EXPECT_EQ(user.GetVideoZone(), 0);
    user.SetVideoZone(3);
    EXPECT_EQ(user.GetVideoZone(), 3);
    EXPECT_EQ(user.GetVideoReceiveZone(), 3);
}

TEST_F(ParticipantRecord, ZoneIndexesOutsideOneToFourAreIgnoredAndZonesPack)
{
    C_ZEKUser user;
    // Valid indexes run from 1 to 4. Writes outside them are dropped without a mark, and reads
    // answer 0.
    for (int index : {0, 5, -1}) {
        user.SetListeningZone(index, 2);
        user.SetSpeakingZone(index, 2);
        EXPECT_EQ(user.GetListeningZone(index), 0) << index;
    }
    EXPECT_EQ(user.GetListenZones(), 1U);
    EXPECT_FALSE(user.IsInfoChanged());

    const unsigned char zones[] = {2, 7, 0, 9};
    for (int k = 1; k <= 4; ++k) {
        user.SetListeningZone(k, zones[k - 1]);
        user.SetSpeakingZone(k, zones[k - 1]);
    }
    // Zone k sits in byte k - 1: 2, then 7 shifted by 8, 0 by 16 and 9 by 24 give 0x09000702.
    EXPECT_EQ(user.GetListenZones(), 0x09000702U);
    EXPECT_EQ(user.GetSpeakingZones(), 0x09000702U);
    EXPECT_EQ(user.GetListeningZone(2), 7);
}

TEST_F(ParticipantRecord, HearingSharesAZoneAmongTheFirstThreeOrFollowsTheLead)
{
    // Writes all four zones, zeros included, because a new record already has 1 in its first zone
    // and would otherwise share it.
    auto zoned = [](C_ZEKUser& user, const unsigned char(&zones)[4], bool speaking) {
        for (int k = 1; k <= 4; ++k) {
            if (speaking)
                user.SetSpeakingZone(k, zones[k - 1]);
            else
                user.SetListeningZone(k, zones[k - 1]);
        }
    };
    C_ZEKUser listener;
    zoned(listener, {1, 0, 0, 4}, false);
    C_ZEKUser other;
    other.SetUserId(0x99);
    zoned(other, {0, 0, 0, 4}, true);
    // Both records hold 4, but only in the fourth place, which does not count for hearing. The
    // zeros they have in common are no shared zone either.
    EXPECT_FALSE(listener.IsListening(&other));
    // The places need not match: the speaker's third zone equals the listener's first.
    zoned(other, {0, 0, 1, 0}, true);
    EXPECT_TRUE(listener.IsListening(&other));
    EXPECT_FALSE(listener.IsListening(nullptr));

    // With no shared zone left, being followed is the only reason to be heard. Either the followed
    // id or the given one is enough.
    zoned(other, {0, 0, 0, 0}, true);
    m_mediaFollow = 0x99;
    EXPECT_TRUE(listener.IsListening(&other));
    m_mediaFollow = 0;
    m_mediaGiven = 0x99;
    EXPECT_TRUE(listener.IsListening(&other));

    // Nobody followed (0) does not make a record without an id heard.
    m_mediaGiven = 0;
    // Its id 0 equals the 0 that means nobody is followed, so a bare comparison of ids would
    // wrongly match.
    C_ZEKUser idless;
    zoned(idless, {0, 0, 0, 0}, true);
    EXPECT_FALSE(listener.IsListening(&idless));
}

TEST_F(ParticipantRecord, SpeakingHoldsForASecondAfterTheLastVoice)
{
    TestClock clock;
    // With the start at 0, the next call to elapsedSinceStart sets it anew. The times below are
    // milliseconds from that origin, so IsSpeaking answers 5000 for a voice at origin + 5000.
    C_TDatetime::m_startMs = 0;
    C_TDatetime::elapsedSinceStart();
    const unsigned long long origin = C_TDatetime::m_startMs;
    C_ZEKUser user;

    clock.Set(origin + 5000);
    user.SetSpeaking(true);
    EXPECT_EQ(user.IsSpeaking(), 5000U);
    EXPECT_TRUE(user.IsSpeakingChanged());
    user.ClearSpeakingChanged();

    // More voice moves the time forward but raises no mark, because the participant was already
    // speaking.
    clock.Set(origin + 5600);
    user.SetSpeaking(true);
    EXPECT_EQ(user.IsSpeaking(), 5600U);
    EXPECT_FALSE(user.IsSpeakingChanged());

    clock.Set(origin + 6500);
    user.SetSpeaking(false);
    EXPECT_EQ(user.IsSpeaking(), 5600U);
    // Exactly 1000 ms after the last voice at 5600 still counts as speaking; silence before that
    // leaves the time untouched.
    clock.Set(origin + 6600);
    user.SetSpeaking(false);
    EXPECT_EQ(user.IsSpeaking(), 5600U);
    EXPECT_FALSE(user.IsSpeakingChanged());

    // At 1001 ms the state drops to 0, and the mark goes up once more for the end of speech.
    clock.Set(origin + 6601);
    user.SetSpeaking(false);
    EXPECT_EQ(user.IsSpeaking(), 0U);
    EXPECT_TRUE(user.IsSpeakingChanged());
    EXPECT_FALSE(user.IsInfoChanged() || user.IsRightsChanged());
    // The start belongs to the whole program, so it is reset for whatever runs next.
    C_TDatetime::m_startMs = 0;
}

// The capture thread reports voice while the GUI thread reads and clears the mark.
TEST_F(ParticipantRecord, VoiceReportsFromTheCaptureThreadRaceTheTick)
{
    // Sets the start time before the second thread exists, so the two threads do not both try to
    // set it.
    C_TDatetime::elapsedSinceStart();
    C_ZEKUser me;
    std::atomic<bool> done{false};
    std::thread capture([&] {
        for (int i = 0; i < 100000; ++i)
            me.SetSpeaking(true);
        done = true;
    });
    int marks = 0;
    // The 100,000 reports make a single change from silent to speaking, so exactly one mark must
    // be seen, neither lost nor repeated.
    while (!done.load()) {
        if (me.IsSpeakingChanged()) {
            me.ClearSpeakingChanged();
            ++marks;
        }
        (void)me.IsSpeaking();
    }
    capture.join();
    // The mark may go up after the loop's last look at it, so it is checked again once the thread
    // has ended.
    if (me.IsSpeakingChanged())
        ++marks;
    EXPECT_EQ(marks, 1);
    EXPECT_NE(me.IsSpeaking(), 0U);
}

TEST_F(ParticipantRecord, RaisingTheHandSendsOneUsageLine)
{
    C_ZEKUser user;
    user.SetHandUp(true);
    // The second raise changes nothing and sends no usage line. Lowering the hand below raises the
    // info mark but sends none either.
    user.SetHandUp(true);
    EXPECT_EQ(m_calls, QStringList({"usage SCRIPT_USAGE Hand up"}));
    user.ClearInfoChanged();
    user.SetHandUp(false);
    EXPECT_TRUE(user.IsInfoChanged());
    EXPECT_EQ(m_calls.size(), 1);
}

TEST_F(ParticipantRecord, ClearingTheWebcamFreesThePreviousStream)
{
    C_ZEKUser user;
    // Setting 0 frees the previous id even when that is 0 as well, hence "free 0", though the
    // record has not changed and raises no mark.
    user.SetWebcamID(0);
    EXPECT_FALSE(user.IsInfoChanged());
    user.SetWebcamID(42);
    user.SetWebcamID(0);
    EXPECT_EQ(m_calls, QStringList({"free 0", "free 42"}));
    EXPECT_EQ(user.GetWebcamID(), 0);

    m_calls.clear();
    // Without a provider nothing can be freed, but the id must still go back to 0.
    m_resources.m_hasStreams = false;
    user.SetWebcamID(42);
    user.SetWebcamID(0);
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(user.GetWebcamID(), 0);
}

TEST_F(ParticipantRecord, ResourceIdsFollowTheSlotWhenTheResourceExists)
{
    C_ZEKUser user;
    user.SetSlot(3);
    EXPECT_EQ(user.GetAvatarResID(), 0U);
    EXPECT_EQ(user.GetWebcamResID(), 0U);
    // The ids are built from the slot: 10 + 3 for the avatar and 200 + 3 for the webcam. They
    // answer 0 until the resource exists, and SetAvatarResID does not override them.
    m_resources.m_existing = {13, 203};
    EXPECT_EQ(user.GetAvatarResID(), 13U);
    EXPECT_EQ(user.GetWebcamResID(), 203U);
    user.SetAvatarResID(99);
    EXPECT_EQ(user.GetAvatarResID(), 13U);
}

TEST_F(ParticipantRecord, MenuChatAndSystemMessageNameTheParticipant)
{
    C_ZEKUser user;
    user.SetUserId(0x1a2b);
    user.ShowMenu();
    user.TchatWith();
    user.SendSystemMessage(QStringLiteral("hello"));
    // TchatWith opens the chat before it posts its event. The menu call passes the id as base 16
    // text and leaves its number at 0.
    EXPECT_EQ(m_calls, QStringList({"gui 34 0 1a2b", "chat 1a2b", "event 96 1a2b 1", "system 1a2b hello"}));

    // Without a contact panel the scripts still hear of the click.
    m_calls.clear();
    // SetServices replaces the whole set, so every service but postEvent is now empty and has to
    // be skipped.
    C_ZEKUser::S_TServices services;
    services.postEvent = [this](const S_TEvent& event) { m_calls << QStringLiteral("event %1").arg(event.m_type); };
    C_ZEKUser::SetServices(services);
    user.TchatWith();
    EXPECT_EQ(m_calls, QStringList({"event 96"}));
}

TEST_F(ParticipantRecord, GivingTheMicForcesFollowOnTheLocalParticipantFirst)
{
    C_ZEKUser me;
    me.SetUserId(kMe);
    m_me = &me;
    C_ZEKUser other;
    other.SetUserId(0x77);
    other.GiveMic(true);
    // The local participant does not follow its own media yet, so that is forced first, with its
    // own id 51, and only then is the follow given to 77.
    EXPECT_EQ(m_calls, QStringList({"force 51", "give 77"}));

    m_calls.clear();
    // The local participant is already followed, so nothing is forced. Taking the mic back gives
    // the follow to id 0, nobody.
    m_mediaFollow = kMe;
    other.GiveMic(true);
    other.GiveMic(false);
    EXPECT_EQ(m_calls, QStringList({"give 77", "give 0"}));

    m_calls.clear();
    // With no local participant there is nobody to force, and the mic is still given.
    m_mediaFollow = 0;
    m_me = nullptr;
    other.GiveMic(true);
    EXPECT_EQ(m_calls, QStringList({"give 77"}));
}

TEST_F(ParticipantRecord, ANewActionZoneIsLogged)
{
    LogCapture log;
    C_ZEKUser user;
    // A new record already has action zone 1, so this call is no change and logs nothing; only the
    // move to 4 is counted.
    user.SetActionZone(1);
    user.SetActionZone(4);
    EXPECT_EQ(log.Count(QStringLiteral("C_ZEKUser::SetActionZone > ")), 1);
    EXPECT_TRUE(log.Contains(QStringLiteral("C_ZEKUser::SetActionZone > 4")));
}

} // namespace
