/*
 * Checks what the main window shows of the room: slot pictures and avatars, the title, the menu of
 * one participant and the participants tab. The tests seat people through the fixture's room, then
 * ask the window or send it a core message. Pictures are told apart by the colour of one pixel, so
 * each slot cell and avatar is filled with a single colour.
 */
#include "ParticipantsFixture.h"

#include "global/CoreMessageIds.h"
#include "gui/C_TMenuUserRoom.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TUsersList.h"
#include "gui/CoreMessageFixture.h"
#include "network/C_TKessaCache.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>

namespace {

class ParticipantsWindow : public ParticipantsTest
{
protected:
    // A theme picture of nine 32 x 32 cells from x = 48, each of its own colour.
    void WriteSlotCells()
    {
        // The cells run down each column first: cell 4 is column 1, row 1, at (80, 32). Three
        // columns from x = 48 end at 144, three rows at 96.
        QImage cells(144, 96, QImage::Format_RGB32);
        cells.fill(Qt::black);
        QPainter painter(&cells);
        for (int cell = 0; cell < 9; ++cell)
            painter.fillRect(48 + (cell / 3) * 32, (cell % 3) * 32, 32, 32, CellColour(cell));
        painter.end();
        ASSERT_TRUE(cells.save(m_themeFolder.Path() + QStringLiteral("hand-ressources.png")));
    }
    // Hues 40 degrees apart, 0 to 320, keep the nine distinct. toRgb matters because QColor's
    // comparison also looks at the colour model, and Colour returns RGB.
    static QColor CellColour(int cell) { return QColor::fromHsv(cell * 40, 255, 255).toRgb(); }
    static QColor Colour(const QPixmap& picture)
    {
        // A null picture gives an invalid colour, which equals no cell's colour.
        return picture.isNull() ? QColor() : QColor(picture.toImage().pixel(0, 0));
    }
};

TEST_F(ParticipantsWindow, SlotPicturesRepeatEveryNineSlotsAndStrayNumbersAreSlotZero)
{
    WriteSlotCells();
    Vorlequin& window = MakeWindow();
    const struct
    {
        int slot;
        int cell;
    } cases[] = {{0, 0}, {9, 0}, {18, 0}, {27, 0}, {119, 2}, {-1, 0}, {120, 0}, {4, 4}};
    for (const auto& item : cases)
        EXPECT_EQ(Colour(window.GetColorIcon(item.slot)), CellColour(item.cell)) << item.slot;
    // Slot 119 is the cell at (48, 64), a whole one.
    EXPECT_EQ(window.GetColorIcon(119).size(), QSize(32, 32));
}

TEST_F(ParticipantsWindow, ASeatedParticipantsAvatarComesFromTheRoomAndABadFileShowsNothing)
{
    WriteSlotCells();
    const TempFolder cacheFolder;
    // The cache is one per process: the test creates it if there is none, and destroys it just in
    // that case.
    const bool ownCache = C_TKessaCache::getInstance() == nullptr;
    if (ownCache)
        C_TKessaCache::Create(cacheFolder.Path());
    C_TKessaCache* cache = C_TKessaCache::getInstance();
    ASSERT_NE(cache, nullptr);
    {
        Vorlequin& window = MakeWindow();
        Seat(3, 0xB2, QStringLiteral("Bob"));
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            red.save(&buffer, "PNG");
        }
        // The avatar is stored under the user's id, 0xB2, while the window is asked by slot; the
        // room's seat 3 links the two.
        ASSERT_TRUE(cache->AddUserAvatar(0xB2, png, QStringLiteral("h1")));
        EXPECT_EQ(Colour(window.GetColorIcon(3)), QColor(Qt::red));
        // 12 leaves the remainder 3, the colour slot 3 would have without an avatar.
        EXPECT_EQ(Colour(window.GetColorIcon(12)), CellColour(3)) << "an empty slot shows its colour";

        // The same hash and file are not read again, whatever the file became.
        const QString file = cache->GetUserAvatarFile(0xB2);
        ASSERT_FALSE(file.isEmpty());
        // The file closes when the lambda returns, so the bytes are written before the window
        // looks again.
        const auto overwrite = [&](const QByteArray& bytes) {
            QFile avatar(file);
            ASSERT_TRUE(avatar.open(QIODevice::WriteOnly | QIODevice::Truncate));
            avatar.write(bytes);
        };
        overwrite("no picture at all");
        EXPECT_EQ(Colour(window.GetColorIcon(3)), QColor(Qt::red));

        // A new hash over a file that is no picture shows nothing.
        ASSERT_TRUE(cache->AddUserAvatar(0xB2, png, QStringLiteral("h2")));
        // Written after the cache has taken the new hash, so the bad bytes are what the window
        // finds on disk.
        overwrite("no picture at all");
        EXPECT_TRUE(window.GetColorIcon(3).isNull());
        // A file far larger than any avatar is not read.
        ASSERT_TRUE(cache->AddUserAvatar(0xB2, png, QStringLiteral("h3")));
        // Over the limit by the size of the PNG.
        ASSERT_TRUE(QFile::resize(file, Vorlequin::kMaxAvatarBytes + png.size()));
        EXPECT_TRUE(window.GetColorIcon(3).isNull());
    }
    if (ownCache)
        C_TKessaCache::Destroy();
}

TEST_F(ParticipantsWindow, TheTitleNamesTheRoomInAMeeting)
{
    const C_TRoom::S_THooks saved = C_TRoom::GetHooks();
    C_TRoom::S_THooks hooks = saved;
    hooks.roomInfo = [](const QString&, S_TRooms& room) {
        room.m_name = QStringLiteral("Salon");
        return 0;
    };
    C_TRoom::SetHooks(hooks);
    // SetUp has already described a session without this hook, so the room is reset and described
    // again to ask for its name.
    m_room.Reset();
    Describe({});
    // The hooks are static; they are put back before the assertion that could end the test early.
    C_TRoom::SetHooks(saved);
    ASSERT_EQ(m_room.GetRoomName(), QStringLiteral("Salon"));

    Vorlequin& window = MakeWindow();
    window.m_inMeeting = true;
    window.EnterTheMeeting();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("corvale - Salon"));
    window.m_inMeeting = false;
    window.LeaveTheMeeting();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("corvale"));
}

TEST_F(ParticipantsWindow, AScriptsMenuRequestOpensTheParticipantsMenuOnlyForAnId)
{
    auto window = std::make_unique<SeamedWindow>();
    Seat(0, 0xA1, QStringLiteral("Ann"));
    Seat(1, 0xB2, QStringLiteral("Bob"));
    // Texts that are no participant's id open nothing; the messages are handled in order.
    for (const QString& text : {QStringLiteral("zz"), QString(), QStringLiteral("0"), QStringLiteral("b2")})
        window->ReceiveCoreMessage(CORE_MSG_USER_MENU, 0, text);
    // The window handles the messages later, from the event loop. The valid id was sent last, so
    // once its menu exists the three other texts have been dealt with, and a single menu proves
    // they opened none.
    ASSERT_TRUE(WaitUntil([&] { return !window->findChildren<C_TMenuUserRoom*>().isEmpty(); }, 10000));
    const QList<C_TMenuUserRoom*> menus = window->findChildren<C_TMenuUserRoom*>();
    ASSERT_EQ(menus.size(), 1);
    C_TMenuUserRoom* menu = menus.first();
    // The text is read as hexadecimal: "b2" is Bob's id.
    EXPECT_EQ(menu->Target(), 0xB2u);
    EXPECT_TRUE(menu->Menu()->isVisible());
    menu->Menu()->hide();
}

TEST_F(ParticipantsWindow, TheParticipantsTabHoldsTheListTheRoomFills)
{
    Vorlequin& window = MakeWindow();
    C_TUsersList* list = window.GetRightPanel()->GetUsersList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(window.GetRightPanel()->ui.tabParticipants->isAncestorOf(list));
    Seat(0, 0xA1, QStringLiteral("Ann"));
    // The test emits the room's signals itself; the list, already built with the window, fills on
    // the first and empties on the second.
    emit m_room.roomStarted();
    ASSERT_NE(list->UserRow(0), nullptr);
    EXPECT_EQ(list->UserRow(0)->text(0), QStringLiteral("Ann"));
    emit m_room.roomEnded();
    EXPECT_EQ(list->UserRowCount(), 0);
}

} // namespace
