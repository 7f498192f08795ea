// The first half of the core messages (what their texts say, kept in the
// window) and the way they reach the GUI thread.
#include "gui/CoreMessageFixture.h"

#include "global/CoreMessageIds.h"
#include "global/S_TSessionDescription.h"
#include "manager/C_TRoom.h"

#include <QThread>

namespace {

using CoreMessageReception = CoreMessageTest;

// The 24 start-up fields with the values the tests vary.
QStringList StartFields(const QString& microVolume = QStringLiteral("30"),
                        const QString& soundVolume = QStringLiteral("40"),
                        const QString& language = QStringLiteral("fr"))
{
    // Fields are known by position alone, so a value inserted here shifts all those after it. The
    // two volumes stand at 6 and 7, the language at 10, and the fields at 18 to 21 alternate
    // between 1 and 0.
    return {QStringLiteral("ann@example.org"),
            QStringLiteral("Ann"),
            QStringLiteral("0102"),
            QStringLiteral("pw"),
            QStringLiteral("code-1"),
            QStringLiteral("1"),
            microVolume,
            soundVolume,
            QStringLiteral("2"),
            QStringLiteral("3"),
            language,
            QStringLiteral("1"),
            QStringLiteral("1"),
            QStringLiteral("266"),
            QStringLiteral("proxy.lan"),
            QStringLiteral("3128"),
            QStringLiteral("pu"),
            QStringLiteral("pp"),
            QStringLiteral("1"),
            QStringLiteral("0"),
            QStringLiteral("1"),
            QStringLiteral("0"),
            QStringLiteral("1"),
            QStringLiteral("5000")};
}

// The first half stores all of the start fields or none. The second half does not depend on that
// and starts its timer either way.
TEST_F(CoreMessageReception, StartFieldsAreKeptOnlyWhenAllAreThere)
{
    SeamedWindow& window = Window();
    const int languageBefore = window.LanguageIndex();
    QStringList fields = StartFields();
    // Drops the last field, the server port, to get one field fewer than needed while the rest
    // stays valid.
    fields.removeLast();
    Send(1, 0, Fields(fields));
    EXPECT_TRUE(window.m_loginEmail.isEmpty()) << "23 fields store nothing";
    EXPECT_EQ(window.LanguageIndex(), languageBefore);
    // Recognises the start timer by its being single-shot and by its interval, since the window
    // may have other timers active.
    const auto startTimerRuns = [&window] {
        for (const QTimer* timer : window.ActiveTimers())
            if (timer->isSingleShot() && timer->interval() == Vorlequin::StartDelayMs)
                return true;
        return false;
    };
    EXPECT_TRUE(startTimerRuns()) << "the second half still runs";

    Send(1, 0, Fields(StartFields()));
    EXPECT_EQ(window.m_loginEmail, QStringLiteral("ann@example.org"));
    EXPECT_EQ(window.m_nickname, QStringLiteral("Ann"));
    EXPECT_EQ(window.m_password, QStringLiteral("pw"));
    EXPECT_EQ(window.m_startJoinCode, QStringLiteral("code-1"));
    EXPECT_TRUE(window.m_rememberPassword);
    EXPECT_EQ(window.m_microDevice, 2);
    EXPECT_EQ(window.m_soundDevice, 3);
    EXPECT_TRUE(window.m_proxyEnabled);
    // 266 is 256 + 10, so its low byte is 10.
    EXPECT_EQ(window.m_proxyType, 10) << "the type code's low byte";
    EXPECT_EQ(window.m_proxyHost, QStringLiteral("proxy.lan"));
    EXPECT_EQ(window.m_proxyPort, 3128);
    // Effects 0, 2, 1, 3 come from fields 18 to 21; effect 4 is always on.
    EXPECT_TRUE(window.m_soundEffectEnabled[0]);
    // Field 19 holds 0 and belongs to effect 2, while field 20 holds 1 and belongs to effect 1.
    // Reading the fields straight in order would swap these two results.
    EXPECT_FALSE(window.m_soundEffectEnabled[2]);
    EXPECT_TRUE(window.m_soundEffectEnabled[1]);
    EXPECT_FALSE(window.m_soundEffectEnabled[3]);
    EXPECT_TRUE(window.m_soundEffectEnabled[4]);
    EXPECT_TRUE(window.m_startMaximised);
    EXPECT_EQ(window.m_serverPort, 5000);
    EXPECT_EQ(window.LanguageIndex(), Vorlequin::LANGUAGE_FR);
}

// A value out of range is replaced by 50, not moved to the nearest limit, so 101 gives 50 and not
// 100.
TEST_F(CoreMessageReception, VolumesOutsideTheirRangeBecomeFifty)
{
    const struct
    {
        const char* micro;
        const char* sound;
        int microKept;
        int soundKept;
    } cases[] = {
        {"0", "0", 50, 0},      // the microphone starts at 1, the speaker at 0
        {"101", "101", 50, 50}, // both end at 100
        {"100", "100", 100, 100},
        {"loud", "-3", 50, 50}, // not a number reads as 0
    };
    for (const auto& c : cases) {
        // The two volumes go in together and are checked apart, as their lower limits differ: "0"
        // is refused for the microphone and kept for the speaker. "loud" reads as 0 and so becomes
        // 50, and "-3" lies below the speaker's 0.
        Send(1, 0, Fields(StartFields(QLatin1String(c.micro), QLatin1String(c.sound))));
        EXPECT_EQ(Window().m_microVolume, c.microKept) << c.micro;
        EXPECT_EQ(Window().m_soundVolume, c.soundKept) << c.sound;
    }
}

TEST_F(CoreMessageReception, LanguageCodesGiveTheirIndexAndUnknownOnesKeepIt)
{
    SeamedWindow& window = Window();
    Send(1, 0, Fields(StartFields(QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("en"))));
    EXPECT_EQ(window.LanguageIndex(), Vorlequin::LANGUAGE_EN);
    // Pins the number besides the name. Reordering the languages would pass the line above but not
    // this one.
    EXPECT_EQ(window.LanguageIndex(), 1);
    // "de" is in the list but has no index of its own.
    window._ReceiveCoreMessage(CORE_MSG_INIT, 0,
                               Fields(StartFields(QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("de"))));
    // A listed language without an index replaces the old one by -1, unlike an unknown code, which
    // leaves it alone.
    EXPECT_EQ(window.LanguageIndex(), -1);
    // Back to 1 first, so that the unknown "EN" has an index worth keeping. Straight after "de" it
    // would be -1.
    Send(1, 0, Fields(StartFields(QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("en"))));
    window._ReceiveCoreMessage(CORE_MSG_INIT, 0,
                               Fields(StartFields(QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("EN"))));
    EXPECT_EQ(window.LanguageIndex(), 1) << "codes compare case-sensitively; unknown keeps the index";
}

// Each message goes to _ReceiveCoreMessage(), the half that stores, so the members can be read
// without a second half acting on them.
TEST_F(CoreMessageReception, FieldTextsAreParsedWithTheirRowsRules)
{
    SeamedWindow& window = Window();

    // 8: a count, then pairs; pairs past the text's end are left out.
    window._ReceiveCoreMessage(CORE_MSG_CONTACTS_LOADED, 0, Fields({"3", "k1", "Ann", "k2", "Bob", "k3"}));
    // The count promises three pairs, but "k3" has no name after it. Two whole pairs are kept, and
    // the lone key is dropped.
    EXPECT_EQ(window.m_contactList, QStringList({"k1", "Ann", "k2", "Bob"}));
    window._ReceiveCoreMessage(CORE_MSG_CONTACTS_LOADED, 0, QStringLiteral("x"));
    EXPECT_TRUE(window.m_contactList.isEmpty()) << "a count that is no number reads as 0";

    // 72: hexadecimal, 0 when it is not.
    window._ReceiveCoreMessage(CORE_MSG_OPEN_CHAT, 1, QStringLiteral("1a2b"));
    EXPECT_EQ(window.m_chatContactId, 0x1a2bULL);
    window._ReceiveCoreMessage(CORE_MSG_OPEN_CHAT, 1, QStringLiteral("zz"));
    // A text that does not parse overwrites the contact kept before, so no earlier id is left
    // standing.
    EXPECT_EQ(window.m_chatContactId, 0ULL);

    // 74: kinds 0 to 2 own an entry, above 2 share entry 3, negative stores nothing.
    window._ReceiveCoreMessage(CORE_MSG_SAVE_PROGRESS, 7, Fields({"-1", "12"}));
    // The kind is the message's value. Kind 7 is above 2 and lands in entry 3, and the total is
    // the second of the two fields.
    EXPECT_EQ(window.m_saveProgressTotals[3], 12);
    window._ReceiveCoreMessage(CORE_MSG_SAVE_PROGRESS, -1, Fields({"3", "99"}));
    // 99 occurs nowhere else here, so looking through all entries shows that kind -1 wrote to none
    // of them.
    for (const int total : window.m_saveProgressTotals)
        EXPECT_NE(total, 99);
    window._ReceiveCoreMessage(CORE_MSG_SAVE_PROGRESS, 1, QStringLiteral("5"));
    EXPECT_EQ(window.m_saveProgressTotals[1], 0) << "one field is too few";

    // 43, 48: fewer fields than the row reads leave the members as they were.
    window._ReceiveCoreMessage(CORE_MSG_UPGRADE_PROGRESS, 1, Fields({"2", "0.5"}));
    EXPECT_EQ(window.m_upgradeTries, 2);
    EXPECT_FLOAT_EQ(window.m_upgradeProgress, 0.5f);
    window._ReceiveCoreMessage(CORE_MSG_UPGRADE_PROGRESS, 1, QStringLiteral("9"));
    // The single field "9" would have been the number of tries, yet the 2 stored before stays.
    EXPECT_EQ(window.m_upgradeTries, 2);
    window._ReceiveCoreMessage(CORE_MSG_NETWORK_STATE, 0, Fields({"1", "1", "1", "0"}));
    // The fourth of the four fields is 0 and would have put the flag down if a short text were
    // read in part.
    EXPECT_TRUE(window.m_networkFlags[3]);
    window._ReceiveCoreMessage(CORE_MSG_NETWORK_STATE, 0, Fields({"1", "1", "1", "2", "1"}));
    // With all five fields there the text is read, and the "2" puts down the flag that was up a
    // moment ago.
    EXPECT_FALSE(window.m_networkFlags[3]) << "only 1 counts as up";

    // 19: the name under its user id; 5 needs its eight fields.
    window._ReceiveCoreMessage(CORE_MSG_ASK_TO_ENTER, 0x42, QStringLiteral("Zoé"));
    EXPECT_EQ(window.m_pendingEntries.value(0x42), QStringLiteral("Zoé"));
    window._ReceiveCoreMessage(CORE_MSG_LOGIN_RESULT, 0, Fields({"room", "a@b.cd"}));
    // Two fields of the eight are too few, so even the room, which is there, is not taken.
    EXPECT_TRUE(window.m_contactRoom.isEmpty());
    window._ReceiveCoreMessage(CORE_MSG_LOGIN_RESULT, 0, Fields({"room", "a@b.cd", "Al", "A", "L", "Co", "01", "4"}));
    EXPECT_EQ(window.m_contactRoom, QStringLiteral("room"));
    EXPECT_EQ(window.m_company, QStringLiteral("Co"));
    EXPECT_EQ(window.m_daysToValidate, 4);
}

// Both boxes sit in the middle of the screen: a table's question asked
// while the core's information box is open shows once that box is answered.
TEST_F(CoreMessageReception, AScriptQuestionWaitsForTheCoresInformationBox)
{
    SeamedWindow& window = Window();
    // The same question is asked twice below, once behind the open information box and once
    // without it. The one difference between the two calls is thus the box.
    const auto ask = [&window] {
        window.ShowScriptDialogBox(nullptr, QStringLiteral("Microphone"), QStringLiteral("Switch your microphone on?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Question, 60,
                                   nullptr, nullptr);
    };
    window._ReceiveCoreMessage(CORE_MSG_INFORMATION_BOX, 0, Fields({"Saved board not shown", "Texte"}));
    ASSERT_EQ(Boxes().size(), 1);
    C_TTimedMessageBox* notice = Boxes().first();
    ask();
    // The question is neither shown nor lost at this point; it is waiting.
    EXPECT_EQ(BoxTexts(), QStringList({"Texte"}));
    // Answering the information box is what brings the question up, with no further call from the
    // test.
    notice->done(QMessageBox::Ok);
    EXPECT_EQ(BoxTexts(), QStringList({"Switch your microphone on?"}));
    CloseBoxes();

    // Without that box the question shows at once.
    ask();
    EXPECT_EQ(BoxTexts(), QStringList({"Switch your microphone on?"}));
}

TEST_F(CoreMessageReception, BoxesOfTheFirstHalfShowOutsideTextAsPlainText)
{
    SeamedWindow& window = Window();
    // The title alone is one field of two, so no box opens with a part missing.
    window._ReceiveCoreMessage(CORE_MSG_INFORMATION_BOX, 0, QStringLiteral("only a title"));
    EXPECT_TRUE(Boxes().isEmpty()) << "59 needs a title and a text";
    window._ReceiveCoreMessage(CORE_MSG_INFORMATION_BOX, 0, Fields({"Titre", "Texte"}));
    EXPECT_EQ(BoxTexts(), QStringList({"Texte"}));
    CloseBoxes();

    // Markup stands both in the folder and in the ending. What follows the last dot, "<i>odt", has
    // to show in quotes letter by letter.
    window._ReceiveCoreMessage(CORE_MSG_UNSUPPORTED_FILE, 0, QStringLiteral("/tmp/<b>x</b>/notes.<i>odt"));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes().first()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(Boxes().first()->text().contains(QStringLiteral("\"<i>odt\"")));
    CloseBoxes();

    // Only value 0 shows the link, on a line of its own below the sentence. The other three leave
    // it out, although each row sends the same link text.
    const struct
    {
        qint64 value;
        const char* text;
    } links[] = {
        {0, "Le lien a été créé et copier dans le presse-papier.\n\n<a href=x>link</a>"},
        {403, "Vous n'êtes pas authorisé à créer un lien sur cette salle."},
        {108, "Les paramètres sont invalides."},
        {500, "Impossible d'effectuer cette opération."},
    };
    for (const auto& link : links) {
        window._ReceiveCoreMessage(CORE_MSG_ROOM_LINK, link.value, QStringLiteral("<a href=x>link</a>"));
        EXPECT_EQ(BoxTexts(), QStringList(QString::fromUtf8(link.text))) << link.value;
        CloseBoxes();
    }
}

// Goes through the message numbers from -1 to 96 with three texts each. Reaching the end without a
// crash is most of the test; the two checks after it show that nothing was stored from them.
TEST_F(CoreMessageReception, HostileTextsNeverBreakTheFirstHalf)
{
    SeamedWindow& window = Window();
    // Four million times the first character of the separator, which never completes one, so the
    // whole text is a single huge field.
    const QString huge(4 * 1024 * 1024, QLatin1Char('#'));
    // Two separators in a row give empty fields, then come 70000 characters outside ASCII and a
    // separator cut off before its last character.
    const QString broken = QStringLiteral("#|:|~#|:|~") + QString(70000, QChar(0x00e9)) + QStringLiteral("#|:|");
    for (int id = -1; id <= 96; ++id) {
        if (id == CORE_MSG_UNSUPPORTED_FILE || id == CORE_MSG_INFORMATION_BOX || id == CORE_MSG_SAVE_NOT_SYNCHRONIZED
            || id == CORE_MSG_ROOM_LINK)
            continue; // the boxes are checked on their own
        for (const QString& text : {huge, broken, QString()})
            window._ReceiveCoreMessage(id, -5, text);
    }
    // None of the three texts reaches 24 fields, so the start row must have left the login empty.
    EXPECT_TRUE(window.m_loginEmail.isEmpty());
    EXPECT_EQ(window.m_contactList.size(), 0);
}

// Messages from another thread run both halves on the GUI thread, in the
// order that thread sent them.
TEST_F(CoreMessageReception, MessagesFromAnotherThreadAreHandledOnTheGuiThreadInOrder)
{
    SeamedWindow& window = Window();
    window.m_pagesEnabled = true;
    QList<QThread*> threads;
    QList<qint64> values;
    QObject::connect(&window, &Vorlequin::MessageFromCoreSignal, &window, [&](int id, qint64 value) {
        // The closing network message raises this signal too. Filtering by id keeps the count at
        // the 50 messages under test.
        if (id == CORE_MSG_SAVE_PROGRESS) {
            threads << QThread::currentThread();
            values << value;
        }
    });
    std::unique_ptr<QThread> worker(QThread::create([&window] {
        // The value cycles through the kinds 0, 1 and 2, and the total 100 + i is different each
        // time, so both the order and the last writer can be told afterwards.
        for (int i = 0; i < 50; ++i)
            window.ReceiveCoreMessage(CORE_MSG_SAVE_PROGRESS, i % 3,
                                      Fields({QString::number(i), QString::number(100 + i)}));
        // Sent last with its third flag down, as a mark that the whole queue has been worked off.
        window.ReceiveCoreMessage(CORE_MSG_NETWORK_STATE, 0, Fields({"1", "1", "0", "1", "1"}));
    }));
    worker->start();
    // wait() blocks this thread without running its event loop. The messages are all sent by then,
    // but none can have been handled yet.
    ASSERT_TRUE(worker->wait(5000));
    EXPECT_TRUE(values.isEmpty()) << "nothing ran on the sender's thread";
    // Both conditions are needed: the fifty signals and the flag that the final message puts down.
    ASSERT_TRUE(WaitUntil([&] { return values.size() == 50 && !window.m_networkFlags[2]; }, 5000));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(values.at(i), i % 3);
    for (QThread* thread : threads)
        EXPECT_EQ(thread, window.thread());
    EXPECT_EQ(window.m_saveProgressTotals[0], 148) << "the last of kind 0 (i = 48) wins";
    // The last message of kind 2 is i = 47, hence 147; i = 49 belongs to kind 1.
    EXPECT_EQ(window.m_saveProgressTotals[2], 147);
}

// 12, 77 and 79 arrive through the forced-asynchronous entry: their second
// halves run after the sender's tick has returned, once per message (in a
// confidential room each request for a save is refused with event 107).
TEST_F(CoreMessageReception, ForcedMessagesRunAfterTheSendingTick)
{
    // The room and its record are locals, so they must live until the events have been processed
    // and the core lets go of the room below.
    C_TRoom room;
    S_TSessionDescription record;
    record.m_roomConfidential = true;
    room.SessionDescription(&record);
    m_core->m_room = &room;
    SeamedWindow& window = Window();
    window.m_answer = QStringLiteral("https://x.example/?a=1&link=abc&b=2");
    // Sent twice in a row to show that equal messages are not merged into one.
    window.ReceiveCoreMessageForceAsynch(CORE_MSG_ASK_TO_SAVE, 0, QString());
    window.ReceiveCoreMessageForceAsynch(CORE_MSG_ASK_TO_SAVE, 0, QString());
    window.ReceiveCoreMessageForceAsynch(CORE_MSG_JOIN_BY_LINK, 0, QString());
    // The sender is the GUI thread itself, where a plain call could have run at once. Nothing may
    // have happened before the event loop gets its turn.
    EXPECT_TRUE(m_events.m_types.isEmpty());
    EXPECT_TRUE(window.m_questions.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_events.m_types.count(107), 2);
    // The link message was queued behind the two saves and takes its link from the answer set
    // above.
    EXPECT_EQ(window.m_links, QStringList({"abc"}));
    // Taken back before the local room goes away. The checks above are EXPECTs, which carry on
    // after a failure, so this line is still reached.
    m_core->m_room = nullptr;
}

// Both entries are tried, the normal one and the forced one. The start text has all 24 fields, so
// a window still running would have stored the login.
TEST_F(CoreMessageReception, NothingReachesAStoppedWindow)
{
    SeamedWindow& window = Window();
    window.Stop();
    window.ReceiveCoreMessage(CORE_MSG_INIT, 0, Fields(StartFields()));
    window.ReceiveCoreMessageForceAsynch(CORE_MSG_ASK_TO_SAVE, 0, QString());
    // Gives a message that was queued in spite of the stop the chance to arrive. Without it the
    // checks could pass simply by coming too early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.m_loginEmail.isEmpty());
    EXPECT_TRUE(m_events.m_types.isEmpty());
}

} // namespace
