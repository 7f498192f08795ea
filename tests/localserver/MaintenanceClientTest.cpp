// A signed-in client beside corvale-localserver while the deployment goes
// into maintenance and comes out of it: the person's join meets 503 and the
// window shows its maintenance page; once the deployment answers again the
// same process renews its login by itself, leaves the page for the home page
// with the join panel and soon checks for updates.
//
// The client renews its login after a delay it draws between 0 and 899 s,
// counted on its monotonic clock. The client alone runs that clock twenty
// times faster (fastclock/FastMonotonicClock.cpp, preloaded), so that the
// longest delay lasts 45 s of the test's time; its wall clock, and with it
// the time-outs of its requests, stays real, as do the deployment and the
// test.
#include "LocalServerProcess.h"
#include "SeatedClient.h"

#include "support/TempFolder.h"
#include "support/UnderSanitizers.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

namespace {

constexpr int kClockRate = 20;
// The longest renewal delay on the client's clock, and margin for a loaded
// machine: the renewal, its answer and the page change.
constexpr int kLongestRenewalWaitMs = 899000 / kClockRate + 30000;

const QString kPageShown = QStringLiteral("UI Vorlequin > maintenance page shown");
const QString kPageLeft = QStringLiteral("UI Vorlequin > maintenance page left for page ");
const QString kJoinPanelShown = QStringLiteral("UI Vorlequin > join panel shown");
const QString kMaintenanceUpdateCheck =
    QStringLiteral("GET /api/packages/corvale_Orbanique_MAC/upgrade/1.6.8.5680/5.2 -> 200");
const QString kRenewal = QStringLiteral("POST /api/users/login -> 200");
// Where the maintenance page writes that the service is in maintenance.
const QRect kPageWords(0, 0, 400, 30);
// The colour of the home page's panel buttons (the join panel's and the side
// panel's).
const QColor kPanelButtons(42, 157, 143);

TEST(Maintenance, TheClientShowsItsPageAndLeavesItByItselfOnceTheDeploymentAnswers)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "a preloaded library cannot come ahead of the address sanitizer's runtime";
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann-maintenance"));
    ASSERT_TRUE(ann.Start(server.ClientConfFile(), {},
                          {QStringLiteral("LD_PRELOAD=" CORVALE_FAST_CLOCK),
                           QStringLiteral("CORVALE_MONOTONIC_RATE=%1").arg(kClockRate)}))
        << ann.Trace();
    const qint64 pid = ann.Pid();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.Place(0, 0));
    const QImage home = SettledPicture(ann);
    Keep(home, QStringLiteral("maintenance-before.png"));
    ASSERT_GT(PixelsNear(home, kPanelButtons), 1000) << "no panel buttons at home";

    // The deployment goes into maintenance, and the person's join meets it.
    QFile maintenance(QDir(data.Path()).absoluteFilePath(QStringLiteral("maintenance")));
    ASSERT_TRUE(maintenance.open(QIODevice::WriteOnly));
    maintenance.close();
    const int refused = server.CountLines(QStringLiteral(" -> 503"));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("SALON1")));
    ASSERT_TRUE(server.WaitForLines(QStringLiteral(" -> 503"), refused + 1, 20000))
        << server.Lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(ann.WaitFor(kPageShown, 1, 20000)) << ann.Trace();
    // The join reports why it failed; the person reads it and closes it.
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > join ended with code 503"), 1, 20000)) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Cannot connect"), QStringLiteral("Return"))) << ann.Trace();
    const int joinPanels = ann.Count(kJoinPanelShown);
    const QImage page = SettledPicture(ann);
    Keep(page, QStringLiteral("maintenance-page.png"));
    // The page's words in its top left corner, and no panel over its picture.
    EXPECT_FALSE(WhiteSpotIn(page, kPageWords).isNull()) << "no words of the maintenance page";
    EXPECT_EQ(PixelsNear(page, kPanelButtons), 0) << "a panel stands over the maintenance page";
    EXPECT_EQ(ann.Count(kPageLeft), 0) << ann.Trace();

    // The deployment answers again: nobody touches the client, which renews
    // its login once its delay has run out and leaves the page.
    const int checks = server.CountLines(kMaintenanceUpdateCheck);
    const int renewals = server.CountLines(kRenewal);
    ASSERT_TRUE(maintenance.remove());
    ASSERT_TRUE(ann.WaitFor(kPageLeft, 1, kLongestRenewalWaitMs)) << ann.Trace();
    EXPECT_EQ(ann.Pid(), pid) << "the client was started again";
    EXPECT_GT(server.CountLines(kRenewal), renewals) << server.Lines().join(QLatin1Char('\n')).toStdString();
    // The update check it could not make comes within 9 s of its clock.
    EXPECT_TRUE(server.WaitForLines(kMaintenanceUpdateCheck, checks + 1, 15000))
        << server.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ann.WaitFor(kJoinPanelShown, joinPanels + 1, kWindowReactionMs)) << ann.Trace();
    const QImage after = SettledPicture(ann);
    Keep(after, QStringLiteral("maintenance-after.png"));
    EXPECT_TRUE(WhiteSpotIn(after, kPageWords).isNull()) << "the maintenance page's words stayed";
    EXPECT_GT(PixelsNear(after, kPanelButtons), PixelsNear(home, kPanelButtons) * 9 / 10)
        << "the join and side panels did not come back";
    EXPECT_EQ(ann.Count(kPageShown), 1) << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
