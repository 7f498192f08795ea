// Updates, uploads, reports and notices from the core as the main window
// shows them; the what's-new dialog; the tray's entries; "#STOP#".
#include "global/CoreMessageIds.h"
#include "global/UIActionIds.h"
#include "gui/C_TSaveMeetingDialog.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/CoreMessageFixture.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "network/C_TNetworkState.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "video/C_TVideoManager.h"
#include "video/FakeCameras.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Most tests here follow one path: Send() hands the window a core message, then widgets, recorded
// boxes or queued actions are read back. Timed boxes do not block and are read through Boxes() and
// BoxTexts(). A question box keeps Send() from returning until it is answered, so such messages
// have to go through AnsweringBlockingBoxes().
class NoticeMessagesTest : public CoreMessageTest
{
protected:
    // Runs the sending while a watcher answers every blocking box that
    // opens (No), recording its text; whileOpen runs once inside the first.
    QStringList AnsweringBlockingBoxes(const std::function<void()>& send, const std::function<void()>& whileOpen = {})
    {
        QStringList texts;
        // The box runs its own event loop inside send(), and that loop still serves timers. This
        // is how the watcher can answer while send() has not returned.
        QTimer watcher;
        // While this is set, a tick leaves the open box alone. Its text is therefore recorded
        // once, and it is answered only after whileOpen has returned.
        bool inside = false;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            // The active modal widget may be null or some other dialog. The cast gives null in
            // both cases, and the tick then does nothing.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || inside)
                return;
            texts << box->text();
            // The text was added just above, so a size of 1 marks the first box. For later boxes
            // whileOpen is skipped and they are answered straight away.
            if (whileOpen && texts.size() == 1) {
                inside = true;
                whileOpen();
                inside = false;
            }
            // This ends the box's event loop with No as its result, which lets the waiting send()
            // continue.
            box->done(QMessageBox::No);
        });
        watcher.start(10);
        send();
        // One more pass for events that send() left posted. A box opened by one of them is still
        // seen by the watcher, which lives until the return.
        QCoreApplication::processEvents();
        return texts;
    }

    // Positions used by the tray test, such as at(1) or mid(0, 3), count only what the user sees,
    // not the menu's own list with its hidden actions and separators. The pointers are the menu's
    // own actions and can be triggered.
    static QList<QAction*> VisibleEntries(QMenu* menu)
    {
        QList<QAction*> entries;
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator())
                entries << action;
        return entries;
    }
    static QStringList Texts(const QList<QAction*>& actions)
    {
        QStringList texts;
        for (const QAction* action : actions)
            texts << action->text();
        return texts;
    }
};

TEST_F(NoticeMessagesTest, UpdateBoxesTakeTurnsOnOneFlag)
{
    const QString question = QStringLiteral("Une nouvelle version de corvale est disponible.\n"
                                            "Voulez-vous l'installer maintenant ?");
    // Starting from a cleared flag, the first message asks, the second is silent and the third
    // asks again. After an odd number of messages the flag is therefore set, and it has to be
    // cleared by hand before the next part, or that part's first message would be the silent one.
    EXPECT_EQ(AnsweringBlockingBoxes([&] { Send(CORE_MSG_UPGRADE_READY); }), QStringList{question});
    EXPECT_TRUE(AnsweringBlockingBoxes([&] { Send(CORE_MSG_UPGRADE_READY); }).isEmpty());
    EXPECT_EQ(AnsweringBlockingBoxes([&] { Send(CORE_MSG_UPGRADE_READY); }), QStringList{question});
    EXPECT_TRUE(Window().m_newVersionShown);

    // The mandatory update while the question is open: no second box, the
    // flag cleared, so the next question comes.
    Window().m_newVersionShown = false;
    const QStringList asked = AnsweringBlockingBoxes([&] { Send(CORE_MSG_UPGRADE_READY); },
                                                     [&] {
                                                         // This runs inside the first Send(), with the
                                                         // question still on screen, so the window handles
                                                         // one message nested in another.
                                                         Send(CORE_MSG_MANDATORY_UPGRADE);
                                                         EXPECT_FALSE(Window().m_newVersionShown);
                                                     });
    EXPECT_EQ(asked, QStringList{question});
    // Neither the No given to the question nor the mandatory message has asked the core for a
    // restart.
    EXPECT_FALSE(m_core->m_restartAsked);
    EXPECT_EQ(AnsweringBlockingBoxes([&] { Send(CORE_MSG_UPGRADE_READY); }), QStringList{question});
}

TEST_F(NoticeMessagesTest, UpdateProgressShowsItsPercentAndAttemptsFromTheSecond)
{
    Ui::VorlequinClass& form = *Window().Form();
    // A marker text: if it is still there after the first attempt, the label was not written at
    // all, which an empty label could not prove.
    form.m_tryLabel->setText(QStringLiteral("unchanged"));
    // The fields are the attempt and the done fraction, so "0.42" is shown as 42%. The value 1
    // means the update is still running, and 0 that it has ended.
    Send(CORE_MSG_UPGRADE_PROGRESS, 1, Fields({QStringLiteral("1"), QStringLiteral("0.42")}));
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_START);
    EXPECT_EQ(form.m_upgradePercent->text(), QStringLiteral("42%"));
    // isHidden() asks for the widget's own state, so the check does not depend on whether the
    // window around it is on screen.
    EXPECT_FALSE(form.m_upgradePercent->isHidden());
    EXPECT_FALSE(form.m_labelUpgrade->isHidden());
    EXPECT_TRUE(form.m_progressBar->isHidden());
    EXPECT_EQ(form.m_tryLabel->text(), QStringLiteral("unchanged"));

    Send(CORE_MSG_UPGRADE_PROGRESS, 1, Fields({QStringLiteral("3"), QStringLiteral("0.5")}));
    EXPECT_EQ(form.m_tryLabel->text(), QStringLiteral("Tentative 3"));
    EXPECT_FALSE(form.m_tryLabel->isHidden());
    // The ending message hides both labels, even though attempt 3 would otherwise be shown. The
    // percentage is still written first or last, so the hidden label reads 100%.
    Send(CORE_MSG_UPGRADE_PROGRESS, 0, Fields({QStringLiteral("3"), QStringLiteral("1")}));
    EXPECT_TRUE(form.m_tryLabel->isHidden());
    EXPECT_TRUE(form.m_upgradePercent->isHidden());
    EXPECT_EQ(form.m_upgradePercent->text(), QStringLiteral("100%"));
}

TEST_F(NoticeMessagesTest, UploadEstimatesTheTimeLeftAtMostOnceASecond)
{
    // The clock moves only through Advance(). It must exist before the first progress message,
    // since the elapsed time of the upload is counted from there.
    TestClock clock;
    Ui::SettingsPanel& settings = m_window->GetSettingsPanel()->ui;
    Send(CORE_MSG_UPLOAD_PROGRESS, 1, QStringLiteral("0"));
    EXPECT_FALSE(settings.m_uploadProgress->isHidden());
    EXPECT_FALSE(settings.m_devBuild->isEnabled());
    EXPECT_FALSE(settings.m_custoPackage->isEnabled());

    // Half done after 10 s: 10 s more, plus 0.9 s.
    clock.Advance(10000);
    // 10 s for 0.5 makes 20 s in total, so 10 s are left. With the 0.9 s added, 10.9 s is shown as
    // 00:00:10: the fraction is cut off, not rounded.
    Send(CORE_MSG_UPLOAD_PROGRESS, 1, QStringLiteral("0.5"));
    EXPECT_EQ(settings.m_uploadResult->text(), QStringLiteral("Temps restant estimé : 00:00:10"));
    EXPECT_EQ(settings.m_uploadProgress->value(), 50);

    // Within the second: the bar moves, the estimate stays.
    clock.Advance(1000);
    // A fresh estimate would be 11 / 0.9 - 11, about 1.2 s, plus 0.9 s, and would show 00:00:02.
    // The old text proves that none was made, and that exactly 1000 ms after the last one is still
    // too early.
    Send(CORE_MSG_UPLOAD_PROGRESS, 1, QStringLiteral("0.9"));
    EXPECT_EQ(settings.m_uploadProgress->value(), 90);
    EXPECT_EQ(settings.m_uploadResult->text(), QStringLiteral("Temps restant estimé : 00:00:10"));

    Send(CORE_MSG_UPLOAD_PROGRESS, 0, QStringLiteral("1"));
    EXPECT_TRUE(settings.m_uploadProgress->isHidden());
    EXPECT_TRUE(settings.m_devBuild->isEnabled());
    EXPECT_TRUE(settings.m_custoPackage->isEnabled());

    // A value other than 0 reports a failed build, and the version sent with it is not shown.
    Send(CORE_MSG_CUSTO_BUILT, 1, QStringLiteral("2.0"));
    EXPECT_EQ(settings.m_uploadResult->text(), QStringLiteral("Une erreur est survenue. Veuillez réessayer."));
    // The success text takes the package name from the box's current item and only the version
    // from the message. The item has to be added before it is selected, because setCurrentText()
    // on a list that cannot be edited picks existing items only.
    settings.m_custoPackage->addItem(QStringLiteral("atelier"));
    settings.m_custoPackage->setCurrentText(QStringLiteral("atelier"));
    Send(CORE_MSG_CUSTO_BUILT, 0, QStringLiteral("2.0"));
    EXPECT_EQ(settings.m_uploadResult->text(), QStringLiteral("atelier mise à jour en version 2.0"));
}

TEST_F(NoticeMessagesTest, ReportsThemesVersionsAndFilesReachTheirPlaces)
{
    // Two values are sent but a single text is expected, so just one of them leads to a box.
    Send(CORE_MSG_ERROR_REPORT, 1);
    Send(CORE_MSG_ERROR_REPORT, 7);
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("\nLe fichier de rapport a été envoyé.")});
    // Later checks count the open boxes and look at the first one, so each part has to close its
    // own.
    CloseBoxes();

    Send(CORE_MSG_FILES_UNREADABLE);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes().first()->Timeout(), 600);
    EXPECT_EQ(Boxes().first()->icon(), QMessageBox::Critical);
    EXPECT_TRUE(Boxes().first()->text().startsWith(QStringLiteral("Problème d'accès aux fichier de corvale.")));
    CloseBoxes();

    Ui::SettingsPanel& settings = m_window->GetSettingsPanel()->ui;
    // The number of themes already listed is not fixed. The old count is also the index of the new
    // item, as it is appended at the end.
    const int themes = settings.comboTheme->count();
    Send(CORE_MSG_THEME_ADDED, 0, QStringLiteral("Nuit"));
    ASSERT_EQ(settings.comboTheme->count(), themes + 1);
    EXPECT_EQ(settings.comboTheme->itemText(themes), QStringLiteral("Nuit"));

    // Both versions must be in the core before the message, which carries none itself. They form
    // the second line of the text, joined by " - ".
    m_core->m_mainVersion = QStringLiteral("TLibraries v3.1");
    m_core->m_packageVersion = QStringLiteral("atelier 2.0");
    Send(CORE_MSG_VERSIONS);
    EXPECT_EQ(settings.m_versionInfo->text(),
              QStringLiteral("corvale v1.6.8.5680 p5.2\n TLibraries v3.1 - atelier 2.0"));
}

TEST_F(NoticeMessagesTest, RestartWaitsForAnOpenSaveDialog)
{
    // The dialog has to be visible when the message arrives, since that is what holds the restart
    // back.
    Window().SaveMeetingDialog()->show();
    Send(CORE_MSG_RESTART);
    EXPECT_FALSE(m_core->m_restartAsked);
    Window().SaveMeetingDialog()->hide();
}

TEST_F(NoticeMessagesTest, TheCrashQuestionIsAnsweredOnceAndTimesOutAsNo)
{
    // The second round also shows that an answered question does not keep a later one from being
    // asked.
    for (const bool yes : {true, false}) {
        Send(CORE_MSG_ASK_SEND_CRASH);
        ASSERT_EQ(Boxes().size(), 1);
        C_TTimedMessageBox* box = Boxes().first();
        EXPECT_EQ(box->Timeout(), 86400);
        // Yes is the default button, so pressing Enter sends the report, while leaving the box
        // alone until it times out does not.
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
        // Empties the queue, so that the list taken after the answer holds nothing but what the
        // answer caused.
        TakeActions();
        // No: the time-out's answer is Cancel.
        box->done(yes ? QMessageBox::Yes : QMessageBox::Cancel);
        QCoreApplication::processEvents();
        const QList<C_TByteArray> actions = TakeActions();
        ASSERT_EQ(actions.size(), 1);
        // The two answers differ in the last byte only: 01 for Yes and 00 for the time-out.
        EXPECT_EQ(QByteArray(actions.first()), QByteArray::fromHex(yes ? "3d0001" : "3d0000"));
        // A second answer for the same box is not sent again.
        Window().endMessage(box->Id(), QMessageBox::Yes);
        EXPECT_TRUE(TakeActions().isEmpty());
        CloseBoxes();
    }
}

TEST_F(NoticeMessagesTest, WhatsNewShowsAPictureWithinBoundsAndOpensTheChangeLog)
{
    // Empty bytes tell the loop to save a real 40 × 20 picture. Otherwise the bytes are written as
    // they stand. In each case the dialog opens, and only the picture label differs.
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool shown;
    } pictures[] = {
        {"a picture", QByteArray(), true},
        {"not a picture", QByteArray(4096, 'x'), false},
        // A small file that says it holds a 60000 × 60000 picture.
        {"a huge picture",
         QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + QByteArray::fromHex("0000ea60")
             + QByteArray::fromHex("0000ea60") + QByteArray::fromHex("0802000000"),
         false},
    };
    const QString path = C_TPathManager::getInstance()->GetUserPath() + QStringLiteral("whatsnew.png");
    // Neither QImage::save() nor QFile::open() creates missing folders.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    for (const auto& picture : pictures) {
        QFile::remove(path);
        if (picture.bytes.isEmpty()) {
            QImage image(40, 20, QImage::Format_RGB32);
            image.fill(Qt::red);
            ASSERT_TRUE(image.save(path));
        } else {
            // The file is closed at the end of this block, so its bytes are on disk before the
            // window reads them in Send().
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(picture.bytes);
        }
        Send(CORE_MSG_WHATS_NEW);
        auto* dialog = m_window->findChild<QDialog*>(QStringLiteral("WhatsNew"));
        ASSERT_NE(dialog, nullptr) << picture.name;
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->isModal());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Nouveautés"));
        const QPixmap shown = dialog->findChild<QLabel*>(QStringLiteral("webView"))->pixmap(Qt::ReturnByValue);
        EXPECT_EQ(!shown.isNull(), picture.shown) << picture.name;
        dialog->accept();
        // The closed dialog is deleted through a posted event, which has to be delivered here
        // explicitly. Otherwise findChild() could return this round's dialog in the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(m_window->findChild<QDialog*>(QStringLiteral("WhatsNew")), nullptr) << picture.name;
    }

    // Without a change-log address the button only closes the dialog.
    for (const QString& address : {QString(), QStringLiteral("https://corvale.example/changelog")}) {
        m_core->SetConf(QStringLiteral("ChangeLogUrl"), address, false);
        Send(CORE_MSG_WHATS_NEW);
        auto* dialog = m_window->findChild<QDialog*>(QStringLiteral("WhatsNew"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("m_changeLog"))->text(),
                  QStringLiteral("En savoir plus"));
        dialog->findChild<QPushButton*>(QStringLiteral("m_changeLog"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(m_window->findChild<QDialog*>(QStringLiteral("WhatsNew")), nullptr);
    }
    // The list spans both rounds. A single entry means that the empty address opened nothing, not
    // even an empty URL.
    EXPECT_EQ(Window().m_opened, QList<QUrl>{QUrl(QStringLiteral("https://corvale.example/changelog"))});
}

TEST_F(NoticeMessagesTest, TheTrayMenuFollowsTheMeetingAndTheMediaSettings)
{
    QMenu* menu = m_window->TrayMenu();
    Window().RefreshSessionSystray();
    EXPECT_EQ(Texts(VisibleEntries(menu)),
              (QStringList{QStringLiteral("Afficher l'application"), QStringLiteral("Créer un rapport d'erreur"),
                           QStringLiteral("A propos"), QStringLiteral("Quitter")}));

    // Remembers whether the manager was made here, so that the end of the test deletes only its
    // own one and sets the core's pointer back to null.
    const bool ownManager = m_core->m_videoManager == nullptr;
    if (ownManager)
        m_core->m_videoManager = new C_TVideoManager;
    m_core->m_inAMeeting = true;
    m_core->SetConf(C_TMain::WEBCAM_ENABLE, 1, false);
    m_core->SetConf(C_TMain::SOUND_ENABLE, 1, false);
    m_core->SetConf(C_TMain::MICRO_ENABLE, 1, false);
    // Without a camera there is no webcam to turn off.
    auto cameras = std::make_unique<FakeCameras>(std::vector<QByteArray>{});
    Window().RefreshSessionSystray();
    EXPECT_EQ(Texts(VisibleEntries(menu).mid(0, 3)),
              (QStringList{QStringLiteral("Quitter la session"), QStringLiteral("Désactiver le haut parleur"),
                           QStringLiteral("Désactiver le micro")}));
    // The three meeting entries stand before the four that are there without a meeting.
    EXPECT_EQ(VisibleEntries(menu).size(), 7);

    // The old fake has to go first. A plain assignment would build the new one and only then
    // destroy the old one, so the two would overlap.
    cameras.reset();
    cameras = std::make_unique<FakeCameras>(std::vector<QByteArray>{"cam0"});
    m_core->SetConf(C_TMain::WEBCAM_ENABLE, 0, false);
    Window().RefreshSessionSystray();
    // The same pointers are used after trigger(), so the checks below rely on the window changing
    // these actions in place. An entry names what the next click will do: with the webcam setting
    // at 0 it reads "Activer", at 1 "Désactiver".
    const QList<QAction*> entries = VisibleEntries(menu);
    ASSERT_EQ(entries.size(), 8);
    EXPECT_EQ(Texts(entries.mid(0, 4)),
              (QStringList{QStringLiteral("Quitter la session"), QStringLiteral("Activer la webcam"),
                           QStringLiteral("Désactiver le haut parleur"), QStringLiteral("Désactiver le micro")}));

    // The webcam entry switches the setting and then names the way back.
    entries.at(1)->trigger();
    EXPECT_EQ(m_core->GetConf(C_TMain::WEBCAM_ENABLE), 1);
    EXPECT_EQ(entries.at(1)->text(), QStringLiteral("Désactiver la webcam"));
    entries.at(3)->trigger();
    EXPECT_EQ(m_core->GetConf(C_TMain::MICRO_ENABLE), 0);
    EXPECT_EQ(entries.at(3)->text(), QStringLiteral("Activer le micro"));

    // The camera unplugged during the meeting: the next poll of the
    // devices takes the entry away.
    cameras.reset();
    // Fires the poll timer's signal at once instead of waiting for its interval. The accessor
    // returns a const reference, hence the cast.
    QMetaObject::invokeMethod(&const_cast<QTimer&>(Window().VideoPollTimer()), "timeout", Qt::DirectConnection);
    EXPECT_EQ(VisibleEntries(menu).size(), 7);
    m_core->m_inAMeeting = false;
    if (ownManager) {
        delete m_core->m_videoManager;
        m_core->m_videoManager = nullptr;
    }

    // A click on the icon brings the hidden window back; a double click
    // leaves it as it is.
    m_window->hide();
    Window().systrayActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(m_window->isVisible());
    Window().systrayActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(NoticeMessagesTest, OnlyALineHoldingStopInCapitalsQuits)
{
    // Near misses: lower case, an empty line, the word without its hashes, and spaces between
    // hashes and word.
    for (const char* line : {"#stop#", "", "STOP", "# STOP #"}) {
        Window().stdinRead(QString::fromLatin1(line));
        EXPECT_TRUE(TakeActions().isEmpty()) << line;
    }
    EXPECT_FALSE(Window().m_quitting);
    // The marker may stand anywhere in the line. It queues exactly one action and sets the
    // quitting flag.
    Window().stdinRead(QStringLiteral("a #STOP# b"));
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(QByteArray(actions.first()), QByteArray::fromHex("0000"));
    EXPECT_TRUE(Window().m_quitting);
}

} // namespace

// The board's notice of the streams a media server cut off: the lines of
// the streams cut off now, over the board while in a meeting, gone when both
// are admitted again or the meeting is left; outside a meeting it stays away.
// The network state's flags decide, not the message's value: the media links
// tell of their streams on their own threads, and their messages may come in
// another order than the flags changed.
TEST_F(NoticeMessagesTest, TheServersCutOffStreamsAreNoticedOverTheBoardUntilAdmittedAgain)
{
    const QString sound = QStringLiteral("Son interrompu par le serveur : votre connexion est trop lente.");
    const QString video = QString::fromUtf8("Vidéo interrompue par le serveur : votre connexion est trop lente.");
    C_TMain* core = C_TMain::getInstance();
    ASSERT_NE(core, nullptr);
    // The test puts its own state into the core and later resets the pointer to null, so it must
    // not start over an existing one.
    ASSERT_EQ(core->m_networkState, nullptr);
    C_TNetworkState network;
    core->m_networkState = &network;
    // A scope guard: its deleter leaves the core alive and only clears the pointer. Declared after
    // network, it runs before network is destroyed, and also when an ASSERT leaves the test early.
    const std::unique_ptr<C_TMain, void (*)(C_TMain*)> restore(core,
                                                               [](C_TMain* main) { main->m_networkState = nullptr; });
    C_TNetworkState* state = &network;
    // The flags as the media links leave them, then the message a link sent.
    const auto cut = [&](qint64 streams, qint64 told) {
        // Bit 1 stands for the sound and bit 2 for the video, so 3 cuts both. The told value goes
        // into the message alone and may contradict the flags.
        state->SetServerExclusion(true, (streams & 1) != 0);
        state->SetServerExclusion(false, (streams & 2) != 0);
        Send(CORE_MSG_SERVER_EXCLUSION, told);
    };
    // Before the first meeting the label does not even exist. Once created it is only hidden, so
    // later checks ask for its visibility.
    cut(1, 1);
    EXPECT_EQ(m_window->findChild<QLabel*>(QStringLiteral("m_serverExclusion")), nullptr) << "no meeting";
    cut(0, 0);

    Send(CORE_MSG_TABLE_ENTERED, 0, QStringLiteral("TILES1"));
    // isVisible() is true only when the parents are shown too, so the notice could not pass while
    // the window is hidden.
    m_window->show();
    LogCapture log;
    const struct
    {
        qint64 streams;
        QString text; // empty: no notice
    } rows[] = {{1, sound}, {3, sound + QLatin1Char('\n') + video}, {2, video}, {0, QString()}, {2, video}};
    for (const auto& row : rows) {
        cut(row.streams, row.streams);
        const auto* notice = m_window->findChild<QLabel*>(QStringLiteral("m_serverExclusion"));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->isVisible(), !row.text.isEmpty()) << row.streams;
        if (!row.text.isEmpty()) {
            EXPECT_EQ(notice->text(), row.text) << row.streams;
        }
    }
    // The rows 1, 3, 2 and the last 2 each tell something new, which makes four lines. The single
    // 0 takes the notice away once.
    EXPECT_EQ(log.Count(QStringLiteral("UI Vorlequin > the person is told: ")), 4) << log.Text().toStdString();
    EXPECT_EQ(log.Count(QStringLiteral("UI Vorlequin > the server's cut-off notice is gone")), 1);
    // The same streams again say nothing new.
    cut(2, 2);
    EXPECT_EQ(log.Count(QStringLiteral("UI Vorlequin > the person is told: ")), 4);
    // Both admitted again, the video's word sent before the sound's: the
    // sound's stale value comes last and the notice still goes.
    cut(0, 0);
    cut(0, 2);
    EXPECT_FALSE(m_window->findChild<QLabel*>(QStringLiteral("m_serverExclusion"))->isVisible()) << "a stale word";
    // The first of the two calls made this second line. The stale one found the notice already
    // gone and logged nothing.
    EXPECT_EQ(log.Count(QStringLiteral("UI Vorlequin > the server's cut-off notice is gone")), 2);

    cut(2, 2);
    // The flags still say that the video is cut. Leaving the meeting hides the notice anyway, and
    // the same message sent afterwards does not bring it back.
    Send(CORE_MSG_LEAVE_MEETING);
    EXPECT_FALSE(m_window->findChild<QLabel*>(QStringLiteral("m_serverExclusion"))->isVisible());
    cut(2, 2);
    EXPECT_FALSE(m_window->findChild<QLabel*>(QStringLiteral("m_serverExclusion"))->isVisible()) << "no meeting";
    cut(0, 0);
}
