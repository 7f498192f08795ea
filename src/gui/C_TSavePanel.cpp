#include "gui/C_TSavePanel.h"

#include "gui/C_TMessageBox.h"
#include "gui/C_TPlaceLog.h"
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"

#include <QCoreApplication>
#include <QGridLayout>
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

// The least the list shrinks to, a row of it; the height under the fields
// below which the picture is too small to tell one board from another
// there; the list's width while the picture stands beside the fields.
constexpr int kSmallestList = 40;
constexpr int kSmallestPicture = 96;
constexpr int kNarrowList = 150;
// The preview's least side, as the form has it.
constexpr int kLeastPreview = 48;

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
    m_listWidth = ui.frame_meet_list->minimumWidth();
    ui.roomPreview->installEventFilter(this);
    // A long name is cut at the panel's edge rather than widening the
    // fields over the picture.
    ui.m_previewPageMeetingName->setMinimumWidth(1);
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
    // Where the save's picture is drawn, each time it is painted at a new
    // place or size: centred in the preview, as the label draws it.
    QLabel* preview = ui.roomPreview;
    new C_TPlaceLog(preview, [preview] {
        const QPixmap shown = preview->pixmap(Qt::ReturnByValue);
        if (shown.isNull())
            return QString();
        QRect drawn(QPoint(0, 0), shown.size());
        drawn.moveCenter(preview->contentsRect().center());
        drawn.moveTopLeft(preview->mapTo(preview->window(), drawn.topLeft()));
        return QStringLiteral("Vorlequin > saved meeting picture %1x%2 painted from %3,%4 to %5,%6")
            .arg(shown.width())
            .arg(shown.height())
            .arg(drawn.left())
            .arg(drawn.top())
            .arg(drawn.right())
            .arg(drawn.bottom());
    });
}

void C_TSavePanel::SelectMeeting(int key)
{
    m_selectedIndex = key;
    ui.m_renameSavebutton->setVisible(key != 0);
    ui.m_deleteSavebutton->setVisible(key != 0);
}

void C_TSavePanel::ShowNothingChosen()
{
    m_picture = QPixmap();
    ui.roomPreview->setPixmap(QPixmap());
    ui.roomPreview->setText(ui.treeHistoric->topLevelItemCount() == 0
                                ? QCoreApplication::translate("Vorlequin", "No savefile available")
                                : QString());
    ui.m_previewPageMeetingName->clear();
    ui.m_previewPageDate->clear();
    ui.m_previewPageUserList->clear();
}

void C_TSavePanel::ShowPicture(const QPixmap& picture)
{
    m_picture = picture;
    ui.roomPreview->setPixmap(QPixmap());
    // The fields' texts changed with the save: they may leave the picture
    // another place.
    FitHeight(height());
    ScalePicture();
}

void C_TSavePanel::ScalePicture()
{
    QLabel* preview = ui.roomPreview;
    const QSize room = preview->contentsRect().size();
    if (m_picture.isNull() || room.isEmpty())
        return;
    const QSize whole = m_picture.size();
    preview->setPixmap(whole.width() <= room.width() && whole.height() <= room.height()
                           ? m_picture
                           : m_picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool C_TSavePanel::eventFilter(QObject* watched, QEvent* event)
{
    // A text put in the picture's place since (no save, no picture) stays.
    if (watched == ui.roomPreview && event->type() == QEvent::Resize
        && !ui.roomPreview->pixmap(Qt::ReturnByValue).isNull())
        ScalePicture();
    return C_TWidgetLua::eventFilter(watched, event);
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
        // A height that moved the picture asked for a new layout: the report
        // is of the one a person sees.
        if (layout() != nullptr)
            layout()->activate();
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
            {"name", ui.m_previewPageMeetingName},    {"rename", ui.m_renameSavebutton},
            {"delete", ui.m_deleteSavebutton},        {"date", ui.m_previewPageDate},
            {"name field", ui.m_meetingNameLineEdit}, {"validate", ui.m_editMeetingValidatePushButton},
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
    // What the name, the buttons and the fields take of the preview's
    // height, with the spacing between them and around the picture.
    const QGridLayout* grid = ui.gridLayout_2;
    const QMargins margins = grid->contentsMargins();
    const int fields = margins.top() + margins.bottom()
                       + std::max(ui.m_previewPageMeetingName->sizeHint().height(),
                                  ui.m_previewPageMeetingName->fontMetrics().height())
                       + ui.m_renameSavebutton->sizeHint().height() + ui.frameInfoSave->sizeHint().height()
                       + 3 * grid->verticalSpacing();
    const bool beside = height - fields < kSmallestPicture;
    PlacePicture(beside);
    // Beside the fields the picture takes the width they leave: the name
    // and the fields would otherwise widen into it.
    int least = kLeastPreview;
    if (beside) {
        const int buttons = ui.m_renameSavebutton->sizeHint().width() + grid->horizontalSpacing()
                            + ui.m_deleteSavebutton->sizeHint().width();
        const int texts = std::max(buttons, ui.frameInfoSave->sizeHint().width());
        const int preview = width() - kNarrowList - ui.horizontalSpacer->sizeHint().width() - margins.left()
                            - margins.right() - texts - grid->horizontalSpacing();
        least = std::max(kLeastPreview, preview);
    }
    ui.roomPreview->setMinimumWidth(least);
    // The new minimums climb from the picture up to the panel one widget a
    // turn of the event loop: the panel takes its new layout at once.
    for (QWidget* inner : {static_cast<QWidget*>(ui.framePreviewSave), static_cast<QWidget*>(ui.m_pagePreview),
                           static_cast<QWidget*>(ui.m_stackedWidget), static_cast<QWidget*>(ui.frame_meet_list)})
        inner->updateGeometry();
    if (layout() != nullptr)
        layout()->activate();
}

void C_TSavePanel::PlacePicture(bool beside)
{
    if (beside == m_pictureBeside)
        return;
    m_pictureBeside = beside;
    QGridLayout* grid = ui.gridLayout_2;
    grid->removeWidget(ui.framePreviewSave);
    if (beside) {
        // At the fields' right, over the rows from the name to the guests;
        // the height left under the guests stays empty.
        grid->addWidget(ui.framePreviewSave, 1, 2, 5, 1);
        grid->setColumnStretch(2, 1);
        grid->setRowStretch(4, 0);
        grid->setRowStretch(6, 1);
        ui.frame_meet_list->setFixedWidth(kNarrowList);
    } else {
        grid->addWidget(ui.framePreviewSave, 4, 0, 1, 2);
        grid->setColumnStretch(2, 0);
        grid->setRowStretch(4, 1);
        grid->setRowStretch(6, 0);
        ui.frame_meet_list->setMinimumWidth(m_listWidth);
        ui.frame_meet_list->setMaximumWidth(QWIDGETSIZE_MAX);
    }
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
