/*
 * Ties the controls of the settings panel to handlers that pass changes on to the core, the
 * bandwidth manager or other widgets. ConnectSettings does the wiring and has to come first; from
 * then on Qt signals bring control into the handlers. EnableMediaDevicePolling runs a device timer
 * for the audio or video page in sight, and CloseSettings stops both timers. The audio side shares
 * m_soundDevice and m_microDevice, which StoreDevices copies to the core, and m_audioConfiguring,
 * which pairs each stop action with a start. The core and the bandwidth manager are fetched at
 * each use and tested for null, so a handler skips its call to a manager that is absent.
 */
#include "global/UIActionIds.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TPlaceLog.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TUIAction.h"
#include "gui/TTranslator.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "network/C_TBandwitdthManager.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QUrl>

#include <csignal>

namespace {

// kbit/s to the bandwidth manager's bytes per second.
constexpr unsigned int kBytesPerKbit = 125;

// The source text is the lookup key in the "VorlequinClass" context, so rewording a literal at a
// call site detaches it from its translation. Qt returns the source text itself when it finds no
// translation, and Substitute runs on either result.
QString WindowText(const char* text)
{
    return TTranslator::Substitute(QCoreApplication::translate("VorlequinClass", text));
}

// Both indices are stored together, so the core holds a pair from the same moment. Without a core
// nothing is stored and the window's members keep their values.
void StoreDevices(int sound, int micro)
{
    if (C_TMain* core = C_TMain::getInstance()) {
        core->SetConf(C_TMain::SOUND_DEVICE, sound, true);
        core->SetConf(C_TMain::MICRO_DEVICE, micro, true);
    }
}

} // namespace

// To be run once: these connections are not unique ones, so a second run would make every handler
// answer twice to one signal. The panel and the two report actions must exist by then.
void Vorlequin::ConnectSettings()
{
    Ui::SettingsPanel& settings = m_settingsPanel->ui;
    // The controls in these three loops share confChanged, which reads every control again. The
    // signals' arguments are therefore dropped, and it does not matter which control moved.
    for (QSlider* volume : {settings.m_micSlide, settings.m_soundSlide})
        connect(volume, &QSlider::valueChanged, this, &Vorlequin::confChanged);
    // clicked comes from the user, not from setChecked, so code can fill these two boxes without
    // sending the settings.
    for (QCheckBox* box : {settings.m_rememberMe_2, settings.m_sendCrashDump_2})
        connect(box, &QCheckBox::clicked, this, &Vorlequin::confChanged);
    // stateChanged also fires when code changes a box, so loading stored values into these boxes
    // with signals unblocked runs confChanged for each box that changes.
    for (QCheckBox* box : {settings.m_soundStart, settings.m_soundInvite, settings.m_soundMsg, settings.m_enterMsg,
                           settings.m_startMaximised})
        connect(box, &QCheckBox::stateChanged, this, &Vorlequin::confChanged);
    connect(settings.m_startWithWindows, &QCheckBox::stateChanged, this, &Vorlequin::startWinChanged);
    connect(settings.m_sendLog, &QPushButton::clicked, this, &Vorlequin::ErrorReport);
    connect(m_trayReport, &QAction::triggered, this, &Vorlequin::ErrorReport);
    connect(m_dockReport, &QAction::triggered, this, &Vorlequin::ErrorReport);
    connect(settings.m_resetConfFileButton, &QPushButton::clicked, this, &Vorlequin::ResetConfFile);
    connect(settings.m_devShow, &QPushButton::clicked, this, &Vorlequin::showCustomClick);
    connect(settings.m_changeCusto, &QPushButton::clicked, this, &Vorlequin::changeCustomClick);
    connect(settings.m_devBuild, &QPushButton::clicked, this, &Vorlequin::buildCustomClick);
    connect(settings.m_custoPackage, qOverload<int>(&QComboBox::currentIndexChanged), this, &Vorlequin::devModeChanged);
    connect(settings.m_selectCustomPathBtn, &QPushButton::clicked, this, &Vorlequin::SelectCustomPath);
    // editingFinished waits for Return or for the loss of focus, so a half-typed path is not
    // stored at every key.
    connect(settings.m_customPath, &QLineEdit::editingFinished, this, &Vorlequin::SetCustomPath);
    connect(settings.m_showDevToolButton, &QPushButton::clicked, this, &Vorlequin::showDevToolButtonClick);
    connect(settings.m_crashTest, &QPushButton::clicked, this, &Vorlequin::CrashTest);
    connect(settings.m_rtpOnTcp, &QCheckBox::stateChanged, this, &Vorlequin::OnTCPChanged);
    connect(settings.m_manualBitrate, &QCheckBox::stateChanged, this, &Vorlequin::OnManualBitrateChanged);
    connect(settings.m_audioBitrate, &QSlider::valueChanged, this, &Vorlequin::OnAudioBitrateChanged);
    connect(settings.m_videoBitrate, &QSlider::valueChanged, this, &Vorlequin::OnVideoBitrateChanged);
    connect(settings.m_webcamBitrate, &QSlider::valueChanged, this, &Vorlequin::OnWebcamBitrateChanged);
    connect(settings.tabWidget, &QStackedWidget::currentChanged, this, &Vorlequin::optionsTabChange);
    connect(settings.ListOutputAudio, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Vorlequin::OnOutputAudio_currentIndexChanged);
    connect(settings.ListInputAudio, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Vorlequin::OnInputAudio_currentIndexChanged);
    connect(settings.m_InitialConfigSoundRecordReplay, &QPushButton::clicked, this, &Vorlequin::OnSoundTest_Clicked);
    // The sound test's button tells where it stands once it is painted: the
    // audio page is then in sight, which the device lists written by the
    // start-up and by every poll cannot tell.
    QPushButton* test = settings.m_InitialConfigSoundRecordReplay;
    new C_TPlaceLog(test, [test] {
        // mapTo gives window coordinates, not screen ones. For a button of 80 x 20 placed at
        // 100,200 in the window, rect().center() is 39,9 and the text ends in "139,209".
        const QPoint centre = test->mapTo(test->window(), test->rect().center());
        return QStringLiteral("Vorlequin > sound test at %1,%2").arg(centre.x()).arg(centre.y());
    });
    connect(&m_audioPollTimer, &QTimer::timeout, this, &Vorlequin::AudioDevicePoll);
    // Single shot: SoundTest_NextState runs once for each start of the timer, so a further step
    // needs a new start.
    m_soundTestTimer.setSingleShot(true);
    connect(&m_soundTestTimer, &QTimer::timeout, this, &Vorlequin::SoundTest_NextState);
}

// ---------------------------------------------------------------------------
// Opening and closing the settings

void Vorlequin::optionClick()
{
    if (m_settingsPanel->isVisible())
        CloseSettings();
    else
        OpenSettings();
}

void Vorlequin::OpenSettings()
{
    // The panel starts the poll of the page it shows, and stops both when hidden.
    m_settingsPanel->SetVisible(true);
}

void Vorlequin::CloseSettings()
{
    // Closing twice does no harm to the audio side: StopConfigureAudio returns at once when
    // nothing is being configured, and stopping an idle QTimer has no effect.
    m_settingsPanel->SetVisible(false);
    StopConfigureAudio();
    m_audioPollTimer.stop();
    m_videoPollTimer.stop();
}

void Vorlequin::ToggleSettings(bool show)
{
    if (show)
        OpenSettings();
    else
        CloseSettings();
}

// The flags are requests and the current page decides: audio = true while the video page is shown
// still takes the else branch and stops the audio poll. Passing false for both stops both timers
// and ends a running audio configuration.
void Vorlequin::EnableMediaDevicePolling(bool audio, bool video)
{
    const int page = m_settingsPanel->ui.tabWidget->currentIndex();
    if (audio && page == m_settingsPanel->GetTabIdx(C_TSettingsPanel::TAB_AUDIO)) {
        // In a meeting the audio is not reinitialised and the device lists alone are refreshed. A
        // missing core counts as not being in a meeting.
        const C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || !core->IsInAMeeting())
            ReInitAudioConf();
        // The indices are stored after InitSoundDevices, so the core receives those that stand
        // once the lists are set up.
        InitSoundDevices();
        StoreDevices(m_soundDevice, m_microDevice);
        // Records that there is something for StopConfigureAudio to end. Without it, leaving the
        // page would send no stop action.
        m_audioConfiguring = true;
        m_audioPollTimer.start();
    } else {
        StopConfigureAudio();
        m_audioPollTimer.stop();
    }
    if (video && page == m_settingsPanel->GetTabIdx(C_TSettingsPanel::TAB_VIDEO)) {
        InitVideoDevices();
        m_videoPollTimer.start();
    } else {
        m_videoPollTimer.stop();
    }
}

// Leaving the audio page passes audio = false, which is what ends its configuration and its timer.
// A page that is neither audio nor video passes false twice and stops both polls.
void Vorlequin::optionsTabChange(int index)
{
    // The page stack also moves while the panel is hidden (a new account
    // opens it on the audio page later): only a shown page is polled.
    if (!m_settingsPanel->isHidden())
        EnableMediaDevicePolling(index == m_settingsPanel->GetTabIdx(C_TSettingsPanel::TAB_AUDIO),
                                 index == m_settingsPanel->GetTabIdx(C_TSettingsPanel::TAB_VIDEO));
}

void Vorlequin::FirstStartInitAudioPatch()
{
    // Takes effect only if the audio page is already the current one; on another page this call
    // stops the audio poll instead. The video poll is stopped in both cases.
    EnableMediaDevicePolling(true, false);
}

void Vorlequin::StopConfigureAudio()
{
    if (!m_audioConfiguring)
        return;
    // Cleared before the action goes out, so a repeated call, for example from a page change
    // followed by CloseSettings, sends one stop and not two.
    m_audioConfiguring = false;
    SendAction(C_TUIAction(UIACTION_AUDIO_TEST_STOP));
}

void Vorlequin::ReInitAudioConf()
{
    SendAction(C_TUIAction(UIACTION_AUDIO_REINIT));
}

void Vorlequin::ResetSoundDevicesToDefault()
{
    // Index 0 is the first entry, and also the floor that RemoveSoundDevicesToDefault keeps to.
    m_soundDevice = 0;
    m_microDevice = 0;
    StoreDevices(m_soundDevice, m_microDevice);
}

void Vorlequin::RemoveSoundDevicesToDefault()
{
    // Moves both choices one entry up their lists, with 0 as the limit so that no index turns
    // negative: sound 3 and micro 0 become 2 and 0.
    m_soundDevice = qMax(0, m_soundDevice - 1);
    m_microDevice = qMax(0, m_microDevice - 1);
    StoreDevices(m_soundDevice, m_microDevice);
}

void Vorlequin::AudioDevicePoll()
{
    // Most of the work hangs on this test: a tick that finds nothing to set up leaves the lists
    // alone and writes nothing to the core's configuration.
    if (!NeedInitSoundDevices())
        return;
    InitSoundDevices();
    StoreDevices(m_soundDevice, m_microDevice);
}

// ---------------------------------------------------------------------------
// Options the core stores

void Vorlequin::confChanged()
{
    // Gathers the state of all the options and sends them as one record, even if a single one
    // changed. The flags are read first because they are needed again below for the window's own
    // copies.
    const Ui::SettingsPanel& settings = m_settingsPanel->ui;
    const bool start = settings.m_soundStart->isChecked();
    const bool invite = settings.m_soundInvite->isChecked();
    const bool message = settings.m_soundMsg->isChecked();
    const bool enterLeave = settings.m_enterMsg->isChecked();
    const bool maximised = settings.m_startMaximised->isChecked();
    C_TUIAction action(UIACTION_SETTINGS);
    // The order of the Add calls is the layout of the record, so swapping two of them would swap
    // two options for its reader. The casts fix each volume at the width of an unsigned short,
    // whatever the slider's int.
    action.Add(static_cast<unsigned short>(settings.m_micSlide->value()))
        .Add(static_cast<unsigned short>(settings.m_soundSlide->value()))
        .Add(settings.m_rememberMe_2->isChecked())
        .Add(settings.m_sendCrashDump_2->isChecked())
        .Add(start)
        .Add(invite)
        .Add(message)
        .Add(enterLeave)
        .Add(maximised)
        // The record has a fixed length of 15 bytes; the last two stay zero.
        .Add(static_cast<unsigned short>(0));
    SendAction(action);

    // Mind the order: message is at 1 and invite at 2 here, whereas the record above has invite
    // before message.
    m_soundEffectEnabled[0] = start;
    m_soundEffectEnabled[1] = message;
    m_soundEffectEnabled[2] = invite;
    m_soundEffectEnabled[3] = enterLeave;
    // The enabled state is worked out again only when the maximised choice differs from the stored
    // one. The box is usable while m_startWithWindows is checked, the same rule as in
    // startWinChanged.
    if (maximised != m_startMaximised) {
        m_startMaximised = maximised;
        settings.m_startMaximised->setEnabled(settings.m_startWithWindows->checkState() == Qt::Checked);
    }
    // The login panel shows the same choice, so its box has to follow this one.
    m_loginPanel->ui.m_rememberMe->setChecked(settings.m_rememberMe_2->isChecked());
}

void Vorlequin::startWinChanged(int state)
{
    // Starting maximised depends on starting with Windows. A partly checked state counts as off.
    m_settingsPanel->ui.m_startMaximised->setEnabled(state == Qt::Checked);
}

void Vorlequin::ErrorReport()
{
    // Returns as soon as the dialog is shown; the text is picked up later in ErrorReportInfoEnd.
    // Every call makes a dialog of its own and no member keeps it, so several can be open at once.
    auto* dialog = new QInputDialog(this);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog->setInputMethodHints(Qt::ImhMultiLine);
    dialog->setWindowTitle(WindowText("Rapport d'erreur"));
    dialog->setLabelText(WindowText("Décrivez le problème rencontré (les rapports d'erreurs sont exclusivement "
                                    "destinés à l'amélioration du service.) :"));
    // Not modal, so the user can go on using the window while describing the problem.
    dialog->setModal(false);
    connect(dialog, &QInputDialog::finished, this, &Vorlequin::ErrorReportInfoEnd);
    dialog->show();
}

void Vorlequin::ErrorReportInfoEnd(int result)
{
    // The sender is the one link to the dialog that finished. A direct call, not made through a
    // signal, gives null here and does nothing.
    auto* dialog = qobject_cast<QInputDialog*>(sender());
    if (dialog == nullptr)
        return;
    if (result == QDialog::Accepted)
        SendAction(C_TUIAction(UIACTION_SEND_LOG).Add(dialog->textValue()));
    // Reached after a refusal as well as after an acceptance, so the dialog is freed either way.
    // It is still emitting finished at this point, hence deleteLater and not delete.
    dialog->deleteLater();
}

void Vorlequin::ResetConfFile()
{
    // The answer comes back through a slot given by name. SLOT is matched at run time, so renaming
    // ResetConfFileOk or changing its two int parameters still compiles here but breaks the link.
    C_TMessageBox::question(
        this, WindowText("Supprimer"),
        WindowText("La configuration de l'application contient vos mots de passe enregistrés (compte et proxy)\n et "
                   "les options de l'application activées. Vous ne perdrez aucunes données liées à la sauvegarde vos "
                   "sessions.\n Réinitialiser la configuration ?"),
        m_lastMessageId, SLOT(ResetConfFileOk(int, int)), QMessageBox::Yes | QMessageBox::No, QMessageBox::No, 60);
}

void Vorlequin::ResetConfFileOk(int /*id*/, int button)
{
    // Closing the box or answering No leaves the configuration as it is. Even Yes erases nothing
    // here: it stores a mark under a key that speaks of the next initialisation.
    if (button != QMessageBox::Yes)
        return;
    if (C_TMain* core = C_TMain::getInstance())
        core->SetConf(QStringLiteral("RESET_CONF_ON_NEXT_INIT_CONF"), QStringLiteral("TRUE"), true);
}

// ---------------------------------------------------------------------------
// Customisation (developer mode)

void Vorlequin::showCustomClick()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    if (paths == nullptr)
        return;
    const QString folder = paths->GetCustomisationPath();
    // Creates the folder with any missing parents, since a folder that does not exist could not be
    // opened. mkpath also succeeds when it is already there.
    QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void Vorlequin::changeCustomClick()
{
    Ui::SettingsPanel& settings = m_settingsPanel->ui;
    // Index 0, or -1 for an empty list, means no custom package; anything above is one. Choosing
    // index 2 stores 1 and the package's name, while going back to 0 stores 0 and leaves the last
    // name in place. Both values are stored before ExtractCusto is called.
    m_customMode = settings.m_custoPackage->currentIndex();
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr) {
        core->SetConf(C_TMain::PACKAGE_CUSTOM, m_customMode > 0 ? 1 : 0, true);
        if (m_customMode > 0)
            core->SetConf(QStringLiteral("CurrentPackagECustom"), settings.m_custoPackage->currentText(), true);
        core->ExtractCusto(false);
    }
    settings.m_devBuild->setEnabled(m_customMode > 0);
    // The list now shows the applied mode, so there is nothing left to apply until devModeChanged
    // sees another index.
    settings.m_changeCusto->setEnabled(false);
}

void Vorlequin::devModeChanged(int index)
{
    // Compares with the applied mode, not with the previous selection: with mode 1 applied,
    // picking 2 enables the button and returning to 1 disables it.
    m_settingsPanel->ui.m_changeCusto->setEnabled(index != m_customMode);
}

void Vorlequin::buildCustomClick()
{
    Ui::SettingsPanel& settings = m_settingsPanel->ui;
    settings.m_uploadResult->clear();
    // Drops a choice that was selected but not applied, so the list shows the package in use. If
    // the index moves, devModeChanged runs and disables the apply button.
    settings.m_custoPackage->setCurrentIndex(m_customMode);
    // The outcome comes back as core message 46.
    if (C_TMain* core = C_TMain::getInstance())
        core->BuildCusto();
}

void Vorlequin::SelectCustomPath()
{
    Ui::SettingsPanel& settings = m_settingsPanel->ui;
    const QString folder = QFileDialog::getExistingDirectory(
        this, QCoreApplication::translate("VorlequinClass", "Choose your developement path"),
        settings.m_customPath->text(), QFileDialog::ShowDirsOnly);
    // An empty name means that the user cancelled; the former path stays.
    if (folder.isEmpty())
        return;
    settings.m_customPath->setText(folder);
    // setText does not emit editingFinished, so the path has to be stored by a direct call.
    SetCustomPath();
}

void Vorlequin::SetCustomPath()
{
    // Works on a copy, so the field keeps what was typed. C:\dev\theme is stored as C:/dev/theme/,
    // with the closing slash added only if it is missing.
    QString path = m_settingsPanel->ui.m_customPath->text().replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    if (C_TMain* core = C_TMain::getInstance())
        core->SetConf(QStringLiteral("CUSTOM_DEV_PATH"), path, true);
}

void Vorlequin::showDevToolButtonClick()
{
    if (C_TMain* core = C_TMain::getInstance())
        core->Show_hide_devtools();
}

void Vorlequin::CrashTest()
{
    // A real fatal signal, so that the crash handler writes its report and
    // the next start offers to send it, as after any crash.
    LOG_MAJOR(CORVALE_FUNC + QStringLiteral(" > crash asked from the developer settings"));
    // The log line comes first, because nothing after the signal can be relied on to run.
    std::raise(SIGSEGV);
}

// ---------------------------------------------------------------------------
// Network media

void Vorlequin::OnTCPChanged(int state)
{
    // The choice goes to two places: the core's configuration keeps it, and the bandwidth
    // manager's flags for audio and video take it at once.
    const bool on = state == Qt::Checked;
    if (C_TMain* core = C_TMain::getInstance())
        core->SetConf(C_TMain::TCP_FOR_MEDIA, on ? 1 : 0, true);
    if (C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance()) {
        bandwidth->m_tcp_for_audio = on;
        bandwidth->m_tcp_for_video = on;
    }
}

void Vorlequin::OnManualBitrateChanged(int state)
{
    // Sets the flag alone. The bitrates themselves are sent by the slider handlers, which do
    // nothing while this box is unchecked.
    if (C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance())
        bandwidth->setBypassRegulationFlag(state == Qt::Checked);
}

void Vorlequin::OnAudioBitrateChanged(int /*value*/)
{
    const Ui::SettingsPanel& settings = m_settingsPanel->ui;
    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    if (bandwidth == nullptr || !settings.m_manualBitrate->isChecked())
        return;
    // The slider counts in kbit/s: 64 is sent as 64 * 125 = 8000 bytes per second.
    bandwidth->SetBitrate(C_TBandwitdthManager::Audio,
                          static_cast<unsigned int>(settings.m_audioBitrate->value()) * kBytesPerKbit);
}

void Vorlequin::OnVideoBitrateChanged(int /*value*/)
{
    const Ui::SettingsPanel& settings = m_settingsPanel->ui;
    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    if (bandwidth == nullptr || !settings.m_manualBitrate->isChecked())
        return;
    // Both sliders start at 10, so the total is never 0.
    const int webcam = settings.m_webcamBitrate->value();
    // The manager takes one video bitrate for both sources and a share for each. With video at 300
    // and webcam at 100 the total is 400, sent as 50000 bytes per second, and the shares are 0.25
    // for the webcam and 0.75 for the rest.
    const int total = settings.m_videoBitrate->value() + webcam;
    bandwidth->SetBitrate(C_TBandwitdthManager::Video, static_cast<unsigned int>(total) * kBytesPerKbit);
    const float webcamShare = static_cast<float>(webcam) / static_cast<float>(total);
    bandwidth->m_video_share_webcam = webcamShare;
    // Taken as the remainder and not divided again, so that the two shares add up to 1.
    bandwidth->m_video_share_other = 1.0f - webcamShare;
}

void Vorlequin::OnWebcamBitrateChanged(int value)
{
    // The webcam slider changes both the total and the shares, so the whole computation is done
    // again. The value passed on is ignored there; both sliders are read anew.
    OnVideoBitrateChanged(value);
}
