// The end of a table in the window: the end-of-meeting dialog says why the
// table ended, shows itself or answers itself, and its answer ends the table
// in the core (and, after a lost connection, asks for the room again).
#include "gui/C_TSaveMeetingDialog.h"
#include "gui/CoreMessageFixture.h"
#include "gui/ShippedLanguages.h"
#include "manager/C_TSaveManager.h"

#include "global/S_TSessionDescription.h"
#include "items/C_TItemManager.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSave.h"
#include "resources/C_TResourceManager.h"
#include "utils/OsServicesStub.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

class EndOfTableDialog : public CoreMessageTest
{
protected:
    void SetUp() override
    {
        CoreMessageTest::SetUp();
        m_savedSaves = m_core->m_saveManager;
        m_core->m_saveManager = &m_saves;
        // A table's board, empty, as the running program has it: a save is
        // kept only with its item and resource files.
        m_core->m_resourceManager = &m_resources;
        m_core->m_itemManager = &m_items;
        // The core's own messages (16 when the meeting is left) reach the window.
        m_core->m_adminGUI = &Window();
    }

    void TearDown() override
    {
        m_core->m_adminGUI = nullptr;
        m_core->m_itemManager = nullptr;
        m_core->m_resourceManager = nullptr;
        m_core->m_saveManager = m_savedSaves;
        CoreMessageTest::TearDown();
    }

    // A table running in a meeting, as the core has it when it ends one.
    void SitAtTable()
    {
        m_core->m_inAMeeting = true;
        m_core->m_tableStarted = true;
        Window().m_inMeeting = true;
    }

    C_TSaveMeetingDialog& Dialog() { return *Window().SaveMeetingDialog(); }
    QDialogButtonBox::StandardButtons Buttons() { return Dialog().ui.buttonBox->standardButtons(); }

    C_TSaveManager m_saves;
    C_TSaveManager* m_savedSaves = nullptr;
    // The item table gives its resources back to the resource table: it goes first.
    C_TResourceManager m_resources;
    C_TItemManager m_items{&m_resources, nullptr};
};

TEST_F(EndOfTableDialog, EachReasonShowsItsSentenceWithOkAndNoSaveOffer)
{
    const struct
    {
        int reason;
        const char* context;
        const char* cause; // empty: no sentence, the label hidden
        bool forgetJoinCode;
    } cases[] = {
        {2, "", "Le propriétaire de la salle a mis fin à la session.", true},
        {2, "Ann", "Ann a mis fin à la session.", true},
        {3, "", "Vous avez été retiré de la table.", false},
        {4, "", "Vous avez été deconnecté.", false},
        {5, "", "Trop longue inactivité.", false},
        {6, "", "Le temps de la session est ecoulé.", true},
        {7, "", "Impossible de rejoindre cette session : plus de place disponible.", false},
        {8, "", "Entrée interdite, salle verouillée.", false},
        {9, "", "Impossible de se connecter à cette session.", false},
        {11, "", "Trop de sessions ouvertes. Veuillez essayer plus tard.", false},
        {12, "",
         "Vous tentez d'entrer en tant qu'invité. Un membre de l'équie doit être présent pour vous authoriser à "
         "entrer",
         false},
        {10, "", "", false},
    };
    SeamedWindow& window = Window();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        SitAtTable();
        window.m_joinContext = QString::fromUtf8(c.context);
        window.m_forgetJoinCode = !c.forgetJoinCode;
        Send(21, c.reason);
        Ui::DialogSaveMeeting& form = Dialog().ui;
        EXPECT_TRUE(Dialog().isVisible());
        EXPECT_EQ(window.m_endReason, c.reason);
        EXPECT_EQ(form.m_labelCause->text(), QString::fromUtf8(c.cause));
        EXPECT_EQ(form.m_labelCause->isVisible(), *c.cause != '\0');
        EXPECT_EQ(window.m_forgetJoinCode, c.forgetJoinCode);
        EXPECT_EQ(Buttons(), QDialogButtonBox::Ok);
        EXPECT_FALSE(form.m_saveName->isVisible()) << "without a valid save none is offered";
        EXPECT_FALSE(form.m_exportCheckBox->isVisible());
        EXPECT_EQ(Dialog().size(), QSize(466, 266));
        EXPECT_TRUE(m_core->m_tableStarted) << "the table waits for the answer";
        Dialog().hide();
    }
}

TEST_F(EndOfTableDialog, OkEndsTheTableOnceAndALostConnectionAsksForTheRoomAgain)
{
    SeamedWindow& window = Window();
    SitAtTable();
    m_core->m_endReason4Count = 0;
    Send(21, C_TMain::ENDTABLE_DISCONNECT);
    ASSERT_TRUE(Dialog().isVisible());
    TakeActions();

    // The button box answers twice (its click, then accepted): one end.
    Dialog().ui.buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_FALSE(m_core->m_tableStarted);
    EXPECT_FALSE(m_core->IsInAMeeting());
    EXPECT_EQ(m_core->m_lastEndTableReason, C_TMain::ENDTABLE_DISCONNECT);
    EXPECT_EQ(m_core->m_endReason4Count, 1);
    EXPECT_TRUE(window.m_reconnecting);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_LOADING) << "the reconnection's loading page";
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    ActionFields join(actions.first());
    EXPECT_EQ(join.Id(), 13);
    EXPECT_EQ(join.Text(), QStringLiteral("#room_reconnect#"));
}

TEST_F(EndOfTableDialog, EscapeEndsTheTableWithoutTheClosingPage)
{
    SitAtTable();
    Window().SetPageToGo(Vorlequin::PAGE_TABLE);
    Send(21, C_TMain::ENDTABLE_KICK_BY_OWNER);
    ASSERT_TRUE(Dialog().isVisible());
    Dialog().reject();
    EXPECT_FALSE(m_core->m_tableStarted);
    EXPECT_EQ(m_core->m_lastEndTableReason, C_TMain::ENDTABLE_KICK_BY_OWNER);
    EXPECT_NE(ShownPage(), Vorlequin::PAGE_LOADING_EXIT);
    EXPECT_TRUE(TakeActions().isEmpty()) << "only a lost connection joins again";
}

// Message 20 (the user left), or any end while the scripts turned the quit
// popup off, shows nothing: the dialog answers itself a quarter second later
// and the table ends.
TEST_F(EndOfTableDialog, UnshownEndsAnswerThemselves)
{
    const struct
    {
        int id;
        qint64 value;
        bool popup;
        int reason;
    } cases[] = {
        {20, 0, true, C_TMain::ENDTABLE_SELF_QUIT},
        {21, C_TMain::ENDTABLE_END_BY_OWNER, false, C_TMain::ENDTABLE_END_BY_OWNER},
        {21, C_TMain::ENDTABLE_DISCONNECT, false, C_TMain::ENDTABLE_DISCONNECT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id * 100 + c.value);
        SitAtTable();
        m_core->m_quitPopupEnabled = c.popup;
        Send(c.id, c.value);
        EXPECT_FALSE(Dialog().isVisible());
        EXPECT_TRUE(m_core->m_tableStarted) << "not before the delay";
        ASSERT_TRUE(WaitUntil([this] { return !m_core->m_tableStarted; }, 10000));
        EXPECT_EQ(m_core->m_lastEndTableReason, c.reason);
    }
}

// With a valid save in an ordinary room the reason and the restrictions
// decide whether saving is offered, how large the dialog is and which
// buttons answer it.
TEST_F(EndOfTableDialog, AValidSaveIsOfferedUnlessAnEndOrARestrictionForbidsIt)
{
    enum E_TRestriction
    {
        NONE,
        AUTOMATIC_SAVE,
        CONFIDENTIAL_ROOM,
        PERMANENT_ROOM,
        EXTERNAL_GUEST,
        SAVING_DISABLED,
    };
    const struct
    {
        int reason;
        E_TRestriction restriction;
        bool exportAllowed;
        QDialogButtonBox::StandardButtons buttons; // Save offered when it holds Save
        QSize size;
        bool exportShown;
    } cases[] = {
        {2, NONE, false, QDialogButtonBox::Save | QDialogButtonBox::Discard, QSize(620, 395), true},
        {4, NONE, false, QDialogButtonBox::Save | QDialogButtonBox::Discard, QSize(620, 395), true},
        {5, NONE, false, QDialogButtonBox::Save | QDialogButtonBox::Discard, QSize(620, 395), true},
        {6, NONE, false, QDialogButtonBox::Save | QDialogButtonBox::Discard, QSize(620, 395), true},
        {3, NONE, false, QDialogButtonBox::Ok, QSize(466, 266), false},
        {3, NONE, true, QDialogButtonBox::Ok, QSize(560, 445), true},
        {7, NONE, true, QDialogButtonBox::Ok, QSize(466, 266), false},
        {4, AUTOMATIC_SAVE, false, QDialogButtonBox::Ok, QSize(466, 266), false},
        {4, CONFIDENTIAL_ROOM, false, QDialogButtonBox::Ok, QSize(466, 266), false},
        {6, PERMANENT_ROOM, false, QDialogButtonBox::Ok, QSize(466, 266), false},
        {4, EXTERNAL_GUEST, true, QDialogButtonBox::Ok, QSize(560, 445), true},
        {4, SAVING_DISABLED, false, QDialogButtonBox::Ok, QSize(466, 266), false},
    };
    C_TRoom room;
    m_core->m_room = &room;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("reason %1, restriction %2").arg(c.reason).arg(c.restriction).toStdString());
        SitAtTable();
        ASSERT_TRUE(c.restriction == AUTOMATIC_SAVE ? m_saves.CreateNewProject(0x600d, QString())
                                                    : m_saves.CreateNewSave(QString()));
        // The room as the session's record describes it; nobody in it is the
        // local user, so the user owns nothing.
        S_TSessionDescription record;
        record.m_roomConfidential = c.restriction == CONFIDENTIAL_ROOM;
        record.m_permanent = c.restriction == PERMANENT_ROOM;
        room.SessionDescription(&record);
        m_core->m_externalGuest = c.restriction == EXTERNAL_GUEST;
        m_core->m_saveMeetingEnabled = c.restriction != SAVING_DISABLED;
        m_core->m_exportMeetingAllowed = c.exportAllowed;
        m_core->SetConf(QStringLiteral("ExportChecked"), QStringLiteral("true"), false);
        Send(21, c.reason);
        Ui::DialogSaveMeeting& form = Dialog().ui;
        ASSERT_TRUE(Dialog().isVisible());
        const bool offered = c.buttons.testFlag(QDialogButtonBox::Save);
        EXPECT_EQ(Buttons(), c.buttons);
        EXPECT_EQ(Dialog().size(), c.size);
        EXPECT_EQ(form.m_saveName->isVisible(), offered);
        EXPECT_EQ(form.m_exportCheckBox->isVisible(), c.exportShown);
        EXPECT_EQ(form.m_exportCheckBox->isChecked(), c.reason < 7);
        EXPECT_TRUE(
            form.m_saveName->text().startsWith(QStringLiteral("réunion du %1 ").arg(QDate::currentDate().day())))
            << form.m_saveName->text().toStdString();
        EXPECT_FALSE(form.m_warning_full_res->isVisible()) << "an empty resource table: every resource is whole";
        Dialog().hide();
    }
    m_core->m_room = nullptr;
}

// Save names the save after the last component of what was typed and writes
// it; the report goes into a dated folder of the export path, named after
// the save, and that folder is shown. xdg-open is a stub that records the
// folder it is given.
TEST_F(EndOfTableDialog, SaveWritesTheTypedNameAndTheReport)
{
    StubOpener opener;
    SitAtTable();
    ASSERT_TRUE(m_saves.CreateNewSave(QString()));
    const unsigned long long id = m_saves.GetCurrentSaveId();
    const QString exports = m_user.Path() + "Exports/";
    m_core->SetConf(QStringLiteral("ExportSavePath"), exports, false);
    Send(21, C_TMain::ENDTABLE_DISCONNECT);
    Ui::DialogSaveMeeting& form = Dialog().ui;
    ASSERT_TRUE(Dialog().isVisible());
    form.m_saveName->setText("../../Revue");
    form.m_exportCheckBox->setChecked(true);
    const QDateTime before = QDateTime::currentDateTime();
    form.buttonBox->button(QDialogButtonBox::Save)->click();
    const QDateTime after = QDateTime::currentDateTime();

    EXPECT_FALSE(m_core->IsInAMeeting());
    C_TSave* save = m_saves.FindSave(id);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->GetName(), "Revue");
    EXPECT_TRUE(save->GetPath().startsWith(C_TSave::m_saveFolder)) << save->GetPath().toStdString();
    EXPECT_TRUE(QFileInfo::exists(save->GetDescriptorPath()));
    QString reportFolder;
    for (const QDateTime& at : {before, after}) {
        const QString folder = exports + at.toString("yyyy-MM-dd hh'h'mm") + " Revue/";
        if (QFileInfo::exists(folder + "Revue_informations.txt"))
            reportFolder = folder;
    }
    EXPECT_FALSE(reportFolder.isEmpty()) << QDir(exports).entryList().join(',').toStdString();
    const QList<QStringList> calls = opener.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], QStringList{QUrl::fromLocalFile(reportFolder).toString()});
    EXPECT_EQ(m_core->GetConf("ExportChecked"), "true");
}

// A save or a report that cannot be written is not passed off as kept: a
// warning names the folder, and the table still ends. A plain file where a
// folder should be makes both writes fail, whoever runs the test. The window
// speaks French with the shipped translations, as a French client does.
TEST_F(EndOfTableDialog, AFailedSaveOrReportWarnsWithItsFolder)
{
    ASSERT_NO_FATAL_FAILURE(InstallShippedLanguages());
    const QLocale locale;
    Window().languageChange(Vorlequin::LANGUAGE_FR);
    const QString blocker = m_user.Path() + "blocker";
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    for (const bool saveFails : {true, false}) {
        SCOPED_TRACE(saveFails ? "the save fails" : "the report fails");
        SitAtTable();
        ASSERT_TRUE(m_saves.CreateNewSave(QStringLiteral("Revue")));
        if (saveFails) {
            m_saves.GetCurrentSave()->SetRoot(blocker + '/');
            m_saves.GetCurrentSave()->SetCustom(true);
        }
        m_core->SetConf(QStringLiteral("ExportSavePath"),
                        saveFails ? m_user.Path() + "Exports/" : blocker + QStringLiteral("/"), false);
        Send(21, C_TMain::ENDTABLE_DISCONNECT);
        Dialog().ui.m_exportCheckBox->setChecked(!saveFails);
        Dialog().ui.buttonBox->button(QDialogButtonBox::Save)->click();
        EXPECT_FALSE(m_core->IsInAMeeting());
        const QStringList boxes = BoxTexts().filter(blocker + '/');
        ASSERT_EQ(boxes.size(), 1) << BoxTexts().join('|').toStdString();
        // The rich text keeps the sentence's blanks as non-breaking spaces.
        const QString text = QString(boxes.first()).replace(QChar::Nbsp, QLatin1Char(' '));
        const QString expected =
            saveFails ? QString::fromUtf8("La réunion n'a pas pu être sauvegardée dans « %1/Revue/ » : ses fichiers "
                                          "n'ont pas pu être écrits. Rien n'en a été conservé.")
                            .arg(blocker)
                      : QString::fromUtf8("Impossible d'écrire dans le dossier ") + blocker;
        EXPECT_TRUE(text.contains(expected)) << text.toStdString();
        CloseBoxes();
    }
    QLocale::setDefault(locale);
}

// Leaving the table (message 20) prepares the dialog without showing it:
// a save the user may keep offers Cancel beside Save and Discard, a
// restricted one asks whether to leave at all.
TEST_F(EndOfTableDialog, LeavingOffersCancelAndARestrictedSaveAsksWhetherToLeave)
{
    for (const bool restricted : {false, true}) {
        SCOPED_TRACE(restricted);
        SitAtTable();
        ASSERT_TRUE(restricted ? m_saves.CreateNewProject(0x600d, "Projet") : m_saves.CreateNewSave("Revue"));
        Send(20);
        Ui::DialogSaveMeeting& form = Dialog().ui;
        EXPECT_FALSE(Dialog().isVisible());
        EXPECT_EQ(Buttons(), restricted
                                 ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                 : QDialogButtonBox::Save | QDialogButtonBox::Discard | QDialogButtonBox::Cancel);
        EXPECT_EQ(form.m_labelCause->text(),
                  restricted ? QString::fromUtf8("Voulez-vous vraiment quitter ?") : QString());
        EXPECT_EQ(form.m_saveName->isHidden(), restricted);
        ASSERT_TRUE(WaitUntil([this] { return !m_core->m_tableStarted; }, 10000)) << "the dialog answers itself";
    }
}

// The session's time ran out: a permanent room was restarted by its server
// and keeps nothing, any other room only says the time is over. Both forget
// the join code.
TEST_F(EndOfTableDialog, ARestartedPermanentRoomAsksToComeBackAndOffersNoSave)
{
    C_TRoom room;
    m_core->m_room = &room;
    for (const bool permanent : {true, false}) {
        SCOPED_TRACE(permanent);
        SitAtTable();
        ASSERT_TRUE(m_saves.CreateNewSave("Revue"));
        S_TSessionDescription record;
        record.m_permanent = permanent;
        room.SessionDescription(&record);
        Window().m_forgetJoinCode = false;
        Send(21, C_TMain::ENDTABLE_SESSION_TIME_OVER);
        ASSERT_TRUE(Dialog().isVisible());
        EXPECT_EQ(Dialog().ui.m_labelCause->text(),
                  permanent ? QString::fromUtf8(
                      "Le serveur a redémaré automatiquement cette session. Veuillez vous reconnecter.")
                            : QString::fromUtf8("Le temps de la session est ecoulé."));
        EXPECT_EQ(Buttons(), permanent ? QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok)
                                       : QDialogButtonBox::Save | QDialogButtonBox::Discard);
        EXPECT_TRUE(Window().m_forgetJoinCode);
        Dialog().hide();
    }
    m_core->m_room = nullptr;
}

// Ok writes the report only where the script allowed exports and the box
// is checked, in a folder named after the date and time alone.
TEST_F(EndOfTableDialog, OkExportsIntoAFolderOfTheDateAndTimeOnlyWhenAllowed)
{
    // The report's folder is shown by the desktop's opener: a stub here.
    StubOpener opener;
    const QString exports = m_user.Path() + "Exports/";
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        QDir(exports).removeRecursively();
        SitAtTable();
        ASSERT_TRUE(m_saves.CreateNewSave("Revue"));
        m_core->m_exportMeetingAllowed = allowed;
        m_core->SetConf(QStringLiteral("ExportChecked"), QStringLiteral("true"), false);
        m_core->SetConf(QStringLiteral("ExportSavePath"), exports, false);
        Send(21, C_TMain::ENDTABLE_KICK_BY_OWNER);
        ASSERT_EQ(Buttons(), QDialogButtonBox::Ok);
        ASSERT_EQ(Dialog().ui.m_exportCheckBox->isChecked(), true);
        const QDateTime before = QDateTime::currentDateTime();
        Dialog().ui.buttonBox->button(QDialogButtonBox::Ok)->click();
        const QDateTime after = QDateTime::currentDateTime();
        EXPECT_FALSE(m_core->IsInAMeeting());
        const QStringList folders = QDir(exports).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (!allowed) {
            EXPECT_TRUE(folders.isEmpty()) << folders.join(',').toStdString();
            EXPECT_EQ(m_core->GetConf("ExportChecked"), "false");
            continue;
        }
        ASSERT_EQ(folders.size(), 1);
        EXPECT_TRUE(folders.first() == before.toString("yyyy-MM-dd hh'h'mm")
                    || folders.first() == after.toString("yyyy-MM-dd hh'h'mm"))
            << folders.first().toStdString();
        EXPECT_EQ(m_core->GetConf("ExportChecked"), "true");
    }
    m_core->m_exportMeetingAllowed = false;
}

// A meeting opened from its save continues that save when saved under its
// own name; under another name it becomes a save of its own and the
// original stays in the catalogue.
TEST_F(EndOfTableDialog, ARenamedLoadedSaveBecomesANewSave)
{
    for (const char* typed : {"Revue", "Autre"}) {
        SCOPED_TRACE(typed);
        SitAtTable();
        ASSERT_TRUE(m_saves.CreateNewSave("Revue"));
        const unsigned long long original = m_saves.GetCurrentSaveId();
        ASSERT_TRUE(m_saves.GetCurrentSave()->SaveToFile());
        ASSERT_TRUE(m_saves.LoadSave(original, true));
        const unsigned long long continued = m_saves.GetCurrentSaveId();
        ASSERT_NE(continued, original);
        Send(21, C_TMain::ENDTABLE_DISCONNECT);
        Dialog().ui.m_saveName->setText(QLatin1String(typed));
        Dialog().ui.m_exportCheckBox->setChecked(false);
        Dialog().ui.buttonBox->button(QDialogButtonBox::Save)->click();
        ASSERT_NE(m_saves.FindSave(continued), nullptr);
        EXPECT_EQ(m_saves.FindSave(continued)->GetName(), QLatin1String(typed));
        EXPECT_EQ(m_saves.FindSave(original) != nullptr, QLatin1String(typed) != QLatin1String("Revue"));
        m_saves.DeleteSave(continued);
        m_saves.DeleteSave(original);
    }
}

// Ok keeps an automatic save (written once more) and drops any other.
TEST_F(EndOfTableDialog, OkWritesAnAutomaticSaveAndDropsAnOrdinaryOne)
{
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        SitAtTable();
        ASSERT_TRUE(automatic ? m_saves.CreateNewProject(0x600d, "Projet") : m_saves.CreateNewSave("Revue"));
        const unsigned long long id = m_saves.GetCurrentSaveId();
        const QString descriptor = m_saves.GetCurrentSave()->GetDescriptorPath();
        Send(21, C_TMain::ENDTABLE_KICK_BY_OWNER);
        ASSERT_EQ(Buttons(), QDialogButtonBox::Ok);
        Dialog().ui.buttonBox->button(QDialogButtonBox::Ok)->click();
        EXPECT_FALSE(m_core->IsInAMeeting());
        EXPECT_EQ(QFileInfo::exists(descriptor), automatic) << descriptor.toStdString();
        EXPECT_EQ(m_saves.FindSave(id) != nullptr, automatic);
    }
}

TEST_F(EndOfTableDialog, DiscardAndCancelDropTheSaveUnlessTheUserStaysAtTheTable)
{
    const struct
    {
        int reason;
        QDialogButtonBox::StandardButton answer;
        bool stillAtTable;
    } cases[] = {
        {C_TMain::ENDTABLE_TIMEOUT, QDialogButtonBox::Discard, false},
        {C_TMain::ENDTABLE_TIMEOUT, QDialogButtonBox::Cancel, false},
        {C_TMain::ENDTABLE_SELF_QUIT, QDialogButtonBox::Cancel, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("reason %1, answer %2").arg(c.reason).arg(c.answer).toStdString());
        SitAtTable();
        ASSERT_TRUE(m_saves.CreateNewSave("Revue"));
        Window().m_endReason = c.reason;
        Window().finishedSaveMeeting(c.answer);
        EXPECT_EQ(m_core->IsInAMeeting(), c.stillAtTable);
        EXPECT_EQ(m_saves.GetCurrentSave()->IsValid(), c.stillAtTable);
        EXPECT_FALSE(QFileInfo::exists(C_TSave::m_saveFolder + QString::number(QDate::currentDate().year())))
            << "nothing was written";
    }
}

} // namespace
