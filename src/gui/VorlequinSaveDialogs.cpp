// Vorlequin: the folder choosers of the save dialogs, the in-meeting save
// dialog that a script opens (message 79) and the progress of a save or an
// export on the closing page (message 74).
#include "global/ScriptEventTypes.h"
#include "global/UIActionIds.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TSaveInMeetingDialog.h"
#include "gui/C_TSaveMeetingDialog.h"
#include "gui/C_TUIAction.h"
#include "gui/TTranslator.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"
#include "ui_Vorlequin.h"
#include "utils/FileUtils.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

#include <algorithm>

namespace {

// The source text is itself the lookup key, so editing it at a call loses its translation; Qt
// returns a text without a translation as it is.
QString TranslatedSave(const char* text)
{
    return TTranslator::Substitute(QCoreApplication::translate("VorlequinClass", text));
}

// The longest name a save made during a meeting gets.
constexpr int kMaxInMeetingName = 256;

// Folders kept in step by a synchronisation service: a save written there
// from two machines at once overwrites itself.
bool IsSynchronisedFolder(const QString& folder)
{
    // Lower case makes the test ignore case, so the names in the list must be lower case too. A
    // name counts anywhere in the path: "D:/My Dropbox/Meetings" matches.
    const QString lower = folder.toLower();
    for (const char* service : {"dropbox", "hubic", "google drive", "onedrive", "megasync"})
        if (lower.contains(QLatin1String(service)))
            return true;
    return false;
}

// The stored setting wins over the path manager's default. The result is empty when neither is
// available.
QString ExportPathSetting(const C_TMain& core)
{
    QString path = core.GetConf(QStringLiteral("ExportSavePath"));
    if (path.isEmpty() && C_TPathManager::getInstance() != nullptr)
        path = C_TPathManager::getInstance()->GetExportSavePath();
    return path;
}

} // namespace

// Blocks until the person answers. An empty result means that the choice was cancelled, and the
// callers then leave everything as it was.
QString Vorlequin::ChooseFolder(const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(nullptr, caption, start, QFileDialog::ShowDirsOnly);
}

// ---- Folder choosers ----

void Vorlequin::SaveMeetingChangePathClicked()
{
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr)
        return;
    QLineEdit* nameEdit = SaveMeetingDialog()->ui.m_saveName;
    // The name field may hold a folder and a name together. They are split so that the name
    // survives a change of folder.
    QString folder = ExtractPath(nameEdit->text());
    const QString name = GetValidFileName(ExtractName(nameEdit->text()));
    // The chooser opens on the first folder known: the one in the field, then the last custom one,
    // then the export one.
    if (folder.isEmpty())
        folder = core->GetConf(QStringLiteral("CustomSavePath"));
    if (folder.isEmpty())
        folder = core->GetConf(QStringLiteral("ExportSavePath"));
    const QString chosen = ChooseFolder(TranslatedSave("Save path"), folder);
    if (chosen.isEmpty())
        return;
    // This only warns; the chosen folder is used all the same.
    if (IsSynchronisedFolder(chosen))
        C_TMessageBox::warning(
            this, TranslatedSave("Attention! Emplacement synchronisé"),
            TranslatedSave("Attention, vous sauvegardez sur un emplacement synchronisé. Une utilisation "
                           "simultanée de cette sauvegarde sur plusieurs machines peut provoquer un "
                           "écrasement ou une perte des données."),
            m_lastMessageId, nullptr, QMessageBox::Ok, QMessageBox::NoButton, 1200);
    core->SetConf(QStringLiteral("CustomSavePath"), chosen, false);
    // With a valid name, "/old/Weekly" becomes "/data/Weekly" once "/data" is chosen.
    nameEdit->setText(chosen + '/' + name);
    C_TSaveManager* saves = core->m_saveManager;
    if (saves == nullptr)
        return;
    C_TSave* save = saves->GetCurrentSave();
    // A loaded save is turned into a new one before its root changes, so that the new folder
    // applies to the new save. The replaced id goes back to 0 along with it.
    if (save->HasBeenLoad()) {
        save->MakeNewSave();
        saves->SetReplacedSaveId(0);
    }
    // The chooser returns a folder without a final slash, which is added here.
    save->SetRoot(chosen + '/');
    save->SetCustom(true);
}

void Vorlequin::ChooseExportFolder(QLineEdit* pathEdit)
{
    QString start = pathEdit->text();
    // The field holds a final slash, added when a folder was chosen. Without removing it, the cut
    // below would take off only the slash and not the last folder.
    if (start.endsWith('/'))
        start.chop(1);
    // A folder that does not exist gives way to its parent: "/data/exports/" opens on "/data". It
    // climbs a single level, and a slash at position 0 is left alone so that the path does not
    // become empty.
    if (!QFileInfo(start).isDir() && start.lastIndexOf('/') > 0)
        start.truncate(start.lastIndexOf('/'));
    const QString chosen = ChooseFolder(TranslatedSave("Export documents path"), start);
    // Stored only when the dialog is answered.
    if (!chosen.isEmpty())
        pathEdit->setText(chosen + '/');
}

void Vorlequin::ExportMeetingChangePathClicked()
{
    ChooseExportFolder(SaveMeetingDialog()->ui.m_exportPathLabel);
}

void Vorlequin::SaveMeetingWhileInMeetingChangePathClicked()
{
    // Changes the field alone; the setting is written when the save is confirmed with the export
    // box ticked.
    ChooseExportFolder(SaveInMeetingDialog()->ui.m_exportPathLabel);
}

// ---- In-meeting save ----

C_TSaveInMeetingDialog* Vorlequin::SaveInMeetingDialog()
{
    // Built on first use and then reused, so the signals are connected once. The window is its
    // parent and deletes it.
    if (m_saveInMeetingDialog == nullptr) {
        m_saveInMeetingDialog = new C_TSaveInMeetingDialog(this);
        Ui::DialogSaveMeetingInMeeting& form = m_saveInMeetingDialog->ui;
        connect(form.m_saveCheckBox, &QCheckBox::stateChanged, this, &Vorlequin::saveMWMCheckedChanged);
        connect(form.m_exportCheckBox, &QCheckBox::stateChanged, this, &Vorlequin::exportMWMCheckedChanged);
        connect(form.m_exportPathButton, &QPushButton::clicked, this,
                &Vorlequin::SaveMeetingWhileInMeetingChangePathClicked);
        connect(form.buttonBox, &QDialogButtonBox::clicked, this, &Vorlequin::SaveMeetingWhileInClicked);
        // Catches a dialog closed without a button, such as with Escape. QDialog's own results are
        // 0 and 1 while the Save button is 0x800, so such a closing counts as not saving.
        connect(m_saveInMeetingDialog, &QDialog::finished, this, &Vorlequin::finishedSaveMeetingWhileMeeting);
    }
    return m_saveInMeetingDialog;
}

void Vorlequin::ManageAskToSave()
{
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr)
        return;
    if (core->m_room != nullptr && core->m_room->IsConfidential()) {
        // The owner too: a confidential room keeps no copy anywhere.
        C_TMessageBox::information(this, TranslatedSave("Sauvegarde interdite"),
                                   TranslatedSave("La sauvegarde n'est pas authorisée dans cette salle."),
                                   m_lastMessageId, nullptr, QMessageBox::Ok, QMessageBox::Ok, 86400);
        // Tells the script that the save is over, just as a cancelled dialog does.
        PostScriptEvent(S_TEventTypes::FinishSaveMeeting);
        return;
    }
    C_TSaveInMeetingDialog* dialog = SaveInMeetingDialog();
    Ui::DialogSaveMeetingInMeeting& form = dialog->ui;
    form.m_warning_full_res->setVisible(!core->AllResFull());
    if (core->m_saveManager != nullptr)
        form.m_saveName->setText(SaveNameOf(*core->m_saveManager->GetCurrentSave()));
    // Only the exact text "true" ticks a box, so a setting not yet stored leaves it empty. Each
    // change may run a slot that reads the other box before it is set; the call made by hand
    // further down settles the result.
    form.m_saveCheckBox->setChecked(core->GetConf(QStringLiteral("SaveChecked")) == QLatin1String("true"));
    form.m_exportCheckBox->setChecked(core->GetConf(QStringLiteral("ExportChecked")) == QLatin1String("true"));
    form.m_exportPathLabel->setText(ExportPathSetting(*core));
    // The enabled states follow the shown boxes even when setting them
    // changed nothing.
    exportMWMCheckedChanged(form.m_exportCheckBox->checkState());
    // As tall as what it shows: no empty band where the warning is hidden.
    dialog->adjustSize();
    C_TMessageBox::OpenWithKeyboard(dialog, form.m_saveName);
}

// Together with exportMWMCheckedChanged, keeps Save enabled while at least one box is ticked. Each
// slot takes its own box from the signal and reads the other from the form.
void Vorlequin::saveMWMCheckedChanged(int state)
{
    Ui::DialogSaveMeetingInMeeting& form = SaveInMeetingDialog()->ui;
    if (QPushButton* save = form.buttonBox->button(QDialogButtonBox::Save))
        save->setEnabled(state == Qt::Checked || form.m_exportCheckBox->isChecked());
}

void Vorlequin::exportMWMCheckedChanged(int state)
{
    Ui::DialogSaveMeetingInMeeting& form = SaveInMeetingDialog()->ui;
    form.m_exportPathLabel->setEnabled(state == Qt::Checked);
    form.m_exportPathButton->setEnabled(state == Qt::Checked);
    if (QPushButton* save = form.buttonBox->button(QDialogButtonBox::Save))
        save->setEnabled(state == Qt::Checked || form.m_saveCheckBox->isChecked());
}

void Vorlequin::SaveMeetingWhileInClicked(QAbstractButton* button)
{
    // hide() emits no finished signal, so the button's code is passed on by hand. The dialog
    // exists here, since the click comes from it.
    m_saveInMeetingDialog->hide();
    finishedSaveMeetingWhileMeeting(static_cast<int>(m_saveInMeetingDialog->ui.buttonBox->standardButton(button)));
}

void Vorlequin::finishedSaveMeetingWhileMeeting(int answer)
{
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr)
        return;
    // Covers the other buttons as well as the dialog's own results; neither the settings nor the
    // save are touched.
    if (answer != QDialogButtonBox::Save) {
        PostScriptEvent(S_TEventTypes::FinishSaveMeeting);
        return;
    }
    Ui::DialogSaveMeetingInMeeting& form = SaveInMeetingDialog()->ui;
    const bool save = form.m_saveCheckBox->isChecked();
    const bool exportRoom = form.m_exportCheckBox->isChecked();
    // Makes the name a single line: "Plan\r\nWeek 2" becomes "Plan | Week 2". The cut comes last
    // because each replaced line break adds two characters.
    const QString name =
        form.m_saveName->text().replace('\n', QLatin1String(" | ")).remove('\r').left(kMaxInMeetingName);
    if (C_TSaveManager* saves = core->m_saveManager) {
        C_TSave* current = saves->GetCurrentSave();
        const C_TPathManager* paths = C_TPathManager::getInstance();
        // Compared before SetName below, which would make the two names equal. A loaded "Weekly"
        // confirmed as "Weekly 2" becomes a new save; under its old name it stays the same one.
        const bool renamedLoad = current->HasBeenLoad() && name != current->GetName();
        // Tells a save that lies under the application's folder. The empty test is needed because
        // each path starts with an empty string.
        const bool shipped = paths != nullptr && !paths->GetApplicationPath().isEmpty()
                             && current->GetPath().startsWith(paths->GetApplicationPath());
        // An export alone does not turn the current save into a new one, though it still takes the
        // name typed.
        if (save && (renamedLoad || shipped)) {
            current->MakeNewSave();
            saves->SetReplacedSaveId(0);
        }
        current->SetName(name);
    }
    // The path is stored only when exporting, so an unticked box leaves the last export folder for
    // the next time.
    if (exportRoom) {
        core->SetConf(QStringLiteral("ExportSavePath"), form.m_exportPathLabel->text(), false);
        core->SetConf(QStringLiteral("ExportChecked"), QStringLiteral("true"), false);
    } else {
        core->SetConf(QStringLiteral("ExportChecked"), QStringLiteral("false"), false);
    }
    core->SetConf(QStringLiteral("SaveChecked"), save ? QStringLiteral("true") : QStringLiteral("false"), true);
    SendAction(C_TUIAction(UIACTION_SAVE_AND_EXPORT)
                   .Add(static_cast<unsigned char>(save ? 1 : 0))
                   .Add(static_cast<unsigned char>(exportRoom ? 1 : 0)));
}

// ---- Progress ----

void Vorlequin::UpdateSaveProgress(int value, int kind)
{
    // Entries 0 and 1 are the sizes of the two save phases, entry 2 the number of pages to export
    // and entry 3 the steps in a page. The pointer reads the member itself, so a correction to it
    // below is seen at once.
    const int* totals = m_saveProgressTotals;
    const auto show = [this](int percent) {
        ui->m_saveProgress->setValue(percent);
        ui->m_frameLoading2->setProgress(percent);
        ui->m_loadingPercent_2->setText(QString::number(percent) + '%');
    };
    const auto closing = [this] {
        ui->labelLoading_2->setText(TranslatedSave("Fermeture de la session..."));
        ui->m_saveProgress->hide();
        ui->m_loadingPercent_2->hide();
    };
    if (kind <= 1) {
        // Kinds 0 and 1 share one scale, the second phase starting where the first ends. With
        // totals of 30 and 10, kind 1 at value 5 gives 35 of 40, shown as 87 percent; empty totals
        // divide by 1.
        const float done = static_cast<float>(kind == 1 ? totals[0] + value : value);
        const int all = totals[0] + totals[1];
        show(static_cast<int>(100.0f * done / static_cast<float>(all != 0 ? all : 1)));
        // The last step of the second phase ends the work only when no export follows.
        if (kind == 1 && !m_exportAtEnd && value == totals[1])
            closing();
        return;
    }
    // Kind 2 opens the export and then runs on into the page code with page -1, where the lower
    // bound of 0 keeps the percentage from going negative.
    if (kind == 2) {
        ui->labelLoading_2->setText(TranslatedSave("Export des documents..."));
        show(0);
        ui->m_saveProgress->hide();
        ui->m_loadingPercent_2->show();
        // With a total of 0, the first page, numbered 0, would equal the total and be taken for
        // the end.
        if (m_saveProgressTotals[2] == 0)
            m_saveProgressTotals[2] = 1;
    }
    const int pages = totals[2] != 0 ? totals[2] : 1;
    // Pages start at kind 3. With 4 pages of 10 steps, kind 5 at value 5 is page 2: 25 * 2 + 25 *
    // 5 / 10 = 62.5, shown as 62.
    const int page = kind - 3;
    const float share = 100.0f / static_cast<float>(pages);
    const float steps = static_cast<float>(totals[3] != 0 ? totals[3] : 1);
    show(
        static_cast<int>(std::max(0.0f, share * static_cast<float>(page) + share * static_cast<float>(value) / steps)));
    // The end is reported as one page past the last: with 4 pages, kind 7 gives page 4.
    if (page == totals[2])
        closing();
}
