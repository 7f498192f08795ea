// A save file given to the client opens at the home page: the project's
// table starts from it and is kept on disk while it runs.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "manager/C_TSaveManager.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The clients of the runs, ended (their logs kept) before the next one signs
// the same account in.
class SavedMeeting : public ::testing::Test
{
protected:
    static bool WaitForFile(const QString& path)
    {
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(path) && clock.elapsed() < 10000)
            QThread::msleep(50);
        return QFileInfo::exists(path);
    }
    std::vector<std::unique_ptr<SeatedClient>> m_clients;
};

TEST_F(SavedMeeting, AProjectFileGivenAtStartOpensAtTheHomePageAndIsAutoSaved)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    // Ann's own ordinary room is where her project's meeting takes place.
    ASSERT_TRUE(data.Write("rooms.json", R"({
  "accounts": [{ "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" }],
  "rooms": [{ "name": "Bureau", "code": "BUREAU4", "kind": "ordinary", "owner": "ann@corvale.local",
              "package": "Sample" }]
})"));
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
    EXPECT_GE(m_clients.back()->Count(QStringLiteral("C_TSave > Backup AutoSave OK.")), 1) << m_clients.back()->Trace();
    m_clients.clear();
}

} // namespace
