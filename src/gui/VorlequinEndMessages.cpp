// Vorlequin: the second halves of the end-of-table messages (20, 21). The
// end-of-meeting dialog says why the table ended; its answer, given by the
// user or by the dialog itself, ends the table in the core and, after a lost
// connection, joins the room again.
#include "audio/C_TAudioManager.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TSaveMeetingDialog.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/TTranslator.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "manager/C_TMeeting.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveAndExport.h"
#include "manager/C_TSaveManager.h"
#include "ui_Vorlequin.h"
#include "utils/FileUtils.h"
#include "video/C_TVideoManager.h"
#include "zek/C_ZEKUser.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

QString TranslatedEnd(const char* text)
{
    return TTranslator::Substitute(QCoreApplication::translate("VorlequinClass", text));
}

// The join code a lost connection rejoins.
const QString kRoomReconnect = QStringLiteral("#ROOM_RECONNECT#");
// How long the dialog waits before answering itself when it is not shown.
constexpr int kAutoAnswerMs = 250;
// A table that took the end leads the person out within this time (its
// question, its save); past it the window's own end dialog comes, so that a
// table that never leaves cannot hold the person at an ended table. The
// bound is read on the monotonic clock once a second.
constexpr qint64 kTableLeadsTheEndMs = 120000;
constexpr int kTakenEndCheckMs = 1000;

// The sentence that explains the end, and whether the end forgets the join
// code kept for the next start (reason 1 decides that from the meeting).
struct S_TEndCause
{
    QString text;
    bool forgetJoinCode = false;
};

S_TEndCause EndCause(int reason, bool permanentRoom, const QString& owner)
{
    switch (reason) {
    case C_TMain::ENDTABLE_END_BY_OWNER: return {TranslatedEnd("%1 a mis fin à la session.").arg(owner), true};
    case C_TMain::ENDTABLE_KICK_BY_OWNER: return {TranslatedEnd("Vous avez été retiré de la table."), false};
    case C_TMain::ENDTABLE_DISCONNECT: return {TranslatedEnd("Vous avez été deconnecté."), false};
    case C_TMain::ENDTABLE_TIMEOUT: return {TranslatedEnd("Trop longue inactivité."), false};
    case C_TMain::ENDTABLE_SESSION_TIME_OVER:
        return {permanentRoom ? TranslatedEnd("Le serveur a redémaré automatiquement cette session. Veuillez vous "
                                              "reconnecter.")
                              : TranslatedEnd("Le temps de la session est ecoulé."),
                true};
    case C_TMain::ENDTABLE_ROOM_FULL:
        return {TranslatedEnd("Impossible de rejoindre cette session : plus de place disponible."), false};
    case C_TMain::ENDTABLE_ROOM_CLOSE: return {TranslatedEnd("Entrée interdite, salle verouillée."), false};
    case C_TMain::ENDTABLE_CANNOT_CONNECT: return {TranslatedEnd("Impossible de se connecter à cette session."), false};
    case C_TMain::ENDTABLE_CANNOT_CONNECT_MAX_SESSION:
        return {TranslatedEnd("Trop de sessions ouvertes. Veuillez essayer plus tard."), false};
    case 12:
        return {
            TranslatedEnd("Vous tentez d'entrer en tant qu'invité. Un membre de l'équie doit être présent pour vous "
                          "authoriser à entrer"),
            false};
    default: return {};
    }
}

// Saving is offered only for a valid save that the user may keep: not an
// automatic save, not after a kick, not in a permanent room, not in a
// confidential room of someone else, not for an external guest, and only
// while the scripts allow it.
bool SavingRestricted(C_TMain& core, C_TRoom* room, const C_TSave& save, int reason)
{
    C_ZEKUser* me = room != nullptr ? room->GetMe() : nullptr;
    const bool owner = me != nullptr && me->IsOwner();
    return !save.IsValid() || save.IsProject() || reason == C_TMain::ENDTABLE_KICK_BY_OWNER
           || (room != nullptr && room->IsPermanent()) || (room != nullptr && room->IsConfidential() && !owner)
           || core.m_externalGuest || !core.m_saveMeetingEnabled;
}

} // namespace

QString Vorlequin::SaveNameOf(const C_TSave& save)
{
    if (!save.GetName().isEmpty())
        return save.GetName();
    const QDate today = QDate::currentDate();
    return TranslatedEnd("réunion du ") + QString::number(today.day()) + QLatin1Char(' ')
           + QLocale().monthName(today.month(), QLocale::LongFormat);
}

C_TSaveMeetingDialog* Vorlequin::SaveMeetingDialog()
{
    if (m_saveMeetingDialog == nullptr) {
        m_saveMeetingDialog = new C_TSaveMeetingDialog(this);
        connect(m_saveMeetingDialog->ui.buttonBox, &QDialogButtonBox::clicked, this, &Vorlequin::SaveMeetingClicked);
        connect(m_saveMeetingDialog, &QDialog::finished, this, &Vorlequin::finishedSaveMeeting);
        connect(m_saveMeetingDialog->ui.m_savePathBrowse, &QPushButton::clicked, this,
                &Vorlequin::SaveMeetingChangePathClicked);
        connect(m_saveMeetingDialog->ui.m_exportPathButton, &QPushButton::clicked, this,
                &Vorlequin::ExportMeetingChangePathClicked);
    }
    return m_saveMeetingDialog;
}

void Vorlequin::ManageEndTable(int reason)
{
    C_TMain* core = C_TMain::getInstance();
    if (m_offeringEndToTable) {
        if (reason == C_TMain::ENDTABLE_SELF_QUIT)
            m_tableLeftAtOnce = true;
        return;
    }
    if (m_endTakenByTable && core != nullptr && core->IsInAMeeting()) {
        // The table's road ends in its own leave, which finishes the end it
        // took. That leave comes from inside the script, whose state the end
        // closes: it is carried out once the script has returned.
        if (reason == C_TMain::ENDTABLE_SELF_QUIT && !m_tableLeaveQueued) {
            m_tableLeaveQueued = true;
            QTimer::singleShot(kAutoAnswerMs, this, &Vorlequin::FinishEndTakenByTable);
        } else if (reason != C_TMain::ENDTABLE_SELF_QUIT) {
            // Told if the table does not lead the person out in time.
            m_laterEndReason = reason;
        }
        return;
    }
    m_endTakenByTable = false;
    m_tableLeaveQueued = false;
    C_TRoom* room = core != nullptr ? core->m_room : nullptr;
    m_endReason = reason;
    const C_TAudioManager* audio = core != nullptr ? core->m_audioManager : nullptr;
    const C_TVideoManager* video = core != nullptr ? core->m_videoManager : nullptr;
    m_micWasOn = audio != nullptr && audio->IsRecording();
    m_speakerWasOn = audio != nullptr && audio->IsPlaying();
    m_webcamWasOn = video != nullptr && video->IsVideoSourceDeviceRunning(C_TVideoManager::kWebcamSource);

    QString owner = m_joinContext;
    if (owner.isEmpty())
        owner = TranslatedEnd("Le propriétaire de la salle");
    const bool selfQuit = reason == C_TMain::ENDTABLE_SELF_QUIT;
    S_TEndCause cause = EndCause(reason, room != nullptr && room->IsPermanent(), owner);
    if (selfQuit) {
        C_TMeeting* meeting = C_TMeeting::GetCurrentMeeting();
        cause.forgetJoinCode = meeting != nullptr && meeting->IsCurrentUserOwner();
    }
    m_forgetJoinCode = cause.forgetJoinCode;

    C_TSaveMeetingDialog* dialog = SaveMeetingDialog();
    Ui::DialogSaveMeeting& form = dialog->ui;
    dialog->retranslateUi();
    dialog->setMinimumSize(619, 394);
    dialog->resize(619, 394);
    QSize finalSize(620, 395);
    form.m_labelCause->setText(cause.text);
    form.m_labelCause->setVisible(!cause.text.isEmpty());
    for (QWidget* widget : {static_cast<QWidget*>(form.label_2), static_cast<QWidget*>(form.label_3),
                            static_cast<QWidget*>(form.m_saveName), static_cast<QWidget*>(form.m_savePathBrowse),
                            static_cast<QWidget*>(form.framePath), static_cast<QWidget*>(form.m_exportCheckBox)})
        widget->setVisible(true);
    if (core != nullptr) {
        form.m_exportCheckBox->setChecked(core->GetConf(QStringLiteral("ExportChecked")) == QLatin1String("true"));
        QString exportPath = core->GetConf(QStringLiteral("ExportSavePath"));
        if (exportPath.isEmpty() && C_TPathManager::getInstance() != nullptr)
            exportPath = C_TPathManager::getInstance()->GetExportSavePath();
        form.m_exportPathLabel->setText(exportPath);
    }

    if (core != nullptr && core->m_saveManager != nullptr) {
        C_TSave* save = core->m_saveManager->GetCurrentSave();
        form.m_saveName->setText(SaveNameOf(*save));
        if (reason > C_TMain::ENDTABLE_SESSION_TIME_OVER || SavingRestricted(*core, room, *save, reason)) {
            const bool withExport = core->m_exportMeetingAllowed && reason < C_TMain::ENDTABLE_ROOM_FULL;
            const QSize size = withExport ? QSize(559, 444) : QSize(465, 365);
            dialog->setMinimumSize(size);
            dialog->resize(size);
            finalSize = withExport ? QSize(560, 445) : QSize(466, 266);
            for (QWidget* widget :
                 {static_cast<QWidget*>(form.label_2), static_cast<QWidget*>(form.label_3),
                  static_cast<QWidget*>(form.m_saveName), static_cast<QWidget*>(form.m_savePathBrowse),
                  static_cast<QWidget*>(form.m_warning_full_res)})
                widget->setVisible(false);
            form.m_exportCheckBox->setVisible(withExport);
            form.framePath->setVisible(withExport);
            if (reason >= C_TMain::ENDTABLE_ROOM_FULL)
                form.m_exportCheckBox->setChecked(false);
            if (selfQuit) {
                form.m_labelCause->setText(TranslatedEnd("Voulez-vous vraiment quitter ?"));
                form.m_labelCause->setVisible(true);
                form.buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            } else {
                form.buttonBox->setStandardButtons(QDialogButtonBox::Ok);
            }
        } else {
            form.m_warning_full_res->setVisible(!core->AllResFull());
            QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Save | QDialogButtonBox::Discard;
            if (selfQuit)
                buttons |= QDialogButtonBox::Cancel;
            form.buttonBox->setStandardButtons(buttons);
        }
    }

    if (!selfQuit && core != nullptr && core->m_quitPopupEnabled) {
        // The room's time cannot be called off: a table whose door asks
        // before leaving asks the same here, so the person meets one
        // question and one save, whichever way the meeting ends.
        if (reason == C_TMain::ENDTABLE_SESSION_TIME_OVER && !m_takenEndExpired && TableLeadsTheEnd(reason)) {
            m_endTakenByTable = true;
            m_laterEndReason = -1;
            m_endTakenClock.start();
            const unsigned round = ++m_endTakenRound;
            QTimer::singleShot(kTakenEndCheckMs, this, [this, round] { CheckTakenEndBound(round); });
            core->LogUI(QStringLiteral("Vorlequin > end of table %1 led by the table").arg(reason));
            return;
        }
        C_TMessageBox::OpenWithKeyboard(dialog, form.m_saveName);
        dialog->setMinimumSize(finalSize);
        dialog->resize(finalSize);
        const QScreen* screen = this->screen();
        const QRect area = screen != nullptr ? screen->geometry() : QRect();
        dialog->move(area.left() + area.width() / 2 - dialog->width() / 2,
                     area.top() + area.height() / 2 - dialog->height() / 2);
        core->LogUI(QStringLiteral("Vorlequin > end of table %1 shown: %2").arg(reason).arg(form.m_labelCause->text()));
        return;
    }
    QTimer::singleShot(kAutoAnswerMs, this, &Vorlequin::autoFinishedSaveMeeting);
}

void Vorlequin::SaveMeetingClicked(QAbstractButton* button)
{
    m_saveMeetingDialog->hide();
    finishedSaveMeeting(static_cast<int>(m_saveMeetingDialog->ui.buttonBox->standardButton(button)));
}

void Vorlequin::autoFinishedSaveMeeting()
{
    const C_TMain* core = C_TMain::getInstance();
    finishedSaveMeeting(core != nullptr && core->m_quitPopupEnabled ? QDialogButtonBox::Ok : QDialogButtonBox::Discard);
}

bool Vorlequin::TableLeadsTheEnd(int reason)
{
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr)
        return false;
    // A script that leaves while it is asked (its quit is a plain exit) has
    // no question of its own: the window's dialog still offers the save.
    m_offeringEndToTable = true;
    m_tableLeftAtOnce = false;
    const bool taken = core->TableTakesEndOfTable(reason);
    m_offeringEndToTable = false;
    return taken && !m_tableLeftAtOnce;
}

void Vorlequin::CheckTakenEndBound(unsigned round)
{
    C_TMain* core = C_TMain::getInstance();
    if (round != m_endTakenRound || !m_endTakenByTable || core == nullptr || !core->IsInAMeeting())
        return;
    if (!m_endTakenClock.hasExpired(kTableLeadsTheEndMs)) {
        QTimer::singleShot(kTakenEndCheckMs, this, [this, round] { CheckTakenEndBound(round); });
        return;
    }
    const int reason = m_laterEndReason >= 0 ? m_laterEndReason : m_endReason;
    core->LogUI(QStringLiteral("Vorlequin > end of table %1 not led out by the table within %2 s: the window ends it")
                    .arg(m_endReason)
                    .arg(kTableLeadsTheEndMs / 1000));
    m_endTakenByTable = false;
    m_tableLeaveQueued = false;
    m_laterEndReason = -1;
    m_takenEndExpired = true;
    ManageEndTable(reason);
    m_takenEndExpired = false;
}

void Vorlequin::FinishEndTakenByTable()
{
    if (m_endTakenByTable)
        finishedSaveMeeting(QDialogButtonBox::NoButton);
}

void Vorlequin::finishedSaveMeeting(int answer)
{
    C_TMain* core = C_TMain::getInstance();
    if (m_answeringEndOfMeeting || core == nullptr || !core->IsInAMeeting())
        return;
    const bool tableLed = m_endTakenByTable;
    m_endTakenByTable = false;
    m_tableLeaveQueued = false;
    m_answeringEndOfMeeting = true;
    C_TSaveMeetingDialog* dialog = SaveMeetingDialog();
    m_exportAtEnd = dialog->ui.m_exportCheckBox->isChecked();
    std::fill(std::begin(m_saveProgressTotals), std::end(m_saveProgressTotals), 0);
    ui->m_saveProgress->hide();
    ui->m_loadingPercent_2->hide();
    const bool saving = answer == QDialogButtonBox::Save;
    ui->labelLoading_2->setText(saving ? TranslatedEnd("Sauvegarde de la session...")
                                       : TranslatedEnd("Fermeture de la session..."));
    ui->m_loadingPercent_2->setVisible(saving);
    core->LogUI(QStringLiteral("Vorlequin > end of table %1 answered %2").arg(m_endReason).arg(answer));

    const bool closing = tableLed || saving || answer == QDialogButtonBox::Ok || answer == QDialogButtonBox::Discard;
    if (closing) {
        SetPageToGo(PAGE_LOADING_EXIT);
        // The closing page shows in the window, not under the webcams.
        if (m_visioMode)
            initPanelMode();
        QCoreApplication::processEvents();
    }
    C_TSaveManager* saves = core->m_saveManager;
    // An end without a save of the meeting still keeps a project.
    const auto KeepOnlyAProject = [this, saves] {
        if (saves == nullptr)
            return;
        if (!saves->GetCurrentSave()->IsProject())
            saves->DontSaveCurrent();
        else if (!saves->SaveCurrent())
            WarnSaveNotWritten(*saves->GetCurrentSave());
    };
    if (tableLed) {
        // The table's road saved and exported what the person asked for; the
        // end itself keeps what the dialog's answer without a save keeps: the
        // join code goes where a save was to be offered, a project is kept.
        if (m_forgetJoinCode && saves != nullptr && dialog->ui.buttonBox->button(QDialogButtonBox::Discard) != nullptr)
            saves->DeleteJoinCodeToSave();
        m_forgetJoinCode = false;
        KeepOnlyAProject();
    } else if (saving) {
        if (m_forgetJoinCode && saves != nullptr)
            saves->DeleteJoinCodeToSave();
        m_forgetJoinCode = false;
        const QString name = SaveUnderTypedName(dialog->ui.m_saveName->text());
        if (m_exportAtEnd)
            ExportAtEnd(dialog->ui.m_exportPathLabel->text(), QLatin1Char(' ') + name);
        else
            core->SetConf(QStringLiteral("ExportChecked"), QStringLiteral("false"), true);
    } else if (answer == QDialogButtonBox::Discard) {
        if (m_forgetJoinCode && saves != nullptr)
            saves->DeleteJoinCodeToSave();
        m_forgetJoinCode = false;
        if (saves != nullptr)
            saves->DontSaveCurrent();
    } else if (answer == QDialogButtonBox::Ok) {
        KeepOnlyAProject();
        if (core->m_exportMeetingAllowed && m_exportAtEnd)
            ExportAtEnd(dialog->ui.m_exportPathLabel->text(), QString());
        else
            core->SetConf(QStringLiteral("ExportChecked"), QStringLiteral("false"), true);
    } else if (m_endReason == C_TMain::ENDTABLE_SELF_QUIT) {
        // The user called the leaving off: the table goes on, with the
        // media as they were.
        m_answeringEndOfMeeting = false;
        core->CancelEndTable();
        if (core->m_audioManager != nullptr) {
            core->m_audioManager->StartPausePlayer(m_speakerWasOn);
            core->m_audioManager->StartPauseRecorder(m_micWasOn);
        }
        core->ShareWebcam(m_webcamWasOn, 0, 0, 0);
        return;
    } else if (saves != nullptr) {
        saves->DontSaveCurrent();
    }

    if (core->IsInAMeeting()) {
        core->SetEndTable(static_cast<C_TMain::e_TEndTableReason>(m_endReason), true);
        core->EndTable(false);
        core->Reset();
        if (m_quitting) {
            m_settingsPanel->SetVisible(false);
            m_audioPollTimer.stop();
            m_videoPollTimer.stop();
            realExitApp();
        } else if (m_endReason == C_TMain::ENDTABLE_DISCONNECT) {
            m_reconnecting = core->m_endReason4Count > 0;
            if (m_reconnecting) {
                if (ui->stackedWidgetTable->currentIndex() == PAGE_OFFLINE || core->IsBOUnplugged())
                    m_pendingJoinCode = kRoomReconnect;
                else
                    Join(kRoomReconnect, m_joinContext, m_joinArgument);
            }
        }
    }
    m_answeringEndOfMeeting = false;
}

QString Vorlequin::SaveUnderTypedName(const QString& typed)
{
    C_TMain* core = C_TMain::getInstance();
    C_TSaveManager* saves = core->m_saveManager;
    if (saves == nullptr)
        return QString();
    // Only the last component of what was typed names the save, so no
    // typed text reaches a folder outside the save root.
    const QString name = GetValidFileName(ExtractName(typed));
    C_TSave* save = saves->GetCurrentSave();
    const C_TPathManager* paths = C_TPathManager::getInstance();
    const bool renamedLoad = save->HasBeenLoad() && name != save->GetName();
    const bool shipped = paths != nullptr && !paths->GetApplicationPath().isEmpty()
                         && save->GetPath().startsWith(paths->GetApplicationPath());
    if (renamedLoad || shipped) {
        save->MakeNewSave();
        saves->SetReplacedSaveId(0);
    }
    core->PauseScript(true);
    save->SetName(name);
    if (save->IsCustom())
        save->SetRelativeFolder(name + '/');
    if (!saves->SaveCurrent())
        WarnSaveNotWritten(*save);
    core->PauseScript(false);
    return name;
}

void Vorlequin::ExportAtEnd(const QString& exportPath, const QString& suffix)
{
    C_TMain* core = C_TMain::getInstance();
    const QString folder =
        exportPath + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh'h'mm")) + suffix;
    core->SetConf(QStringLiteral("ExportSavePath"), exportPath, false);
    core->SetConf(QStringLiteral("ExportChecked"), QStringLiteral("true"), true);
    if (core->m_saveManager != nullptr && !core->m_saveManager->ExportCurrent(folder))
        WarnSaveFailed(folder);
}

void Vorlequin::WarnSaveFailed(const QString& folder)
{
    // A failed write must not look like a kept meeting.
    C_TMessageBox::warning(
        this, TranslatedEnd("Sauvegarde impossible"),
        Qt::convertFromPlainText(TranslatedEnd("Impossible d'écrire dans le dossier %1.").arg(folder)), m_lastMessageId,
        nullptr);
}

void Vorlequin::WarnSaveNotWritten(C_TSave& save)
{
    const QString box = C_TSaveAndExport::FailureBox(save.GetPath(), QFileInfo(save.GetDescriptorPath()).isFile());
    const int split = box.indexOf(QLatin1String("#|:|~"));
    const QString text = box.mid(split + 5);
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > the save was not written: ") + text);
    C_TMessageBox::warning(this, box.left(split), Qt::convertFromPlainText(text), m_lastMessageId, nullptr);
}
