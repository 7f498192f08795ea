/*
 * These tests drive the room chat through a whole cycle: texts and member notifications go in, a
 * JSON save or a plain text export comes out in the fixture's temporary user folder, and the files
 * are read back raw. A save is also loaded into a second chat, to check both its history and the
 * snapshot handed back for other clients. The rest covers the zone filter, clearing one zone and
 * saving on another thread while texts arrive. Expectations on zones rely on the fixture placing
 * the user in zone 2.
 */
#include "contacts/C_TRoomChat.h"

#include "contacts/ChatCoreFixture.h"
#include "global/S_TAllChat.h"
#include "synch/C_TSynchChat.h"
#include "utils/C_TDatetime.h"
#include "zek/S_TEvent.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <cjson/cJSON.h>

#include <atomic>
#include <thread>

namespace {

// Counts from the same instant as the fixture's clock, so LocalAt(1) is 14:03:23 local time.
QDateTime LocalAt(int second)
{
    return QDateTime(QDate(2020, 1, 15), QTime(14, 3, 22)).addSecs(second);
}

// The user's room chat: messages are added as the room receives them.
class RoomChatFiles : public ChatCoreFixture
{
protected:
    void Receive(C_TRoomChat& chat, unsigned long long uid, const QString& text, unsigned char zone, int second = 0)
    {
        // The message carries UTC, yet the export test expects the local 14:03:22 again, so a
        // conversion back is covered as well.
        C_TDatetime when(LocalAt(second).toUTC());
        chat.AddMessage(uid, text, when, zone);
    }
    // A missing file and an empty one both read as an empty array; tests that care about the
    // difference ask QFile::exists.
    QByteArray Read(const QString& name) const
    {
        QFile file(m_user.File(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The texts of a saved "chat.txt", in file order.
    QStringList SavedTexts() const
    {
        QStringList texts;
        const QByteArray bytes = Read(QStringLiteral("chat.txt"));
        // Unparsable bytes give a null root, over which the loop runs zero times, so a broken save
        // shows up as an empty list.
        cJSON* root = cJSON_ParseWithLength(bytes.constData(), static_cast<size_t>(bytes.size()));
        const cJSON* element = nullptr;
        cJSON_ArrayForEach(element, root)
        {
            // Each element must have a string "msg". The text is copied here because cJSON frees
            // its strings with the root.
            texts << QString::fromUtf8(cJSON_GetObjectItemCaseSensitive(element, "msg")->valuestring);
        }
        cJSON_Delete(root);
        return texts;
    }
    QString Folder() const { return m_user.Path(); }
};

TEST_F(RoomChatFiles, SaveAndExportKeepTheThousandMostRecentMessages)
{
    C_TRoomChat chat(1);
    // Of m0 to m1499 the limit of 1000 drops the oldest 500, which makes m500 the first one kept.
    for (int i = 0; i < 1500; ++i)
        Receive(chat, 0xa, QStringLiteral("m%1").arg(i), 255);

    ASSERT_TRUE(chat.Save(Folder()));
    const QStringList saved = SavedTexts();
    ASSERT_EQ(saved.size(), 1000);
    EXPECT_EQ(saved.first(), QStringLiteral("m500"));
    EXPECT_EQ(saved.last(), QStringLiteral("m1499"));

    ASSERT_TRUE(chat.Export(Folder(), 255));
    // Splitting at '\n' leaves the '\r' on each piece but the last; exactly 1000 pieces therefore
    // also proves that no line break follows the final line.
    QList<QByteArray> exported = Read(C_TRoomChat::ExportFileName()).split('\n');
    ASSERT_EQ(exported.size(), 1000);
    EXPECT_TRUE(exported.first().endsWith(" > m500\r"));
    EXPECT_TRUE(exported.last().endsWith(" > m1499"));

    // A newer notification takes one of the thousand places and ends the
    // export with a line break.
    chat.AddMember(0xb);
    // The window now holds m501 to m1499 and the notification, which is not written, leaving 999
    // texts.
    ASSERT_TRUE(chat.Save(Folder()));
    EXPECT_EQ(SavedTexts().size(), 999);
    ASSERT_TRUE(chat.Export(Folder(), 255));
    const QByteArray bytes = Read(C_TRoomChat::ExportFileName());
    EXPECT_TRUE(bytes.endsWith(" > m1499\r\n"));
    // 999 lines with 999 breaks: here the last line has its own, unlike in the first export.
    EXPECT_EQ(bytes.count('\n'), 999);
}

TEST_F(RoomChatFiles, OnlyNotificationsSaveAnEmptyArrayThatLoadsAsAnEmptyChat)
{
    C_TRoomChat chat(1);
    chat.AddMember(0xb);
    chat.RemoveMember(0xb);
    ASSERT_TRUE(chat.Save(Folder()));
    EXPECT_EQ(Read(QStringLiteral("chat.txt")), QByteArray("[\n\n]"));

    C_TRoomChat restored(1);
    // The caller owns the snapshot. It is not null even for an empty array, which sets an empty
    // save apart from a missing file.
    std::unique_ptr<S_TAllChat> snapshot(restored.Load(Folder()));
    ASSERT_NE(snapshot, nullptr);
    C_TSynchChat synch;
    ASSERT_TRUE(synch.Deserialize(snapshot->m_buff));
    EXPECT_TRUE(synch.Entries().isEmpty());
    EXPECT_EQ(restored.GetHistory()->Count(), 0);
}

TEST_F(RoomChatFiles, ASavedChatComesBackForTheOthers)
{
    C_TRoomChat chat(1);
    Receive(chat, 0xa, QStringLiteral("first"), 255, 0);
    // A notification between the two texts shows that it takes no entry in the snapshot or the
    // restored history.
    chat.AddMember(0xc);
    Receive(chat, 0xb, QStringLiteral("second"), 3, 1);
    ASSERT_TRUE(chat.Save(Folder()));

    C_TRoomChat restored(1);
    std::unique_ptr<S_TAllChat> snapshot(restored.Load(Folder()));
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->m_deliveryFilter, S_TMessage::DeliverAllButSender);
    C_TSynchChat synch;
    ASSERT_TRUE(synch.Deserialize(snapshot->m_buff));
    ASSERT_EQ(synch.Entries().size(), 2);
    EXPECT_EQ(synch.Entries().at(1).m_from, 0xbu);
    // The entry's kind carries the zone of the text, and m_to below carries its time in
    // milliseconds since 1970.
    EXPECT_EQ(synch.Entries().at(1).m_kind, 3);
    EXPECT_EQ(static_cast<long long>(synch.Entries().at(1).m_to), LocalAt(1).toMSecsSinceEpoch());
    EXPECT_EQ(restored.GetHistory()->CopyRecent(1).at(0).m_msg, QStringLiteral("second"));

    // No "chat.txt": nothing to restore, the history as it was.
    TempFolder empty;
    EXPECT_EQ(restored.Load(empty.Path()), nullptr);
    EXPECT_EQ(restored.GetHistory()->Count(), 2);
}

TEST_F(RoomChatFiles, AnExportLineNamesTimeAuthorAndText)
{
    // Only 0xa gets a nick; 0xe stays without one, so its line must fall back to the unknown nick.
    m_manager->SetMembersNick({0xa}, QStringLiteral("Ann"));
    C_TRoomChat chat(1);
    Receive(chat, 0xa, QStringLiteral("hello"), 255);
    Receive(chat, 0xe, QStringLiteral("who?"), 255, 1);
    ASSERT_TRUE(chat.Export(Folder(), 255));
    EXPECT_EQ(Read(C_TRoomChat::ExportFileName()),
              (QStringLiteral("2020.01.15 14:03:22 - Ann > hello\r\n2020.01.15 14:03:23 - ")
               + C_TChatManager::UnknownNick() + QStringLiteral(" > who?"))
                  .toUtf8());

    // A zone without lines writes no file.
    ASSERT_TRUE(QFile::remove(m_user.File(C_TRoomChat::ExportFileName())));
    EXPECT_TRUE(chat.Export(Folder(), 3));
    EXPECT_FALSE(QFile::exists(m_user.File(C_TRoomChat::ExportFileName())));
}

TEST_F(RoomChatFiles, ATextOfTheUsersZonePostsTheRoomEvent)
{
    C_TRoomChat chat(1);
    QSignalSpy shown(&chat, &C_TChatInstance::NewMessage);
    Receive(chat, 0xa, QStringLiteral("here"), 2);
    // Zone 5 is not the user's zone: the text enters the history, hence the count of 2, but raises
    // neither the signal nor an event.
    Receive(chat, 0xa, QStringLiteral("there"), 5);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(m_events.Count(S_TEvent::ChatRoomReceive), 1);
    EXPECT_EQ(m_events.Count(S_TEvent::ChatPrivateReceive), 0);
    EXPECT_EQ(chat.GetHistory()->Count(), 2);
}

TEST_F(RoomChatFiles, ClearingTheRoomChatKeepsTheGroupChatsFiles)
{
    const QString groupFile = SaveRoot() + QStringLiteral("2020/01/chat_0.txt");
    QDir().mkpath(SaveRoot() + QStringLiteral("2020/01"));
    QFile file(groupFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[\n]");
    file.close();

    C_TRoomChat chat(1);
    Receive(chat, 0xa, QStringLiteral("a"), 2);
    Receive(chat, 0xa, QStringLiteral("b"), 255);
    QSignalSpy cleared(&chat, &C_TChatInstance::Clear);
    // Only "a" was said in zone 2, so "b" of zone 255 is the one line left.
    chat.ClearHistory(2);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(chat.GetHistory()->Count(), 1);
    EXPECT_TRUE(QFile::exists(groupFile));
}

TEST_F(RoomChatFiles, SavingOnAWorkerWhileTextsArriveReadsAWholeList)
{
    C_TRoomChat chat(1);
    std::atomic<bool> done{false};
    std::atomic<int> saves{0};
    std::atomic<bool> allSaved{true};
    std::thread saver([&] {
        // The worker saves to its own folder, so its files never mix with those the test reads at
        // the end.
        TempFolder folder;
        while (!done.load()) {
            // After a failed save the && skips further ones, but the counter still rises, so the
            // loop below can finish. Only this thread writes allSaved, so the separate load and
            // store lose nothing.
            allSaved = allSaved.load() && chat.Save(folder.Path());
            ++saves;
        }
    });
    // Texts go on arriving until the worker has saved meanwhile, however
    // late a loaded machine lets its thread start.
    QElapsedTimer arriving;
    arriving.start();
    int arrived = 0;
    // At least 10000 texts arrive; beyond that the loop goes on only while no save is counted, for
    // up to 60 seconds.
    for (; arrived < 10000 || (saves.load() == 0 && arriving.elapsed() < 60000); ++arrived)
        Receive(chat, 0xa, QStringLiteral("line %1").arg(arrived), 255);
    // The flag must be set before the join, as the worker loops until it sees it.
    done = true;
    saver.join();
    EXPECT_TRUE(allSaved.load());
    EXPECT_GT(saves.load(), 0);

    ASSERT_TRUE(chat.Save(Folder()));
    const QStringList saved = SavedTexts();
    ASSERT_EQ(saved.size(), C_TRoomChat::kMaxSavedLines);
    EXPECT_EQ(saved.last(), QStringLiteral("line %1").arg(arrived - 1));
}

} // namespace
