// The save dialogs of the window: a script's request for a save during a
// meeting (refused in a confidential room, else the in-meeting dialog and
// its answer), the folder choosers and the progress on the closing page.
#include "global/S_TSessionDescription.h"
#include "gui/C_TSaveInMeetingDialog.h"
#include "gui/C_TSaveMeetingDialog.h"
#include "gui/CoreMessageFixture.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"
#include "zek/C_TEventManager.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Records the finished-save events the window posts, with their flag.
class SaveEvents : public C_TEventManager
{
public:
    // The base is not called, so events are only noted here and not handed on; other types are
    // dropped, which lets a test compare the whole list.
    void AddEvent(const S_TEvent& event) override
    {
        if (event.m_type == S_TEvent::FinishSaveMeeting)
            finished << event.m_bValue;
    }
    QList<bool> finished;
};

// The window whose folder chooser answers what the test chose.
class ChoosingWindow : public SeamedWindow
{
public:
    QString m_chosen;
    QStringList m_starts;

protected:
    // Stands in for the folder dialog: an empty m_chosen plays a cancelled choice, and m_starts
    // keeps each folder the chooser was asked to open at.
    QString ChooseFolder(const QString& /*caption*/, const QString& start) override
    {
        m_starts << start;
        return m_chosen;
    }
};

// Puts a save manager, an event recorder and a room of the test's own on the core, under a window
// whose folder chooser is scripted.
class SaveDialogs : public CoreMessageTest
{
protected:
    void SetUp() override
    {
        CoreMessageTest::SetUp();
        m_window = std::make_unique<ChoosingWindow>();
        m_window->m_pagesEnabled = true;
        m_savedSaves = m_core->m_saveManager;
        m_core->m_saveManager = &m_saves;
        m_savedEvents = m_core->m_eventManager;
        m_core->m_eventManager = &m_events;
        m_core->m_room = &m_room;
    }

    // The core outlives these members, so its pointers are put back before the base tears down and
    // before the members are destroyed.
    void TearDown() override
    {
        m_core->m_room = nullptr;
        m_core->m_eventManager = m_savedEvents;
        m_core->m_saveManager = m_savedSaves;
        CoreMessageTest::TearDown();
    }

    // The static cast holds only because SetUp made m_window a ChoosingWindow; a test that
    // replaces the window with another type must not call this.
    ChoosingWindow& Chooser() { return static_cast<ChoosingWindow&>(*m_window); }
    Ui::DialogSaveMeetingInMeeting& InMeeting() { return Window().SaveInMeetingDialog()->ui; }
    QPushButton* InMeetingSave() { return InMeeting().buttonBox->button(QDialogButtonBox::Save); }
    void Describe(bool confidential)
    {
        S_TSessionDescription record;
        record.m_roomConfidential = confidential;
        m_room.SessionDescription(&record);
    }

    C_TSaveManager m_saves;
    C_TSaveManager* m_savedSaves = nullptr;
    SaveEvents m_events;
    C_TEventManager* m_savedEvents = nullptr;
    C_TRoom m_room;
};

TEST_F(SaveDialogs, AConfidentialRoomRefusesTheSaveAndTellsTheScript)
{
    // The room must be confidential before message 79 arrives, since the request is judged on
    // arrival.
    Describe(true);
    Send(79);
    EXPECT_EQ(BoxTexts(), QStringList{"La sauvegarde n'est pas authorisée dans cette salle."});
    EXPECT_EQ(m_events.finished, QList<bool>{false});
    EXPECT_FALSE(Window().SaveInMeetingDialog()->isVisible());
}

TEST_F(SaveDialogs, TheInMeetingDialogIsFilledFromTheLastChoices)
{
    // Save is enabled when at least one of the two boxes is checked, so only the false/false row
    // disables it.
    const struct
    {
        const char* saveChecked;
        const char* exportChecked;
        bool saveEnabled;
    } cases[] = {
        {"true", "true", true},
        {"true", "false", true},
        {"false", "true", true},
        {"false", "false", false},
    };
    ASSERT_TRUE(m_saves.CreateNewSave("Revue"));
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.saveChecked, c.exportChecked).toStdString());
        m_core->SetConf("SaveChecked", c.saveChecked, false);
        m_core->SetConf("ExportChecked", c.exportChecked, false);
        m_core->SetConf("ExportSavePath", "/exports/", false);
        Send(79);
        ASSERT_TRUE(Window().SaveInMeetingDialog()->isVisible());
        EXPECT_EQ(InMeeting().m_saveName->text(), "Revue");
        EXPECT_EQ(InMeeting().m_saveCheckBox->isChecked(), QLatin1String(c.saveChecked) == "true");
        EXPECT_EQ(InMeeting().m_exportCheckBox->isChecked(), QLatin1String(c.exportChecked) == "true");
        EXPECT_EQ(InMeeting().m_exportPathLabel->text(), "/exports/");
        EXPECT_EQ(InMeeting().m_exportPathButton->isEnabled(), QLatin1String(c.exportChecked) == "true");
        EXPECT_EQ(InMeetingSave()->isEnabled(), c.saveEnabled);
        // Hidden again so that the next round's visibility check proves that message 79 opened the
        // dialog anew.
        Window().SaveInMeetingDialog()->hide();
    }
    // Hiding is not rejecting: only an answer of Escape would have posted a finished event.
    EXPECT_TRUE(m_events.finished.isEmpty());
}

// The dialog is titled as the window's other boxes are, and is as tall as
// what it shows: the folder's field follows its label, the buttons follow
// the field when the warning is hidden.
TEST_F(SaveDialogs, TheInMeetingDialogIsTitledAndSizedLikeTheOtherBoxes)
{
    ASSERT_TRUE(m_saves.CreateNewSave("Revue"));
    Send(79);
    C_TSaveInMeetingDialog* dialog = Window().SaveInMeetingDialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->windowTitle().startsWith(QStringLiteral("corvale - "))) << dialog->windowTitle().toStdString();
    // A second translation sets the title again; the prefix must still appear once, not twice.
    dialog->retranslateUi();
    EXPECT_EQ(dialog->windowTitle().count(QStringLiteral("corvale - ")), 1);
    // The gaps are read from laid-out geometry, so the warning is hidden and the dialog resized
    // before they are measured.
    InMeeting().m_warning_full_res->hide();
    dialog->adjustSize();
    const int gapUnderLabel = InMeeting().framePath->geometry().top() - InMeeting().label->geometry().bottom();
    const int gapOverButtons = InMeeting().buttonBox->geometry().top() - InMeeting().framePath->geometry().bottom();
    EXPECT_LT(gapUnderLabel, 20);
    EXPECT_LT(gapOverButtons, 30);
    dialog->hide();
}

TEST_F(SaveDialogs, SaveSendsItsChoicesAndEscapeTellsTheScriptNothingIsSaved)
{
    ASSERT_TRUE(m_saves.CreateNewSave("Revue"));
    m_core->SetConf("SaveChecked", "true", false);
    m_core->SetConf("ExportChecked", "false", false);
    Send(79);
    // Discards the actions sent so far, so that the single one counted below comes from the click
    // on Save.
    TakeActions();
    // The line feed becomes " | " and the carriage return is dropped: "a | b" is 5 characters,
    // with 300 x's 305, cut to 256.
    InMeeting().m_saveName->setText("a\nb\r" + QString(300, 'x'));
    InMeetingSave()->click();
    EXPECT_FALSE(Window().SaveInMeetingDialog()->isVisible());
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    // The first byte, 0x4f, is 79, the number of the message that asked for the save.
    EXPECT_EQ(actions.first().toHex(), "4f000100");
    const QString name = m_saves.GetCurrentSave()->GetName();
    EXPECT_EQ(name.size(), 256);
    EXPECT_TRUE(name.startsWith("a | bxxx")) << name.toStdString();
    EXPECT_EQ(m_core->GetConf("SaveChecked"), "true");
    EXPECT_TRUE(m_events.finished.isEmpty());

    Send(79);
    // QDialog calls reject() on Escape; the script gets a false finished event and no action is
    // sent.
    Window().SaveInMeetingDialog()->reject();
    EXPECT_EQ(m_events.finished, QList<bool>{false});
    EXPECT_TRUE(TakeActions().isEmpty());
}

// A save folder chosen by hand holds the save under its name; a folder kept
// in step by a synchronisation service is used after a warning.
TEST_F(SaveDialogs, AChosenSaveFolderHoldsTheSaveUnderItsName)
{
    const struct
    {
        const char* folder;
        bool warned;
    } cases[] = {
        {"Picked", false},
        {"My Dropbox/Saves", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        CloseBoxes();
        // A new save for each case, so that IsCustom below cannot hold merely because the case
        // before made its save custom.
        ASSERT_TRUE(m_saves.CreateNewSave("Revue"));
        // The user path ends with a slash and the chosen folder does not: the setting keeps it as
        // chosen, while the save's root gains a slash.
        const QString chosen = m_user.Path() + c.folder;
        Chooser().m_chosen = chosen;
        Ui::DialogSaveMeeting& form = Window().SaveMeetingDialog()->ui;
        form.m_saveName->setText("Revue");
        form.m_savePathBrowse->click();
        EXPECT_EQ(form.m_saveName->text(), chosen + "/Revue");
        EXPECT_EQ(m_core->GetConf("CustomSavePath"), chosen);
        EXPECT_EQ(!BoxTexts().isEmpty(), c.warned);
        C_TSave* save = m_saves.GetCurrentSave();
        EXPECT_TRUE(save->IsCustom());
        EXPECT_EQ(save->GetRoot(), chosen + "/");
    }
}

TEST_F(SaveDialogs, TheExportChooserStartsFromAnExistingFolder)
{
    Ui::DialogSaveMeeting& form = Window().SaveMeetingDialog()->ui;
    // This folder was never created, so the chooser has to open at its parent, the user path,
    // given without the closing slash.
    form.m_exportPathLabel->setText(m_user.Path() + "gone/");
    Chooser().m_chosen = QString();
    form.m_exportPathButton->click();
    // If the chooser never opened, value(0) gives an empty string and the comparison fails instead
    // of reading past the list.
    EXPECT_EQ(Chooser().m_starts.value(0) + "/", m_user.Path());
    EXPECT_EQ(form.m_exportPathLabel->text(), m_user.Path() + "gone/") << "nothing chosen, nothing changed";
    Chooser().m_chosen = "/exports";
    form.m_exportPathButton->click();
    EXPECT_EQ(form.m_exportPathLabel->text(), "/exports/");
}

// Message 74: totals, then progress; items and resources share the bar,
// export pages divide it.
TEST_F(SaveDialogs, ProgressFollowsItemsResourcesAndExportPages)
{
    Ui::VorlequinClass& page = *Window().Form();
    Window().m_exportAtEnd = false;
    // A progress of -1 announces a total: 10 items and 5 resources make a bar of 15.
    Send(74, 0, Fields({"-1", "10"}));
    Send(74, 1, Fields({"-1", "5"}));
    page.m_saveProgress->show();
    page.m_loadingPercent_2->show();
    page.labelLoading_2->clear();
    // 3 items of 15 give 20%; resource 5 of 5 fills the bar although the last item report was 3 of
    // 10. Kind 2 then announces 4 pages of 25% each, and kinds from 3 up are the pages: kind 3 at
    // 1 of 2 is half of the first, 12.5 shown as 12%; kind 5 at 0 has two pages behind it, 50%;
    // kind 7 has all four, 100%.
    const struct
    {
        qint64 kind;
        const char* progress;
        const char* total;
        const char* percent;
        bool closing;
    } cases[] = {
        {0, "3", "10", "20%", false}, {1, "5", "5", "100%", true}, {2, "0", "4", "0%", false},
        {3, "1", "2", "12%", false},  {5, "0", "2", "50%", false}, {7, "0", "1", "100%", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The resource row ended in the closing state, with the percentage hidden and the label
        // filled, so both are reset before the export rows.
        if (c.kind == 2) {
            page.m_saveProgress->show();
            page.m_loadingPercent_2->show();
            page.labelLoading_2->clear();
        }
        Send(74, c.kind, Fields({c.progress, c.total}));
        EXPECT_EQ(page.m_loadingPercent_2->text(), c.percent);
        EXPECT_EQ(page.labelLoading_2->text() == "Fermeture de la session...", c.closing)
            << page.labelLoading_2->text().toStdString();
        EXPECT_EQ(page.m_loadingPercent_2->isHidden(), c.closing);
    }
}

} // namespace
