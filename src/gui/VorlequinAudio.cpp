// The audio page of the settings: the device lists, the device choice, the
// interface's sounds and the timed sound test. Everything runs on the GUI
// thread; the audio manager hands the work to its own thread.
#include "audio/C_TAudioManager.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/TTranslator.h"
#include "gui/Vorlequin.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TMain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>

#include <iterator>

namespace {

// The sounds of the effects, in effect order; the snapshot's comes only
// with a theme that has it.
const char* const kEffectSounds[] = {"launch_vorlequin.wav", "tchat_hidden.wav", "dingdong.wav", "tchat_hidden.wav"};
const char* const kSnapshotSound = "snapshot.wav";

QString WindowText(const char* text)
{
    return TTranslator::Substitute(QCoreApplication::translate("VorlequinClass", text));
}

C_TAudioManager* AudioManager()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_audioManager : nullptr;
}

bool DefaultDeviceListed()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr && core->GetConf(C_TMain::TCONF_DEFAULT_DEVICE) != 0;
}

// Whether the list shows exactly the entries before the names (the default
// device) and every name.
bool ListShows(const QComboBox& list, int leading, const QStringList& names)
{
    if (list.count() != leading + names.size())
        return false;
    for (const QString& name : names)
        if (list.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            return false;
    return true;
}

void Fill(QComboBox& list, bool withDefault, const QStringList& names, int selected)
{
    list.clear();
    if (withDefault)
        list.addItem(WindowText("Default device"));
    list.addItems(names);
    list.setCurrentIndex(selected >= 0 && selected < list.count() ? selected : 0);
}

QString Quoted(const QStringList& names)
{
    return names.isEmpty() ? QStringLiteral("none")
                           : QLatin1Char('"') + names.join(QStringLiteral("\", \"")) + QLatin1Char('"');
}

} // namespace

// ---------------------------------------------------------------------------
// Device lists

QStringList Vorlequin::NumberedDeviceNames(const QStringList& names)
{
    QStringList numbered;
    numbered.reserve(names.size());
    for (int i = 0; i < names.size(); ++i) {
        int later = 0;
        for (int j = i + 1; j < names.size(); ++j)
            if (names.at(j) == names.at(i))
                ++later;
        numbered << (later == 0 ? names.at(i) : names.at(i) + QStringLiteral(" (%1)").arg(later + 1));
    }
    return numbered;
}

void Vorlequin::InitSoundDevices()
{
    Ui::SettingsPanel& settings = m_settingsPanel->ui;
    const QSignalBlocker input(settings.ListInputAudio);
    const QSignalBlocker output(settings.ListOutputAudio);
    C_TAudioManager* audio = AudioManager();
    const QStringList recording = audio != nullptr ? NumberedDeviceNames(audio->GetRecordDevices()) : QStringList();
    const QStringList playing = audio != nullptr ? NumberedDeviceNames(audio->GetPlayDevices()) : QStringList();
    settings.sound_warning->setVisible(recording.isEmpty());
    settings.InitialConfigSoundVuMeter->setVisible(!recording.isEmpty());
    const bool withDefault = DefaultDeviceListed();
    Fill(*settings.ListInputAudio, withDefault, recording, m_microDevice);
    Fill(*settings.ListOutputAudio, withDefault, playing, m_soundDevice);
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > sound devices: recording ") + Quoted(recording)
                    + QStringLiteral("; playing ") + Quoted(playing));
}

bool Vorlequin::NeedInitSoundDevices() const
{
    const Ui::SettingsPanel& settings = m_settingsPanel->ui;
    C_TAudioManager* audio = AudioManager();
    const int leading = DefaultDeviceListed() ? 1 : 0;
    const QStringList recording = audio != nullptr ? NumberedDeviceNames(audio->GetRecordDevices()) : QStringList();
    if (!ListShows(*settings.ListInputAudio, leading, recording))
        return true;
    const QStringList playing = audio != nullptr ? NumberedDeviceNames(audio->GetPlayDevices()) : QStringList();
    return !ListShows(*settings.ListOutputAudio, leading, playing);
}

void Vorlequin::OnOutputAudio_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    m_soundDevice = index;
    if (C_TMain* core = C_TMain::getInstance()) {
        const Ui::SettingsPanel& settings = m_settingsPanel->ui;
        core->SetConf(C_TMain::SOUND_DEVICE, index, false);
        core->SetConf(C_TMain::TCONF_SOUND_DEVICE_COUNT, settings.ListOutputAudio->count(), false);
        core->SetConf(C_TMain::START_TCONF_MICRO_DEVICE_COUNTESSION_MIC, settings.ListInputAudio->count(), true);
    }
}

void Vorlequin::OnInputAudio_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    m_microDevice = index;
    if (C_TMain* core = C_TMain::getInstance()) {
        const Ui::SettingsPanel& settings = m_settingsPanel->ui;
        core->SetConf(C_TMain::MICRO_DEVICE, index, false);
        core->SetConf(C_TMain::TCONF_SOUND_DEVICE_COUNT, settings.ListOutputAudio->count(), false);
        core->SetConf(C_TMain::START_TCONF_MICRO_DEVICE_COUNTESSION_MIC, settings.ListInputAudio->count(), true);
    }
}

// ---------------------------------------------------------------------------
// Sounds

void Vorlequin::InitSoundEffect()
{
    m_soundsRegistered = true;
    C_TAudioManager* audio = AudioManager();
    const C_TMain* core = C_TMain::getInstance();
    const C_TCustoResMgr* theme = core != nullptr ? core->m_custoManager : nullptr;
    if (audio == nullptr || theme == nullptr)
        return;
    const auto registered = [&](const char* name) {
        const QString path = theme->GetResPath(QLatin1String(name));
        // A theme without the file has no sound to play for the effect.
        return path.isEmpty() ? 0 : audio->RegisterASound(path);
    };
    for (size_t effect = 0; effect < std::size(kEffectSounds); ++effect)
        m_soundEffectId[effect] = registered(kEffectSounds[effect]);
    m_soundEffectId[SOUND_SNAPSHOT] = theme->ResExists(QLatin1String(kSnapshotSound)) ? registered(kSnapshotSound) : 0;
}

int Vorlequin::SoundEffectId(int effect) const
{
    return effect >= 0 && effect < SOUND_EFFECT_COUNT ? m_soundEffectId[effect] : 0;
}

void Vorlequin::PlaySoundEffect(int effect)
{
    if (effect < 0 || effect >= SOUND_EFFECT_COUNT)
        return;
    if (!m_soundsRegistered)
        InitSoundEffect();
    if (!m_soundEffectEnabled[effect])
        return;
    C_TAudioManager* audio = AudioManager();
    // One sound plays at a time: the manager drops what comes meanwhile.
    const bool dropped = audio != nullptr && audio->IsSoundPlaying();
    if (audio != nullptr)
        audio->PlayASound(m_soundEffectId[effect]);
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(dropped ? QStringLiteral("Vorlequin > sound %1 dropped: another sound still plays").arg(effect)
                            : QStringLiteral("Vorlequin > sound effect %1").arg(effect));
}

// ---------------------------------------------------------------------------
// The sound test

void Vorlequin::OnSoundTest_Clicked()
{
    if (m_soundTestState == 0) {
        SoundTest_NextState();
        return;
    }
    // The test under way runs to its end; the click starts no second one.
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(
            QStringLiteral("Vorlequin > sound test click not taken: the test is at step %1").arg(m_soundTestState));
}

void Vorlequin::SoundTest_NextState()
{
    switch (m_soundTestState) {
    case 0:
    case 2: SoundTest_Bip(); return;
    case 1:
        SoundTest_Record();
        m_soundTestState = 2;
        m_soundTestTimer.start(kSoundTestRecordMs);
        return;
    case 3:
        SoundTest_Replay();
        m_soundTestState = 4;
        m_soundTestTimer.start(kSoundTestRecordMs);
        return;
    default: SoundTest_End(); return;
    }
}

void Vorlequin::SoundTest_Bip()
{
    PlaySoundEffect(SOUND_MESSAGE);
    ++m_soundTestState;
    m_soundTestTimer.start(kSoundTestBeepMs);
}

void Vorlequin::SoundTest_Record()
{
    m_settingsPanel->ui.m_InitialConfigSoundRecordReplay->setText(WindowText("Enregistrement"));
    if (C_TAudioManager* audio = AudioManager())
        audio->StartRecordTest(kSoundTestRecordMs);
}

void Vorlequin::SoundTest_Replay()
{
    m_settingsPanel->ui.m_InitialConfigSoundRecordReplay->setText(WindowText("Lecture"));
    if (C_TAudioManager* audio = AudioManager())
        audio->PlayRecordTest();
}

void Vorlequin::SoundTest_End()
{
    m_settingsPanel->ui.m_InitialConfigSoundRecordReplay->setText(WindowText("► Test Audio"));
    m_soundTestState = 0;
    m_soundTestTimer.stop();
}
