// The participants tab of running clients at one table of corvale-localserver:
// ann (the room's owner), bob (who has an avatar and is ann's contact) and
// cleo enter SALON1. Ann's tab lists the room with the three of them; her
// click on bob's row opens his menu with what the owner may do, and its
// last entry excludes him after a question: bob's table ends with the
// exclusion's sentence and his row leaves cleo's tab, whose click on ann's
// row offers no more than seeing her and chatting with her. Before that, a
// line cleo types in the room's chat reaches ann as a bubble whose click
// opens cleo's menu. The tabs and rows are clicked where the client's log
// says it painted them; each click's menu names its participant in the log. Pictures of the screens stay with the
// test's output. Bob's picture, which the deployment serves, stands beside his row in ann's tab and among the resources
// her developer window lists.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kParticipantsShown = QStringLiteral("UI Vorlequin > participants shown");
const QString kUserMenu = QStringLiteral("UI Vorlequin > user menu for ");
const QString kSideTabs = QStringLiteral("UI Vorlequin > side tabs");
const QString kParticipantRows = QStringLiteral("UI Vorlequin > participant rows");
// The tabs, as tall as the detach buttons they carry, end here: the list's rows below.
constexpr int kTabsBottom = 99;

// The main window's top-left corner on the screen and its size.
QRect WindowArea(SeatedClient& who)
{
    DisplayKeyboard window;
    QPoint origin;
    if (!window.Focus(who.Pid(), QStringLiteral("corvale")) || !window.Position(&origin))
        return QRect();
    const QImage picture = SettledPicture(who);
    return QRect(origin, picture.size());
}

// Others' bubbles in the room's chat (the default theme's colour).
const QColor kOtherBubble(0xe9, 0xee, 0xf2);

bool NearBubble(const QColor& pixel)
{
    return qAbs(pixel.red() - kOtherBubble.red()) + qAbs(pixel.green() - kOtherBubble.green())
               + qAbs(pixel.blue() - kOtherBubble.blue())
           <= 6;
}

// The bounds of the side panel's pixels of others' bubbles that the picture
// before did not show there.
QRect NewBubbles(const QImage& before, const QImage& after)
{
    QRect bounds;
    if (before.size() != after.size())
        return bounds;
    for (int y = 0; y < after.height(); ++y)
        for (int x = qMax(0, after.width() - kSidePanelWidth); x < after.width(); ++x)
            if (NearBubble(after.pixelColor(x, y)) && !NearBubble(before.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// A click on the participants tab where the client says it stands.
bool OpenParticipants(SeatedClient& who, const QRect& area)
{
    if (!who.WaitFor(kSideTabs, 1, kWindowReactionMs))
        return false;
    const QMap<QString, QPoint> tabs = LoggedPlaces(who.Output(), kSideTabs);
    if (!tabs.contains(QStringLiteral("PARTICIPANTS")))
        return false;
    const int shown = who.Count(kParticipantsShown);
    return who.Click(area.topLeft() + tabs.value(QStringLiteral("PARTICIPANTS")))
           && who.WaitFor(kParticipantsShown, shown + 1, kWindowReactionMs);
}

// The last user-menu line of the output: the participant and its entries.
QStringList LastMenu(SeatedClient& who)
{
    const QString output = who.Output();
    const int at = output.lastIndexOf(kUserMenu);
    if (at < 0)
        return {};
    const QString line = output.mid(at + kUserMenu.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
    return QStringList{line.section(QStringLiteral(": "), 0, 0)}
           + line.section(QStringLiteral(": "), 1).split(QStringLiteral(", "), Qt::SkipEmptyParts);
}

// The participants' rows the client painted last, once they are the ones
// `expected` accepts (by the ids the menus name); empty if they never are.
QMap<QString, QPoint> RowsOnceThey(SeatedClient& who, const std::function<bool(const QStringList&)>& expected)
{
    QMap<QString, QPoint> rows;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            rows = LoggedPlaces(who.Output(), kParticipantRows);
            return expected(rows.keys());
        },
        kMeetingWaitMs);
    return expected(rows.keys()) ? rows : QMap<QString, QPoint>();
}

bool AllThree(const QStringList& ids)
{
    return ids.contains(QStringLiteral("a1")) && ids.contains(QStringLiteral("b2"))
           && ids.contains(QStringLiteral("c3"));
}

// Closes the participant's open menu; true once the client closed it (an
// open menu holds the display's pointer: another client's click would go to it).
bool CloseMenu(SeatedClient& who, const QString& id)
{
    const QString closed = QStringLiteral("UI Vorlequin > user menu closed for ") + id + QLatin1Char('\n');
    const int before = who.Count(closed);
    return DisplayKeyboard().Press(QStringLiteral("Escape")) && who.WaitFor(closed, before + 1, kWindowReactionMs);
}

// Clicks each of the rows where the client painted it: the menus the rows
// opened, by participant (its entries and the row's place); every menu is
// closed again. Stops early once `stopAt` opened its menu, and leaves that
// one open.
QMap<QString, QPair<QStringList, QPoint>>
ClickRows(SeatedClient& who, const QRect& area, const QMap<QString, QPoint>& rows, const QString& stopAt = QString())
{
    QMap<QString, QPair<QStringList, QPoint>> menus;
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        const QString menuOf = kUserMenu + row.key() + QStringLiteral(":");
        const int before = who.Count(menuOf);
        const QPoint at = area.topLeft() + row.value();
        if (!who.Click(at) || !who.WaitFor(menuOf, before + 1, kWindowReactionMs))
            break;
        menus.insert(row.key(), {LastMenu(who).mid(1), at});
        if (row.key() == stopAt || !CloseMenu(who, row.key()))
            return menus;
    }
    return menus;
}

TEST(ParticipantsClient, TheOwnerExcludesAParticipantFromTheParticipantsTab)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    QString reason;
    TempFolder data;
    // Ann and bob are contacts already.
    QFile friendships(data.Path() + QStringLiteral("friendships.json"));
    ASSERT_TRUE(friendships.open(QIODevice::WriteOnly));
    friendships.write(R"([{"a": "ann@corvale.local", "b": "bob@corvale.local", "pending": false}])");
    friendships.close();
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
    auto cleo = std::make_unique<SeatedClient>(QStringLiteral("cleo"));
    for (SeatedClient* who : {ann.get(), bob.get(), cleo.get()}) {
        ASSERT_TRUE(Enter(*who, server, who->Name() + QStringLiteral("@corvale.local"), QStringLiteral("SALON1")));
        ASSERT_TRUE(who->WaitFor(kSessionStarted)) << who->Trace();
        ASSERT_TRUE(who->WaitFor(kSidePanelShown)) << who->Trace();
    }
    EXPECT_TRUE(ann->WaitFor(QStringLiteral("UI Vorlequin > title corvale - Salon\n"))) << ann->Trace();

    // Cleo's line in the room's chat: the chat's input lies at the bottom of her side panel.
    ASSERT_TRUE(ann->Place(0, 0));
    const QRect annArea = WindowArea(*ann);
    ASSERT_FALSE(annArea.isEmpty()) << ann->Trace();
    const QImage annChat = SettledPicture(*ann);
    ASSERT_TRUE(cleo->Place(0, 0));
    const QRect cleoArea = WindowArea(*cleo);
    ASSERT_FALSE(cleoArea.isEmpty()) << cleo->Trace();
    ASSERT_TRUE(cleo->Click(cleoArea.bottomRight() - QPoint(kSidePanelWidth / 2, 35))) << cleo->Trace();
    ASSERT_TRUE(cleo->TypeCode(QStringLiteral("Bonjour Ann")));
    // Its bubble in ann's chat opens cleo's menu on a click.
    QRect bubble;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            bubble = NewBubbles(annChat, ann->Picture(QStringLiteral("corvale")));
            return bubble.width() > 30 && bubble.height() > 10;
        },
        kMeetingWaitMs))
        << ann->Trace();
    const int menusBefore = ann->Count(kUserMenu);
    ASSERT_TRUE(ann->Click(annArea.topLeft() + bubble.center())) << ann->Trace();
    EXPECT_TRUE(ann->WaitFor(kUserMenu + QStringLiteral("c3"), 1, kWindowReactionMs)) << ann->Trace();
    EXPECT_EQ(ann->Count(kUserMenu), menusBefore + 1) << ann->Trace();
    KeepScreen(QStringLiteral("participants-ann-bubble-menu.png"));
    ASSERT_TRUE(CloseMenu(*ann, QStringLiteral("c3"))) << ann->Trace();

    // Ann's participants: the room, then ann, bob and cleo.
    ASSERT_TRUE(OpenParticipants(*ann, annArea)) << ann->Trace();
    Keep(SettledPicture(*ann), QStringLiteral("participants-ann.png"));
    const QMap<QString, QPair<QStringList, QPoint>> annMenus =
        ClickRows(*ann, annArea, RowsOnceThey(*ann, AllThree), QStringLiteral("b2"));
    ASSERT_TRUE(annMenus.contains(QStringLiteral("b2"))) << ann->Trace();
    KeepScreen(QStringLiteral("participants-ann-bob-menu.png"));
    ASSERT_TRUE(CloseMenu(*ann, QStringLiteral("b2"))) << ann->Trace();
    const QStringList bobMenu = annMenus.value(QStringLiteral("b2")).first;
    const QStringList expected = {QStringLiteral("See"), QStringLiteral("Chat"), QStringLiteral("Give the floor"),
                                  QStringLiteral("Make host")};
    ASSERT_EQ(bobMenu.size(), 6) << bobMenu.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(bobMenu.mid(0, 4), expected) << bobMenu.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(bobMenu[4] == QStringLiteral("Mute the microphone")
                || bobMenu[4] == QStringLiteral("Unmute the microphone"))
        << bobMenu[4].toStdString();
    EXPECT_EQ(bobMenu[5], QStringLiteral("Exclude from the meeting"));

    // Cleo's participants before: ann's row offers her no more than seeing her.
    ASSERT_TRUE(cleo->Place(0, 0));
    ASSERT_TRUE(OpenParticipants(*cleo, cleoArea)) << cleo->Trace();
    const QMap<QString, QPair<QStringList, QPoint>> cleoBefore =
        ClickRows(*cleo, cleoArea, RowsOnceThey(*cleo, AllThree));
    EXPECT_TRUE(cleoBefore.contains(QStringLiteral("b2"))) << cleo->Trace();
    ASSERT_TRUE(cleoBefore.contains(QStringLiteral("a1"))) << cleo->Trace();
    // Chat appears once ann is cleo's contact; nothing else may.
    const QStringList annMenu = cleoBefore.value(QStringLiteral("a1")).first;
    EXPECT_TRUE(annMenu.contains(QStringLiteral("See"))) << annMenu.join(QLatin1Char('|')).toStdString();
    for (const QString& entry : annMenu)
        EXPECT_TRUE(entry == QStringLiteral("See") || entry == QStringLiteral("Chat")) << entry.toStdString();

    // Ann excludes bob: the menu's last entry, then Yes to the question.
    ASSERT_TRUE(ann->WaitAfter(
        kUserMenu + QStringLiteral("b2"), [&] { return ann->Click(annMenus.value(QStringLiteral("b2")).second); },
        kWindowReactionMs))
        << ann->Trace();
    DisplayKeyboard keys;
    ASSERT_TRUE(keys.Press(QStringLiteral("Up")) && keys.Press(QStringLiteral("Return")));
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("UI Vorlequin > exclusion asked for b2"))) << ann->Trace();
    const QImage question = ann->Picture(QStringLiteral("corvale - Exclusion"));
    Keep(question, QStringLiteral("participants-exclusion-question.png"));
    EXPECT_GT(Colours(question), 2);
    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale - Exclusion"), QStringLiteral("alt+y"))) << ann->Trace();

    EXPECT_TRUE(bob->WaitFor(QStringLiteral("You were removed from the table."))) << bob->Trace();
    EXPECT_TRUE(bob->Running()) << bob->Trace();

    // Bob's row has left cleo's tab; ann's and cleo's own are there.
    const QMap<QString, QPair<QStringList, QPoint>> cleoAfter =
        ClickRows(*cleo, cleoArea,
                  RowsOnceThey(*cleo, [](const QStringList& ids) { return !ids.contains(QStringLiteral("b2")); }));
    Keep(SettledPicture(*cleo), QStringLiteral("participants-cleo-after.png"));
    EXPECT_TRUE(cleoAfter.contains(QStringLiteral("a1"))) << cleo->Trace();
    EXPECT_TRUE(cleoAfter.contains(QStringLiteral("c3"))) << cleo->Trace();
    EXPECT_FALSE(cleoAfter.contains(QStringLiteral("b2"))) << cleo->Trace();
    EXPECT_TRUE(ann->Running());
    EXPECT_TRUE(cleo->Running());
}

// Pixels of `picture` within `area` near `colour`.
int PixelsNear(const QImage& picture, const QRect& area, const QColor& colour)
{
    int count = 0;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green())
                    + qAbs(pixel.blue() - colour.blue())
                <= 12)
                ++count;
        }
    return count;
}

TEST(ParticipantsClient, BobsAvatarStandsBesideHisRowAndAmongTheInspectorsResources)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    QString reason;
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    // The deployment draws each account's avatar in one colour of its id's
    // hue (bob's id is b2), on a square of 32 pixels.
    const QColor bobsAvatar = QColor::fromHsv(0xb2 * 47 % 360, 160, 220);

    // Bob sits first: the room's description that ann reads as she enters
    // lists him with his avatar's digest, and her client fetches the picture.
    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
    for (SeatedClient* who : {bob.get(), ann.get()}) {
        ASSERT_TRUE(Enter(*who, server, who->Name() + QStringLiteral("@corvale.local"), QStringLiteral("SALON1")));
        ASSERT_TRUE(who->WaitFor(kSessionStarted)) << who->Trace();
        ASSERT_TRUE(who->WaitFor(kSidePanelShown)) << who->Trace();
    }
    ASSERT_TRUE(ann->Place(0, 0));
    const QRect annArea = WindowArea(*ann);
    ASSERT_FALSE(annArea.isEmpty()) << ann->Trace();
    ASSERT_TRUE(OpenParticipants(*ann, annArea)) << ann->Trace();
    const QRect sidePanel(annArea.width() - kSidePanelWidth, kTabsBottom, kSidePanelWidth,
                          annArea.height() - kTabsBottom);
    // The picture comes from the backend after bob's arrival: the row shows it once it is there.
    QImage participants;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            participants = ann->Picture(QStringLiteral("corvale"));
            return PixelsNear(participants, sidePanel, bobsAvatar) >= 100;
        },
        kMeetingWaitMs))
        << "bob's avatar is not beside his row\n"
        << ann->Trace();
    Keep(participants, QStringLiteral("participants-bob-avatar.png"));

    // The developer window's inspector, its ALL tab, "Watch All": each
    // resource's row carries its picture.
    const QString devTools = QStringLiteral("corvale - developer tools");
    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+d"))) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("UI C_TDevTools > shown"))) << ann->Trace();
    DisplayKeyboard tools;
    ASSERT_TRUE(tools.Focus(ann->Pid(), devTools) && tools.Place(0, 0)) << ann->Trace();
    const QImage window = ann->Picture(devTools);
    ASSERT_FALSE(window.isNull()) << ann->Trace();
    const auto changed = [&](const QImage& before) {
        QImage now;
        C_TLoopbackPeer::WaitUntil(
            [&] {
                now = ann->Picture(devTools);
                return !now.isNull() && now != before;
            },
            kWindowReactionMs);
        return now;
    };
    ASSERT_TRUE(tools.Click(QPoint(50, window.height() - 12))) << tools.LastError().toStdString();
    const QImage inspector = changed(window);
    ASSERT_TRUE(tools.Click(QPoint(281, 64))) << tools.LastError().toStdString();
    const QImage all = changed(inspector);
    ASSERT_TRUE(tools.Click(QPoint(window.width() / 2, 94))) << tools.LastError().toStdString();
    const QImage watched = changed(all);
    // The list's second root, "Resources", opened by its box.
    ASSERT_TRUE(tools.Click(QPoint(43, 164))) << tools.LastError().toStdString();
    QImage listed;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            listed = ann->Picture(devTools);
            return !listed.isNull() && PixelsNear(listed, listed.rect(), bobsAvatar) >= 20;
        },
        kWindowReactionMs))
        << "the inspector lists no resource with bob's avatar";
    Keep(listed, QStringLiteral("participants-inspector-avatar.png"));
    EXPECT_EQ(PixelsNear(watched, watched.rect(), bobsAvatar), 0) << "the colour was there before the list opened";
    EXPECT_TRUE(ann->Running());
    EXPECT_TRUE(bob->Running());
}

} // namespace
