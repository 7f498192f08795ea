/*
 * Places the webcam panel in the form, adds the switches and mode buttons in code, and keeps three
 * of the switches in step with the core's settings. A toggle by the user runs through its slot to
 * _Switched, which stores the setting, then renews the tooltips and the main window's systray
 * state. LoadConfMediaStatus goes the other way, from settings to switches, with signals blocked
 * so that reading never writes back. Turning the webcam on takes a detour while the bandwidth
 * manager holds the webcams.
 */
#include "gui/C_TVisioFrame.h"

#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "network/C_TBandwitdthManager.h"
#include "utils/LogMacros.h"

#include "gui/C_TMessageBox.h"
#include "gui/C_TVisioHelp.h"
#include "gui/C_TWebcamPanel.h"
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// A partially checked box counts as off.
bool IsChecked(int state)
{
    return state == Qt::Checked;
}

} // namespace

C_TVisioFrame::C_TVisioFrame(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    // Creates the frames used below, so it has to come first. The form must give mosaicFrame and
    // buttonsFrame a layout, as layout() is used without a check.
    ui.setupUi(this);
    SetIsOnTable(false);
    // Null when the window passed in is not a Vorlequin; the slots that use it test for that.
    m_mainWindow = dynamic_cast<Vorlequin*>(mainWindow);
    m_webcamPanel = new C_TWebcamPanel(ui.mosaicFrame, mainWindow);
    ui.mosaicFrame->layout()->addWidget(m_webcamPanel);
    // The new box belongs to buttonsFrame, which deletes it. The order of the calls is the order
    // in the layout.
    const auto addSwitch = [this](const char* name) {
        auto* box = new QCheckBox(ui.buttonsFrame);
        box->setObjectName(QString::fromLatin1(name));
        ui.buttonsFrame->layout()->addWidget(box);
        return box;
    };
    m_settingsButton = addSwitch("settingsButton");
    m_checkBoxSound = addSwitch("m_checkBoxSound");
    m_checkBoxRecord = addSwitch("m_checkBoxRecord");
    m_checkBoxWebcam = addSwitch("m_checkBoxWebcam");
    const auto addModeButton = [this](const char* name) {
        auto* button = new QPushButton(ui.buttonsFrame);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(40, 40);
        button->setIconSize(QSize(40, 40));
        button->hide();
        ui.buttonsFrame->layout()->addWidget(button);
        return button;
    };
    m_mosaicButton = addModeButton("mosaicButton");
    m_selectiveButton = addModeButton("selectiveButton");
    m_selectiveButton->setToolTip(tr("Mode selectif"));
    m_mosaicButton->setToolTip(tr("Mode mosaique"));
    // The right panel shows the webcams alone; visio mode and the undocked
    // window show the bars they need.
    ui.webcamButtonFrame->hide();
    ui.buttonsFrame->hide();
    ui.headerFrame->hide();
    ui.focusFrame->hide();
    ui.visioHelpFrame->hide();
    ui.WebcamGroup->show();
    m_webcamPanel->show();
    LoadConfMediaStatus();
    connect(m_mosaicButton, &QPushButton::clicked, this, &C_TVisioFrame::mosaicSelected);
    connect(m_selectiveButton, &QPushButton::clicked, this, &C_TVisioFrame::focusSelected);
    connect(m_settingsButton, &QCheckBox::stateChanged, this, &C_TVisioFrame::settingsClicked);
    // The connection is made once, to the room that exists now. Each slot change then hides the
    // help again and reloads the switches from the settings.
    if (const C_TMain* core = C_TMain::getInstance(); core != nullptr && core->m_room != nullptr)
        connect(core->m_room, &C_TRoom::slotChanged, this, &C_TVisioFrame::refreshInfoHelp);
    connect(m_checkBoxRecord, &QCheckBox::stateChanged, this, &C_TVisioFrame::recordCheckedChanged);
    connect(m_checkBoxSound, &QCheckBox::stateChanged, this, &C_TVisioFrame::soundCheckedChanged);
    connect(m_checkBoxWebcam, &QCheckBox::stateChanged, this, &C_TVisioFrame::webcamCheckedChanged);
}

void C_TVisioFrame::RefreshStyle()
{
    ui.m_visioHelp->ui.labelVisioCodeIco->setPixmap(ThemePicture(QStringLiteral("lock_room_on.png")));
    ui.m_visioHelp->ui.labelVisioHelpWaitIco->setPixmap(ThemePicture(QStringLiteral("visio_wait.png")));
}

void C_TVisioFrame::retranslate()
{
    ui.retranslateUi(this);
    // The help's own retranslate leaves the room code label alone, so the key written here
    // survives the call at the end.
    if (C_TMain* core = C_TMain::getInstance(); core != nullptr && core->m_room != nullptr)
        ui.m_visioHelp->ui.labelVisioCode->setText(core->m_room->GetKey());
    ui.webcamLabel->setText(QCoreApplication::translate("VisioFrame", "WEBCAMS"));
    m_mosaicButton->setToolTip(tr("Mode mosaique"));
    m_selectiveButton->setToolTip(tr("Mode selectif"));
    ui.m_visioHelp->retranslate();
}

void C_TVisioFrame::visioInRightPanel()
{
    // Brings back the bars as the constructor left them, undoing visioInDedock.
    ui.webcamButtonFrame->hide();
    ui.buttonsFrame->hide();
    ui.headerFrame->hide();
    ui.focusFrame->hide();
    ui.WebcamGroup->show();
}

void C_TVisioFrame::_SetToolTips()
{
    // Each text names what the next click will do, so a checked box offers to switch off. It has
    // to be renewed after each change of state.
    m_checkBoxRecord->setToolTip(IsChecked(m_checkBoxRecord->checkState()) ? tr("Désactiver le micro")
                                                                           : tr("Activer le micro"));
    m_checkBoxSound->setToolTip(IsChecked(m_checkBoxSound->checkState()) ? tr("Désactiver les haut-parleurs")
                                                                         : tr("Activer les haut-parleurs"));
    m_checkBoxWebcam->setToolTip(IsChecked(m_checkBoxWebcam->checkState()) ? tr("Désactiver la webcam")
                                                                           : tr("Activer la webcam"));
}

void C_TVisioFrame::LoadConfMediaStatus()
{
    // Without the blockers setChecked would emit stateChanged, and the slots would store the
    // settings just read and refresh the systray for nothing.
    const QSignalBlocker record(m_checkBoxRecord);
    const QSignalBlocker sound(m_checkBoxSound);
    const QSignalBlocker webcam(m_checkBoxWebcam);
    const C_TMain* core = C_TMain::getInstance();
    // Any value but 0 is on; without a core all three switches show off.
    const auto on = [core](int setting) { return core != nullptr && core->GetConf(setting) != 0; };
    m_checkBoxRecord->setChecked(on(C_TMain::MICRO_ENABLE));
    m_checkBoxSound->setChecked(on(C_TMain::SOUND_ENABLE));
    m_checkBoxWebcam->setChecked(on(C_TMain::WEBCAM_ENABLE));
    // The blocked signals cannot reach _Switched, which otherwise renews the tooltips.
    _SetToolTips();
}

void C_TVisioFrame::_Switched(int setting, int state)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->SetConf(setting, IsChecked(state) ? 1 : 0, true);
    _SetToolTips();
    if (m_mainWindow != nullptr)
        m_mainWindow->RefreshSessionSystray();
}

void C_TVisioFrame::recordCheckedChanged(int state)
{
    _Switched(C_TMain::MICRO_ENABLE, state);
}

void C_TVisioFrame::soundCheckedChanged(int state)
{
    _Switched(C_TMain::SOUND_ENABLE, state);
}

void C_TVisioFrame::webcamCheckedChanged(int state)
{
    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    // Only switching on is tested. Switching off skips this branch and is stored at once, which
    // the delayed uncheck below relies on.
    if (IsChecked(state) && bandwidth != nullptr && bandwidth->WebcamHeld()) {
        // On success the switches are read back from the settings and this slot stores nothing
        // itself.
        if (bandwidth->StopWebCamShutDown()) {
            LoadConfMediaStatus();
            return;
        }
        C_TMessageBox::warning(this, tr("Network issue"), tr("Not enough bandwith to enable webcams."), m_lastMessageId,
                               nullptr, QMessageBox::Ok, QMessageBox::NoButton, 1200, nullptr);
        // The refused box stays checked for 50 ms, then StopWebcam unchecks it. That comes back
        // into this slot as unchecked and stores 0 through _Switched. With this as the context
        // object, the timer does not fire on a destroyed frame.
        QTimer::singleShot(kWebcamRefusalMs, this, &C_TVisioFrame::StopWebcam);
        return;
    }
    _Switched(C_TMain::WEBCAM_ENABLE, state);
}

void C_TVisioFrame::StopWebcam()
{
    // An already unchecked box emits nothing, so nothing is stored again.
    m_checkBoxWebcam->setChecked(false);
}

void C_TVisioFrame::resizeEvent(QResizeEvent* event)
{
    C_TWidgetLua::resizeEvent(event);
    // Tiles that moved paint their background again.
    if (m_webcamPanel != nullptr)
        m_webcamPanel->RefreshCams();
}

void C_TVisioFrame::settingsClicked(int /*state*/)
{
    // The state is ignored: checking and unchecking the box both ask for the settings.
    if (m_mainWindow != nullptr)
        m_mainWindow->ToggleSettings(true);
}

void C_TVisioFrame::hideInfoHelp()
{
    ui.visioHelpFrame->hide();
    m_webcamPanel->show();
    LoadConfMediaStatus();
}

void C_TVisioFrame::refreshInfoHelp()
{
    hideInfoHelp();
}

void C_TVisioFrame::mosaicSelected()
{
    // Passes only with m_mosaic false and m_focusRequest true, a pair that focusSelected alone
    // sets. A click on the mosaic button in mosaic mode therefore stops here and leaves
    // m_selectivePreference as it is.
    if (m_mosaic || !m_focusRequest)
        return;
    LOG1(QStringLiteral("CHARGING MOSAIC..."));
    m_mosaic = true;
    m_focusRequest = false;
    m_mosaicButton->setIcon(QIcon(ThemePicture(QStringLiteral("mosaiciconselected.png"))));
    m_selectiveButton->setIcon(QIcon(ThemePicture(QStringLiteral("selectiveicon.png"))));
    ui.focusFrame->hide();
    m_selectivePreference = false;
}

void C_TVisioFrame::focusSelected()
{
    // Both flags must be set before the call, or its guard returns early. It then turns them back,
    // so the visible results are the icons, the hidden focus frame and the cleared preference.
    m_mosaic = false;
    m_focusRequest = true;
    mosaicSelected();
}
