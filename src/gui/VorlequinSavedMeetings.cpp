// Vorlequin: the saved-meetings list of the start page (the save panel's
// tree, preview and rename page) and the operations the home scripts reach
// through messages 67 to 70: load, rename, delete, load from a file.
#include "gui/C_TJoinPanel.h"
#include "gui/C_TMeetingTreeWidgetItem.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TSavePanel.h"
#include "gui/TTranslator.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"
#include "ui_Vorlequin.h"
#include "zek/C_TEventManager.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"
#include "zek/S_TEvent.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>

#include <algorithm>

namespace {

// Tells the table scripts which save the person picked in the list: its id
// cut to 32 bits, as the event carries. A save without an id is not one.
void EmitSaveSelected(const C_TSave& save)
{
    const auto id32 = static_cast<unsigned int>(save.GetID());
    const C_TMain* core = C_TMain::getInstance();
    if (id32 == 0 || core == nullptr || core->m_eventManager == nullptr)
        return;
    S_TEvent event(S_TEvent::SaveMeetingClicked);
    event.m_ID32 = id32;
    core->m_eventManager->AddEvent(event);
}

QString TranslatedSaved(const char* text)
{
    return TTranslator::Substitute(QCoreApplication::translate("VorlequinClass", text));
}

// A preview comes from the save folder, which anyone may have filled: its
// header is read first, and only a JPEG of a sensible size is decoded, at
// the size it is shown.
constexpr int kMaxPreviewSide = 8192;
const QSize kLargestPreview(480, 480);

QPixmap ReadPreview(const QString& path, const QSize& shown)
{
    QImageReader reader(path, "jpeg");
    if (!reader.canRead())
        return QPixmap();
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPreviewSide || size.height() > kMaxPreviewSide)
        return QPixmap();
    if (shown.isValid() && (size.width() > shown.width() || size.height() > shown.height()))
        reader.setScaledSize(size.scaled(shown, Qt::KeepAspectRatio));
    return QPixmap::fromImage(reader.read());
}

C_TSaveManager* Saves()
{
    C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_saveManager : nullptr;
}

// A key carried as a signed int names the same save as its 32 bits.
unsigned long long KeyId(int key)
{
    return static_cast<quint32>(key);
}

} // namespace

QString Vorlequin::LongSaveDate(const QDateTime& date)
{
    if (!date.isValid())
        return QString();
    // The locale's own names: QDateTime::toString writes those of the system's
    // locale, English on a C locale whatever the window's language.
    const QLocale language;
    QString text = language.toString(date, language.dateFormat(QLocale::LongFormat));
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

void Vorlequin::ShowSavePreview(C_TSave& save)
{
    // Read at the most the panel ever gives it: each new size of the panel
    // scales it down from there.
    const QPixmap picture = ReadPreview(save.GetPath() + "preview.jpg", kLargestPreview);
    m_savePanel->ShowPicture(picture);
    if (picture.isNull())
        m_savePanel->ui.roomPreview->setText(QCoreApplication::translate("Vorlequin", "No preview available"));
}

void Vorlequin::PopulateMeetings()
{
    QTreeWidget* tree = m_savePanel->ui.treeHistoric;
    if (C_TSaveManager* saves = Saves()) {
        DeleteAllTreeHistoricItemWidget();
        tree->clear();
        QList<QTreeWidgetItem*> rows;
        const QList<C_TSave> all = saves->GetAllSaveSince(QDateTime());
        rows.reserve(all.size());
        for (const C_TSave& save : all)
            rows << new C_TMeetingTreeWidgetItem(static_cast<int>(static_cast<quint32>(save.GetID())), save.GetName(),
                                                 save.GetDate());
        tree->insertTopLevelItems(0, rows);
        tree->header()->setOffset(0);
        // A preview of a save the list no longer holds, or one that said the
        // list was empty, would contradict the list.
        const auto chosen = std::find_if(rows.cbegin(), rows.cend(), [this](const QTreeWidgetItem* row) {
            return row->type() == m_savePanel->SelectedMeeting();
        });
        if (chosen == rows.cend())
            m_savePanel->ShowNothingChosen();
    }
    tree->sortByColumn(0, tree->header()->sortIndicatorOrder());
    m_savePanel->LogPlaces();
}

void Vorlequin::DeleteAllTreeHistoricItemWidget()
{
    QTreeWidget* tree = m_savePanel->ui.treeHistoric;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = tree->topLevelItem(i);
        if (QWidget* marker = tree->itemWidget(row, 1)) {
            tree->setItemWidget(row, 1, nullptr);
            delete marker;
        }
    }
}

void Vorlequin::SaveMeetingDoubleClicked(QTreeWidgetItem* item, int /*column*/)
{
    if (item == nullptr)
        return;
    const int key = item->type();
    Ui::SavePanel& panel = m_savePanel->ui;
    m_savePanel->SelectMeeting(key);
    C_TSaveManager* saves = Saves();
    C_TSave* save = saves != nullptr ? saves->FindSave(KeyId(key)) : nullptr;
    if (save != nullptr) {
        ShowSavePreview(*save);
        // Names come from descriptors on disk: shown as they are written.
        panel.m_previewPageMeetingName->setTextFormat(Qt::PlainText);
        panel.m_previewPageMeetingName->setText(save->GetName());
        panel.m_previewPageDate->setText(LongSaveDate(save->GetDate()));
        panel.m_previewPageUserList->setTextFormat(Qt::PlainText);
        panel.m_previewPageUserList->setText(save->GetMembersNames().join(QStringLiteral(", ")));
        if (C_TMain* core = C_TMain::getInstance())
            core->LogUI(QStringLiteral("Vorlequin > saved meeting shown: ") + save->GetName());
        EmitSaveSelected(*save);
    }

    MarkSaveRow(item);

    if (saves != nullptr)
        if (I_TPackageManager* packages = I_TPackageManager::getInstance())
            if (I_TPackage* package = packages->GetCurrentPackage())
                if (I_TScriptBridge* bridge = package->GetScriptBridge())
                    bridge->SetSelectedRoom(key);
    panel.m_stackedWidget->setCurrentWidget(panel.m_pagePreview);
    m_savePanel->LogPlaces();
}

void Vorlequin::SaveMeetinClicked(QTreeWidgetItem* item, int column)
{
    SaveMeetingDoubleClicked(item, column);
}

void Vorlequin::SaveMeetinChanged()
{
    const QList<QTreeWidgetItem*> selected = m_savePanel->ui.treeHistoric->selectedItems();
    if (!selected.isEmpty())
        SaveMeetingDoubleClicked(selected.first(), 0);
}

void Vorlequin::LoadMeeting(int key)
{
    C_TSaveManager* saves = Saves();
    if (saves == nullptr)
        return;
    m_savePanel->ui.treeHistoric->clearSelection();
    if (saves->LoadSave(KeyId(key), true))
        GoInMyRoom();
}

void Vorlequin::loadSavedMeeting()
{
    const QList<QTreeWidgetItem*> selected = m_savePanel->ui.treeHistoric->selectedItems();
    if (selected.isEmpty())
        return;
    DeleteAllTreeHistoricItemWidget();
    LoadMeeting(selected.first()->type());
}

void Vorlequin::LoadFromCustomPathButtonClick()
{
    C_TSaveManager* saves = Saves();
    const C_TPathManager* paths = C_TPathManager::getInstance();
    if (saves == nullptr)
        return;
    const QString path = QFileDialog::getOpenFileName(nullptr, TranslatedSaved("Charger un fichier de sauvegarde"),
                                                      paths != nullptr ? paths->GetExportSavePath() : QString(),
                                                      QStringLiteral("*.vrso"));
    if (path.isEmpty())
        return;
    const int key = saves->AddCustomSaveToSaveList(path, false);
    if (key != -1 && saves->LoadSave(KeyId(key), true))
        GoInMyRoom();
}

void Vorlequin::DeleteMeeting(int key)
{
    if (C_TSaveManager* saves = Saves())
        saves->DeleteSave(KeyId(key));
    PopulateMeetings();
    m_savePanel->ShowPicture(QPixmap());
    ShowFirstSave();
}

void Vorlequin::ShowSaveRow(QTreeWidgetItem* row)
{
    // A row that becomes the selected one is shown by the selection's own
    // signal; a row that already was is shown here, once either way.
    const bool selected = row->isSelected();
    m_savePanel->ui.treeHistoric->setCurrentItem(row);
    if (selected || !row->isSelected())
        SaveMeetingDoubleClicked(row, 0);
}

void Vorlequin::ShowFirstSave()
{
    if (QTreeWidgetItem* first = m_savePanel->ui.treeHistoric->topLevelItem(0)) {
        ShowSaveRow(first);
        return;
    }
    m_savePanel->SelectMeeting(0);
    m_savePanel->ShowNothingChosen();
}

void Vorlequin::OfferSavesWithoutHomeScript()
{
    if (HomeScriptRuns() || !LayOutSavesWithoutHomeScript())
        return;
    m_savePanel->SetVisible(true);
    ShowFirstSave();
}

bool Vorlequin::LayOutSavesWithoutHomeScript()
{
    C_TSaveManager* saves = Saves();
    const int width = ui->frameForStack->width();
    const int height = ui->frameForStack->height();
    // The join panel stands alone in the middle of the free part unless the
    // list joins it.
    m_joinPanel->SetMarginLeft(0);
    m_joinPanel->SetMarginTop(0);
    if (saves == nullptr || saves->GetSaveCount() == 0) {
        m_joinPanel->OnResize(width, height);
        return false;
    }
    // Both panels together in the middle of the part the side panel leaves
    // free: side by side where they fit in its width, else the list under
    // the join panel, so the side panel never covers the list.
    // The list takes its form's height back from a home script that
    // shortened it, as much of it as the window leaves.
    constexpr int kGap = 15;
    const QSize join = m_joinPanel->size();
    const bool sideBySide = join.width() + kGap + m_savePanel->width() <= width - SidePanelShare();
    const int room = sideBySide ? height - 2 * kGap : height - join.height() - 3 * kGap;
    m_savePanel->resize(m_savePanel->width(), std::max(0, std::min(m_savePanel->FormHeight(), room)));
    const QSize list = m_savePanel->size();
    m_savePanel->SetDock(C_TWidgetLua::DOCK_CENTER);
    m_savePanel->SetMarginRight(SidePanelShare() / 2);
    if (sideBySide) {
        m_joinPanel->SetMarginLeft(-(kGap + list.width()) / 2);
        m_savePanel->SetMarginLeft((join.width() + kGap) / 2);
        m_savePanel->SetMarginTop(0);
    } else {
        m_joinPanel->SetMarginTop(-(kGap + list.height()) / 2);
        m_savePanel->SetMarginLeft(0);
        m_savePanel->SetMarginTop((join.height() + kGap) / 2);
    }
    m_joinPanel->OnResize(width, height);
    m_savePanel->OnResize(width, height);
    return true;
}

void Vorlequin::DelSaveMeetingClick()
{
    QTreeWidgetItem* item = m_savePanel->ui.treeHistoric->currentItem();
    if (item == nullptr)
        return;
    DeleteAllTreeHistoricItemWidget();
    AskDelSaveMeeting(static_cast<unsigned>(item->type()), item->text(0));
}

void Vorlequin::AskDelSaveMeeting(unsigned key, const QString& name)
{
    C_TMessageBox::question(this, TranslatedSaved("Supprimer"),
                            TranslatedSaved("\nSupprimer la réunion \"") + name + '"', m_lastMessageId,
                            SLOT(endMessage(int, int)), QMessageBox::Yes | QMessageBox::No, QMessageBox::No, 60);
    m_pendingSaveDeletions.insert(m_lastMessageId, static_cast<int>(key));
}

bool Vorlequin::AnswerSaveDeletion(int id, int button)
{
    const auto pending = m_pendingSaveDeletions.find(id);
    if (pending == m_pendingSaveDeletions.end())
        return false;
    const int key = pending.value();
    m_pendingSaveDeletions.erase(pending);
    if (button == QMessageBox::Yes) {
        if (C_TSaveManager* saves = Saves())
            saves->DeleteSave(KeyId(key));
        PopulateMeetings();
    }
    return true;
}

void Vorlequin::RenameMeeting(int key, const QString& /*name*/)
{
    m_editedSaveKey = key;
    Ui::SavePanel& panel = m_savePanel->ui;
    panel.m_stackedWidget->setCurrentWidget(panel.m_pageEdit);
    C_TSaveManager* saves = Saves();
    const C_TSave* save = saves != nullptr ? saves->FindSave(KeyId(key)) : nullptr;
    const QString current = save != nullptr ? save->GetName() : QString();
    panel.m_MeetingNameToEdit->setTextFormat(Qt::PlainText);
    panel.m_MeetingNameToEdit->setText(current);
    panel.m_meetingNameLineEdit->setText(current);
    m_savePanel->LogPlaces();
}

void Vorlequin::DialogMeetingRename()
{
    Ui::SavePanel& panel = m_savePanel->ui;
    C_TSaveManager* saves = Saves();
    if (C_TSave* save = saves != nullptr ? saves->FindSave(KeyId(m_editedSaveKey)) : nullptr) {
        const QString before = save->GetDescriptorPath();
        save->SetName(panel.m_meetingNameLineEdit->text());
        if (save->SaveToFile(QString(), C_TSave::DescriptorDate::Kept) && save->IsCustom()
            && save->GetDescriptorPath() != before)
            saves->ForgetCustomDescriptor(before);
    }
    panel.m_stackedWidget->setCurrentWidget(panel.m_pagePreview);
    PopulateMeetings();
    // The preview names the renamed save as it now stands. The row itself is
    // left as the person chose it: showing it again through the selection
    // left the list deaf to the next click on its first row.
    if (m_savePanel->SelectedMeeting() != m_editedSaveKey)
        return;
    if (C_TSaveManager* saves = Saves())
        if (C_TSave* save = saves->FindSave(KeyId(m_editedSaveKey)))
            panel.m_previewPageMeetingName->setText(save->GetName());
    QTreeWidget* tree = panel.treeHistoric;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->type() == m_editedSaveKey) {
            MarkSaveRow(tree->topLevelItem(i));
            break;
        }
}

void Vorlequin::MarkSaveRow(QTreeWidgetItem* row)
{
    QTreeWidget* tree = m_savePanel->ui.treeHistoric;
    DeleteAllTreeHistoricItemWidget();
    auto* marker = new QLabel(QStringLiteral(">"), tree);
    marker->setContentsMargins(0, 0, 0, 0);
    tree->setItemWidget(row, 1, marker);
    tree->setContentsMargins(0, 0, 0, 0);
}
