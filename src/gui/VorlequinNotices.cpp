// Vorlequin: updates, customisation uploads, error and crash reports, the
// what's-new dialog, versions, the board's notice of a stream the server cut
// off, the tray's meeting entries and standard input.
#include "global/UIActionIds.h"
#include "gui/C_TBackgroundFrame.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TSaveInMeetingDialog.h"
#include "gui/C_TSaveMeetingDialog.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TUIAction.h"
#include "gui/C_TWhatsNewForm.h"
#include "gui/TTranslator.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "network/C_TNetworkState.h"
#include "ui_Vorlequin.h"
#include "utils/C_TDatetime.h"
#include "video/C_TVideoManager.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTime>
#include <QUrl>

#include <algorithm>

namespace {

// Turns the core's messages into what the person sees: boxes, labels of the settings and upgrade
// pages, the tray's entries. The cut-off notice keeps state: ManageServerExclusion builds its
// text, PlaceExclusionNotice sets it over the board, ExclusionNoticeLeft gathers in
// m_exclusionUncovered the screen area it gave up, and WatchExclusionNoticePaints empties that
// once the board repaints it. The tray's texts are read from the stored settings, so
// RefreshSessionSystray has to follow a change of them. Both upgrade messages share the flag
// m_newVersionShown.
const char* const kBrand = "corvale";
const char* const kVersion = "1.6.8.5680";
const char* const kProtocol = "5.2";

QString TranslatedNotice(const char* text)
{
    // The French text is itself the lookup key in the context "VorlequinClass": change one letter
    // of it and the translation is no longer found, and Qt gives the French back. Marks such as %1
    // are filled by the caller afterwards.
    return TTranslator::Substitute(QCoreApplication::translate("VorlequinClass", text));
}

// The picture, or none when the file is missing, too big or not a picture:
// its size is read from the header before anything is decoded.
QPixmap BoundedPicture(const QString& path)
{
    const QFileInfo file(path);
    // A file of exactly the limit still passes, here and for the sides below.
    if (!file.isFile() || file.size() > Vorlequin::kWhatsNewMaxBytes)
        return {};
    QImageReader reader(path);
    const QSize size = reader.size();
    // An invalid size also covers a format that cannot tell its size from the header: such a
    // picture is refused, not decoded to find out.
    if (!size.isValid() || size.width() > Vorlequin::kWhatsNewMaxSide || size.height() > Vorlequin::kWhatsNewMaxSide)
        return {};
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

} // namespace

void Vorlequin::ManageErrorReportDone(qint64 value)
{
    // 0 means the report was written to a file, 1 that it was sent; another value leaves text null
    // and shows nothing.
    const char* text = value == 0 ? "\nLe fichier de rapport a été créé.\n\nEnvoyez le par mail à $SUPPORT_EMAIL en "
                                    "décrivant l'incident afin de nous aider à sa résolution."
                       : value == 1 ? "\nLe fichier de rapport a été envoyé."
                                    : nullptr;
    if (text == nullptr)
        return;
    C_TMessageBox::information(this, TranslatedNotice("Créer un rapport d'erreur"), TranslatedNotice(text),
                               m_lastMessageId, nullptr, QMessageBox::Ok, QMessageBox::Ok, 86400);
}

void Vorlequin::ManageThemeAdded()
{
    m_settingsPanel->ui.comboTheme->addItem(m_newTheme);
}

void Vorlequin::ManageUpgradeReady()
{
    if (m_newVersionShown) {
        m_newVersionShown = false;
        return;
    }
    // Set before the box opens: a second upgrade message handled while it stands then ends in the
    // branch above instead of opening another box over it.
    m_newVersionShown = true;
    // Blocking: the core messages that come meanwhile are handled inside.
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, QLatin1String(kBrand),
        TranslatedNotice("Une nouvelle version de %1 est disponible.\nVoulez-vous l'installer maintenant ?")
            .arg(QLatin1String(kBrand)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        RestartApp();
}

// The value only says whether the labels show; the progress itself comes from m_upgradeProgress, a
// fraction of 1.
void Vorlequin::ManageUpgradeProgress(qint64 value)
{
    HideAllForNonTableWidget();
    ui->stackedWidgetTable->setCurrentIndex(PAGE_START);
    const bool shown = value != 0;
    ui->m_labelUpgrade->setVisible(shown);
    ui->m_upgradePercent->setVisible(shown);
    ui->m_progressBar->hide();
    // The cast cuts the decimals: 0.429 gives 42, and 100 appears only once the fraction reaches
    // 1.
    const int percent = static_cast<int>(m_upgradeProgress * 100);
    ui->m_progressBar->setValue(percent);
    ui->frameUpgrade->setProgress(percent);
    ui->m_upgradePercent->setText(QString::number(static_cast<int>(100 * m_upgradeProgress)) + QLatin1Char('%'));
    // The first try goes unnumbered; from the second on the label reads "Tentative 2" and so on.
    if (m_upgradeTries >= 2) {
        ui->m_tryLabel->setText(TranslatedNotice("Tentative %1").arg(m_upgradeTries));
        ui->m_tryLabel->setVisible(shown);
    }
}

// The value tells whether an upload runs, m_uploadFraction how far it is. The remaining time is
// worked out from the mean speed since the start.
void Vorlequin::ManageUploadProgress(qint64 value)
{
    Ui::SettingsPanel& settings = m_settingsPanel->ui;
    const float fraction = m_uploadFraction;
    const unsigned long long now = C_TDatetime::currentTimestamp();
    // A fraction of 0 marks the start and sets both clocks. It also keeps the division below from
    // a zero.
    if (fraction == 0.0f) {
        m_uploadStart = now;
        // Counted as an update too, so the first estimate waits until more than a second of upload
        // has been measured.
        m_uploadLastUpdate = now;
    } else if (now >= m_uploadLastUpdate + 1001) {
        m_uploadLastUpdate = now;
        const float elapsed = static_cast<float>(now - m_uploadStart);
        // The whole time is elapsed / fraction. After 10000 ms at 0.25 it is 40000, less the 10000
        // gone, plus 900: 30900 ms, shown as 00:00:30.
        const float remaining = elapsed / fraction - elapsed + 900.0f;
        // A fraction above 1 can make the result negative, and turning a negative float into an
        // unsigned number is undefined: it becomes 0 first.
        const unsigned int remainingMs = remaining > 0.0f ? static_cast<unsigned int>(remaining) : 0U;
        settings.m_uploadResult->setText(TranslatedNotice("Temps restant estimé : ")
                                         + QTime(0, 0).addMSecs(static_cast<int>(remainingMs)).toString(Qt::TextDate));
    }
    settings.m_uploadProgress->setVisible(value != 0);
    settings.m_uploadProgress->setValue(static_cast<int>(fraction * 100));
    // Both build controls stay locked while the upload runs, and come back with the value 0.
    settings.m_devBuild->setEnabled(value == 0);
    settings.m_custoPackage->setEnabled(value == 0);
}

void Vorlequin::ManageCustoBuilt(qint64 value)
{
    Ui::SettingsPanel& settings = m_settingsPanel->ui;
    // 0 is success here. The two-argument arg() fills both marks in one pass, so a package name
    // that holds "%2" is not filled in turn.
    if (value != 0)
        settings.m_uploadResult->setText(TranslatedNotice("Une erreur est survenue. Veuillez réessayer."));
    else
        settings.m_uploadResult->setText(TranslatedNotice("%1 mise à jour en version %2")
                                             .arg(settings.m_custoPackage->currentText(), m_custoVersion));
}

void Vorlequin::ManageMandatoryUpgrade()
{
    // The same flag as in ManageUpgradeReady: when either box stands, the next message of either
    // kind clears the flag and opens nothing.
    if (m_newVersionShown) {
        m_newVersionShown = false;
        return;
    }
    ShowFocusUI();
    m_newVersionShown = true;
    QMessageBox::information(
        this, QLatin1String(kBrand),
        TranslatedNotice(
            "Une nouvelle version de %1 est disponible.\nVeuillez l'installer pour continuer à utiliser le service.")
            .arg(QLatin1String(kBrand)),
        QMessageBox::Ok);
    // Reached however the box is closed: a mandatory upgrade leaves no way to go on with this
    // version.
    EndApplication();
}

void Vorlequin::ManageRestart()
{
    // A restart would take an open save dialog away with what is being saved, so either one on
    // screen holds it back. Each dialog may not exist yet, hence the null checks.
    const bool saving = (m_saveMeetingDialog != nullptr && m_saveMeetingDialog->isVisible())
                        || (m_saveInMeetingDialog != nullptr && m_saveInMeetingDialog->isVisible());
    if (!saving)
        RestartApp();
}

// The answer does not come back here but later, through endMessage(int, int); the message's id is
// kept in m_pendingCrashReportQuestions for it.
void Vorlequin::ManageCrashQuestion()
{
    C_TMessageBox::question(
        this, TranslatedNotice("Rapport de crash"),
        TranslatedNotice("Une erreur à été detecter lors de la précédente éxecution de $PRODUCT.\n\n"
                         "Souhaitez-vous envoyer le rapport d'érreur pour nous aider à améliorer "
                         "l'application ?"),
        m_lastMessageId, SLOT(endMessage(int, int)), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, 86400);
    m_pendingCrashReportQuestions.append(m_lastMessageId);
}

void Vorlequin::ManageWhatsNew()
{
    // Shown without blocking, so it is made on the heap and outlives this method, while the form
    // that filled it does not. The two slots connected below delete it.
    auto* dialog = new QDialog(this);
    C_TWhatsNewForm form;
    form.setupUi(dialog);
    const C_TPathManager* paths = C_TPathManager::getInstance();
    if (paths != nullptr)
        form.webView->setPixmap(BoundedPicture(paths->GetUserPath() + QStringLiteral("whatsnew.png")));
    // Closing the dialog ends in DialogWNEnd. The change log button does not close it: its slot
    // deletes the button's parent itself.
    connect(dialog, &QDialog::finished, this, &Vorlequin::DialogWNEnd);
    connect(form.m_changeLog, &QPushButton::clicked, this, &Vorlequin::DialogWNEndChangeLog);
    dialog->show();
}

void Vorlequin::DialogWNEnd(int /*result*/)
{
    // deleteLater, since the dialog is still in the middle of its own signal: a plain delete would
    // pull it from under the code that runs.
    if (QObject* dialog = sender())
        dialog->deleteLater();
}

void Vorlequin::DialogWNEndChangeLog()
{
    if (QObject* button = sender(); button != nullptr && button->parent() != nullptr)
        button->parent()->deleteLater();
    // The address is read from the settings; without a core or an address the dialog goes and
    // nothing opens.
    const C_TMain* core = C_TMain::getInstance();
    const QString address = core != nullptr ? core->GetConf(QStringLiteral("ChangeLogUrl")) : QString();
    if (!address.isEmpty())
        OpenUrl(QUrl(address));
}

// Gives "corvale v1.6.8.5680 p5.2" and, on a second line, the core's main and package versions
// joined by " - ". Without a core that second line stays blank.
void Vorlequin::ManageVersions()
{
    const C_TMain* core = C_TMain::getInstance();
    m_settingsPanel->ui.m_versionInfo->setText(
        QLatin1String(kBrand) + QStringLiteral(" v") + QLatin1String(kVersion) + QStringLiteral(" p")
        + QLatin1String(kProtocol) + QStringLiteral("\n ")
        + (core != nullptr ? core->GetMainVersion() + QStringLiteral(" - ") + core->GetPackageVersion() : QString()));
}

void Vorlequin::ManageFilesUnreadable()
{
    C_TMessageBox::critical(
        this, QCoreApplication::translate("ChatClass", "Erreur"),
        TranslatedNotice("Problème d'accès aux fichier de $PRODUCT. Veuillez contacter le support à "
                         "$SUPPORT_EMAIL."),
        m_lastMessageId, nullptr, QMessageBox::Ok, QMessageBox::NoButton, 600);
}

// ---------------------------------------------------------------------------
// The tray

void Vorlequin::ManageServerExclusion(qint64 streams)
{
    // Each media link tells of its stream on its own thread: their messages
    // may come in another order than the flags changed, so the flags as they
    // stand decide.
    C_TMain* core = C_TMain::getInstance();
    // Bit 1 stands for the sound and bit 2 for the picture, so 3 means both. The caller's value
    // counts only when there is no network state to read.
    if (const C_TNetworkState* state = core != nullptr ? core->NetworkState() : nullptr)
        streams = (state->IsAudioExcluded() ? 1 : 0) | (state->IsVideoExcluded() ? 2 : 0);
    // Outside a meeting no stream runs: a late word of one says nothing.
    if (!m_inMeeting)
        streams = 0;
    QStringList lines;
    if ((streams & 1) != 0)
        lines.append(TranslatedNotice("Son interrompu par le serveur : votre connexion est trop lente."));
    if ((streams & 2) != 0)
        lines.append(TranslatedNotice("Vidéo interrompue par le serveur : votre connexion est trop lente."));
    const QString text = lines.join(QLatin1Char('\n'));
    // The text is the state: the same streams reported twice change nothing, and neither the label
    // nor the log is touched.
    if (text == m_exclusionText)
        return;
    m_exclusionText = text;
    // Taken before the label is hidden or resized, for ExclusionNoticeLeft to know what it
    // covered. A label not on screen gives an empty rectangle, which is ignored there.
    const QRect before =
        m_exclusionNotice != nullptr && m_exclusionNotice->isVisible() ? m_exclusionNotice->geometry() : QRect();
    if (text.isEmpty()) {
        if (m_exclusionNotice != nullptr)
            m_exclusionNotice->hide();
        // After hide(): a label still visible would be subtracted from the area it left, and
        // nothing would be noted.
        ExclusionNoticeLeft(before);
        if (core != nullptr)
            core->LogUI(QStringLiteral("Vorlequin > the server's cut-off notice is gone"));
        return;
    }
    if (m_exclusionNotice == nullptr) {
        // Over the board, beside the settings button: a child of the same
        // frame, raised above the board's picture.
        m_exclusionNotice = new QLabel(ui->m_parameter->parentWidget());
        m_exclusionNotice->setObjectName(QStringLiteral("m_serverExclusion"));
        m_exclusionNotice->setStyleSheet(QStringLiteral(
            "QLabel{background:#aa0000;color:#ffffff;font-weight:bold;padding:8px 14px;border-radius:4px;}"));
        m_exclusionNotice->setAlignment(Qt::AlignCenter);
        // The board under the label keeps getting the clicks.
        m_exclusionNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_exclusionNotice->setText(text);
    m_exclusionNotice->adjustSize();
    m_exclusionNotice->show();
    // Each new text is logged once when it is first painted.
    m_exclusionPaintTold = false;
    // After adjustSize() and show(): the centring uses the new width, and a hidden label is not
    // placed at all.
    PlaceExclusionNotice();
    ExclusionNoticeLeft(before);
    if (core != nullptr)
        core->LogUI(QStringLiteral("Vorlequin > the person is told: ") + lines.join(QLatin1Char(' ')));
}

void Vorlequin::PlaceExclusionNotice()
{
    if (m_exclusionNotice == nullptr || m_exclusionNotice->isHidden())
        return;
    const QRect before = m_exclusionNotice->geometry();
    // Centred over the board, which leaves the docked side panel its width.
    const int board = ui->frameForStack->width() - (m_sidePanelDocked ? SidePanelWidth : 0);
    // A board 1000 wide and a label of 400 give x = 300. A label wider than the board would start
    // left of it, so x stops at 0.
    m_exclusionNotice->move(std::max(0, (board - m_exclusionNotice->width()) / 2), 10);
    m_exclusionNotice->raise();
    ExclusionNoticeLeft(before);
}

// Adds to m_exclusionUncovered what the label covered before and does not cover now. The area is
// kept in screen coordinates, since the frame it is measured in and the board that repaints it are
// different widgets.
void Vorlequin::ExclusionNoticeLeft(const QRect& before)
{
    // The OpenGL board's picture is composed under the window's widgets
    // without a paint of its own: only the software board paints there.
    const QWidget* frame = ui->m_parameter->parentWidget();
    if (before.isEmpty() || frame == nullptr || C_TMain::openGLOK)
        return;
    QRegion left(before);
    // A label that shrank from 400 to 300 about the same centre leaves two strips of 50, one at
    // each side.
    if (m_exclusionNotice != nullptr && m_exclusionNotice->isVisible())
        left -= m_exclusionNotice->geometry();
    m_exclusionUncovered += left.translated(frame->mapToGlobal(QPoint(0, 0)));
}

// Expects paint events: the board's event is cast to QPaintEvent without a check of its type.
void Vorlequin::WatchExclusionNoticePaints(QObject* watched, QEvent* event)
{
    if (watched == m_exclusionNotice) {
        if (m_exclusionPaintTold)
            return;
        m_exclusionPaintTold = true;
        const QRect at(m_exclusionNotice->mapTo(this, QPoint(0, 0)), m_exclusionNotice->size());
        if (C_TMain* main = C_TMain::getInstance())
            main->LogUI(QStringLiteral("Vorlequin > cut-off notice painted at %1, %2, %3 x %4: %5")
                            .arg(at.x())
                            .arg(at.y())
                            .arg(at.width())
                            .arg(at.height())
                            .arg(m_exclusionNotice->text().replace(QLatin1Char('\n'), QLatin1Char(' '))));
        return;
    }
    if (m_exclusionUncovered.isEmpty())
        return;
    const C_TMain* core = C_TMain::getInstance();
    const QWidget* board = core != nullptr ? core->GetTableWidget() : nullptr;
    // Paints of other widgets tell nothing about the board.
    if (board == nullptr || watched != board)
        return;
    const QRegion asked = static_cast<QPaintEvent*>(event)->region().translated(board->mapToGlobal(QPoint(0, 0)));
    // The part the board does not cover is the page's to paint.
    const QRegion under = m_exclusionUncovered & QRect(board->mapToGlobal(QPoint(0, 0)), board->size());
    // One paint has to cover the whole area: parts repainted by several smaller paints are not
    // added up, and the area stays until a large enough one comes.
    if (!(under - asked).isEmpty())
        return;
    // From screen to window coordinates, the same as in the message about the notice's own paint,
    // so the two can be compared.
    const QRect lay = m_exclusionUncovered.boundingRect().translated(-mapToGlobal(QPoint(0, 0)));
    m_exclusionUncovered = QRegion();
    if (C_TMain* main = C_TMain::getInstance())
        main->LogUI(QStringLiteral("Vorlequin > the board repaints where the cut-off notice lay at %1, %2, %3 x %4")
                        .arg(lay.x())
                        .arg(lay.y())
                        .arg(lay.width())
                        .arg(lay.height()));
}

// Sets the tray entries from the stored settings. Each text names what a click will do, so a
// webcam that is on reads "Désactiver la webcam".
void Vorlequin::RefreshSessionSystray()
{
    C_TMain* core = C_TMain::getInstance();
    const auto on = [core](int key) { return core != nullptr && core->GetConf(key) != 0; };
    m_trayQuitSession->setText(tr("Quitter la session"));
    m_trayWebcam->setText(on(C_TMain::WEBCAM_ENABLE) ? tr("Désactiver la webcam") : tr("Activer la webcam"));
    m_traySpeaker->setText(on(C_TMain::SOUND_ENABLE) ? tr("Désactiver le haut parleur")
                                                     : tr("Activer le haut parleur"));
    m_trayMic->setText(on(C_TMain::MICRO_ENABLE) ? tr("Désactiver le micro") : tr("Activer le micro"));
    const bool inMeeting = core != nullptr && core->IsInAMeeting();
    for (QAction* entry : {m_trayQuitSession, m_traySpeaker, m_trayMic})
        entry->setVisible(inMeeting);
    // Without a camera there is no webcam to turn on or off.
    m_trayHasCamera = core != nullptr && core->m_videoManager != nullptr && core->m_videoManager->HasVideoDevice();
    m_trayWebcam->setVisible(inMeeting && m_trayHasCamera);
    // Outside a meeting the entries are hidden, which is not worth a line in the log.
    if (core == nullptr || !inMeeting)
        return;
    QStringList shown;
    for (const QAction* entry : {m_trayQuitSession, m_trayWebcam, m_traySpeaker, m_trayMic})
        if (entry->isVisible())
            shown << entry->text();
    core->LogUI(QStringLiteral("Vorlequin > tray meeting entries: ") + shown.join(QStringLiteral(", ")));
}

void Vorlequin::systrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A plain click brings the window up; the other ways to activate the icon are left alone.
    if (reason == QSystemTrayIcon::Trigger)
        ShowFocusUI();
}

namespace {

void ToggleSetting(int key)
{
    // Any value but 0 counts as on and becomes 0; 0 becomes 1.
    if (C_TMain* core = C_TMain::getInstance())
        core->SetConf(key, core->GetConf(key) != 0 ? 0 : 1, true);
}

} // namespace

void Vorlequin::ToogleWebcam()
{
    ToggleSetting(C_TMain::WEBCAM_ENABLE);
    // After the change, since the text is read back from the setting; the same holds for the two
    // methods below.
    RefreshSessionSystray();
}

void Vorlequin::ToogleSpeaker()
{
    ToggleSetting(C_TMain::SOUND_ENABLE);
    RefreshSessionSystray();
}

void Vorlequin::ToogleMic()
{
    ToggleSetting(C_TMain::MICRO_ENABLE);
    RefreshSessionSystray();
}

// ---------------------------------------------------------------------------
// Standard input

void Vorlequin::stdinRead(const QString& line)
{
    // The mark may stand anywhere in the line; other input is ignored.
    if (!line.contains(QLatin1String("#STOP#")))
        return;
    m_settingsPanel->SetVisible(false);
    // The audio setup and both device polls stop before the exit, so that no timer asks for
    // devices while the application closes.
    StopConfigureAudio();
    m_audioPollTimer.stop();
    m_videoPollTimer.stop();
    realExitApp();
}
