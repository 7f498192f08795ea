// The settings' audio page: the device lists (repeated names numbered, the
// stored devices selected), the device choice, the default-device switch,
// the interface's sounds, the timed sound test and the device polls that run
// while the audio or video page shows.
#include "audio/C_TAudioManager.h"
#include "global/UIActionIds.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TVideoConfDialog.h"
#include "gui/VorlequinFixture.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "utils/C_TByteArray.h"
#include "video/C_TVideoManager.h"
#include "video/FakeCameras.h"

#include <QComboBox>
#include <QFile>
#include <QTimer>

namespace {

// An audio manager without engine: its device lists are the test's, and it
// writes down what the window asks of it.
class ScriptedAudioManager : public C_TAudioManager
{
public:
    QStringList GetRecordDevices() override { return m_recording; }
    QStringList GetPlayDevices() override { return m_playing; }
    int RegisterASound(const QString& path) override
    {
        m_registered << path;
        return m_registered.size() + 100;
    }
    void PlayASound(int id) override { m_calls << QStringLiteral("play:%1").arg(id); }
    void StartRecordTest(int ms) override { m_calls << QStringLiteral("record:%1").arg(ms); }
    void PlayRecordTest() override { m_calls << QStringLiteral("replay"); }
    void SetRecorderDevice(int index) override { m_calls << QStringLiteral("recorderDevice:%1").arg(index); }
    void SetPlayDevice(int index) override { m_calls << QStringLiteral("playDevice:%1").arg(index); }
    void StopAudioTest() override {}
    void ReInitConf(bool /*startOnly*/) override {}

    QStringList m_recording;
    QStringList m_playing;
    QStringList m_registered;
    QStringList m_calls;
};

// The ids of the UI actions that start or stop the sound, or quit, in the
// order they were handed over (the panel also stores its volumes as it shows).
QList<int> Ids(const QList<C_TByteArray>& actions)
{
    QList<int> ids;
    for (const C_TByteArray& action : actions) {
        unsigned short id = 0;
        action.GetData(0, id);
        if (id == UIACTION_AUDIO_REINIT || id == UIACTION_AUDIO_TEST_STOP || id == UIACTION_EXIT)
            ids << id;
    }
    return ids;
}

QStringList Entries(const QComboBox& list)
{
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries << list.itemText(i);
    return entries;
}

} // namespace

class AudioPageTest : public VorlequinTest
{
protected:
    void SetUp() override
    {
        VorlequinTest::SetUp();
        m_core->m_audioManager = &m_audio;
        m_audio.m_recording = QStringList{QStringLiteral("Desk mic")};
        m_audio.m_playing = QStringList{QStringLiteral("Speakers")};
    }
    void TearDown() override
    {
        m_window.reset();
        m_core->m_audioManager = nullptr;
        VorlequinTest::TearDown();
    }
    Ui::SettingsPanel& Settings() { return m_window->GetSettingsPanel()->ui; }

    // What the timer's interval on the test clock brings: its timeout.
    void Elapse(const QTimer& timer)
    {
        ASSERT_TRUE(timer.isActive());
        m_clock.Advance(static_cast<unsigned long long>(timer.interval()));
        auto& due = const_cast<QTimer&>(timer);
        if (due.isSingleShot())
            due.stop();
        QMetaObject::invokeMethod(&due, "timeout", Qt::DirectConnection);
    }

    TestClock m_clock;
    ScriptedAudioManager m_audio;
};

TEST(NumberedDeviceNames, ARepeatedNameCountsTheSameNamesStillToCome)
{
    const struct
    {
        QStringList names;
        QStringList shown;
    } rows[] = {
        {{"A", "A", "B", "A"}, {"A (3)", "A (2)", "B", "A"}},
        {{"M", "M"}, {"M (2)", "M"}},
        {{"mic", "Mic", "mic "}, {"mic", "Mic", "mic "}},
        {{"<b>x</b>", "<b>x</b>"}, {"<b>x</b> (2)", "<b>x</b>"}},
        {{}, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Vorlequin::NumberedDeviceNames(row.names), row.shown) << row.names.join(',').toStdString();
}

TEST_F(AudioPageTest, TheListsShowTheDevicesAndTheStoredChoiceWithoutStoringIt)
{
    Vorlequin& window = MakeWindow();
    Ui::SettingsPanel& settings = Settings();
    m_audio.m_recording = QStringList{QStringLiteral("Mic"), QStringLiteral("Mic")};
    m_audio.m_playing = QStringList{QStringLiteral("Speakers")};
    window.m_microDevice = 1;
    window.m_soundDevice = 5; // a device unplugged since
    m_core->SetConf(C_TMain::SOUND_DEVICE, 5, false);
    m_audio.m_calls.clear();

    window.InitSoundDevices();
    EXPECT_EQ(Entries(*settings.ListInputAudio), QStringList({"Mic (2)", "Mic"}));
    EXPECT_EQ(Entries(*settings.ListOutputAudio), QStringList({"Speakers"}));
    EXPECT_EQ(settings.ListInputAudio->currentIndex(), 1);
    EXPECT_EQ(settings.ListOutputAudio->currentIndex(), 0) << "a stored index past the end shows the first entry";
    EXPECT_EQ(window.m_soundDevice, 5);
    EXPECT_EQ(m_core->GetConf(C_TMain::SOUND_DEVICE), 5) << "filling the lists chooses nothing";
    EXPECT_TRUE(m_audio.m_calls.isEmpty());
    EXPECT_TRUE(settings.sound_warning->isHidden());
    EXPECT_FALSE(settings.InitialConfigSoundVuMeter->isHidden());
    EXPECT_FALSE(window.NeedInitSoundDevices());

    // The default device first; no microphone: the warning instead of the meter.
    m_core->SetConf(C_TMain::TCONF_DEFAULT_DEVICE, 1, false);
    EXPECT_TRUE(window.NeedInitSoundDevices());
    m_audio.m_recording.clear();
    window.InitSoundDevices();
    EXPECT_EQ(Entries(*settings.ListInputAudio), QStringList({"Default device"}));
    EXPECT_EQ(Entries(*settings.ListOutputAudio), QStringList({"Default device", "Speakers"}));
    EXPECT_FALSE(settings.sound_warning->isHidden());
    EXPECT_TRUE(settings.InitialConfigSoundVuMeter->isHidden());
    EXPECT_FALSE(window.NeedInitSoundDevices());
    m_audio.m_playing = QStringList{QStringLiteral("speakers")};
    EXPECT_TRUE(window.NeedInitSoundDevices()) << "names compare case and all";
}

TEST_F(AudioPageTest, AChosenDeviceIsStoredWithBothListsEntryCounts)
{
    Vorlequin& window = MakeWindow();
    Ui::SettingsPanel& settings = Settings();
    m_audio.m_recording = QStringList{QStringLiteral("Mic"), QStringLiteral("Headset")};
    m_audio.m_playing = QStringList{QStringLiteral("Speakers"), QStringLiteral("Headset"), QStringLiteral("HDMI")};
    window.InitSoundDevices();
    m_audio.m_calls.clear();

    settings.ListOutputAudio->setCurrentIndex(2);
    EXPECT_EQ(window.m_soundDevice, 2);
    EXPECT_EQ(m_core->GetConf(C_TMain::SOUND_DEVICE), 2);
    EXPECT_EQ(m_core->GetConf(C_TMain::TCONF_SOUND_DEVICE_COUNT), 3);
    EXPECT_EQ(m_core->GetConf(C_TMain::START_TCONF_MICRO_DEVICE_COUNTESSION_MIC), 2);
    settings.ListInputAudio->setCurrentIndex(1);
    EXPECT_EQ(window.m_microDevice, 1);
    EXPECT_EQ(m_core->GetConf(C_TMain::MICRO_DEVICE), 1);
    EXPECT_EQ(m_audio.m_calls, QStringList({"playDevice:2", "recorderDevice:1"}))
        << "a stored choice reaches the audio manager at once";
}

TEST_F(AudioPageTest, TheDefaultDeviceSwitchMovesTheStoredDevices)
{
    const struct
    {
        bool on;
        int micro, sound;
        int microAfter, soundAfter;
    } rows[] = {
        {false, 3, 1, 2, 0},
        {false, 0, 0, 0, 0},
        {true, 3, 1, 0, 0},
    };
    Vorlequin& window = MakeWindow();
    QCheckBox& box = *Settings().m_defaultDevice;
    m_audio.m_recording = QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    m_audio.m_playing = QStringList{QStringLiteral("S")};
    for (const auto& row : rows) {
        SCOPED_TRACE(QStringLiteral("on %1, %2 and %3").arg(row.on).arg(row.micro).arg(row.sound).toStdString());
        {
            const QSignalBlocker quiet(&box);
            box.setChecked(!row.on);
        }
        window.m_microDevice = row.micro;
        window.m_soundDevice = row.sound;
        box.setChecked(row.on);
        EXPECT_EQ(m_core->GetConf(C_TMain::TCONF_DEFAULT_DEVICE), row.on ? 1 : 0);
        EXPECT_EQ(window.m_microDevice, row.microAfter);
        EXPECT_EQ(window.m_soundDevice, row.soundAfter);
        EXPECT_EQ(m_core->GetConf(C_TMain::MICRO_DEVICE), row.microAfter);
        EXPECT_EQ(m_core->GetConf(C_TMain::SOUND_DEVICE), row.soundAfter);
        EXPECT_EQ(Settings().ListInputAudio->count(), 3 + (row.on ? 1 : 0)) << "the lists are made again";
        EXPECT_EQ(Settings().ListInputAudio->currentIndex(), row.microAfter);
    }
}

TEST_F(AudioPageTest, TheFirstSoundRegistersAllFiveAndOnlyEnabledOnesPlay)
{
    for (const bool withSnapshot : {false, true}) {
        SCOPED_TRACE(withSnapshot ? "with snapshot.wav" : "without snapshot.wav");
        if (withSnapshot) {
            QFile file(m_themeFolder.File(QStringLiteral("snapshot.wav")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(m_theme->Initialize());
        m_audio.m_registered.clear();
        m_audio.m_calls.clear();
        m_window.reset();
        Vorlequin& window = MakeWindow();
        window.m_soundEffectEnabled[Vorlequin::SOUND_INVITE] = true;
        window.m_soundEffectEnabled[Vorlequin::SOUND_MESSAGE] = false;

        window.PlaySoundEffect(Vorlequin::SOUND_INVITE);
        const QString theme = m_themeFolder.Path();
        QStringList expected = {theme + "launch_vorlequin.wav", theme + "tchat_hidden.wav", theme + "dingdong.wav",
                                theme + "tchat_hidden.wav"};
        if (withSnapshot)
            expected << theme + "snapshot.wav";
        EXPECT_EQ(m_audio.m_registered, expected);
        EXPECT_EQ(window.SoundEffectId(Vorlequin::SOUND_INVITE), 103);
        EXPECT_EQ(window.SoundEffectId(Vorlequin::SOUND_SNAPSHOT), withSnapshot ? 105 : 0);
        EXPECT_EQ(m_audio.m_calls, QStringList({"play:103"}));

        window.PlaySoundEffect(Vorlequin::SOUND_MESSAGE);
        window.PlaySoundEffect(Vorlequin::SOUND_EFFECT_COUNT);
        window.PlaySoundEffect(-1);
        window.PlaySoundEffect(Vorlequin::SOUND_INVITE);
        EXPECT_EQ(m_audio.m_registered.size(), expected.size()) << "registered once a run";
        EXPECT_EQ(m_audio.m_calls, QStringList({"play:103", "play:103"}));
    }
}

TEST_F(AudioPageTest, TheSoundTestRunsOnceInEightSecondsWithItsTexts)
{
    for (const bool messageSound : {true, false}) {
        SCOPED_TRACE(messageSound ? "message sound on" : "message sound off");
        m_audio.m_calls.clear();
        Vorlequin& window = MakeWindow();
        window.m_soundEffectEnabled[Vorlequin::SOUND_MESSAGE] = messageSound;
        QPushButton& button = *Settings().m_InitialConfigSoundRecordReplay;
        const unsigned long long start = m_clock.Now();
        LogCapture log;

        button.click();
        button.click();
        QStringList texts = {button.text()};
        while (window.SoundTestTimer().isActive()) {
            Elapse(window.SoundTestTimer());
            if (texts.last() != button.text())
                texts << button.text();
            if (window.SoundTestState() == 2)
                button.click(); // ignored while the test runs
        }
        EXPECT_EQ(texts, QStringList({"► Test Audio", "Enregistrement", "Lecture", "► Test Audio"}));
        EXPECT_EQ(m_clock.Now() - start, 8000u);
        EXPECT_EQ(window.SoundTestState(), 0);
        EXPECT_EQ(log.Count(QStringLiteral("UI Vorlequin > sound test click not taken: the test is at step ")), 2)
            << log.Text().toStdString();
        const QString beep = QStringLiteral("play:%1").arg(window.SoundEffectId(Vorlequin::SOUND_MESSAGE));
        const QStringList withBeeps = {beep, "record:3000", beep, "replay"};
        const QStringList silent = {"record:3000", "replay"};
        EXPECT_EQ(m_audio.m_calls, messageSound ? withBeeps : silent);
        m_window.reset();
    }
}

// The device counts stored at the last start against the lists: a device
// that came or went since starts the audio poll at a meeting's entry.
TEST_F(AudioPageTest, EnteringAMeetingPollsTheDevicesWhenTheStoredCountsDiffer)
{
    Vorlequin& window = MakeWindow();
    // The panel's stack rests on the audio page, where the poll runs.
    window.GetSettingsPanel()->SetActiveTab(C_TSettingsPanel::TAB_AUDIO);
    window.InitSoundDevices();
    ASSERT_EQ(Settings().ListOutputAudio->count(), 1);
    ASSERT_EQ(Settings().ListInputAudio->count(), 1);
    const struct
    {
        int outputs;
        int inputs;
        bool polls;
    } cases[] = {{1, 1, false}, {2, 1, true}, {1, 0, true}, {0, 3, true}};
    for (const auto& c : cases) {
        m_core->SetConf(C_TMain::TCONF_SOUND_DEVICE_COUNT, c.outputs, false);
        m_core->SetConf(C_TMain::START_TCONF_MICRO_DEVICE_COUNTESSION_MIC, c.inputs, false);
        window.CloseSettings();
        window.EnterTheMeeting();
        EXPECT_EQ(window.AudioPollTimer().isActive(), c.polls) << c.outputs << " outputs, " << c.inputs << " inputs";
        window.LeaveTheMeeting();
    }
}

TEST_F(AudioPageTest, TheAudioPagePollsItsDevicesWhileItShows)
{
    Vorlequin& window = MakeWindow();
    C_TSettingsPanel& panel = *window.GetSettingsPanel();
    m_audio.m_recording = QStringList{QStringLiteral("Desk mic"), QStringLiteral("Webcam mic")};
    window.m_microDevice = 1;
    TakeActions();

    window.OpenSettings();
    EXPECT_EQ(Ids(TakeActions()), QList<int>({UIACTION_AUDIO_REINIT})) << "outside a meeting the sound restarts";
    ASSERT_TRUE(window.AudioPollTimer().isActive());
    EXPECT_EQ(window.AudioPollTimer().interval(), 2000);
    EXPECT_FALSE(window.VideoPollTimer().isActive());
    EXPECT_EQ(Entries(*Settings().ListInputAudio), QStringList({"Desk mic", "Webcam mic"}));

    // Unchanged devices: nothing is made again or stored.
    m_core->SetConf(C_TMain::MICRO_DEVICE, 0, false);
    Elapse(window.AudioPollTimer());
    EXPECT_EQ(m_core->GetConf(C_TMain::MICRO_DEVICE), 0);

    // A headset plugged in: the next poll shows it and keeps the choice.
    m_audio.m_recording << QStringLiteral("Headset");
    Elapse(window.AudioPollTimer());
    EXPECT_EQ(Entries(*Settings().ListInputAudio), QStringList({"Desk mic", "Webcam mic", "Headset"}));
    EXPECT_EQ(Settings().ListInputAudio->currentIndex(), 1);
    EXPECT_EQ(m_core->GetConf(C_TMain::MICRO_DEVICE), 1) << "the poll stores the devices again";

    // The video page: the audio set-up ends, the cameras are polled.
    panel.SetActiveTab(C_TSettingsPanel::TAB_VIDEO);
    EXPECT_EQ(Ids(TakeActions()), QList<int>({UIACTION_AUDIO_TEST_STOP}));
    EXPECT_FALSE(window.AudioPollTimer().isActive());
    EXPECT_TRUE(window.VideoPollTimer().isActive());
    ASSERT_NE(window.VideoConf(), nullptr);
    EXPECT_EQ(window.VideoConf()->parentWidget(), Settings().videoLayout->parentWidget())
        << "the camera choice sits on the video page";

    // Back on the audio page, then quitting: both polls stop and the audio
    // set-up ends before the request to quit.
    panel.SetActiveTab(C_TSettingsPanel::TAB_AUDIO);
    EXPECT_TRUE(window.AudioPollTimer().isActive());
    EXPECT_FALSE(window.VideoPollTimer().isActive());
    TakeActions();
    window.exitApp();
    EXPECT_EQ(Ids(TakeActions()), QList<int>({UIACTION_AUDIO_TEST_STOP, UIACTION_EXIT}));
    EXPECT_FALSE(window.AudioPollTimer().isActive());
    EXPECT_FALSE(window.VideoPollTimer().isActive());
}

TEST_F(AudioPageTest, TheVideoPageDropsAnUnpluggedCameraAtTheNextPoll)
{
    const bool ownManager = m_core->m_videoManager == nullptr;
    if (ownManager)
        m_core->m_videoManager = new C_TVideoManager;
    auto cameras = std::make_unique<FakeCameras>(std::vector<QByteArray>{"cam0", "cam1"});
    {
        Vorlequin& window = MakeWindow();
        window.GetSettingsPanel()->SetActiveTab(C_TSettingsPanel::TAB_VIDEO);
        window.OpenSettings();
        ASSERT_TRUE(window.VideoPollTimer().isActive());
        EXPECT_EQ(window.VideoPollTimer().interval(), 2000);
        EXPECT_FALSE(window.AudioPollTimer().isActive());
        ASSERT_NE(window.VideoConf(), nullptr);
        QComboBox& list = *window.VideoConf()->SourceCombo();
        EXPECT_EQ(list.count(), 3) << "two cameras and none";

        cameras.reset();
        cameras = std::make_unique<FakeCameras>(std::vector<QByteArray>{"cam1"});
        Elapse(window.VideoPollTimer());
        EXPECT_EQ(list.count(), 2);
        m_window.reset();
    }
    cameras.reset();
    if (ownManager) {
        delete m_core->m_videoManager;
        m_core->m_videoManager = nullptr;
    }
}
