#include "gui/C_TSavePanel.h"

#include "gui/C_TMessageBox.h"
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The least the list and the picture shrink to: a row of the list, a
// picture that still tells one board from another.
constexpr int kSmallestList = 40;
constexpr int kSmallestPicture = 64;

void LogPlace(C_TMain& core, const QString& what, const QWidget& area, const QRect& rect)
{
    const QPoint centre = area.mapTo(area.window(), rect.center());
    core.LogUI(QStringLiteral("Vorlequin > saved meeting %1 at %2,%3").arg(what).arg(centre.x()).arg(centre.y()));
}

} // namespace

C_TSavePanel::C_TSavePanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
    m_formHeight = height();
    m_listHeight = ui.treeHistoric->minimumHeight();
    m_pictureSize = ui.roomPreview->minimumSize();
    ui.iconGuests->setPixmap(ThemePicture(QStringLiteral("ico_users_loadmeeting.png")));
    ui.iconMeeting->setPixmap(ThemePicture(QStringLiteral("ico_agenda_loadmeeting.png")));
    // A name takes its row but for the marker's column at the row's end: in
    // a column of its own default width a longer name was wrapped and cut
    // beside the empty rest of the row.
    QHeaderView* header = ui.treeHistoric->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->resizeSection(1, header->defaultSectionSize());
    ui.m_renameSavebutton->hide();
    ui.m_deleteSavebutton->hide();
    connect(ui.m_renameSavebutton, &QPushButton::clicked, this, &C_TSavePanel::OnRenameClicked);
    connect(ui.m_deleteSavebutton, &QPushButton::clicked, this, &C_TSavePanel::OnDeleteClicked);
    // Return in the new name validates it, as the button does.
    connect(ui.m_meetingNameLineEdit, &QLineEdit::returnPressed, ui.m_editMeetingValidatePushButton,
            &QPushButton::click);
}

void C_TSavePanel::SelectMeeting(int key)
{
    m_selectedIndex = key;
    ui.m_renameSavebutton->setVisible(key != 0);
    ui.m_deleteSavebutton->setVisible(key != 0);
}

void C_TSavePanel::ShowNothingChosen()
{
    ui.roomPreview->setPixmap(QPixmap());
    ui.roomPreview->setText(ui.treeHistoric->topLevelItemCount() == 0
                                ? QCoreApplication::translate("Vorlequin", "No savefile available")
                                : QString());
    ui.m_previewPageMeetingName->clear();
    ui.m_previewPageDate->clear();
    ui.m_previewPageUserList->clear();
}

void C_TSavePanel::LogPlaces()
{
    // A layout moves and resizes the panel at once: one report of where it
    // ends.
    if (m_logPending)
        return;
    m_logPending = true;
    QTimer::singleShot(0, this, [this] {
        m_logPending = false;
        C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || !isVisible())
            return;
        // The panel's own extent tells whether the window shows it whole.
        const QRect extent(mapTo(window(), QPoint(0, 0)), size());
        core->LogUI(QStringLiteral("Vorlequin > saved meetings panel from %1,%2 to %3,%4")
                        .arg(extent.left())
                        .arg(extent.top())
                        .arg(extent.right())
                        .arg(extent.bottom()));
        // The rows in view only: a long list logs a screenful.
        QTreeWidget* tree = ui.treeHistoric;
        const QRect view = tree->viewport()->rect();
        for (QTreeWidgetItem* row = tree->itemAt(view.topLeft()); row != nullptr; row = tree->itemBelow(row)) {
            const QRect rect = tree->visualItemRect(row);
            if (!rect.isValid() || rect.top() > view.bottom())
                break;
            if (view.contains(rect.center()))
                LogPlace(*core, QStringLiteral("row ") + row->text(0), *tree->viewport(), rect);
        }
        const std::pair<const char*, QWidget*> controls[] = {
            {"name", ui.m_previewPageMeetingName},
            {"rename", ui.m_renameSavebutton},
            {"delete", ui.m_deleteSavebutton},
            {"name field", ui.m_meetingNameLineEdit},
            {"validate", ui.m_editMeetingValidatePushButton},
        };
        for (const auto& [what, widget] : controls)
            if (widget->isVisible())
                LogPlace(*core, QLatin1String(what), *widget, widget->rect());
    });
}

void C_TSavePanel::showEvent(QShowEvent* event)
{
    C_TWidgetLua::showEvent(event);
    LogPlaces();
}

void C_TSavePanel::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves a rename as it was: the save keeps its name.
    if (event->key() == Qt::Key_Escape && ui.m_stackedWidget->currentWidget() == ui.m_pageEdit) {
        ui.m_stackedWidget->setCurrentWidget(ui.m_pagePreview);
        LogPlaces();
        return;
    }
    C_TWidgetLua::keyPressEvent(event);
}

void C_TSavePanel::resizeEvent(QResizeEvent* event)
{
    FitHeight(event->size().height());
    C_TWidgetLua::resizeEvent(event);
    if (isVisible())
        LogPlaces();
}

void C_TSavePanel::moveEvent(QMoveEvent* event)
{
    C_TWidgetLua::moveEvent(event);
    if (isVisible())
        LogPlaces();
}

void C_TSavePanel::FitHeight(int height)
{
    const int lacking = std::max(0, m_formHeight - height);
    ui.treeHistoric->setMinimumHeight(std::max(std::min(kSmallestList, m_listHeight), m_listHeight - lacking));
    // A picture too small to tell one board from another gives its row to
    // the fields under it.
    const int side = m_pictureSize.height() - lacking;
    ui.framePreviewSave->setVisible(side >= std::min(kSmallestPicture, m_pictureSize.height()));
    const int shown = std::max(std::min(kSmallestPicture, m_pictureSize.height()), side);
    ui.roomPreview->setMinimumSize(std::min(shown, m_pictureSize.width()), shown);
}

void C_TSavePanel::OnRenameClicked()
{
    if (auto* main = qobject_cast<Vorlequin*>(window()))
        main->RenameMeeting(m_selectedIndex, QString());
}

void C_TSavePanel::OnDeleteClicked()
{
    QMessageBox question(QMessageBox::Question, QString(),
                         QCoreApplication::translate("SavePanel", "Voulez-vous vraiment supprimer la sauvegarde ?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    C_TMessageBox::SetTitle(&question, QCoreApplication::translate("SavePanel", "Supprimer"));
    // No holds the keyboard: a Return pressed without reading keeps the save.
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;
    if (auto* main = qobject_cast<Vorlequin*>(window()))
        main->DeleteMeeting(m_selectedIndex);
}

void C_TSavePanel::retranslateUi()
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_saveManager == nullptr)
        return;
    ui.retranslateUi(this);
    if (m_selectedIndex == -1) {
        ShowNothingChosen();
        return;
    }
    C_TSave* save = core->m_saveManager->FindSave(static_cast<quint32>(m_selectedIndex));
    if (save == nullptr)
        return;
    if (ui.roomPreview->pixmap(Qt::ReturnByValue).isNull())
        ui.roomPreview->setText(QCoreApplication::translate("Vorlequin", "No preview available"));
    ui.m_previewPageDate->setText(Vorlequin::LongSaveDate(save->GetDate()));
}
