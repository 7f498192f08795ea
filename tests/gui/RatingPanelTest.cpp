/*
 * Drives the main window's rating panel through SendRating() and its two buttons, and checks the
 * action sent, the error shown and the events posted to the scripts. A rating travels as three
 * 16-bit numbers, low byte first (the id, the rating, the comment's length in bytes), followed by
 * the comment in UTF-8. TakeActions() empties the queue of actions, so each test calls it once
 * before it starts to count.
 */
#include "gui/C_TRatingPanel.h"
#include "gui/CoreMessageFixture.h"
#include "gui/TTranslator.h"

#include <QTest>

namespace {

using RatingPanel = CoreMessageTest;

TEST_F(RatingPanel, NoChoiceShowsTheErrorAndSendsNothing)
{
    C_TRatingPanel* panel = Window().GetRatingPanel();
    TakeActions();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible()) << "only scripts show it";
    panel->ui.m_comments->setPlainText(QStringLiteral("kept"));
    panel->SendRating();
    EXPECT_TRUE(TakeActions().isEmpty());
    EXPECT_FALSE(panel->ui.m_error->isHidden());
    EXPECT_EQ(panel->ui.m_error->text(),
              QStringLiteral("Veuillez donner une note à l'application pour envoyer votre avis."));
    EXPECT_EQ(panel->GetError(), C_TRatingPanel::ERROR_NO_RATING);
    // The comment survives a refused send, so the person can pick a rating and send again without
    // retyping it.
    EXPECT_EQ(panel->ui.m_comments->toPlainText(), QStringLiteral("kept"));
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(RatingPanel, TheRatingGoesWithTheCommentsUtf8BytesAndTheCommentIsEmptied)
{
    C_TRatingPanel* panel = Window().GetRatingPanel();
    TakeActions();
    // "Très bien" has nine characters but ten bytes, hence the length 0a 00. An empty comment
    // still sends its length, 00 00.
    const struct
    {
        QAbstractButton* choice;
        QString comment;
        QByteArray bytes;
    } cases[] = {
        {panel->ui.m_rating_1, QString(), QByteArray::fromHex("1a0001000000")},
        {panel->ui.m_rating_2, QStringLiteral("Très bien"),
         QByteArray::fromHex("1a0002000a00") + QStringLiteral("Très bien").toUtf8()},
        {panel->ui.m_rating_0, QStringLiteral("é"), QByteArray::fromHex("1a0000000200c3a9")},
    };
    for (const auto& item : cases) {
        item.choice->setChecked(true);
        panel->ui.m_comments->setPlainText(item.comment);
        panel->SendRating();
        const QList<C_TByteArray> actions = TakeActions();
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(QByteArray(actions[0]).toHex(), item.bytes.toHex()) << item.comment.toStdString();
        EXPECT_TRUE(panel->ui.m_comments->toPlainText().isEmpty());
        EXPECT_TRUE(item.choice->isChecked()) << "the choice stays";
    }
    // One confirmation box for each of the three ratings sent.
    EXPECT_EQ(BoxTexts().count(QStringLiteral("Votre évaluation a bien été envoyée.")), 3);
}

TEST_F(RatingPanel, ACommentPastTheLengthFieldIsCutAtACharacterBoundary)
{
    C_TRatingPanel* panel = Window().GetRatingPanel();
    TakeActions();
    panel->ui.m_rating_1->setChecked(true);
    // 65,535 bytes end in the middle of an "é".
    panel->ui.m_comments->setPlainText(QStringLiteral("é").repeated(40000));
    panel->SendRating();
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    const QByteArray bytes = actions[0];
    // The casts matter where char is signed: a byte above 0x7f would turn negative and spoil the
    // sum.
    const int length = static_cast<unsigned char>(bytes[4]) | (static_cast<unsigned char>(bytes[5]) << 8);
    // 40000 times "é" makes 80000 bytes. The limit of 65535 is odd and each "é" takes two, so
    // 32767 whole ones fit, which is 65534 bytes.
    EXPECT_EQ(length, 65535 - 1);
    EXPECT_EQ(bytes.size(), 6 + length);
    EXPECT_TRUE(QString::fromUtf8(bytes.mid(6)).endsWith(QStringLiteral("é")));
}

TEST_F(RatingPanel, ButtonsPostTheirEventsOnPressAndALanguageChangeKeepsTheError)
{
    C_TRatingPanel* panel = Window().GetRatingPanel();
    TakeActions();
    Window().show();
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
    // The shown window's activation tells the scripts (AppActivated): only
    // the panel's own events count here.
    const auto ratingEvents = [this] {
        // Filters a copy, so the recorded events stay complete.
        QList<int> types = m_events.m_types;
        types.removeAll(S_TEvent::AppActivated);
        return types;
    };
    QTest::mousePress(panel->ui.m_close, Qt::LeftButton);
    QTest::mousePress(panel->ui.m_send_button, Qt::LeftButton);
    EXPECT_EQ(ratingEvents(), (QList<int>{S_TEvent::RatingCloseClicked, S_TEvent::RatingSendClicked}))
        << "before any release";
    QTest::mouseRelease(panel->ui.m_close, Qt::LeftButton);
    QTest::mouseRelease(panel->ui.m_send_button, Qt::LeftButton);
    EXPECT_EQ(ratingEvents().size(), 2);
    EXPECT_TRUE(TakeActions().isEmpty()) << "a press sends nothing by itself";

    panel->retranslateUi();
    EXPECT_TRUE(panel->ui.m_error->isHidden()) << "no error before any send";
    // No rating has been chosen in this test, so this send sets the error that the next change of
    // language must keep.
    panel->SendRating();
    panel->retranslateUi();
    EXPECT_FALSE(panel->ui.m_error->isHidden());
    EXPECT_EQ(panel->ui.m_title->text(), QStringLiteral("DONNEZ-NOUS VOS IMPRESSIONS"));
}

} // namespace
