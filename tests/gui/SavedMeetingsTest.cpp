// The saved-meetings list of the start page: its order, the selected row
// and its preview, deleting and renaming, and previews or names that come
// from a hostile save folder.
#include "global/CoreMessageIds.h"
#include "gui/C_TJoinPanel.h"
#include "gui/C_TSavePanel.h"
#include "gui/CoreMessageFixture.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"
#include "support/UnderSanitizers.h"
#include "zek/C_TEventManager.h"
#include "zek/C_TScriptLimits.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"
#include "zek/S_TEvent.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>

namespace {

// The home package's script: the saves it was told were selected.
class SelectionBridge : public I_TScriptBridge
{
public:
    void SetSelectedRoom(int index) override { m_selected << index; }
    QList<int> m_selected;
};

class HomePackage : public I_TPackage
{
public:
    I_TScriptBridge* GetScriptBridge() override { return &m_bridge; }
    SelectionBridge m_bridge;
};

class HomePackages : public I_TPackageManager
{
public:
    // Installed as the package manager, which owns it from then on.
    static HomePackages* Install()
    {
        auto* packages = new HomePackages();
        SetInstance(packages);
        return packages;
    }
    I_TPackage* GetCurrentPackage() override { return &m_home; }
    HomePackage m_home;
};

// The saves the table scripts were told the person picked.
class SaveSelections : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override
    {
        if (event.m_type == S_TEvent::SaveMeetingClicked)
            m_ids << event.m_ID32;
    }
    QList<unsigned int> m_ids;
};

class SavedMeetings : public CoreMessageTest
{
protected:
    void SetUp() override
    {
        CoreMessageTest::SetUp();
        m_savedSaves = m_core->m_saveManager;
    }

    void TearDown() override
    {
        m_core->m_saveManager = m_savedSaves;
        CoreMessageTest::TearDown();
    }

    // A dated save on disk; date empty for a descriptor without a date.
    static QString Descriptor(const QString& folder, const QString& name, quint64 id, const QString& date)
    {
        const QString path = C_TSave::m_saveFolder + "2024/03/" + folder + "/";
        QDir().mkpath(path);
        QFile file(path + "save.vrso");
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("version=4\n%1\nSample\n%2\n0\n%3\n0\n")
                           .arg(name, QString::number(id, 16), date)
                           .toUtf8());
        return path;
    }

    // The catalogue of what is on disk, listed by the window.
    void Catalogue()
    {
        m_saves = std::make_unique<C_TSaveManager>();
        m_core->m_saveManager = m_saves.get();
        Window().PopulateMeetings();
    }

    Ui::SavePanel& Panel() { return Window().GetSavePanel()->ui; }
    QTreeWidget* Tree() { return Panel().treeHistoric; }
    QStringList Rows()
    {
        QStringList rows;
        for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
            rows << Tree()->topLevelItem(i)->text(0);
        return rows;
    }
    QList<int> MarkedRows()
    {
        QList<int> marked;
        for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
            if (auto* label = qobject_cast<QLabel*>(Tree()->itemWidget(Tree()->topLevelItem(i), 1)))
                if (label->text() == ">")
                    marked << i;
        return marked;
    }
    void Select(int row) { Window().SaveMeetingDoubleClicked(Tree()->topLevelItem(row), 0); }

    std::unique_ptr<C_TSaveManager> m_saves;
    C_TSaveManager* m_savedSaves = nullptr;
};

// Dated saves newest first, then undated ones in ascending key order, keys
// compared as ints: a key with its top bit set is negative, listed first
// among the undated, and still reaches its save.
TEST_F(SavedMeetings, DatedSavesComeNewestFirstThenUndatedByKey)
{
    Descriptor("a", "old", 0x10, "2020.01.01 10:00:00");
    Descriptor("b", "new", 0x20, "2024.03.05 14:07:09");
    Descriptor("c", "undated high", 0x80000005, "");
    Descriptor("d", "undated low", 0x7, "");
    Catalogue();
    EXPECT_EQ(Rows(), QStringList({"new", "old", "undated high", "undated low"}));
    EXPECT_LT(Tree()->topLevelItem(2)->type(), 0);

    Select(2);
    EXPECT_EQ(Panel().m_previewPageMeetingName->text(), "undated high");
    EXPECT_EQ(MarkedRows(), QList<int>{2});
    EXPECT_TRUE(Panel().m_deleteSavebutton->isVisibleTo(Window().GetSavePanel()));
    Select(0);
    EXPECT_EQ(MarkedRows(), QList<int>{0}) << "the marker moves";
    ASSERT_EQ(I_TPackageManager::getInstance(), nullptr);
    const HomePackages* packages = HomePackages::Install();
    Select(2);
    EXPECT_EQ(packages->m_home.m_bridge.m_selected, QList<int>{static_cast<int>(0x80000005u)});
    I_TPackageManager::Destroy();
    Select(0);
    EXPECT_EQ(Panel().m_previewPageMeetingName->text(), "new");
    EXPECT_TRUE(Panel().m_previewPageDate->text().at(0).isUpper());
    EXPECT_TRUE(Panel().m_previewPageDate->text().contains("2024"));
}

// Picking a save in the list tells the table scripts which one, by its id,
// including an id whose top bit is set.
TEST_F(SavedMeetings, PickingASaveTellsTheScriptsItsId)
{
    Descriptor("a", "old", 0x10, "2020.01.01 10:00:00");
    Descriptor("b", "high", 0x80000005, "2024.03.05 14:07:09");
    Catalogue();
    SaveSelections selections;
    C_TEventManager* const saved = m_core->m_eventManager;
    m_core->m_eventManager = &selections;

    Tree()->setCurrentItem(Tree()->topLevelItem(1));
    Tree()->setCurrentItem(Tree()->topLevelItem(0));
    m_core->m_eventManager = saved;
    EXPECT_EQ(selections.m_ids, QList<unsigned int>({0x10u, 0x80000005u}));
    EXPECT_EQ(Panel().m_previewPageMeetingName->text(), "high");
}

// The list is read again when a meeting is left: the save that meeting just
// wrote is on the start page the person comes back to.
TEST_F(SavedMeetings, LeavingAMeetingListsTheSaveItWrote)
{
    Descriptor("a", "old", 0x10, "2020.01.01 10:00:00");
    Catalogue();
    ASSERT_EQ(Rows(), QStringList{"old"});
    ASSERT_TRUE(m_saves->CreateNewSave("Revue"));
    Send(CORE_MSG_LEAVE_MEETING);
    EXPECT_EQ(Rows(), QStringList({"Revue", "old"}));
}

// A sign-in can be answered while the core starts, before the window has
// read the catalogue: the join panel shows alone, and once the list is read
// at start it joins the panel with its newest save shown.
TEST_F(SavedMeetings, AJoinPanelShownBeforeTheListIsReadGetsItsNewestSaveOnceItIs)
{
    Descriptor("a", "old", 0x10, "2020.01.01 10:00:00");
    Descriptor("b", "new", 0x20, "2024.03.05 14:07:09");
    m_saves = std::make_unique<C_TSaveManager>();
    m_core->m_saveManager = m_saves.get();
    Window().GetJoinPanel()->SetVisible(true);
    ASSERT_TRUE(Rows().isEmpty());

    Window().ListMeetingsAtStart();
    EXPECT_EQ(Rows(), QStringList({"new", "old"}));
    EXPECT_EQ(Panel().m_previewPageMeetingName->text(), "new");
    EXPECT_EQ(MarkedRows(), QList<int>{0});
    EXPECT_FALSE(Window().GetSavePanel()->isHidden());
}

TEST_F(SavedMeetings, DeletingAsksFirstAndTheLastSaveLeavesAnEmptyList)
{
    const QString folder = Descriptor("a", "only", 0x10, "2024.03.05 14:07:09");
    Catalogue();
    Select(0);
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer);
        Window().GetSavePanel()->ui.treeHistoric->setCurrentItem(Tree()->topLevelItem(0));
        Window().DelSaveMeetingClick();
        EXPECT_EQ(BoxTexts(), QStringList{"\nSupprimer la réunion \"only\""});
        const int box = Window().m_lastMessageId;
        CloseBoxes();
        Window().endMessage(box, answer);
        EXPECT_EQ(Rows().size(), answer == QMessageBox::Yes ? 0 : 1);
        EXPECT_EQ(QFileInfo::exists(folder), answer == QMessageBox::No);
    }

    Descriptor("b", "second", 0x20, "2024.03.05 14:07:09");
    Catalogue();
    Window().DeleteMeeting(0x20);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(Panel().roomPreview->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(Panel().roomPreview->text(), "No savefile available");
    EXPECT_FALSE(Panel().m_deleteSavebutton->isVisibleTo(Window().GetSavePanel()));
}

TEST_F(SavedMeetings, AnEmptyRenameStoresAnEmptyName)
{
    const QString folder = Descriptor("a", "Revue", 0x10, "2024.03.05 14:07:09");
    Catalogue();
    Window().RenameMeeting(0x10, QString());
    EXPECT_EQ(Panel().m_stackedWidget->currentWidget(), Panel().m_pageEdit);
    EXPECT_EQ(Panel().m_meetingNameLineEdit->text(), "Revue");
    Panel().m_meetingNameLineEdit->clear();
    Panel().m_editMeetingValidatePushButton->click();
    EXPECT_EQ(Panel().m_stackedWidget->currentWidget(), Panel().m_pagePreview);
    EXPECT_EQ(Rows(), QStringList{""});
    C_TSave reread;
    reread.LoadFromPath(folder, false);
    EXPECT_EQ(reread.GetID(), 0x10u);
    EXPECT_TRUE(reread.GetName().isEmpty());
}

// Return in the name field validates the new name and Escape leaves the
// old one; either way the preview is back, showing the save's name as it
// now stands.
TEST_F(SavedMeetings, ARenameEndsWithReturnOrEscapeAndThePreviewShowsTheNameKept)
{
    const QString folder = Descriptor("a", "Revue", 0x10, "2024.03.05 14:07:09");
    Catalogue();
    Select(0);
    ASSERT_EQ(Panel().m_previewPageMeetingName->text(), "Revue");
    const struct
    {
        const char* what;
        Qt::Key key;
        const char* kept;
    } cases[] = {
        {"Escape", Qt::Key_Escape, "Revue"},
        {"Return", Qt::Key_Return, "Bilan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window().RenameMeeting(0x10, QString());
        ASSERT_EQ(Panel().m_stackedWidget->currentWidget(), Panel().m_pageEdit);
        Panel().m_meetingNameLineEdit->setText("Bilan");
        QTest::keyClick(Panel().m_meetingNameLineEdit, c.key);
        EXPECT_EQ(Panel().m_stackedWidget->currentWidget(), Panel().m_pagePreview);
        EXPECT_EQ(Rows(), QStringList{c.kept});
        EXPECT_EQ(Panel().m_previewPageMeetingName->text(), c.kept);
        EXPECT_EQ(MarkedRows(), QList<int>{0});
        C_TSave reread;
        reread.LoadFromPath(folder, false);
        EXPECT_EQ(reread.GetName(), c.kept);
    }
    // The button validates as Return does, and the preview follows it too.
    Window().RenameMeeting(0x10, QString());
    Panel().m_meetingNameLineEdit->setText("Clôture");
    Panel().m_editMeetingValidatePushButton->click();
    EXPECT_EQ(Panel().m_previewPageMeetingName->text(), "Clôture");
}

// A save kept in a folder the user picked is named after its descriptor
// file: renaming it replaces the file, its hash entry and its recent-list
// line, so the next start reads the new name.
TEST_F(SavedMeetings, RenamingACustomSaveReplacesItsDescriptor)
{
    const QString folder = m_user.Path() + "Picked/Projet/";
    QDir().mkpath(folder);
    {
        QFile file(folder + "Projet.vrso");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("version=4\nProjet\nSample\n1234\n0\n2024.03.05 14:07:09\n0\n");
    }
    C_TSaveManager::RecordFileHash(folder + "Projet.vrso");
    QDir().mkpath(C_TSave::m_saveFolder);
    {
        QFile recent(C_TSave::m_saveFolder + "Custlru.lst");
        ASSERT_TRUE(recent.open(QIODevice::WriteOnly));
        recent.write((folder + "Projet.vrso\n").toUtf8());
    }
    const struct
    {
        const char* typed;
        const char* file;
    } cases[] = {
        {"Revue", "Revue.vrso"},
        {"", "save.vrso"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Catalogue();
        ASSERT_EQ(Rows().size(), 1);
        Window().RenameMeeting(0x1234, QString());
        Panel().m_meetingNameLineEdit->setText(c.typed);
        Panel().m_editMeetingValidatePushButton->click();
        EXPECT_EQ(QDir(folder).entryList({"*.vrso"}, QDir::Files), QStringList{c.file});
        EXPECT_EQ(C_TSaveManager::ReadHashList(folder + "hashfile.lst").keys(), QStringList{c.file});
        QFile recent(C_TSave::m_saveFolder + "Custlru.lst");
        ASSERT_TRUE(recent.open(QIODevice::ReadOnly));
        EXPECT_EQ(recent.readAll(), (folder + c.file + "\n").toUtf8());
    }
    Catalogue();
    EXPECT_EQ(Rows(), QStringList{""});
}

// A preview is only decoded when it is a JPEG of a sensible size; names are
// shown as written, never as markup.
TEST_F(SavedMeetings, HostilePreviewsAndNamesShowAsPlainText)
{
    QByteArray small;
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QBuffer buffer(&small);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "JPEG"));
    }
    // The same picture whose header claims 30000 x 30000 pixels.
    QByteArray huge = small;
    const int frame = huge.indexOf("\xff\xc0");
    ASSERT_GT(frame, 0);
    for (const int at : {frame + 5, frame + 7}) {
        huge[at] = static_cast<char>(30000 >> 8);
        huge[at + 1] = static_cast<char>(30000 & 0xff);
    }
    const struct
    {
        const char* folder;
        QByteArray preview;
        bool shown;
    } cases[] = {
        {"jpeg", small, true},
        {"huge", huge, false},
        {"text", "not a picture", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = Descriptor(c.folder, "<b>x</b>", 0x10, "2024.03.05 14:07:09");
        QFile preview(folder + "preview.jpg");
        ASSERT_TRUE(preview.open(QIODevice::WriteOnly));
        preview.write(c.preview);
        preview.close();
        Catalogue();
        Select(0);
        EXPECT_EQ(!Panel().roomPreview->pixmap(Qt::ReturnByValue).isNull(), c.shown);
        if (!c.shown) {
            EXPECT_EQ(Panel().roomPreview->text(), "No preview available");
        }
        EXPECT_EQ(Panel().m_previewPageMeetingName->textFormat(), Qt::PlainText);
        EXPECT_EQ(Panel().m_previewPageMeetingName->text(), "<b>x</b>");
        QDir(folder).removeRecursively();
    }
}

TEST_F(SavedMeetings, ThePanelKeepsItsNamesAndSizes)
{
    C_TSavePanel& panel = *Window().GetSavePanel();
    EXPECT_EQ(panel.objectName(), "SavePanel");
    EXPECT_EQ(Tree()->columnCount(), 2);
    EXPECT_TRUE(Tree()->isHeaderHidden());
    EXPECT_TRUE(Tree()->isSortingEnabled());
    EXPECT_EQ(Panel().roomPreview->minimumSize(), QSize(48, 48));
    EXPECT_EQ(Panel().frame_meet_list->minimumSize(), QSize(270, 100));
    EXPECT_EQ(Panel().m_stackedWidget->currentWidget(), Panel().m_pagePreview);
    Window().GetSavePanel()->SelectMeeting(0);
    EXPECT_FALSE(Panel().m_renameSavebutton->isVisibleTo(&panel)) << "key 0 is no save";
    EXPECT_FALSE(Panel().m_deleteSavebutton->isVisibleTo(&panel));
}

// A small window gives the panel less height than its form has: the rows in
// view, the buttons, the fields and the save's picture stay inside it, the
// list giving way; the picture is scaled down whole, under the fields while
// it has room there, at their right, on none of them, once it has too
// little; the form's height again puts it back under them.
TEST(SavePanel, GivenLessHeightItKeepsItsRowsButtonsFieldsAndPictureInside)
{
    QWidget window;
    window.resize(1024, 640);
    C_TSavePanel panel(&window, nullptr);
    for (const char* name : {"Revue", "Ancienne", "Atelier", "Bilan", "Cours", "Dossier", "Essai", "Forum", "Gala"}) {
        auto* row = new QTreeWidgetItem(panel.ui.treeHistoric, 0x10);
        row->setText(0, QLatin1String(name));
        row->setSizeHint(0, QSize(200, 37));
    }
    panel.SelectMeeting(0x10);
    panel.ui.m_previewPageMeetingName->setText(QStringLiteral("Revue"));
    panel.ui.m_previewPageDate->setText(QStringLiteral("Tuesday, 5 March 2024"));
    panel.ui.m_previewPageUserList->setText(QStringLiteral("Ann, Bob"));
    QPixmap board(400, 300);
    board.fill(Qt::darkGreen);
    panel.ShowPicture(board);
    window.show();
    const int form = panel.height();
    const struct
    {
        int height;
        bool beside;
    } cases[] = {{form + 200, false}, {form, false}, {300, false}, {250, false},
                 {200, true},         {150, true},   {120, true},  {form, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        panel.resize(panel.width(), c.height);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(panel.height(), c.height);
        const auto place = [&](const QWidget& part) { return QRect(part.mapTo(&panel, QPoint(0, 0)), part.size()); };
        const QWidget* parts[] = {panel.ui.treeHistoric, panel.ui.m_renameSavebutton, panel.ui.m_deleteSavebutton,
                                  panel.ui.roomPreview,  panel.ui.m_previewPageDate,  panel.ui.m_previewPageUserList};
        for (const QWidget* part : parts)
            EXPECT_TRUE(panel.rect().contains(place(*part)))
                << part->objectName().toStdString() << " at " << part->mapTo(&panel, QPoint(0, 0)).x() << ","
                << part->mapTo(&panel, QPoint(0, 0)).y() << " size " << part->width() << "x" << part->height();
        QTreeWidget& tree = *panel.ui.treeHistoric;
        EXPECT_GE(tree.viewport()->height(), 37) << "a row shows whole";
        // The picture shows, whole in its place, as large as its place lets
        // it, on none of the fields.
        const QLabel& preview = *panel.ui.roomPreview;
        ASSERT_TRUE(preview.isVisibleTo(&panel));
        const QSize shown = preview.pixmap(Qt::ReturnByValue).size();
        const QSize room = preview.contentsRect().size();
        EXPECT_TRUE(shown.width() <= room.width() && shown.height() <= room.height())
            << shown.width() << "x" << shown.height() << " in " << room.width() << "x" << room.height();
        EXPECT_TRUE(shown.width() >= room.width() - 1 || shown.height() >= room.height() - 1);
        EXPECT_GE(shown.height(), 64);
        EXPECT_LE(std::abs(shown.width() * 3 - shown.height() * 4), 4)
            << "its proportions kept: " << shown.width() << "x" << shown.height();
        const QRect picture = place(preview);
        const QWidget* fields[] = {panel.ui.m_renameSavebutton, panel.ui.m_deleteSavebutton,
                                   panel.ui.m_previewPageDate};
        for (const QWidget* field : fields)
            EXPECT_FALSE(picture.intersects(place(*field))) << field->objectName().toStdString();
        const QRect date = place(*panel.ui.m_previewPageDate);
        EXPECT_EQ(picture.left() > date.left(), c.beside);
    }
}

TEST_F(SavedMeetings, BeforeASelectionALanguageChangeSaysThereIsNoSave)
{
    Catalogue();
    Panel().roomPreview->setText("stale");
    Window().GetSavePanel()->retranslateUi();
    EXPECT_EQ(Panel().roomPreview->text(), "No savefile available");
}

// With saves listed and none chosen the preview does not say there is no
// save: neither a language change nor a list filled after an empty one.
TEST_F(SavedMeetings, WithSavesListedAndNoneChosenThePreviewSaysNoSaveIsMissing)
{
    Catalogue();
    Window().ShowFirstSave();
    ASSERT_EQ(Panel().roomPreview->text(), "No savefile available");
    Descriptor("a", "Revue", 0x10, "2024.03.05 14:07:09");
    Catalogue();
    ASSERT_EQ(Rows(), QStringList{"Revue"});
    EXPECT_TRUE(Panel().roomPreview->text().isEmpty()) << Panel().roomPreview->text().toStdString();

    C_TSavePanel fresh(nullptr, nullptr);
    fresh.ui.treeHistoric->addTopLevelItem(new QTreeWidgetItem(0x10));
    fresh.retranslateUi();
    EXPECT_TRUE(fresh.ui.roomPreview->text().isEmpty()) << fresh.ui.roomPreview->text().toStdString();
    fresh.ui.treeHistoric->clear();
    fresh.retranslateUi();
    EXPECT_EQ(fresh.ui.roomPreview->text(), "No savefile available");
}

TEST_F(SavedMeetings, TenThousandSavesListWithinASecond)
{
    m_saves = std::make_unique<C_TSaveManager>();
    m_core->m_saveManager = m_saves.get();
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(m_saves->CreateNewSave(QStringLiteral("Meeting %1").arg(i)));
    // The window thread's own time: a loaded machine stretches the clock's.
    // The sanitizers slow every allocation some threefold; a list that grew
    // with the square of its saves would still take far longer.
    const qint64 startMs = C_TScriptLimits::ThreadCpuMs();
    Window().PopulateMeetings();
    EXPECT_LT(C_TScriptLimits::ThreadCpuMs() - startMs, kUnderAddressSanitizer ? 4000 : 1000);
    EXPECT_EQ(Tree()->topLevelItemCount(), 10000);
}

} // namespace
