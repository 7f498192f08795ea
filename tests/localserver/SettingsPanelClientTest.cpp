// The settings panel of a running client: the settings button above the
// board opens it over the board and closes it again; every tab shows its
// picture and reads, and the back button and Escape close the panel.
#include "C_TMeetingFixture.h"
#include "DisplayKeyboard.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/TextContrast.h"
#include "support/WaitUntil.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

constexpr int kColumns = 32;
constexpr int kRows = 20;

// The picture as the mean luminance of 32 × 20 cells.
QImage Cells(const QImage& shot)
{
    const QImage colours = shot.convertToFormat(QImage::Format_RGB32);
    QImage cells(kColumns, kRows, QImage::Format_Grayscale8);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const QRect cell(column * colours.width() / kColumns, row * colours.height() / kRows,
                             colours.width() / kColumns, colours.height() / kRows);
            qint64 sum = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    sum += qGray(colours.pixel(x, y));
            const qint64 count = static_cast<qint64>(cell.width()) * cell.height();
            cells.scanLine(row)[column] = static_cast<uchar>(count > 0 ? sum / count : 0);
        }
    return cells;
}

// The window's picture against its small golden picture: a few cells may
// differ (fonts, anti-aliasing); a panel missing, misplaced or left open
// does not pass. CORVALE_UPDATE_GOLDENS=1 rewrites the golden instead.
::testing::AssertionResult LooksAsBefore(const QImage& shot, const QString& name)
{
    constexpr int kCellTolerance = 24;
    constexpr int kCellsAllowed = 16;
    const QString golden = QStringLiteral(CORVALE_SOURCE_DIR "/tests/data/localserver/%1.png").arg(name);
    const QImage actual = Cells(shot);
    if (qEnvironmentVariableIsSet("CORVALE_UPDATE_GOLDENS")) {
        QDir().mkpath(QFileInfo(golden).path());
        return actual.save(golden) ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "not saved";
    }
    const QImage expected = QImage(golden).convertToFormat(QImage::Format_Grayscale8);
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "no golden picture " << golden.toStdString();
    int differing = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            if (qAbs(int(actual.constScanLine(row)[column]) - int(expected.constScanLine(row)[column]))
                > kCellTolerance)
                ++differing;
    if (differing > kCellsAllowed)
        return ::testing::AssertionFailure() << differing << " cells differ from " << golden.toStdString();
    return ::testing::AssertionSuccess();
}

int DarkPixelsIn(const QImage& picture, const QRect& area)
{
    int count = 0;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(picture.pixel(x, y)) < 100)
                ++count;
    return count;
}

int LightPixelsIn(const QImage& picture, const QRect& area)
{
    int count = 0;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(picture.pixel(x, y)) > 180)
                ++count;
    return count;
}

// The panel over the 1024 x 640 window: its list of eight tabs, one row of
// 34 pixels each from y = 65, a picture left of each title; its pages on the
// right; its back button in the top right corner.
constexpr int kTabs = 8;
constexpr int kListX = 180;
constexpr int kIconX = 116;
constexpr int kFirstRowY = 65;
constexpr int kRowHeight = 34;
constexpr int kIconPixels = 20;
const QRect kList(112, 48, 400, 300);
const QRect kPage(512, 48, 400, 400);
const QPoint kBackButton(886, 24);
constexpr double kReadable = 4.5;

// What the settings panel logs once its audio page shows.
const QString kSoundDevices = QStringLiteral("UI Vorlequin > sound devices: ");

// The panel covers the board's tokens once it is open; the board shows them
// all again once it is closed.
bool PanelOpen(SeatedClient& client, QImage* picture)
{
    return WaitUntil(
        [&] {
            *picture = client.Picture(QStringLiteral("corvale"));
            return TokensIn(*picture).size() < 4;
        },
        kMeetingWaitMs);
}

bool BoardWhole(SeatedClient& client, QImage* picture)
{
    return WaitUntil(
        [&] {
            *picture = client.Picture(QStringLiteral("corvale"));
            return TokensIn(*picture).size() == 4;
        },
        kMeetingWaitMs);
}

using SettingsPanelClient = C_TMeetingFixture;

TEST_F(SettingsPanelClient, TheSettingsButtonOpensThePanelOverTheBoard)
{
    SeatedClient ann(QStringLiteral("ann-settings"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    const QImage closed = PictureWithTokens(ann, 4);
    Keep(closed, QStringLiteral("settings-closed.png"));
    EXPECT_TRUE(LooksAsBefore(closed, QStringLiteral("settings_closed")));

    // The button: the white gear in the window's top right corner, above
    // the side panel's white frame.
    const QPoint gear = WhiteSpotIn(closed, QRect(closed.width() - 80, 0, 80, 50));
    ASSERT_FALSE(gear.isNull()) << "no settings button to see";
    DisplayKeyboard window;
    QPoint origin;
    ASSERT_TRUE(window.Focus(ann.Pid(), QStringLiteral("corvale")) && window.Position(&origin))
        << window.LastError().toStdString();

    // Open: the panel covers the board's middle, and its tokens with it. It
    // opens on its audio page, which lists the sound devices once shown.
    ASSERT_TRUE(ann.WaitAfter(
        kSoundDevices, [&] { return ann.Click(origin + gear); }, kWindowReactionMs))
        << ann.Trace();
    QImage open;
    EXPECT_TRUE(PanelOpen(ann, &open)) << Describe(TokensIn(open));
    Keep(open, QStringLiteral("settings-open.png"));
    EXPECT_TRUE(LooksAsBefore(open, QStringLiteral("settings_open")));

    // The network page, from its row of the list (the seventh, each row as
    // tall as its icon): the report of the links.
    ASSERT_TRUE(ann.Click(origin + QPoint(180, 269))) << ann.Trace();
    // The report is written 2500 ms after sign-in, then kept up to date. Its
    // text is looked for inside its white box: the dark page around the box
    // would answer at once, before any report.
    QImage network;
    EXPECT_TRUE(WaitUntil(
        [&] {
            network = ann.Picture(QStringLiteral("corvale"));
            return DarkPixelsIn(network, QRect(532, 242, 340, 186)) > 50;
        },
        kMeetingWaitMs))
        << "no report";
    Keep(network, QStringLiteral("settings-network.png"));
    EXPECT_TRUE(LooksAsBefore(network, QStringLiteral("settings_network")));

    // The same button closes it: the board comes back whole. (A pointer
    // already on the spot would not move, and the click would not come.)
    ASSERT_TRUE(ann.Click(origin + gear + QPoint(1, 1))) << ann.Trace();
    QImage again;
    EXPECT_TRUE(BoardWhole(ann, &again)) << Describe(TokensIn(again));
    EXPECT_TRUE(LooksAsBefore(again, QStringLiteral("settings_closed")));
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

// Every tab of the panel, as a person walks them: each row shows its
// picture, each page reads (text at least 4.5:1 on its page), and the panel
// closes by its back button and by Escape.
TEST_F(SettingsPanelClient, EveryTabShowsItsPictureAndReadsAndThePanelClosesByBackOrEscape)
{
    SeatedClient ann(QStringLiteral("ann-settings-tabs"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    const QImage closed = PictureWithTokens(ann, 4);
    const QPoint gear = WhiteSpotIn(closed, QRect(closed.width() - 80, 0, 80, 50));
    ASSERT_FALSE(gear.isNull()) << "no settings button to see";
    DisplayKeyboard window;
    QPoint origin;
    ASSERT_TRUE(window.Focus(ann.Pid(), QStringLiteral("corvale")) && window.Position(&origin))
        << window.LastError().toStdString();
    ASSERT_TRUE(ann.WaitAfter(
        kSoundDevices, [&] { return ann.Click(origin + gear); }, kWindowReactionMs))
        << ann.Trace();
    QImage page;
    ASSERT_TRUE(PanelOpen(ann, &page));

    for (int tab = 0; tab < kTabs; ++tab) {
        SCOPED_TRACE(tab);
        const QImage before = page;
        ASSERT_TRUE(ann.Click(origin + QPoint(kListX, kFirstRowY + tab * kRowHeight))) << ann.Trace();
        // The first row is the page already open: nothing to wait for.
        if (tab > 0)
            EXPECT_TRUE(WaitUntil(
                [&] {
                    page = ann.Picture(QStringLiteral("corvale"));
                    return page.copy(kPage) != before.copy(kPage);
                },
                kMeetingWaitMs))
                << "the page did not change";
        else
            page = ann.Picture(QStringLiteral("corvale"));
        Keep(page, QStringLiteral("settings-tab-%1.png").arg(tab));
        const QRect icon(kIconX, kFirstRowY + tab * kRowHeight - kRowHeight / 2, kRowHeight, kRowHeight);
        EXPECT_GE(LightPixelsIn(page, icon), kIconPixels) << "no picture on the row";
        EXPECT_GE(TextContrast(page.copy(kPage)), kReadable);
        EXPECT_GE(TextContrast(page.copy(kList)), kReadable);
    }

    // The back button in the panel's top right corner closes it.
    ASSERT_TRUE(ann.Click(origin + kBackButton)) << ann.Trace();
    QImage whole;
    EXPECT_TRUE(BoardWhole(ann, &whole)) << "the back button left the panel open";

    // Opened again, Escape closes it.
    ASSERT_TRUE(ann.Click(origin + gear + QPoint(1, 1))) << ann.Trace();
    ASSERT_TRUE(PanelOpen(ann, &page));
    ASSERT_TRUE(ann.Press(QStringLiteral("Escape"))) << ann.Trace();
    EXPECT_TRUE(BoardWhole(ann, &whole)) << "Escape left the panel open";
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
