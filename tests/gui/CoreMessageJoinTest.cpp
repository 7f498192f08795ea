// The second halves of the join messages: failures, the invitation link,
// entry requests, progress and the room password.
#include "global/CoreMessageIds.h"
#include "gui/C_TJoinPanel.h"
#include "gui/CoreMessageFixture.h"
#include "manager/C_TRoomConnector.h"

#include <QMessageBox>
#include <QSet>

namespace {

using CoreMessageJoin = CoreMessageTest;

// Expected for a code without a text of its own. The rows 150 and 250 below stand for such codes,
// and both must end up here.
const char* const kGeneric =
    "Erreur, impossible de joindre les serveurs corvale.\nVeuillez contacter le support à support@corvale.app.";

// Each row sends message 13 with one code and compares the whole list of open box texts, so a
// missing box, a second box or one changed letter fails. The meeting must be left in every row,
// with or without a box.
TEST_F(CoreMessageJoin, EveryFailureCodeShowsItsBoxAndLeavesTheMeeting)
{
    SeamedWindow& window = Window();
    // The comparison is exact, down to accents, spelling and line breaks. A text changed in the
    // window has to change here in the same step.
    const struct
    {
        qint64 code;
        const char* text; // null: no box
    } cases[] = {
        {1, "Erreur durant la connexion .\nVeuillez réessayer plus tard."},
        {5, nullptr},
        {103, "Le mot de passe pour cette salle est incorrect."},
        {201, "Seulement les lettres, chiffres, . et - sont authorisés."},
        {202, "Aucune salle ne porte ce code."},
        {206, "La salle n'est pas encore ouverte."},
        {208, "La salle n'est pas encore ouverte."},
        {215, "La salle n'est pas encore ouverte."},
        {203, "Aucun server n'est actuellement disponible. Veuillez réesayer plus tard."},
        {204, "Vous n'avez pas la même version que les participants."},
        {205, "Vous n'avez pas la même version que les participants."},
        {207, "Le propriétaire de la salle a refusé."},
        {209, "Impossible de rejoindre cette session : plus de place disponible."},
        {210, "Le propriétaire de la salle est occupé."},
        {211, "La mise à jour de la salle a échouée. Veuillez réesayer plus tard."},
        {214, "La mise à jour de la salle a échouée. Veuillez réesayer plus tard."},
        {213, "Vous n'êtes pas authorisé à rentrer dans cette salle."},
        {216, "Vous êtes bannis de cette sale."},
        {217, "Le package de cette salle est introuvable sur cet ordinateur."},
        {218, "Vous n'avez aucune salle à vous où tenir cette réunion."},
        {503, "vorlequin est actuellement en mainteannce.\nVeuillez réessayer plus tard."},
        {150, kGeneric},
        {250, kGeneric},
    };
    for (const auto& c : cases) {
        // Set again on each pass, because the failure before cleared both. Otherwise the two
        // checks at the end of the loop would hold from the second row on, even if the message did
        // nothing.
        window.m_inMeeting = true;
        window.m_meetingCode = QStringLiteral("room");
        Send(13, c.code);
        // A null text becomes an empty list, so for code 5 the comparison demands that no box is
        // open.
        const QStringList expected = c.text != nullptr ? QStringList(QString::fromUtf8(c.text)) : QStringList();
        EXPECT_EQ(BoxTexts(), expected) << c.code;
        // Code 5 opens no box, and first() may not be called on an empty list.
        if (!Boxes().isEmpty()) {
            EXPECT_EQ(Boxes().first()->windowTitle(), QStringLiteral("corvale - Connexion impossible"));
            EXPECT_EQ(Boxes().first()->icon(), QMessageBox::Critical);
        }
        EXPECT_FALSE(window.m_inMeeting) << c.code;
        EXPECT_TRUE(window.m_meetingCode.isEmpty());
        // The next row expects a list holding just its own text, so this row's box has to be gone
        // by then.
        CloseBoxes();
    }
    // The counterpart to the loop: a handler that left the meeting on any message 13 would pass
    // all the rows above and fail here.
    window.m_inMeeting = true;
    Send(13, 0);
    EXPECT_TRUE(window.m_inMeeting) << "0 is success";
}

// A package refused for a cause trying again does not mend is told by it;
// a 214 of no cause, or of one the window does not know, and any other code
// keep their own text.
TEST_F(CoreMessageJoin, ARefusedPackageIsToldByTheCauseItsJoinEndCarries)
{
    // Expected for 214 with an empty or unknown cause, and also for 211 with "too-large", which
    // shows that a cause changes the text of a 214 and not that of a 211.
    const char* const kTryAgain = "La mise à jour de la salle a échouée. Veuillez réesayer plus tard.";
    const struct
    {
        qint64 code;
        const char* cause;
        const char* text;
    } cases[] = {
        {214, "too-many-files", "Le package de cette salle est refusé : il contient trop de fichiers."},
        {214, "too-large", "Le package de cette salle est refusé : il est trop volumineux."},
        {214, "damaged", "Le package de cette salle est refusé : il est endommagé."},
        {214, "disk-full",
         "Le package de cette salle ne peut pas être installé : le disque de cet ordinateur est plein."},
        {214, "unwritable",
         "Le package de cette salle ne peut pas être installé : cet ordinateur refuse d'écrire ses fichiers."},
        {214, "", kTryAgain},
        {214, "weather", kTryAgain},
        {211, "too-large", kTryAgain},
        {1, "disk-full", "Erreur durant la connexion .\nVeuillez réessayer plus tard."},
    };
    for (const auto& c : cases) {
        // Several rows share code 214, so the code alone would not tell which one failed. The
        // trace adds the cause, as in "damaged 214".
        SCOPED_TRACE(std::string(c.cause) + " " + std::to_string(c.code));
        Window().m_inMeeting = true;
        // The cause travels as the message's text, next to the code in its value.
        Send(13, c.code, QString::fromUtf8(c.cause));
        EXPECT_EQ(BoxTexts(), QStringList(QString::fromUtf8(c.text)));
        EXPECT_FALSE(Window().m_inMeeting);
        CloseBoxes();
    }
    // The cause is the join end's own: a later end without one says try again.
    Send(13, 214, QStringLiteral("damaged"));
    CloseBoxes();
    Send(13, 214);
    EXPECT_EQ(BoxTexts(), QStringList(QString::fromUtf8(kTryAgain)));
    CloseBoxes();
}

// Every cause the join sequence can carry has its text in the window.
TEST_F(CoreMessageJoin, EveryRefusalTheJoinCarriesHasItsOwnText)
{
    // Written out by hand, so a cause added to e_TCause has to be added here too, or this test
    // does not cover it. None is left out and gets its own check at the end.
    const C_TBoundedExtractor::e_TCause causes[] = {
        C_TBoundedExtractor::e_TCause::TooManyEntries, C_TBoundedExtractor::e_TCause::TooLarge,
        C_TBoundedExtractor::e_TCause::Damaged, C_TBoundedExtractor::e_TCause::DiskFull,
        C_TBoundedExtractor::e_TCause::Unwritable};
    QStringList texts;
    for (const C_TBoundedExtractor::e_TCause cause : causes) {
        // The key comes from RefusalKey() and not from a literal, which ties the connector's keys
        // to those the window looks up. A key renamed on one side alone falls back to the
        // try-again text and fails below.
        Send(13, 214, C_TRoomConnector::RefusalKey(cause));
        ASSERT_EQ(BoxTexts().size(), 1);
        texts << BoxTexts().first();
        CloseBoxes();
    }
    // An unknown key gives this text, so its absence shows that the window recognised all five.
    EXPECT_FALSE(
        texts.contains(QString::fromUtf8("La mise à jour de la salle a échouée. Veuillez réesayer plus tard.")));
    // The set drops duplicates. Five different texts give 5 and 5, while two causes sharing a text
    // would give 4 against 5 and print the whole list.
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size()) << texts.join('|').toStdString();
    EXPECT_TRUE(C_TRoomConnector::RefusalKey(C_TBoundedExtractor::e_TCause::None).isEmpty());
}

// Code 220 has no text of its own and so gets the generic box. Message 14 may show that box a
// single time, yet must leave the meeting each time.
TEST_F(CoreMessageJoin, TheContactServersGenericBoxShowsOnceARun)
{
    SeamedWindow& window = Window();
    window.m_inMeeting = true;
    Send(14, 220);
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_FALSE(window.m_inMeeting);
    // The first message cleared the flag. It is raised again so that the second one has a meeting
    // to leave.
    window.m_inMeeting = true;
    // The first box is still open here, so the count stays at 1, where a repeated box would make
    // it 2.
    Send(14, 220);
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_FALSE(window.m_inMeeting) << "the second leaves without a box";
    CloseBoxes();
    // Sent once the generic box is used up, to show that the limit does not touch a code with its
    // own text.
    Send(14, 207);
    EXPECT_EQ(Boxes().size(), 1) << "codes of the table always show";
}

// Message 12 asks for a link, m_answer supplies the reply and m_links collects what the window
// goes on to join.
TEST_F(CoreMessageJoin, InvitationLinksYieldTheirLinkParameter)
{
    SeamedWindow& window = Window();
    // In the first row the value stops at the next "&", giving "abc-12" without "&b=2". In the
    // second nothing follows, so it runs to the end of the text.
    const struct
    {
        // An empty string is a dialog confirmed with nothing typed, while no value is a dialog
        // cancelled. They are separate inputs, and neither may join anything.
        std::optional<QString> answer;
        const char* link; // null: nothing joined
    } cases[] = {
        {QStringLiteral("https://x.example/join?a=1&link=abc-12&b=2"), "abc-12"},
        {QStringLiteral("https://x.example/join?link=tail"), "tail"},
        {QStringLiteral("link=abc"), nullptr}, // at position 0
        {QStringLiteral("https://x.example/join?code=abc"), nullptr},
        {QString(), nullptr},
        {std::nullopt, nullptr}, // cancelled
    };
    for (const auto& c : cases) {
        // Emptied on each pass, or the rows that expect no link would still find the one joined
        // before them.
        window.m_links.clear();
        window.m_answer = c.answer;
        Send(12);
        EXPECT_EQ(window.m_links, c.link != nullptr ? QStringList(QLatin1String(c.link)) : QStringList());
    }
    EXPECT_EQ(window.m_questions.first(), QStringLiteral("Lien d'invitation"));
    // The link is typed in the clear, unlike the room password in the next test.
    EXPECT_EQ(window.m_echoes.first(), QLineEdit::Normal);
}

// Message 90 is answered by exactly one action whether the dialog is confirmed or cancelled. A
// cancel sends the same action with an empty text.
TEST_F(CoreMessageJoin, TheRoomPasswordIsSentEvenWhenCancelled)
{
    SeamedWindow& window = Window();
    for (const std::optional<QString>& answer :
         {std::optional<QString>(QStringLiteral("clé")), std::optional<QString>()}) {
        window.m_answer = answer;
        Send(90);
        const QList<C_TByteArray> actions = TakeActions();
        ASSERT_EQ(actions.size(), 1);
        // Four fixed bytes plus the text in UTF-8, not in characters: "clé" has 3 characters but 4
        // bytes, so 8 in all, and a cancel gives 4.
        EXPECT_EQ(actions.first().size(), 4 + answer.value_or(QString()).toUtf8().size());
        ActionFields fields(actions.first());
        EXPECT_EQ(fields.Id(), 90);
        EXPECT_EQ(fields.Text(), answer.value_or(QString()));
        EXPECT_TRUE(fields.Done());
    }
    EXPECT_EQ(window.m_echoes.first(), QLineEdit::Password);
}

// _ReceiveCoreMessage() stores a request without asking, while Send() also runs the second half,
// which opens one box for each request stored so far.
TEST_F(CoreMessageJoin, EntryRequestsAskInUserIdOrderAndTheAnswersLetInOrKeepOut)
{
    SeamedWindow& window = Window();
    window.ManageCoreActions(CORE_MSG_ASK_TO_ENTER, 0);
    EXPECT_TRUE(Boxes().isEmpty()) << "no stored request only brings the window to the front";

    // Stored as 0x30, 0x10 and then 0x20, so the order of arrival differs from the order of the
    // ids and the two cannot be mistaken for each other.
    window._ReceiveCoreMessage(CORE_MSG_ASK_TO_ENTER, 0x30, QStringLiteral("<b>Bob</b>"));
    window._ReceiveCoreMessage(CORE_MSG_ASK_TO_ENTER, 0x10, QStringLiteral("Ann"));
    Send(19, 0x20, QStringLiteral("Cid"));
    const QList<C_TTimedMessageBox*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3);
    // Emptied once asked, so a later message does not ask about the same users again.
    EXPECT_TRUE(window.m_pendingEntries.isEmpty());
    EXPECT_TRUE(BoxTexts().contains(QStringLiteral("Ann souhaite rejoindre votre salle.\nAutoriser ?")));
    EXPECT_TRUE(BoxTexts().contains(QStringLiteral("<b>Bob</b> souhaite rejoindre votre salle.\nAutoriser ?")));
    for (const C_TTimedMessageBox* box : boxes) {
        EXPECT_EQ(box->textFormat(), Qt::PlainText) << "a peer's name is never markup";
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
    }
    // Asked in ascending user id: the running box ids follow the users.
    EXPECT_EQ(window.m_pendingAdmissionQuestions.values(), QList<qint64>({0x10, 0x20, 0x30}));

    // Yes lets in, No keeps out, the time-out (Cancel) keeps out.
    const QList<int> ids = window.m_pendingAdmissionQuestions.keys();
    ASSERT_EQ(ids.size(), 3);
    // The first box id belongs to user 0x10, as the check above pins, so this Yes must come back
    // as 0x10 admitted.
    window.endMessage(ids.at(0), QMessageBox::Yes);
    window.endMessage(ids.at(1), QMessageBox::No);
    window.endMessage(ids.at(2), QMessageBox::Cancel);
    // The question was taken off with its first answer. A second one acted on would add a fourth
    // action, letting in 0x30 after it was kept out.
    window.endMessage(ids.at(2), QMessageBox::Yes); // answered already
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 3);
    const struct
    {
        unsigned long long user;
        bool admitted;
    } expected[] = {{0x10, true}, {0x20, false}, {0x30, false}};
    for (int i = 0; i < 3; ++i) {
        ActionFields fields(actions.at(i));
        EXPECT_EQ(fields.Id(), 19);
        // Both answers have the same size, so a refusal is sent as a flag that is off and not as a
        // missing field.
        EXPECT_EQ(actions.at(i).size(), 11);
        EXPECT_EQ(fields.Long(), expected[i].user);
        EXPECT_EQ(fields.Flag(), expected[i].admitted);
        EXPECT_TRUE(fields.Done());
    }
}

TEST_F(CoreMessageJoin, ProgressAndStepsShowOnTheLoadingPage)
{
    SeamedWindow& window = Window();
    // Starting from the table makes the move to the loading page the work of message 44.
    window.SetPageToGo(Vorlequin::PAGE_TABLE);
    Send(44, 100);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_LOADING);
    EXPECT_EQ(window.Form()->m_loadingPercent->text(), QStringLiteral("100%"));
    EXPECT_EQ(window.Form()->m_progressBarLoading->value(), 100);

    const struct
    {
        qint64 step;
        const char* text;
    } steps[] = {{1, "Connexion en cours..."}, {2, "Demande d'autorisation..."}, {3, "CHARGEMENT"}};
    for (const auto& step : steps) {
        // The value picks the label's text, and the page stays the one message 44 brought up.
        Send(87, step.step);
        EXPECT_EQ(window.Form()->labelLoading->text(), QString::fromUtf8(step.text));
    }
}

// The code is lowered on its way, "Room-9" becoming "room-9", and goes out as action 13.
TEST_F(CoreMessageJoin, AJoinCodeStartsAJoinAndTheTableIsEntered)
{
    SeamedWindow& window = Window();
    Send(11, 0, QStringLiteral("Room-9"));
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    ActionFields fields(actions.first());
    EXPECT_EQ(fields.Id(), 13);
    EXPECT_EQ(fields.Text(), QStringLiteral("room-9"));

    // Emptied so that the code found after message 15 can come from nowhere but the join started
    // above.
    window.m_meetingCode.clear();
    Send(15, 0, QString());
    EXPECT_TRUE(window.m_inMeeting);
    EXPECT_EQ(window.m_meetingCode, QStringLiteral("room-9")) << "an empty code takes the join code";
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_TABLE);

    // Sent while the meeting flag is still up, hence the refusal to join another room.
    Send(94);
    EXPECT_EQ(BoxTexts(), QStringList({"Vous devez d'abord quitter cette salle pour en rejoindre une autre."}));
    Send(16);
    EXPECT_FALSE(window.m_inMeeting);
}

} // namespace
