// A save file given to the client opens at the home page: the project's
// table starts from it and is kept on disk while it runs.
#include "C_TBoardOnScreen.h"
#include "ClipboardLink.h"
#include "DisplayKeyboard.h"
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "WindowClose.h"

#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"
#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The clients of the runs, ended (their logs kept) before the next one signs
// the same account in.
class SavedMeeting : public ::testing::Test
{
protected:
    // The rooms file of the meetings here: Ann's own ordinary room, Bureau,
    // where her projects' meetings take place, and her account alone.
    static bool WriteAnnsBureau(const TempFolder& data)
    {
        return data.Write("rooms.json", R"({
  "accounts": [{ "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" }],
  "rooms": [{ "name": "Bureau", "code": "BUREAU4", "kind": "ordinary", "owner": "ann@corvale.local",
              "package": "Sample" }]
})");
    }
    // Ann, a saved meeting in her folder, signed in at the window's own home:
    // its join panel shown, the window at the screen's corner.
    ::testing::AssertionResult AnnAtHomeWithASave(LocalServerProcess& server, const QString& name, SeatedClient*& ann)
    {
        m_clients.push_back(std::make_unique<SeatedClient>(name));
        ann = m_clients.back().get();
        if (!WriteSavedMeeting(*ann))
            return ::testing::AssertionFailure() << "the saved meeting was not written";
        if (!ann->Start(server.ClientConfFile()))
            return ::testing::AssertionFailure() << ann->Trace();
        const ::testing::AssertionResult signedIn = ann->SignIn(server, QStringLiteral("ann@corvale.local"));
        if (!signedIn)
            return signedIn;
        if (!ann->WaitFor(QStringLiteral("UI Vorlequin > join panel shown")))
            return ::testing::AssertionFailure() << ann->Trace();
        if (!ann->Place(0, 0))
            return ::testing::AssertionFailure() << "the window was not placed";
        return ::testing::AssertionSuccess();
    }
    static bool WaitForFile(const QString& path)
    {
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(path) && clock.elapsed() < kWindowReactionMs)
            QThread::msleep(50);
        return QFileInfo::exists(path);
    }
    std::vector<std::unique_ptr<SeatedClient>> m_clients;
};

TEST_F(SavedMeeting, AProjectFileGivenAtStartOpensAtTheHomePageAndIsAutoSaved)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    ASSERT_TRUE(WriteAnnsBureau(data));
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason, {QStringLiteral("--rooms"), data.File("rooms.json")}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder saves;
    const QString folder = saves.Path() + "Projet/";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + "Projet.vrso");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("version=4\nProjet\nSample\n1234\n0\n2024.03.05 14:07:09\n1\n");
    file.close();
    C_TSaveManager::RecordFileHash(folder + "Projet.vrso");

    const QStringList rooms = {QStringLiteral("--rooms"), data.File("rooms.json")};
    const QString descriptor = folder + "Projet.vrso";
    // One run: the client opens the file, signs Ann in and her table starts.
    const auto open = [&](const QString& name) -> ::testing::AssertionResult {
        server.Kill();
        if (!server.Start(data.Path(), &reason, rooms))
            return ::testing::AssertionFailure() << reason.toStdString();
        auto ann = std::make_unique<SeatedClient>(name);
        m_clients.push_back(std::move(ann));
        SeatedClient& client = *m_clients.back();
        if (!client.Start(server.ClientConfFile(), {descriptor}))
            return ::testing::AssertionFailure() << client.Trace();
        if (const ::testing::AssertionResult signedIn = client.SignIn(server, QStringLiteral("ann@corvale.local"));
            !signedIn)
            return signedIn;
        if (!client.WaitFor(kTableEntered, 1, 60000) || !client.WaitFor(kSessionStarted))
            return ::testing::AssertionFailure() << client.Trace();
        return ::testing::AssertionSuccess();
    };

    // 1. The file opens at the home page; the project is auto-saved.
    ASSERT_TRUE(open(QStringLiteral("ann-saved-1")));
    SeatedClient& first = *m_clients.back();
    // Ann drags the blue token "east" down and right before the auto-save.
    ASSERT_TRUE(first.Place(0, 0));
    const std::vector<S_TTokenSpot> placed = TokensIn(PictureWithTokens(first, 4));
    ASSERT_EQ(placed.size(), 4u) << Describe(placed);
    const QPoint east = Extreme(placed, false, 1, 0);
    const QPoint west = Extreme(placed, false, -1, 0);
    const double scale = (east.x() - west.x()) / 256.0;
    ASSERT_TRUE(first.Drag(east, east + QPoint(qRound(64 * scale), qRound(160 * scale))));
    ASSERT_TRUE(first.WaitFor(QStringLiteral("Sample > token east dropped"))) << first.Trace();
    const QImage left = PictureWithTokens(first, 4);
    Keep(left, QStringLiteral("saved-meeting-left.png"));
    ASSERT_FALSE(SameTokens(placed, TokensIn(left), 4)) << Describe(TokensIn(left));
    ASSERT_TRUE(first.WaitFor(QStringLiteral("Autosave"), 1, 60000)) << first.Trace();
    ASSERT_TRUE(WaitForFile(folder + "res.vorl"));
    for (const char* name : {"Backup/AutoSave/Projet.vrso", "Projet.vrso", "item.vorl", "res.vorl", "hashfile.lst"})
        EXPECT_TRUE(QFileInfo::exists(folder + name)) << name << "\n" << first.Trace();
    // Closing the window ends the meeting, and the project is saved by hand:
    // the auto-save's slot gives way to a dated one.
    const unsigned long table = first.Window(QStringLiteral("corvale - "));
    ASSERT_NE(table, 0UL) << first.Trace();
    ASSERT_TRUE(LeaveByClosing(first, table, QStringLiteral("n"))) << first.Trace();
    ASSERT_TRUE(first.WaitFor(QStringLiteral("C_TSaveManager::SaveTable() >  END"), 1, 20000)) << first.Trace();
    for (const char* name : {"Projet.vrso", "item.vorl", "res.vorl", "view.vorl", "preview.jpg"})
        EXPECT_TRUE(QFileInfo::exists(folder + name)) << name << "\n" << first.Trace();
    EXPECT_EQ(QDir(folder + "Backup/").entryList({QStringLiteral("Backup-*")}, QDir::Dirs).size(), 1) << first.Trace();
    EXPECT_FALSE(QFileInfo::exists(folder + "Backup/AutoSave")) << first.Trace();
    EXPECT_TRUE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));
    m_clients.clear();

    // 2. The same file opens the saved table, the token where Ann left it.
    ASSERT_TRUE(open(QStringLiteral("ann-saved-2")));
    SeatedClient& second = *m_clients.back();
    EXPECT_EQ(second.Count(QStringLiteral("Sample > table from its save")), 1) << second.Trace();
    ASSERT_TRUE(second.Place(0, 0));
    const QImage reopened = PictureWithTokens(second, 4);
    Keep(reopened, QStringLiteral("saved-meeting-reopened.png"));
    EXPECT_TRUE(SameTokens(TokensIn(left), TokensIn(reopened), 4))
        << Describe(TokensIn(left)) << "/ " << Describe(TokensIn(reopened));
    EXPECT_GT(reopened.pixelColor(reopened.width() / 2, reopened.height() / 2).lightness(), 100)
        << "the board is drawn under them";
    m_clients.clear();

    // 3. A garbled descriptor: the newest backup slot opens instead.
    QFile garbled(descriptor);
    ASSERT_TRUE(garbled.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbled.write("version=5\n\0\0garbled");
    garbled.close();
    ASSERT_TRUE(open(QStringLiteral("ann-saved-3")));
    EXPECT_GE(m_clients.back()->Count(QStringLiteral("C_TSave > Backup ")), 1) << m_clients.back()->Trace();
    m_clients.clear();
}

// Without a home script the window lays out its join panel and its list of
// saved meetings itself: in the default window the list, with a save in
// Ann's folder, lies whole inside it.
TEST_F(SavedMeeting, TheWindowsOwnHomeShowsItsSavedMeetingsWholeInTheDefaultWindow)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    ASSERT_TRUE(WriteAnnsBureau(data));
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason, {QStringLiteral("--rooms"), data.File("rooms.json")}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient* seated = nullptr;
    ASSERT_TRUE(AnnAtHomeWithASave(server, QStringLiteral("ann-saves-small"), seated));
    SeatedClient& ann = *seated;
    EXPECT_TRUE(SavedMeetingsWhole(ann, QStringLiteral("UI Vorlequin > saved meeting shown: Revue")));
    Keep(SettledPicture(ann), QStringLiteral("saved-meetings-default-window.png"));
    m_clients.clear();
}

// The window's own home chooses again at each size of the window: in the
// default window the list lies under the join panel, in a window 1600
// pixels wide beside it, and under it again once the window narrows, inside
// the window each time.
TEST_F(SavedMeeting, TheWindowsOwnHomeLaysItsSavedMeetingsOutAgainOnEveryResize)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    ASSERT_TRUE(WriteAnnsBureau(data));
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason, {QStringLiteral("--rooms"), data.File("rooms.json")}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient* seated = nullptr;
    ASSERT_TRUE(AnnAtHomeWithASave(server, QStringLiteral("ann-saves-resized"), seated));
    SeatedClient& ann = *seated;

    // The panel's last extent; the join panel is 419 pixels wide, so a list
    // that starts further right lies beside it.
    static const QRegularExpression extentLine(
        QStringLiteral("Vorlequin > saved meetings panel from (-?\\d+),(-?\\d+) to (-?\\d+),(-?\\d+)"));
    constexpr int kJoinWidth = 419;
    QRect extent;
    const auto laidOut = [&](const QSize& window, bool beside) {
        return C_TLoopbackPeer::WaitUntil(
            [&] {
                extent = QRect();
                for (auto it = extentLine.globalMatch(ann.Output()); it.hasNext();) {
                    const QRegularExpressionMatch line = it.next();
                    extent = QRect(QPoint(line.captured(1).toInt(), line.captured(2).toInt()),
                                   QPoint(line.captured(3).toInt(), line.captured(4).toInt()));
                }
                return QRect(QPoint(0, 0), window).contains(extent) && (extent.left() > kJoinWidth) == beside;
            },
            kWindowReactionMs);
    };
    const auto describe = [&] {
        return QStringLiteral("%1,%2 to %3,%4\n")
                   .arg(extent.left())
                   .arg(extent.top())
                   .arg(extent.right())
                   .arg(extent.bottom())
                   .toStdString()
               + ann.Trace();
    };
    EXPECT_TRUE(laidOut(QSize(1024, 640), false)) << describe();
    ASSERT_TRUE(ann.Resize(1600, 640));
    EXPECT_TRUE(laidOut(QSize(1600, 640), true)) << describe();
    ASSERT_TRUE(ann.Resize(1024, 640));
    EXPECT_TRUE(laidOut(QSize(1024, 640), false)) << describe();
    m_clients.clear();
}

// A lost connection offers to keep the meeting: Ann names it and saves it
// with its report; the save and the report are on disk. xdg-open is a stub
// that records the folder the report opens. Her next start lists it before
// an older save, which she renames and deletes through the panel; the
// meeting opens from the list with the token where she left it. Opened
// again once she moved the token and left, it shows its own board again:
// nobody was left in her room to keep its table.
TEST_F(SavedMeeting, ALostConnectionOffersToSaveTheMeetingWhichTheNextStartListsAndReopens)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    ASSERT_TRUE(WriteAnnsBureau(data));
    ASSERT_TRUE(data.Write("bin/xdg-open", "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened\"\n"));
    QFile::setPermissions(data.File("bin/xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason, {QStringLiteral("--rooms"), data.File("rooms.json")}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    m_clients.push_back(std::make_unique<SeatedClient>(QStringLiteral("ann-end-save")));
    SeatedClient& ann = *m_clients.back();
    ASSERT_TRUE(ann.Start(server.ClientConfFile(), {},
                          {QStringLiteral("PATH=") + data.File("bin") + ":" + QString::fromLocal8Bit(qgetenv("PATH"))}))
        << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("BUREAU4")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    const std::vector<S_TTokenSpot> placed = TokensIn(PictureWithTokens(ann, 4));
    ASSERT_EQ(placed.size(), 4u) << Describe(placed);
    const QPoint east = Extreme(placed, false, 1, 0);
    ASSERT_TRUE(ann.Drag(east, east + QPoint(40, 80)));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > token east dropped"))) << ann.Trace();
    const QImage left = PictureWithTokens(ann, 4);
    ASSERT_FALSE(SameTokens(placed, TokensIn(left), 4)) << Describe(TokensIn(left));
    const QString port = server.BackendPort();

    server.Kill();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > end of table 4 shown: "), 1, 20000)) << ann.Trace();
    Keep(ann.Picture(QStringLiteral("Leave the room")), QStringLiteral("end-of-meeting-save.png"));
    DisplayKeyboard dialog;
    ASSERT_TRUE(dialog.Focus(ann.Pid(), QStringLiteral("Leave the room")));
    // The name field has the keyboard; the report's box starts checked, as
    // a first run stores it.
    for (const char* key : {"ctrl+a", "BackSpace"})
        ASSERT_TRUE(dialog.Press(QLatin1String(key)));
    ASSERT_TRUE(dialog.Type(QStringLiteral("Revue")));
    ASSERT_TRUE(dialog.Press(QStringLiteral("Return")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("end of table 4 answered 2048"), 1, kWindowReactionMs)) << ann.Trace();

    const QString home = ann.ConfigFolder().chopped(QStringLiteral(".config/").size());
    QStringList descriptors;
    QStringList reports;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            descriptors = FilesEndingWith(home, QStringLiteral(".vrso"));
            // The window speaks English here: the report is "_information.txt".
            reports = FilesEndingWith(home, QStringLiteral("Revue_information.txt"));
            return !descriptors.isEmpty() && !reports.isEmpty();
        },
        kWindowReactionMs);
    ASSERT_FALSE(descriptors.isEmpty()) << ann.Trace();
    C_TSave saved;
    saved.LoadFromPath(descriptors.first().left(descriptors.first().lastIndexOf('/') + 1), false);
    EXPECT_EQ(saved.GetName(), "Revue");
    ASSERT_EQ(reports.size(), 1) << ann.Trace();
    EXPECT_TRUE(reports.first().contains(QRegularExpression(" [0-9]{2}h[0-9]{2} Revue/")))
        << reports.first().toStdString();
    EXPECT_TRUE(
        C_TLoopbackPeer::WaitUntil([&] { return QFileInfo::exists(data.File("bin/opened")); }, kWindowReactionMs))
        << "the report's folder is shown";

    // An older meeting kept beside hers: dated saves sit in
    // "<year>/<month>/<date time>/" under the save root.
    QString written;
    for (const QString& descriptor : descriptors)
        if (!descriptor.contains(QStringLiteral("/Backup/")))
            written = descriptor;
    ASSERT_FALSE(written.isEmpty()) << descriptors.join(',').toStdString();
    QDir root(QFileInfo(written).absolutePath());
    for (int up = 0; up < 3; ++up)
        ASSERT_TRUE(root.cdUp());
    const QString older = root.absoluteFilePath(QStringLiteral("2024/03/2024-03-05 14-07-09/"));
    ASSERT_TRUE(QDir().mkpath(older));
    QFile olderFile(older + QStringLiteral("save.vrso"));
    ASSERT_TRUE(olderFile.open(QIODevice::WriteOnly));
    olderFile.write("version=4\nAncienne\nSample\n2a2b3c4d5e\n0\n2024.03.05 14:07:09\n0\n1f:Bob\n");
    olderFile.close();
    C_TSaveManager::RecordFileHash(older + QStringLiteral("save.vrso"));

    // Her next start: the address is remembered, the form opens at the password.
    ASSERT_TRUE(server.Start(data.Path(), &reason,
                             {QStringLiteral("--rooms"), data.File("rooms.json"), QStringLiteral("--port"), port}))
        << reason.toStdString();
    ASSERT_TRUE(ann.Restart(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("corvale")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > join panel shown"))) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    // The newest save is the first row, shown at once; the older one below.
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > saved meeting shown: Revue"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Vorlequin > saved meeting row Ancienne at"), 1, kWindowReactionMs))
        << ann.Trace();
    QPoint newerRow;
    QPoint olderRow;
    ASSERT_TRUE(SavedMeetingPlace(ann.Output(), QStringLiteral("row Revue"), &newerRow)) << ann.Trace();
    ASSERT_TRUE(SavedMeetingPlace(ann.Output(), QStringLiteral("row Ancienne"), &olderRow)) << ann.Trace();
    EXPECT_LT(newerRow.y(), olderRow.y()) << "the newest save comes first";

    // A click on the older row shows it; its rename button opens the name
    // field, whose new name the descriptor keeps.
    ASSERT_TRUE(ClickSavedMeetingPanel(ann, QStringLiteral("row Ancienne")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > saved meeting shown: Ancienne"), 1, kWindowReactionMs))
        << ann.Trace();
    KeepScreen(QStringLiteral("saved-meetings-older.png"));
    ASSERT_TRUE(ClickSavedMeetingPanel(ann, QStringLiteral("rename")));
    ASSERT_TRUE(ClickSavedMeetingPanel(ann, QStringLiteral("name field")));
    ASSERT_TRUE(ann.Press(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("Vieille revue")));
    ASSERT_TRUE(ClickSavedMeetingPanel(ann, QStringLiteral("validate")));
    C_TSave renamed;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            renamed.LoadFromPath(older, false);
            return renamed.GetName() == QStringLiteral("Vieille revue");
        },
        kWindowReactionMs))
        << renamed.GetName().toStdString() << "\n"
        << ann.Trace();

    // The list shows the new name; the row, chosen again, is deleted once
    // the question is answered Yes, and the first row is shown again.
    ASSERT_TRUE(ClickSavedMeetingPanel(ann, QStringLiteral("row Vieille revue")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > saved meeting shown: Vieille revue"), 1, kWindowReactionMs))
        << ann.Trace();
    const QString newerShown = QStringLiteral("UI Vorlequin > saved meeting shown: Revue");
    const int shown = ann.Count(newerShown);
    // The list is laid out again after the deletion: the click goes where
    // it lays the row then.
    const int newerPlaces = ann.Count(QStringLiteral("Vorlequin > saved meeting row Revue at "));
    ASSERT_TRUE(ClickSavedMeetingPanel(ann, QStringLiteral("delete")));
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Delete"), QStringLiteral("y"))) << ann.Trace();
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return !QFileInfo::exists(older); }, kWindowReactionMs))
        << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(newerShown, shown + 1, kWindowReactionMs)) << ann.Trace();

    // A click on her meeting, then Return, opens it in her room, the token
    // where she left it.
    ASSERT_TRUE(ann.WaitAfter(
        newerShown, [&] { return ClickSavedMeetingPanel(ann, QStringLiteral("row Revue"), newerPlaces + 1); },
        kWindowReactionMs))
        << ann.Trace();
    ASSERT_TRUE(ann.Press(QStringLiteral("Return")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered, 1, 60000)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("Sample > table from its save")), 1) << ann.Trace();
    // The backend learns which saved meeting the table continues.
    EXPECT_TRUE(server.WaitForLines(QStringLiteral("POST /api/logs -> 200 LOAD_TABLE"), 1, kWindowReactionMs))
        << server.Lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(ann.Place(0, 0));
    const QImage reopened = PictureWithTokens(ann, 4);
    Keep(reopened, QStringLiteral("saved-meeting-from-the-list.png"));
    EXPECT_TRUE(SameTokens(AroundTheirCentre(TokensIn(left)), AroundTheirCentre(TokensIn(reopened)), 4))
        << Describe(TokensIn(left)) << "/ " << Describe(TokensIn(reopened));
    EXPECT_EQ(server.CountLines(QStringLiteral("-> 401")), 0) << server.Lines().join(QLatin1Char('\n')).toStdString();

    // She moves the token again, after the save, and leaves: nobody is left
    // in her ordinary room, so its table ends with her. The save opened once
    // more gives the board again, the token where the save has it.
    const std::vector<S_TTokenSpot> fromTheSave = TokensIn(reopened);
    const QPoint eastAgain = Extreme(fromTheSave, false, 1, 0);
    ASSERT_TRUE(ann.Drag(eastAgain, eastAgain + QPoint(0, 50)));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > token east dropped"))) << ann.Trace();
    const QImage movedAfter = PictureWithTokens(ann, 4);
    ASSERT_FALSE(SameTokens(fromTheSave, TokensIn(movedAfter), 4)) << Describe(TokensIn(movedAfter));
    ASSERT_TRUE(ann.Restart(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("corvale")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > join panel shown"))) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    ASSERT_TRUE(ann.WaitAfter(
        newerShown, [&] { return ClickSavedMeetingPanel(ann, QStringLiteral("row Revue")); }, kWindowReactionMs))
        << ann.Trace();
    ASSERT_TRUE(ann.Press(QStringLiteral("Return")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered, 1, 60000)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("Sample > table from its save")), 1) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("the room's table is in progress")), 0) << ann.Trace();
    EXPECT_EQ(ann.Window(QStringLiteral("corvale - Saved board not shown")), 0UL) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    const QImage again = PictureWithTokens(ann, 4);
    Keep(again, QStringLiteral("saved-meeting-opened-again.png"));
    EXPECT_TRUE(SameTokens(AroundTheirCentre(fromTheSave), AroundTheirCentre(TokensIn(again)), 4))
        << Describe(fromTheSave) << "/ " << Describe(TokensIn(again));
    m_clients.clear();
}

// The rows of the panel's last report that names every one of `names`, by
// name, their centres' heights in the window; once the panel reported them.
// A report begins with the panel's extent, then the rows top to bottom.
::testing::AssertionResult RowsLaidOut(SeatedClient& who, const QStringList& names, QMap<QString, int>* heights)
{
    static const QRegularExpression row(QStringLiteral("Vorlequin > saved meeting row (.+) at (-?\\d+),(-?\\d+)\n"));
    const QString report = QStringLiteral("Vorlequin > saved meetings panel from ");
    const auto found = [&] {
        const QString output = who.Output();
        for (int start = output.lastIndexOf(report); start >= 0;
             start = start == 0 ? -1 : output.lastIndexOf(report, start - 1)) {
            const int end = output.indexOf(report, start + report.size());
            const QString pass = output.mid(start, end < 0 ? -1 : end - start);
            heights->clear();
            for (auto it = row.globalMatch(pass); it.hasNext();) {
                const QRegularExpressionMatch line = it.next();
                heights->insert(line.captured(1), line.captured(3).toInt());
            }
            if (std::all_of(names.cbegin(), names.cend(), [&](const QString& name) { return heights->contains(name); }))
                return true;
        }
        return false;
    };
    if (!C_TLoopbackPeer::WaitUntil(found, kWindowReactionMs))
        return ::testing::AssertionFailure() << "no report of the rows " << names.join(", ").toStdString() << "\n"
                                             << who.Trace();
    return ::testing::AssertionSuccess();
}

// Ann keeps three meetings, of March and September 2024 and of February
// 2025. She renames the oldest: the list still shows the newest first and
// the renamed one last, as it does when she starts her window again; the
// descriptor keeps the day the meeting was held.
TEST_F(SavedMeeting, ARenamedSaveKeepsItsPlaceByTheDateItWasHeld)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    ASSERT_TRUE(WriteAnnsBureau(data));
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason, {QStringLiteral("--rooms"), data.File("rooms.json")}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    m_clients.push_back(std::make_unique<SeatedClient>(QStringLiteral("ann-renamed-order")));
    SeatedClient& ann = *m_clients.back();
    // "Revue", of 5 March 2024, and two newer ones beside it.
    ASSERT_TRUE(WriteSavedMeeting(ann));
    const QString root = ann.CustomConfFolder() + QStringLiteral("../Save/");
    const auto keep = [&](const QString& folder, const QByteArray& descriptor) {
        QFile file(root + folder + QStringLiteral("save.vrso"));
        if (!QDir().mkpath(root + folder) || !file.open(QIODevice::WriteOnly) || file.write(descriptor) < 0)
            return false;
        file.close();
        return C_TSaveManager::RecordFileHash(file.fileName());
    };
    ASSERT_TRUE(keep(QStringLiteral("2024/09/2024-09-12 10-30-00/"),
                     "version=4\nBilan\nSample\n3a3b3c4d5e\n0\n2024.09.12 10:30:00\n0\n1f:Bob\n"));
    ASSERT_TRUE(keep(QStringLiteral("2025/02/2025-02-20 16-45-00/"),
                     "version=4\nAtelier\nSample\n4a4b3c4d5e\n0\n2025.02.20 16:45:00\n0\n1f:Bob\n"));
    const QString oldest = root + QStringLiteral("2024/03/2024-03-05 14-07-09/");

    ASSERT_TRUE(ann.Start(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > join panel shown"))) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > saved meeting shown: Atelier"))) << ann.Trace();
    const QStringList before = {QStringLiteral("Atelier"), QStringLiteral("Bilan"), QStringLiteral("Revue")};
    QMap<QString, int> rows;
    ASSERT_TRUE(RowsLaidOut(ann, before, &rows));
    ASSERT_LT(rows["Atelier"], rows["Bilan"]);
    ASSERT_LT(rows["Bilan"], rows["Revue"]);
    KeepScreen(QStringLiteral("saved-meetings-before-rename.png"));

    ASSERT_TRUE(ClickSavedMeetingPanel(ann, QStringLiteral("row Revue")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > saved meeting shown: Revue"), 1, kWindowReactionMs))
        << ann.Trace();
    ASSERT_TRUE(ClickSavedMeetingPanel(ann, QStringLiteral("rename")));
    ASSERT_TRUE(ClickSavedMeetingPanel(ann, QStringLiteral("name field")));
    ASSERT_TRUE(ann.Press(QStringLiteral("ctrl+a")));
    // Return in the field validates the new name.
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("Revue de mars")));
    const QStringList after = {QStringLiteral("Atelier"), QStringLiteral("Bilan"), QStringLiteral("Revue de mars")};
    ASSERT_TRUE(RowsLaidOut(ann, after, &rows));
    KeepScreen(QStringLiteral("saved-meetings-after-rename.png"));
    EXPECT_LT(rows["Atelier"], rows["Bilan"]) << ann.Trace();
    EXPECT_LT(rows["Bilan"], rows["Revue de mars"]) << "the renamed save moved above a newer one\n" << ann.Trace();
    C_TSave renamed;
    renamed.LoadFromPath(oldest, false);
    EXPECT_EQ(renamed.GetName(), QStringLiteral("Revue de mars"));
    EXPECT_EQ(renamed.GetDate().toString(Qt::ISODate), QStringLiteral("2024-03-05T14:07:09"));

    // Her next start reads the list from the descriptors alone.
    ASSERT_TRUE(ann.Restart(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("corvale")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > join panel shown"))) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    ASSERT_TRUE(RowsLaidOut(ann, after, &rows));
    EXPECT_LT(rows["Atelier"], rows["Bilan"]) << ann.Trace();
    EXPECT_LT(rows["Bilan"], rows["Revue de mars"]) << "the renamed save came back above a newer one\n" << ann.Trace();
    m_clients.clear();
}

// What the sample logged of its table after `when` ("to be saved", "from
// its save"): one line per item, in the order it logs them.
QStringList TableLines(const QString& output, const QString& when)
{
    QStringList lines;
    const QRegularExpression line(QStringLiteral("Sample > %1: ([^\n]*)").arg(QRegularExpression::escape(when)));
    for (auto it = line.globalMatch(output); it.hasNext();)
        lines << it.next().captured(1);
    return lines;
}

// Ann's meeting in her Bureau holds a note made of a text file of 3,000
// characters, a document of two pages, a picture and a stroke of the pen.
// She keeps it at the door and opens it again from her window's list:
// every item the table's script finds on it comes back where it lay, at its
// size, the note's text with its 3,000 characters, the stroke with all its
// points.
TEST_F(SavedMeeting, ASavedMeetingComesBackWithItsNoteDocumentPictureAndStroke)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    for (const char* tool : {"xclip", "mutool"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL(std::string(tool) + " is not installed");
    TempFolder data;
    ASSERT_TRUE(WriteAnnsBureau(data));
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason, {QStringLiteral("--rooms"), data.File("rooms.json")}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder documents;
    const QString minutes = documents.File(QStringLiteral("minutes.txt"));
    QByteArray text;
    for (int word = 0; text.size() < 3000; ++word)
        text += (word % 10 == 9 ? "minutes\n" : "meeting ");
    text.truncate(3000);
    ASSERT_TRUE(documents.Write(QStringLiteral("minutes.txt"), text));
    const QString agenda = documents.File(QStringLiteral("agenda.pdf"));
    ASSERT_TRUE(WritePdf(agenda, 2));
    const QString photo = documents.File(QStringLiteral("photo.png"));
    QImage picture(480, 360, QImage::Format_RGB32);
    picture.fill(QColor(0, 150, 200));
    QPainter(&picture).fillRect(QRect(120, 90, 240, 180), QColor(250, 200, 0));
    ASSERT_TRUE(picture.save(photo));

    m_clients.push_back(std::make_unique<SeatedClient>(QStringLiteral("ann-saved-note")));
    SeatedClient& ann = *m_clients.back();
    ASSERT_TRUE(ann.Start(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("BUREAU4")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    const std::vector<S_TTokenSpot> tokens = TokensIn(PictureWithTokens(ann, 4));
    ASSERT_EQ(tokens.size(), 4u) << Describe(tokens);
    const C_TBoardOnScreen board(Extreme(tokens, false, 1, 0), Extreme(tokens, false, -1, 0));

    // The board takes the keyboard once clicked on its bare middle; each
    // file is pasted once the one before lies on the table.
    ASSERT_TRUE(ann.Click(board.At(QPointF(0, 100)))) << ann.Trace();
    const struct
    {
        const QString& file;
        QString laid;
    } pastes[] = {{agenda, QStringLiteral("complete with 2 pages")},
                  {photo, QStringLiteral("complete with 1 pages")},
                  {minutes, QStringLiteral("Sample > note of 3000 characters")}};
    for (const auto& paste : pastes) {
        auto clipboard = std::make_unique<ClipboardLink>();
        ASSERT_TRUE(clipboard->Hold(paste.file));
        ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(paste.laid, 1, kMeetingWaitMs)) << ann.Trace();
    }
    QPoint door;
    ASSERT_TRUE(ControlOnScreen(ann, QStringLiteral("door"), &door)) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("p"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > pen on"))) << ann.Trace();
    ASSERT_TRUE(ann.Drag(board.At(QPointF(-200, 90)), board.At(QPointF(160, 100)))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral(" drawn"))) << ann.Trace();
    Keep(ann.Picture(QStringLiteral("corvale")), QStringLiteral("saved-note-before.png"));

    // The door is found before the stroke, whose red the tokens' search
    // would take for a token's; Yes to its question, then Save.
    const QString home = QStringLiteral("UI Vorlequin > join panel shown");
    const int homes = ann.Count(home);
    ASSERT_TRUE(ann.Click(door)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > leaving asked, save offered"))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(kLeaveQuestion, QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Save and Export"), QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(home, homes + 1, kMeetingWaitMs)) << ann.Trace();
    const QStringList kept = TableLines(ann.Output(), QStringLiteral("to be saved"));
    ASSERT_GE(kept.indexOf(QRegularExpression(QStringLiteral("^text at .* of 3000 characters$"))), 0)
        << kept.join('\n').toStdString();
    ASSERT_GE(kept.indexOf(QRegularExpression(QStringLiteral("^stroke at .* of [1-9]\\d* points on a picture$"))), 0)
        << kept.join('\n').toStdString();

    ASSERT_TRUE(OpenTheFirstSavedMeeting(ann, home));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > from its save: "))) << ann.Trace();
    EXPECT_EQ(TableLines(ann.Output(), QStringLiteral("from its save")).join('\n').toStdString(),
              kept.join('\n').toStdString());
    EXPECT_EQ(UnexplainedErrors(ann.Output()).join(QLatin1Char('\n')).toStdString(), "");
    m_clients.clear();
}

} // namespace
