// The room chat, calendar links, module messages and the two panels as the
// packages call them.

#include "ScriptServiceFixture.h"

#include "global/S_TDispatchMessage.h"
#include "manager/C_TMain.h"
#include "manager/C_TTableChatManager.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "zek/ScriptChatFunctions.h"

#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace scriptservices {
namespace {

// The core's services, with the texts sent to the room chat written down.
class ChatServices : public RecordingServices
{
public:
    // Notes the text before passing it on, so the recording base class still sees the call too.
    void SendRoomChatText(const QString& text) override
    {
        sent << text;
        RecordingServices::SendRoomChatText(text);
    }
    // Texts in call order, as they leave the script function and thus after any cut.
    QStringList sent;
};

// Puts a real chat manager into the core and makes m_chat the installed services. Incoming texts
// enter through Receive and are read back by scripts; outgoing ones end in m_chat.sent.
class ChatFunctions : public ScriptServiceFixture
{
protected:
    void SetUp() override
    {
        ScriptServiceFixture::SetUp();
        m_tableChat = std::make_unique<C_TTableChatManager>();
        // The core gets a plain pointer while m_tableChat keeps ownership, so TearDown has to
        // clear this pointer before it frees the manager.
        m_core->m_tableChatManager = m_tableChat.get();
        I_TScriptServices::Install(&m_chat);
    }
    void TearDown() override
    {
        // Both borrowed pointers are taken back first. After that the manager can be destroyed and
        // the base fixture can shut down without the core still pointing at it.
        I_TScriptServices::Install(&m_services);
        m_core->m_tableChatManager = nullptr;
        m_tableChat.reset();
        ScriptServiceFixture::TearDown();
    }
    // Hands the manager a chat record directly, as if it had arrived from the given sender, with
    // no network involved.
    void Receive(unsigned long long sender, const QByteArray& text)
    {
        S_TDispatchMessage record;
        record.m_messageID = C_TTableChatManager::kChatText;
        record.m_zone = 255;
        record.m_sender = sender;
        record.m_buff = C_TByteArray(text);
        m_tableChat->ReceiveMessage(&record);
    }

    ChatServices m_chat;
    std::unique_ptr<C_TTableChatManager> m_tableChat;
};

TEST_F(ChatFunctions, ATextIsSentOnlyWithBothArgumentsAndCutToTheChatsLimit)
{
    // Show gives the number of returned values, a colon, then the values joined by commas; "0:"
    // means that nothing came back.
    EXPECT_EQ(Show("TTSendMessage('hello from Ann')"), "0:");
    EXPECT_EQ(m_log.Count("SYSTEM > TTSendMessage() > bad argument list size"), 1) << m_log.Text().toStdString();
    EXPECT_TRUE(m_chat.sent.isEmpty());

    // The count of arguments matters here, not the second one's value: 0 passes, and so does an
    // explicit nil, which Lua counts as an argument.
    EXPECT_EQ(Show("TTSendMessage('hello from Ann', 0)"), "0:");
    // Each repeated character takes two bytes in UTF-8, so this is 5000 characters in 10000 bytes.
    // The cut counts characters and splits none. kScriptChatTextMax has to stay below 5000 for the
    // cut to be put to the test.
    EXPECT_EQ(Show("TTSendMessage(string.rep('\xc3\xa9', 5000), nil)"), "0:");
    ASSERT_EQ(m_chat.sent.size(), 2);
    EXPECT_EQ(m_chat.sent.at(0), QStringLiteral("hello from Ann"));
    EXPECT_EQ(m_chat.sent.at(1), QString(kScriptChatTextMax, QChar(0xe9)));
}

TEST_F(ChatFunctions, ReceivedTextsAreHandedOverOnce)
{
    Receive(0x1a2b, "hello");
    Receive(0x7, "two<br>lines");
    // Each message gives two values, the sender in hexadecimal without a prefix and then the text,
    // so two messages make four. "<br>" arrives as a line break.
    EXPECT_EQ(Show("TGetLastMessages()"), "4:1a2b,hello,7,two\nlines");
    // The first call emptied the store. The two extra arguments are accepted without effect.
    EXPECT_EQ(Show("TGetLastMessages(1, 2)"), "0:");
}

TEST_F(ChatFunctions, TheOptionsPageAlwaysShowsTheTable)
{
    EXPECT_EQ(Show("TSetOptionVisible(false)"), "0:");
    EXPECT_EQ(Show("TSetOptionVisible(true)"), "0:");
    EXPECT_EQ(Show("TSetOptionVisible()"), "0:");
    // The calls return nothing, so their effect is read from the messages the picture panel
    // recorded: two entries for three calls.
    EXPECT_EQ(m_pictureGui.messages, QStringList({"18/0", "18/1"}));
}

TEST_F(ChatFunctions, PanelAndMembersQuestionsAnswerWithoutAWindowOrRoom)
{
    // A hidden panel is a real answer, one value false, while the calls below return no value at
    // all.
    EXPECT_EQ(Show("TIsPanelContactVisible()"), "1:false");
    // No chat manager, no room chat: nothing happens.
    EXPECT_EQ(Show("TShowMemebersUI()"), "0:");
    EXPECT_EQ(Show("TSendDllMsg('nomodule', 3, 'x')"), "0:");
    EXPECT_EQ(Show("TSendEmail('a@b.c', 'invite')"), "0:");
}

// The backend's answers as the core's services hand them over.
class RoomListServices : public ChatServices
{
public:
    QString PublicRoomsJson() override { return publicRooms; }
    QStringList ActiveMeetings(const QString& packageKey) override
    {
        // Both keyed questions note their key in the same list, in call order, so one comparison
        // shows which calls got through to the backend.
        asked << packageKey;
        return meetings;
    }
    QString RarezizIdarForPackage(const QString& packageKey) override
    {
        asked << packageKey;
        return ownRoom;
    }
    // The test fills these answers in before it runs a script. Left alone they are empty, which is
    // what the test of empty answers relies on.
    QString publicRooms;
    QStringList meetings;
    QString ownRoom;
    QStringList asked;
};

class RoomListFunctions : public ChatFunctions
{
protected:
    void SetUp() override
    {
        ChatFunctions::SetUp();
        // Has to follow the base SetUp, which installs m_chat and would otherwise replace this
        // object. The inherited TearDown puts m_services back.
        I_TScriptServices::Install(&m_lists);
    }
    RoomListServices m_lists;
};

TEST_F(RoomListFunctions, ListsAndTheOwnRoomReachTheScriptAsTexts)
{
    m_lists.publicRooms = QStringLiteral("[{\n\t\"name\":\t\"Salon \u00e9\"\n}]");
    m_lists.meetings = QStringList({"M1", "M2", "M3"});
    m_lists.ownRoom = QStringLiteral("ROOM42");
    // The rooms arrive as the untouched JSON text, tabs and line breaks included. Meetings come
    // back as separate values, not as a Lua table, hence "3:". The rooms call tolerates extra
    // arguments; the other two are refused when their count is wrong.
    const struct
    {
        const char* call;
        const char* shown;
    } cases[] = {
        {"TGetPublicRooms(1, 2)", "1:[{\n\t\"name\":\t\"Salon \xc3\xa9\"\n}]"},
        {"TGetActiveMeetings('pkg')", "3:M1,M2,M3"},
        {"TGetActiveMeetings()", "0:"},
        {"TGetActiveMeetings('pkg', 2)", "0:"},
        {"TCreateMyRarezizIdar('pkg')", "1:ROOM42"},
        {"TCreateMyRarezizIdar({})", "1:ROOM42"},
        {"TCreateMyRarezizIdar()", "0:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Show(c.call), c.shown);
    }
    // Calls refused by the count check never reach the backend; a table is an empty key.
    EXPECT_EQ(m_lists.asked, QStringList({"pkg", "pkg", ""}));
    // The log is not cleared between rows, so the counts cover the whole loop: meetings asked with
    // no argument and with two make 2, the own room asked with none makes 1.
    EXPECT_EQ(m_log.Count("SYSTEM > TGetActiveMeetings() > bad argument list size"), 2) << m_log.Text().toStdString();
    EXPECT_EQ(m_log.Count("SYSTEM > TCreateMyRarezizIdar() > bad argument list size"), 1);
}

TEST_F(RoomListFunctions, EmptyAnswersGiveAnEmptyTextAndNoMeetings)
{
    // An empty text is still one returned value, whereas an empty list returns none.
    EXPECT_EQ(Show("TGetPublicRooms()"), "1:");
    EXPECT_EQ(Show("TGetActiveMeetings('pkg')"), "0:");
    EXPECT_EQ(Show("TCreateMyRarezizIdar('pkg')"), "1:");
}

TEST_F(ChatFunctions, WithoutABackendTheListsAreEmpty)
{
    // The core's own services, with no backend client: neutral answers.
    I_TScriptServices::Install(&m_services);
    // These are the same answers an empty backend gives, so a script cannot tell the two
    // situations apart.
    EXPECT_EQ(Show("TGetPublicRooms()"), "1:");
    EXPECT_EQ(Show("TGetActiveMeetings('pkg')"), "0:");
    EXPECT_EQ(Show("TCreateMyRarezizIdar('pkg')"), "1:");
}

// Calendar links reach the system's opener: xdg-open in its generic mode with
// BROWSER pointing at a script that writes down what it was given.
class AgendaFunctions : public ChatFunctions
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("xdg-open").isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL("xdg-open (xdg-utils) is not installed");
        ChatFunctions::SetUp();
        m_record = m_folder.File("opened.txt");
        ASSERT_TRUE(
            m_folder.Write("browser.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + m_record.toUtf8() + "\"\n"));
        // The script is started as a program, so it needs the execute right on top of read and
        // write.
        QFile::setPermissions(m_folder.File("browser.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SaveAndSet("BROWSER", m_folder.File("browser.sh").toUtf8());
        SaveAndSet("XDG_CURRENT_DESKTOP", "X-Generic");
        // An empty value means unset in SaveAndSet. With no display, xdg-open's generic mode does
        // not look for a graphical handler and falls to BROWSER.
        SaveAndSet("DISPLAY", QByteArray());
        SaveAndSet("WAYLAND_DISPLAY", QByteArray());
    }
    void TearDown() override
    {
        // A null value marks a variable that did not exist before the test. It is unset again,
        // since setting it to an empty text would leave it defined.
        for (auto it = m_savedEnv.cbegin(); it != m_savedEnv.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
        ChatFunctions::TearDown();
    }
    // Call it once per variable in a test: a second call would save the test's own value over the
    // original, and TearDown would restore the wrong one.
    void SaveAndSet(const char* name, const QByteArray& value)
    {
        m_savedEnv.insert(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // The link is written by another process, so the file has to be waited for. Removing it
    // afterwards lets the next call count from zero.
    QStringList Opened(int count)
    {
        const QStringList lines = WaitForLines(m_record, count, 20000);
        QFile::remove(m_record);
        return lines;
    }

    TempFolder m_folder;
    QString m_record;
    QMap<QByteArray, QByteArray> m_savedEnv;
};

TEST_F(AgendaFunctions, OneEncodedLinkOpensForTheCalendarNamed)
{
    // Yahoo takes the duration as two digits of hours and two of minutes: 5400 seconds are 1 h 30,
    // so 0130, and 36000 seconds are 10 h, so 1000. In the Outlook row the quote, "&" and "#"
    // become %22, %26 and %23. An unknown calendar name or a missing duration opens nothing.
    const struct
    {
        const char* call;
        const char* opened; // the link's start, or null when nothing opens
        const char* part;   // a part the link holds
    } cases[] = {
        {"TCreateAgenda('Google', 'Team meeting', 'Salon', 'Notes', '2020.01.15 14:00', 3600)",
         "https://calendar.google.com/calendar/r/eventedit?text=Team", "&pli=1"},
        {"TCreateAgenda('yahoo', 'T', 'L', 'D', '2020.01.15 14:00', 5400)", "https://calendar.yahoo.com/?v=60",
         "&dur=0130&"},
        {"TCreateAgenda('yahoo', 'T', 'L', 'D', '2020.01.15 14:00', 36000)", "https://calendar.yahoo.com/?v=60",
         "&dur=1000&"},
        {"TCreateAgenda('outlook', 'a\"b&c#d', 'q\"&#', '\"&#', '2020.01.15 14:00', 60)",
         "https://outlook.live.com/owa/?path=/calendar/action/compose", "&subject=a%22b%26c%23d&location=corvale"},
        {"TCreateAgenda('other', 'T', 'L', 'D', '2020.01.15 14:00', 60)", nullptr, nullptr},
        {"TCreateAgenda('google', 'T', 'L', 'D', '2020.01.15 14:00')", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Show(c.call), "0:");
        const QStringList opened = Opened(c.opened != nullptr ? 1 : 0);
        // Rows without a link end here, because the checks below read the first line of the list.
        if (c.opened == nullptr) {
            EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
            continue;
        }
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened.at(0).startsWith(QString::fromUtf8(c.opened))) << opened.at(0).toStdString();
        EXPECT_TRUE(opened.at(0).contains(QString::fromUtf8(c.part))) << opened.at(0).toStdString();
        // The texts' quotes, "&" and "#" stay encoded: one link, its query whole.
        EXPECT_FALSE(opened.at(0).contains('"'));
        // A bare "#" would start the fragment and drop the rest of the query.
        EXPECT_FALSE(opened.at(0).contains('#'));
    }

    // Checks the same kind of link from the receiver's side, by taking it apart and decoding each
    // text.
    EXPECT_EQ(Show("TCreateAgenda('outlook', 'a\"b&c#d', 'q\"&#', '\"&# ok', '2020.01.15 14:00', 60)"), "0:");
    const QStringList opened = Opened(1);
    ASSERT_EQ(opened.size(), 1);
    const QUrlQuery query{QUrl(opened.at(0))};
    // Each of the three texts holds an "&". Any of them left bare would split its item and raise
    // the count above seven.
    EXPECT_EQ(query.queryItems().size(), 7);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), QStringLiteral("a\"b&c#d"));
    // The room text does not stand alone: the location carries a fixed prefix and a dash before
    // it.
    EXPECT_EQ(query.queryItemValue("location", QUrl::FullyDecoded), QStringLiteral("corvale - q\"&#"));
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), QStringLiteral("\"&# ok"));
}

} // namespace
} // namespace scriptservices
