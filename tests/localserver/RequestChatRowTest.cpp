// The row of a contact request's chat between client processes beside
// corvale-localserver: ann asks bob to be her contact, bob answers the box,
// and his chats list a row named by her address with its close button. The
// row's name is written whole, and nothing is drawn over it: a menu's arrow,
// which a chat row has no use for, lay in the row's middle across a long
// name. Pictures of the window stay with the test's output.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The row's light ink: the name, the icon's and the close button's strokes
// are light on the panel's dark colour.
bool Light(const QColor& pixel)
{
    return pixel.lightness() > 150;
}

struct S_TInk
{
    int left = -1;
    int right = -1;
    int pixels = 0;
    // The longest stretch of light pixels on one line: a letter's strokes
    // are short, a drawn arrow's top edge is a solid bar.
    int longestRun = 0;
};

S_TInk InkBetween(const QImage& picture, const QRect& row, int left, int right)
{
    S_TInk ink;
    for (int y = row.top(); y <= row.bottom() && y < picture.height(); ++y) {
        int run = 0;
        for (int x = left; x < right && x < picture.width(); ++x) {
            if (!Light(picture.pixelColor(x, y))) {
                run = 0;
                continue;
            }
            ++ink.pixels;
            ink.longestRun = qMax(ink.longestRun, ++run);
            ink.left = ink.left < 0 ? x : qMin(ink.left, x);
            ink.right = qMax(ink.right, x);
        }
    }
    return ink;
}

using RequestChatRow = C_TMeetingFixture;

TEST_F(RequestChatRow, TheRequestersAddressIsWrittenWholeWithNothingOverIt)
{
    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
    for (SeatedClient* who : {ann.get(), bob.get()}) {
        ASSERT_TRUE(who->Start(m_server.ClientConfFile())) << who->Trace();
        ASSERT_TRUE(who->SignIn(m_server, who->Name() + QStringLiteral("@corvale.local")));
        ASSERT_TRUE(who->WaitFor(kSidePanelShown)) << who->Trace();
    }
    ASSERT_TRUE(AskForContact(*ann, QStringLiteral("bob@corvale.local")));
    const QString box = QStringLiteral("corvale - New contact");
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return bob->Window(box) != 0; }, kMeetingWaitMs)) << bob->Trace();
    ASSERT_TRUE(bob->PressIn(box, QStringLiteral("Return")));
    ASSERT_TRUE(bob->Place(0, 0));
    // The request's chat is shown, its YES and NO painted.
    ASSERT_TRUE(bob->WaitFor(QStringLiteral("contact request of ann@corvale.local: yes at"), 1, kWindowReactionMs))
        << bob->Trace();
    const QString row = QStringLiteral("UI Vorlequin > chat row ann@corvale.local");
    ASSERT_TRUE(bob->WaitFor(row + QStringLiteral(" painted at"), 1, kWindowReactionMs)) << bob->Trace();

    const QImage picture = SettledPicture(*bob);
    Keep(picture, QStringLiteral("request-chat-row.png"));
    QRect place;
    ASSERT_TRUE(LastLoggedRect(bob->Output(), row + QStringLiteral(" painted at"), &place)) << bob->Trace();
    ASSERT_TRUE(picture.rect().contains(place))
        << place.x() << "," << place.y() << " " << place.width() << "x" << place.height() << " in " << picture.width()
        << "x" << picture.height();

    // The name, from the end of the icon to the close button at the row's
    // right end (32 pixels wide).
    constexpr int kAfterIcon = 40;
    constexpr int kCloseButton = 32;
    const S_TInk name = InkBetween(picture, place, place.left() + kAfterIcon, place.right() - kCloseButton);
    ASSERT_GT(name.pixels, 0) << "no name written in the row";
    // "ann@corvale.local" whole is over a hundred pixels of text at the
    // panel's size; its end keeps apart from the close button.
    EXPECT_GE(name.right - name.left, 90) << "the name from " << name.left << " to " << name.right;
    EXPECT_LE(name.right, place.right() - kCloseButton - 2) << "the name runs into the close button";
    EXPECT_LT(name.longestRun, 8) << "a solid mark of " << name.longestRun << " pixels over the name";

    EXPECT_TRUE(UnexplainedErrors(bob->Output()).isEmpty())
        << UnexplainedErrors(bob->Output()).join('\n').toStdString();
}

} // namespace
