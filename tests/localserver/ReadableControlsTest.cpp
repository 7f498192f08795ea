// What a person reads off the window's controls, seen by real clients: the
// save dialog's check boxes say whether they are ticked, the question of a
// save's deletion starts on its harmless answer, and a French window writes
// its chat's dates and side panel's tabs in French, whole.
#include "DisplayKeyboard.h"
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "utils/C_TConfFile.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPair>
#include <QPixmap>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The theme's accent, which fills a ticked box.
const QColor kAccent(0x2a, 0x9d, 0x8f);

// Ann's own ordinary room, whose door offers to keep the meeting, and the
// permanent Salon, where Bob may come first.
constexpr char kAnnsBureau[] = R"({
  "accounts": [{ "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
               { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b2" }],
  "rooms": [{ "name": "Bureau", "code": "BUREAU4", "kind": "ordinary", "owner": "ann@corvale.local",
              "package": "Sample" },
            { "name": "Salon", "code": "SALON1", "kind": "permanent", "owner": "ann@corvale.local",
              "package": "Sample" }]
})";

// The boxes of a dialog's picture filled with the accent: areas of accent
// pixels of a check box's size (a button or a field's frame is larger),
// top to bottom.
std::vector<QRect> AccentBoxes(const QImage& picture)
{
    std::vector<QRect> boxes;
    std::vector<bool> seen(static_cast<size_t>(picture.width() * picture.height()), false);
    const auto accent = [&](int x, int y) { return Near(picture.pixel(x, y), kAccent, 40); };
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (seen[static_cast<size_t>(y * picture.width() + x)] || !accent(x, y))
                continue;
            QRect area(x, y, 1, 1);
            std::vector<QPoint> open{QPoint(x, y)};
            seen[static_cast<size_t>(y * picture.width() + x)] = true;
            while (!open.empty()) {
                const QPoint at = open.back();
                open.pop_back();
                area = area.united(QRect(at, at));
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint next = at + step;
                    if (!picture.rect().contains(next)
                        || seen[static_cast<size_t>(next.y() * picture.width() + next.x())]
                        || !accent(next.x(), next.y()))
                        continue;
                    seen[static_cast<size_t>(next.y() * picture.width() + next.x())] = true;
                    open.push_back(next);
                }
            }
            if (area.width() >= 8 && area.width() <= 20 && area.height() >= 8 && area.height() <= 20)
                boxes.push_back(area);
        }
    }
    return boxes;
}

// The light pixels of that area of the picture: a tick drawn in white.
int LightPixels(const QImage& picture, const QRect& area)
{
    int light = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            light += std::min({pixel.red(), pixel.green(), pixel.blue()}) > 190 ? 1 : 0;
        }
    return light;
}

int AccentPixels(const QImage& picture, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += Near(picture.pixel(x, y), kAccent, 40) ? 1 : 0;
    return count;
}

std::string DescribeBoxes(const std::vector<QRect>& boxes)
{
    std::string text;
    for (const QRect& box : boxes)
        text += QStringLiteral("%1x%2 at %3,%4; ")
                    .arg(box.width())
                    .arg(box.height())
                    .arg(box.x())
                    .arg(box.y())
                    .toStdString();
    return text;
}

class ReadableControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.Write(QStringLiteral("rooms.json"), kAnnsBureau));
        QString reason;
        if (!m_server.Start(m_data.Path(), &reason,
                            {QStringLiteral("--rooms"), m_data.File(QStringLiteral("rooms.json"))}))
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    }

    // In this order: the clients end before the server, then its folder goes.
    TempFolder m_data;
    LocalServerProcess m_server;
    std::unique_ptr<SeatedClient> m_ann;
};

// Ann leaves her Bureau by its door and answers Yes: the "Save and Export"
// dialog shows both its boxes ticked, as a first run keeps them. Each shows a
// light tick on its accent; her click on "Photograph the room." leaves that
// box an empty frame, no accent and no tick in it. A box filled with the
// accent and nothing else read as a button to press, whose click unticked it.
TEST_F(ReadableControls, TheSaveAndExportBoxesShowATickWhenTickedAndAnEmptyFrameOnceUnticked)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    m_ann = std::make_unique<SeatedClient>(QStringLiteral("ann-ticks"));
    SeatedClient& ann = *m_ann;
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("BUREAU4")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    QPoint door;
    ASSERT_TRUE(ControlOnScreen(ann, QStringLiteral("door"), &door)) << ann.Trace();
    ASSERT_TRUE(ann.WaitAfter(
        QStringLiteral("Sample > leaving asked, save offered"), [&] { return ann.Click(door); }, kWindowReactionMs))
        << ann.Trace();
    ASSERT_TRUE(ann.PressIn(kLeaveQuestion, QStringLiteral("Return"))) << ann.Trace();

    const QString dialogTitle = QStringLiteral("corvale - Save and Export");
    QImage dialog;
    std::vector<QRect> boxes;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            dialog = ann.Picture(dialogTitle);
            boxes = AccentBoxes(dialog);
            return boxes.size() == 2;
        },
        kWindowReactionMs);
    Keep(dialog, QStringLiteral("save-and-export-ticked.png"));
    ASSERT_EQ(boxes.size(), 2u) << DescribeBoxes(boxes) << "\n" << ann.Trace();
    for (const QRect& box : boxes)
        EXPECT_GE(LightPixels(dialog, box), 6) << "no tick in the ticked box " << DescribeBoxes({box});

    // Her click on the lower box, "Photograph the room.", unticks it.
    const QRect photograph = boxes.back();
    DisplayKeyboard window;
    QPoint origin;
    ASSERT_TRUE(window.Focus(ann.Pid(), dialogTitle) && window.Position(&origin)) << window.LastError().toStdString();
    ASSERT_TRUE(window.Click(origin + photograph.center())) << window.LastError().toStdString();
    // Its inside, away from the frame a box with the keyboard draws.
    const QRect inside = photograph.adjusted(3, 3, -3, -3);
    QImage unticked;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            unticked = ann.Picture(dialogTitle);
            return AccentPixels(unticked, inside) == 0;
        },
        kWindowReactionMs);
    Keep(unticked, QStringLiteral("save-and-export-unticked.png"));
    EXPECT_EQ(AccentPixels(unticked, inside), 0) << "the click left the box filled";
    EXPECT_EQ(LightPixels(unticked, inside), 0) << "a tick stays in the unticked box";
    EXPECT_GE(LightPixels(unticked, boxes.front()), 6) << "the other box lost its tick";
}

// Ann at her home, a saved meeting in her list: Delete asks whether she
// really deletes it, and Return answers No, the question's harmless answer
// holding the keyboard. The save stays on disk and in the list.
TEST_F(ReadableControls, TheQuestionOfASavesDeletionHoldsTheKeyboardOnNoSoReturnKeepsTheSave)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    m_ann = std::make_unique<SeatedClient>(QStringLiteral("ann-delete-no"));
    SeatedClient& ann = *m_ann;
    ASSERT_TRUE(WriteSavedMeeting(ann));
    const QString saved = ann.CustomConfFolder() + QStringLiteral("../Save/2024/03/2024-03-05 14-07-09/save.vrso");
    ASSERT_TRUE(QFileInfo::exists(saved));
    ASSERT_TRUE(ann.Start(m_server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(m_server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > join panel shown"))) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    const QString shown = QStringLiteral("UI Vorlequin > saved meeting shown: Revue");
    ASSERT_TRUE(ann.WaitFor(shown, 1, kWindowReactionMs)) << ann.Trace();

    ASSERT_TRUE(ClickSavedMeetingPanel(ann, QStringLiteral("delete")));
    const QString question = QStringLiteral("corvale - Delete");
    Keep(ann.Picture(question), QStringLiteral("delete-question.png"));
    ASSERT_TRUE(ann.PressIn(question, QStringLiteral("Return"))) << ann.Trace();
    // The question is modal: the row's click reaches the list once it is
    // answered, and the answer has done its work by then.
    EXPECT_TRUE(ann.WaitAfter(
        shown, [&] { return ClickSavedMeetingPanel(ann, QStringLiteral("row Revue")); }, kWindowReactionMs))
        << ann.Trace();
    EXPECT_TRUE(QFileInfo::exists(saved)) << "Return deleted the save\n" << ann.Trace();
}

// The extent of each run of light pixels (text drawn in white) in the area
// of the picture, runs apart by more than a word's space, left to right.
std::vector<QRect> LightRuns(const QImage& picture, const QRect& area)
{
    constexpr int kGap = 10;
    std::vector<QRect> runs;
    const QRect inside = area.intersected(picture.rect());
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const QColor pixel = picture.pixelColor(x, y);
            if (std::min({pixel.red(), pixel.green(), pixel.blue()}) <= 150)
                continue;
            const QRect dot(x, y, 1, 1);
            if (!runs.empty() && x - runs.back().right() <= kGap)
                runs.back() = runs.back().united(dot);
            else
                runs.push_back(dot);
        }
    return runs;
}

// Ann gives her saved meeting a long name: the list's row shows it whole, on
// one line as wide as the preview writes it beside the list, not wrapped and
// cut in a narrow column at the row's start.
TEST_F(ReadableControls, ALongNameGivenToASaveShowsWholeOnOneLineOfItsRow)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    m_ann = std::make_unique<SeatedClient>(QStringLiteral("ann-long-name"));
    SeatedClient& ann = *m_ann;
    ASSERT_TRUE(WriteSavedMeeting(ann));
    ASSERT_TRUE(ann.Start(m_server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(m_server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > join panel shown"))) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > saved meeting shown: Revue"), 1, kWindowReactionMs))
        << ann.Trace();

    const QString name = QStringLiteral("Revue trimestrielle du projet");
    ASSERT_TRUE(ClickSavedMeetingPanel(ann, QStringLiteral("rename")));
    ASSERT_TRUE(ClickSavedMeetingPanel(ann, QStringLiteral("name field")));
    ASSERT_TRUE(ann.Press(QStringLiteral("ctrl+a")));
    const int names = ann.Count(QStringLiteral("Vorlequin > saved meeting name at "));
    ASSERT_TRUE(ann.TypeCode(name));
    // The list and the preview, laid out again after the rename.
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Vorlequin > saved meeting row ") + name + QStringLiteral(" at "), 1,
                            kWindowReactionMs))
        << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Vorlequin > saved meeting name at "), names + 1, kWindowReactionMs))
        << ann.Trace();
    QPoint row;
    QPoint label;
    ASSERT_TRUE(SavedMeetingPlace(ann.Output(), QStringLiteral("row ") + name, &row));
    ASSERT_TRUE(SavedMeetingPlace(ann.Output(), QStringLiteral("name"), &label));
    static const QRegularExpression extentLine(
        QStringLiteral("Vorlequin > saved meetings panel from (-?\\d+),(-?\\d+) to (-?\\d+),(-?\\d+)"));
    QRegularExpressionMatch extent;
    for (auto it = extentLine.globalMatch(ann.Output()); it.hasNext();)
        extent = it.next();
    ASSERT_TRUE(extent.hasMatch()) << ann.Trace();
    const int panelLeft = extent.captured(1).toInt();
    const int panelRight = extent.captured(3).toInt();
    // The panel's frame line and the list's margin.
    constexpr int kFrame = 3;

    // The row's 37 pixels around its centre, inside the panel's frame; the
    // preview's name on its line, which no other text shares.
    const QImage picture = SettledPicture(ann);
    Keep(picture, QStringLiteral("saved-meeting-long-name.png"));
    const std::vector<QRect> written = LightRuns(
        picture, QRect(QPoint(2 * label.x() - panelRight, label.y() - 10), QPoint(panelRight, label.y() + 10)));
    ASSERT_EQ(written.size(), 1u) << DescribeBoxes(written) << ann.Trace();
    const std::vector<QRect> shown = LightRuns(picture, QRect(QPoint(panelLeft + kFrame, row.y() - 18),
                                                              QPoint(2 * row.x() - panelLeft - kFrame, row.y() + 18)));
    ASSERT_FALSE(shown.empty()) << ann.Trace();
    const QRect widest = *std::max_element(shown.cbegin(), shown.cend(),
                                           [](const QRect& a, const QRect& b) { return a.width() < b.width(); });
    EXPECT_NEAR(widest.width(), written.front().width(), 3)
        << "the row writes " << DescribeBoxes(shown) << "the preview " << DescribeBoxes(written);
    EXPECT_LE(widest.height(), written.front().height() + 2)
        << "the row writes " << DescribeBoxes(shown) << "the preview " << DescribeBoxes(written);
}

// Ann's window in French, her language setting: in the Salon, where Bob
// greeted the room before she came, her chat reads his line from the room's
// history under a day line that is a French date; the side panel's tabs
// show their French titles whole, and the chat's field invites her with its
// accent.
TEST_F(ReadableControls, AFrenchWindowWritesTheChatsDateInFrenchAndItsTabsWhole)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    const QString chatShown = QStringLiteral("UI Vorlequin > room chat shown");
    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob-greets"));
    ASSERT_TRUE(Enter(*bob, m_server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob->WaitFor(kSidePanelShown)) << bob->Trace();
    ASSERT_TRUE(bob->WaitFor(chatShown, 1, kWindowReactionMs)) << bob->Trace();
    ASSERT_TRUE(bob->Place(0, 0));
    // The chat's input lies at the bottom of the side panel.
    const QImage bobs = SettledPicture(*bob);
    ASSERT_TRUE(bob->WaitAfter(
        QStringLiteral("UI Vorlequin > room chat line of Bob"),
        [&] {
            return bob->Click(QPoint(bobs.width() - kSidePanelWidth / 2, bobs.height() - 35))
                   && bob->TypeCode(QStringLiteral("Bonjour"));
        },
        kWindowReactionMs))
        << bob->Trace();

    m_ann = std::make_unique<SeatedClient>(QStringLiteral("ann-french"));
    SeatedClient& ann = *m_ann;
    {
        C_TConfFile conf;
        conf.SetFile(ann.CustomConfFolder() + QStringLiteral("../vorl.client.conf"));
        ASSERT_TRUE(QDir().mkpath(ann.CustomConfFolder()));
        conf[QStringLiteral("Language")] = QStringLiteral("fr");
        ASSERT_TRUE(conf.Save(true));
    }
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSidePanelShown)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(chatShown, 1, kWindowReactionMs)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > chat day line: "), 1, kWindowReactionMs)) << ann.Trace();
    Keep(SettledPicture(ann), QStringLiteral("french-window.png"));
    static const QRegularExpression dayLine(QStringLiteral("chat day line: ([^\n]*)"));
    const QString day = dayLine.match(ann.Output()).captured(1);
    static const QRegularExpression french(
        QStringLiteral("^(lundi|mardi|mercredi|jeudi|vendredi|samedi|dimanche) \\d{1,2} "
                       "(janvier|février|mars|avril|mai|juin|juillet|août|septembre|octobre|novembre|décembre) "
                       "\\d{4}$"));
    EXPECT_TRUE(french.match(day).hasMatch()) << day.toStdString();

    EXPECT_EQ(ann.Count(QString::fromUtf8("UI Vorlequin > room chat input: Écrivez votre message ici...")), 1)
        << ann.Trace();

    // Her side panel's tabs, as the bar last laid them out: the width they
    // want within the bar's, no title cut short.
    static const QRegularExpression tabsLine(
        QStringLiteral("Vorlequin > contact tabs MES CONTACTS; MES DISCUSSIONS: (\\d+) pixels wanted of (\\d+)"));
    QRegularExpressionMatch tabs;
    for (auto it = tabsLine.globalMatch(ann.Output()); it.hasNext();)
        tabs = it.next();
    ASSERT_TRUE(tabs.hasMatch()) << ann.Trace();
    EXPECT_LE(tabs.captured(1).toInt(), tabs.captured(2).toInt()) << tabs.captured(0).toStdString();
}

// The pop-up's picture at the place the client logged last, once it differs
// from the bare screen and stays as it is (it fades in): grabs a quarter of
// a second apart.
QImage SettledPopUp(SeatedClient& who, const QImage& bareScreen, QRect* place)
{
    QImage popUp;
    QImage earlier;
    if (!LastLoggedRect(who.Output(), QStringLiteral("Vorlequin > room pop-up at"), place))
        return popUp;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            QThread::msleep(250);
            earlier = popUp;
            popUp = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(*place);
            return popUp != bareScreen.copy(*place) && Colours(popUp) > 2 && popUp == earlier;
        },
        kWindowReactionMs);
    return popUp;
}

// The rows of the pop-up's text, from its first letters' top to its last
// ones' bottom: light pixels left of the close button's column.
QPair<int, int> TextRows(const QImage& popUp)
{
    const int background = popUp.pixelColor(popUp.width() / 2, popUp.height() - 1).lightness();
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < popUp.height(); ++y)
        for (int x = 0; x < popUp.width() - 60; ++x)
            if (popUp.pixelColor(x, y).lightness() > background + 80) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return {top, bottom};
}

// Two lines Ann types while Bob looks elsewhere show in his corner pop-up,
// the second joining the first's entry: the pop-up's text grows by the
// second line, and its bottom rows hold the pop-up's background alone, the
// last line's letters above them.
TEST_F(ReadableControls, ALineJoiningTheChatPopUpShowsWholeUnderTheOthers)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    const QString chatShown = QStringLiteral("UI Vorlequin > room chat shown");
    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob-pop-up"));
    ASSERT_TRUE(Enter(*bob, m_server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob->WaitFor(chatShown, 1, kWindowReactionMs)) << bob->Trace();
    // Both windows at the screen's corner: the pop-up's corner shows the
    // bare screen before it comes.
    ASSERT_TRUE(bob->Place(0, 0));
    m_ann = std::make_unique<SeatedClient>(QStringLiteral("ann-two-lines"));
    SeatedClient& ann = *m_ann;
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(chatShown, 1, kWindowReactionMs)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));

    const QImage annPicture = SettledPicture(ann);
    const QImage bareScreen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString popUpLine = QStringLiteral("Vorlequin > room pop-up at");
    ASSERT_TRUE(bob->WaitAfter(
        popUpLine,
        [&] {
            return ann.Click(QPoint(annPicture.width() - kSidePanelWidth / 2, annPicture.height() - 35))
                   && ann.TypeCode(QStringLiteral("Here is the agenda for the next meeting, with the budget, the "
                                                  "planning of the works and the list of questions to settle"));
        },
        kMeetingWaitMs))
        << bob->Trace();
    QRect place;
    const QImage first = SettledPopUp(*bob, bareScreen, &place);
    Keep(first, QStringLiteral("chat-pop-up-first-line.png"));
    const QPair<int, int> firstRows = TextRows(first);
    ASSERT_GE(firstRows.first, 0) << "no text in the pop-up at " << place.x() << "," << place.y();

    ASSERT_TRUE(bob->WaitAfter(
        popUpLine, [&] { return ann.TypeCode(QStringLiteral("And the minutes of the last one, to approve")); },
        kMeetingWaitMs))
        << bob->Trace();
    const QImage both = SettledPopUp(*bob, bareScreen, &place);
    Keep(both, QStringLiteral("chat-pop-up-joined-line.png"));
    const QPair<int, int> bothRows = TextRows(both);
    // One more line of text: a line's height, some ten pixels or more.
    EXPECT_GE(bothRows.second - bothRows.first, firstRows.second - firstRows.first + 10)
        << "the joining line is cut off: text rows " << firstRows.first << "-" << firstRows.second << " then "
        << bothRows.first << "-" << bothRows.second << " in " << place.width() << "x" << place.height();
    EXPECT_LT(bothRows.second, both.height() - 4) << "the last line runs into the pop-up's bottom edge";
}

} // namespace
