// The keyboard while a box of the window is open: the sample table's door
// offers "Save and Export", which opens with the keyboard in its name field,
// the name there selected, so a name typed at once replaces it and Return
// saves under it. Keys that reach the main window while the box is open go
// to the box: none draws or asks anything on the board.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kBoxJoinPanel = QStringLiteral("UI Vorlequin > join panel shown");
const QString kBoxDoorAsked = QStringLiteral("Sample > leaving asked, save offered");
const QString kSaveBox = QStringLiteral("corvale - Save and Export");
// What the sample's board keys R, E and C log: a zone drawn, a summary and
// a screen capture asked.
const QStringList kBoardKeyLines = {QStringLiteral("Sample > zone"), QStringLiteral("Sample > summary asked"),
                                    QStringLiteral("Sample > screen capture asked")};

// The names the saves under the folder carry (the second line of each
// ".vrso" file).
QStringList SaveNames(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, {QStringLiteral("*.vrso")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        if (lines.size() > 1)
            names << QString::fromUtf8(lines[1]).trimmed();
    }
    return names;
}

using BoxKeyboard = C_TMeetingFixture;

TEST_F(BoxKeyboard, TheSaveBoxTakesTheNameTypedAtOnceAndNoKeyReachesTheBoardUnderIt)
{
    SeatedClient ann(QStringLiteral("ann-box"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("CABINET5")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    QPoint door;
    ASSERT_TRUE(ControlOnScreen(ann, QStringLiteral("door"), &door)) << ann.Trace();
    const QString home = ann.ConfigFolder().chopped(QStringLiteral(".config/").size());

    // The box open, the main window given the keyboard back: R, E and C
    // typed there go to the box, not to the board. Escape then cancels the
    // box, and the table stays.
    ASSERT_TRUE(ann.Click(door));
    ASSERT_TRUE(ann.WaitFor(kBoxDoorAsked)) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(kLeaveQuestion, QStringLiteral("Return"))) << ann.Trace();
    ASSERT_NE(ann.Window(kSaveBox), 0UL) << ann.Trace();
    ASSERT_TRUE(ann.Raise()) << ann.Trace();
    for (const char* key : {"r", "e", "c"})
        ASSERT_TRUE(ann.Press(QLatin1String(key))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(kSaveBox, QStringLiteral("Escape"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > save answered false"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > staying in the room"))) << ann.Trace();
    for (const QString& line : kBoardKeyLines)
        EXPECT_EQ(ann.Count(line), 0) << line.toStdString() << "\n" << ann.Trace();

    // As a person does: the door, Yes, and the name typed as soon as the
    // box shows, then Return. The name replaces the one the box offered.
    ASSERT_TRUE(ann.Click(door + QPoint(6, 6)));
    ASSERT_TRUE(ann.WaitFor(kBoxDoorAsked, 2)) << ann.Trace();
    const int joinPanels = ann.Count(kBoxJoinPanel);
    ASSERT_TRUE(ann.PressIn(kLeaveQuestion, QStringLiteral("Return"))) << ann.Trace();
    ASSERT_NE(ann.Window(kSaveBox), 0UL) << ann.Trace();
    ASSERT_TRUE(ann.TypeHere(QStringLiteral("Cabinet review"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > save answered true"))) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("Sample > save answered false")), 1) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kBoxJoinPanel, joinPanels + 1, kMeetingWaitMs)) << ann.Trace();
    EXPECT_TRUE(SaveNames(home).contains(QStringLiteral("Cabinet review")))
        << SaveNames(home).join(QStringLiteral(", ")).toStdString() << "\n"
        << ann.Trace();
    for (const QString& line : kBoardKeyLines)
        EXPECT_EQ(ann.Count(line), 0) << line.toStdString() << "\n" << ann.Trace();
    EXPECT_EQ(UnexplainedErrors(ann.Output()).join(QLatin1Char('\n')).toStdString(), "") << ann.Trace();
}

} // namespace
