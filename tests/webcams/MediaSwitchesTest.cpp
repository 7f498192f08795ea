// The visio frame's switches of the microphone, the speakers and the
// webcam: what they write, their tool tips, the re-sync and the refusal of
// the webcam while the bandwidth manager holds the webcams; its help and
// its texts after a change of language.
#include "gui/VorlequinFixture.h"

#include "gui/C_TVisioFrame.h"
#include "gui/C_TVisioHelp.h"
#include "gui/C_TWebcamPanel.h"
#include "manager/C_TRoom.h"
#include "network/C_TBandwitdthManager.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>

namespace {

// Gives each test a C_TVisioFrame without parent or window, over the core that VorlequinTest sets
// up. The frame's webcam switch asks the bandwidth manager, a singleton that may already exist, so
// the fixture creates one only when there is none and destroys only the one it created. A test
// changes a setting or the manager's hold, works a check box or calls the re-sync, then compares
// the box, its tool tip and the core's setting.
class MediaSwitchesTest : public VorlequinTest
{
protected:
    void SetUp() override
    {
        VorlequinTest::SetUp();
        if (C_TBandwitdthManager::getInstance() == nullptr) {
            C_TBandwitdthManager::Create();
            m_ownBandwidth = true;
        }
        // The frame comes last, so the core and the bandwidth manager both exist when its
        // constructor runs.
        m_frame = std::make_unique<C_TVisioFrame>(nullptr, nullptr);
    }
    void TearDown() override
    {
        // The frame goes first, while the core and the manager it works with are still alive.
        m_frame.reset();
        // A refused webcam leaves a message box that is a top-level widget of its own, so deleting
        // the frame is not relied on to remove it.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget) != nullptr)
                widget->deleteLater();
        // deleteLater() only posts an event, and no event loop runs here; sending the
        // DeferredDelete events by hand deletes the boxes before the next test looks for one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The hold lives in the singleton, which outlives this test when the fixture did not
        // create it; left set, it would refuse the webcam in a later test.
        if (C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance())
            bandwidth->m_webcam_stopped_rtt = false;
        if (m_ownBandwidth)
            C_TBandwitdthManager::Destroy();
        VorlequinTest::TearDown();
    }
    // Finds the first message box on screen, or null. Closed boxes that still await deletion are
    // skipped, because only visible ones count.
    static QMessageBox* ShownBox()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible())
                return box;
        return nullptr;
    }

    std::unique_ptr<C_TVisioFrame> m_frame;
    bool m_ownBandwidth = false;
};

TEST_F(MediaSwitchesTest, SwitchesWriteTheirSettingAndOnlyAFullCheckCountsAsOn)
{
    const struct
    {
        // A pointer to member lets the table name a box before it is applied to the frame of the
        // running test.
        QCheckBox* C_TVisioFrame::*box;
        int setting;
        const char* on;
        const char* off;
    } switches[] = {
        {&C_TVisioFrame::m_checkBoxRecord, C_TMain::MICRO_ENABLE, "Désactiver le micro", "Activer le micro"},
        {&C_TVisioFrame::m_checkBoxSound, C_TMain::SOUND_ENABLE, "Désactiver les haut-parleurs",
         "Activer les haut-parleurs"},
        {&C_TVisioFrame::m_checkBoxWebcam, C_TMain::WEBCAM_ENABLE, "Désactiver la webcam", "Activer la webcam"},
    };
    for (const auto& s : switches) {
        QCheckBox* box = m_frame.get()->*s.box;
        box->setCheckState(Qt::Checked);
        EXPECT_EQ(m_core->GetConf(s.setting), 1) << s.on;
        EXPECT_EQ(box->toolTip(), QString::fromUtf8(s.on));
        box->setTristate(true);
        // isChecked() is also true for a partly checked box, so a handler that relied on it, or on
        // a state other than 0, would write 1 here. Only Qt::Checked may count as on.
        box->setCheckState(Qt::PartiallyChecked);
        EXPECT_EQ(m_core->GetConf(s.setting), 0) << "a partial check is off";
        EXPECT_EQ(box->toolTip(), QString::fromUtf8(s.off));
    }
}

TEST_F(MediaSwitchesTest, ResyncShowsTheSettingsWithoutRunningTheHandlers)
{
    m_core->SetConf(C_TMain::MICRO_ENABLE, 1, false);
    m_core->SetConf(C_TMain::SOUND_ENABLE, 0, false);
    // The switch's own handler writes 1 for a checked box, so a 7 that survives the re-sync shows
    // that the handler did not run.
    m_core->SetConf(C_TMain::WEBCAM_ENABLE, 7, false);
    QSignalSpy changed(m_frame->m_checkBoxWebcam, &QCheckBox::stateChanged);
    m_frame->LoadConfMediaStatus();
    EXPECT_TRUE(m_frame->m_checkBoxRecord->isChecked());
    EXPECT_FALSE(m_frame->m_checkBoxSound->isChecked());
    EXPECT_TRUE(m_frame->m_checkBoxWebcam->isChecked()) << "any value but 0 is on";
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m_core->GetConf(C_TMain::WEBCAM_ENABLE), 7) << "a re-sync writes nothing";
    // With the handlers silent, the re-sync has to set the tool tip itself; a box that is off
    // offers to turn the speakers on.
    EXPECT_EQ(m_frame->m_checkBoxSound->toolTip(), QStringLiteral("Activer les haut-parleurs"));
}

TEST_F(MediaSwitchesTest, WebcamHeldByTheBandwidthIsRefusedAndUncheckedShortlyAfter)
{
    // The box must start unchecked: Qt emits no signal when setChecked() changes nothing, and the
    // refusal would never be reached.
    m_core->SetConf(C_TMain::WEBCAM_ENABLE, 0, false);
    m_frame->LoadConfMediaStatus();
    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    ASSERT_NE(bandwidth, nullptr);
    // A round trip short enough again ends the shut-down: the boxes show the
    // settings, no warning.
    bandwidth->SetRoundTripTime(C_TBandwitdthManager::Video, 0);
    // The flag is set after the time, so the hold stands at the moment of the click whatever
    // SetRoundTripTime did with it.
    bandwidth->m_webcam_stopped_rtt = true;
    m_frame->m_checkBoxWebcam->setChecked(true);
    EXPECT_EQ(ShownBox(), nullptr);
    EXPECT_FALSE(bandwidth->WebcamHeld());
    // The click that ends the hold does not turn the webcam on as well: the setting is still 0 and
    // the box goes back to it.
    EXPECT_FALSE(m_frame->m_checkBoxWebcam->isChecked()) << "the re-sync shows the setting left off";

    // Still too slow: refused.
    bandwidth->SetRoundTripTime(C_TBandwitdthManager::Video, 100000);
    bandwidth->m_webcam_stopped_rtt = true;
    m_frame->m_checkBoxWebcam->setChecked(true);
    QMessageBox* box = ShownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Not enough bandwith to enable webcams."));
    EXPECT_TRUE(m_frame->m_checkBoxWebcam->isChecked()) << "the box stays checked a moment";
    // The unchecking happens after setChecked() has returned, so the test waits for it. The
    // setting then still reads 0: neither the refused check nor its undoing turned the webcam on.
    ASSERT_TRUE(WaitUntil([&] { return !m_frame->m_checkBoxWebcam->isChecked(); }, 10000));
    EXPECT_EQ(m_core->GetConf(C_TMain::WEBCAM_ENABLE), 0);

    // Unchecking is never refused.
    box->close();
    // The re-sync checks the box without running the handler, so the hold, still in force, has no
    // say and the unchecking below is a real change.
    m_core->SetConf(C_TMain::WEBCAM_ENABLE, 1, false);
    m_frame->LoadConfMediaStatus();
    m_frame->m_checkBoxWebcam->setChecked(false);
    EXPECT_EQ(m_core->GetConf(C_TMain::WEBCAM_ENABLE), 0);
    // Turning the webcam off writes the setting but leaves the hold as it was.
    EXPECT_TRUE(bandwidth->m_webcam_stopped_rtt.load());
}

TEST_F(MediaSwitchesTest, TheFrameHoldsTheWebcamPanelInItsMosaic)
{
    ASSERT_NE(m_frame->GetWebcamPanel(), nullptr);
    // Under Qt's parent rule the mosaic frame also owns the panel and deletes it.
    EXPECT_EQ(m_frame->GetWebcamPanel()->parentWidget(), m_frame->ui.mosaicFrame);
}

TEST_F(MediaSwitchesTest, TheSelectiveButtonFallsBackToTheMosaic)
{
    LogCapture log;
    m_frame->m_mosaicButton->click();
    EXPECT_FALSE(log.Contains(QStringLiteral("CHARGING MOSAIC..."))) << "the mosaic is already shown";
    // The preference is set by hand so that the fallback has something to clear.
    m_frame->m_selectivePreference = true;
    m_frame->m_selectiveButton->click();
    EXPECT_EQ(log.Count(QStringLiteral("CHARGING MOSAIC...")), 1) << log.Text().toStdString();
    EXPECT_TRUE(m_frame->IsMosaic());
    EXPECT_FALSE(m_frame->m_selectivePreference);
    // The frame is never shown here, so isVisible() would be false whatever happened;
    // isVisibleTo() tells whether the focus frame would show along with its parent.
    EXPECT_FALSE(m_frame->ui.focusFrame->isVisibleTo(m_frame.get()));
    EXPECT_EQ(m_frame->m_selectiveButton->toolTip(), QStringLiteral("Mode selectif"));
    EXPECT_EQ(m_frame->m_mosaicButton->toolTip(), QStringLiteral("Mode mosaique"));
}

TEST_F(MediaSwitchesTest, LeavingAMeetingResyncsTheSwitches)
{
    m_core->SetConf(C_TMain::SOUND_ENABLE, 1, false);
    m_frame->LoadConfMediaStatus();
    // The setting now says off while the box still says on; only a re-sync can bring them together
    // again, and hideInfoHelp() has to run it.
    m_core->SetConf(C_TMain::SOUND_ENABLE, 0, false);
    EXPECT_TRUE(m_frame->m_checkBoxSound->isChecked()) << "a change of the setting alone leaves the box";
    m_frame->hideInfoHelp();
    EXPECT_FALSE(m_frame->m_checkBoxSound->isChecked());
}

// A language that marks every text with the context it was asked in.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        // "WEBCAMS" asked in the context VisioFrame becomes "[VisioFrame] WEBCAMS", so a text
        // looked up in the wrong context fails the comparison, as does one that was not looked up
        // again.
        return QStringLiteral("[%1] %2").arg(QString::fromLatin1(context), QString::fromUtf8(sourceText));
    }
    // A QTranslator that has loaded no file calls itself empty, and Qt then announces no change of
    // language when it is installed.
    bool isEmpty() const override { return false; }
};

TEST_F(MediaSwitchesTest, ALanguageChangeRetranslatesTheHelpAndTheToolTipsAndTheHelpShowsTheRoomKey)
{
    m_frame->retranslate();
    EXPECT_EQ(m_frame->ui.m_visioHelp->ui.labelVisioCode->text(), QStringLiteral("CODE")) << "no room, no key";

    C_TRoom room;
    m_core->m_room = &room;
    // Used as a scope guard, not as an owner: the room is on the stack and the deleter only clears
    // the core's pointer, even when an ASSERT leaves the test early. Being declared between the
    // room and the second frame, it runs after that frame is gone and before the room is.
    const std::unique_ptr<C_TRoom, void (*)(C_TRoom*)> leave(
        &room, [](C_TRoom*) { C_TMain::getInstance()->m_room = nullptr; });
    C_TVisioFrame frame(nullptr, nullptr);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    // The picture is a real PNG made in memory. It must be in the theme folder before
    // RefreshStyle(), which loads it.
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    ASSERT_TRUE(m_themeFolder.Write(QStringLiteral("lock_room_on.png"), png));
    frame.RefreshStyle();
    const Ui::VisioHelpDialog& help = frame.ui.m_visioHelp->ui;
    EXPECT_FALSE(help.labelVisioCodeIco->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_TRUE(help.labelVisioHelpWaitIco->pixmap(Qt::ReturnByValue).isNull()) << "the theme has no such picture";

    room.SetKey(QStringLiteral("<b>salon1</b>"));
    MarkingTranslator language;
    QCoreApplication::installTranslator(&language);
    // The texts are asked for again while the translator is installed; it is removed at once, and
    // the labels keep the marked texts they were given.
    frame.retranslate();
    QCoreApplication::removeTranslator(&language);

    const struct
    {
        QString shown;
        const char* expected;
    } texts[] = {
        {help.labelVisioHelpTitle->text(), "[VisioHelpDialog] BIENVENUE DANS LE MODE VISIO DE VORLEQUIN"},
        {help.labelVisioTest->text(), "[VisioHelpDialog] Testez la visio immédiatement :"},
        {help.m_visioInvite->text(), "[VisioHelpDialog] INVITEZ NOTRE SUPPORT"},
        {help.labelVisioHelpWait->text(),
         "[VisioHelpDialog] En attente d'autres utilisateurs pour afficher les webcams"},
        {help.labelVisioCodeDesc->text(), "[VisioHelpDialog] VOTRE CODE SALLE EST :"},
        {help.labelVisioHelpInfo->text().section(QLatin1Char('\n'), 0, 0),
         "[VisioHelpDialog] Pour établir une visio sécurisée avec les autres participants, ils doivent télécharger "
         "l’application ici : $WEBSITE"},
        {frame.ui.webcamLabel->text(), "[VisioFrame] WEBCAMS"},
        {frame.m_mosaicButton->toolTip(), "[C_TVisioFrame] Mode mosaique"},
        {frame.m_selectiveButton->toolTip(), "[C_TVisioFrame] Mode selectif"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.shown, QString::fromUtf8(t.expected));
    EXPECT_EQ(help.labelVisioCode->text(), QStringLiteral("<b>salon1</b>"));
    // With Qt's automatic format the tags would be taken as markup and the key would read salon1
    // in bold.
    EXPECT_EQ(help.labelVisioCode->textFormat(), Qt::PlainText) << "a room key is shown as it is";
    EXPECT_FALSE(help.labelVisioCodeIco->pixmap(Qt::ReturnByValue).isNull()) << "the pictures stay";

    // The help is never shown, however the room moves.
    frame.show();
    EXPECT_FALSE(frame.ui.visioHelpFrame->isVisible());
    EXPECT_TRUE(frame.GetWebcamPanel()->isVisible());
    // The signal is emitted by hand to stand for a change in slot 0.
    emit room.slotChanged(0);
    EXPECT_FALSE(frame.ui.visioHelpFrame->isVisible());
    EXPECT_FALSE(frame.ui.buttonsFrame->isVisible()) << "the right panel shows the webcams alone";
}

} // namespace
