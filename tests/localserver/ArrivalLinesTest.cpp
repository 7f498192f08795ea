// Arrivals in the room's chat between client processes beside
// corvale-localserver: three people enter an ordinary room one after
// another, its owner last, and each one already there reads a line for
// every later arrival.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QString kChatPanelShown = QStringLiteral("UI Vorlequin > room chat shown");
const QString kArrivalOf = QStringLiteral("UI Vorlequin > room chat arrival of ");

using ArrivalLines = C_TMeetingFixture;

// Bureau belongs to cleo, who comes last: the room's chat is the session
// owner's, and her arrival is told as anyone's, not taken for granted before
// she came.
TEST_F(ArrivalLines, EachPersonPresentReadsEveryLaterArrivalTheOwnersToo)
{
    const QString room = QStringLiteral("BUREAU4");
    std::vector<std::unique_ptr<SeatedClient>> people;
    for (const QString& name : {QStringLiteral("ann"), QStringLiteral("bob"), QStringLiteral("cleo")}) {
        auto who = std::make_unique<SeatedClient>(name);
        ASSERT_TRUE(Enter(*who, m_server, name + QStringLiteral("@corvale.local"), room));
        ASSERT_TRUE(who->WaitFor(kChatPanelShown)) << who->Trace();
        ASSERT_TRUE(who->Place(0, 0));
        const QString nick = name.left(1).toUpper() + name.mid(1);
        // Everyone already there reads one line of this arrival.
        for (const auto& present : people)
            EXPECT_TRUE(present->WaitFor(kArrivalOf + nick, 1, kWindowReactionMs))
                << present->Name().toStdString() << " was not told of " << nick.toStdString() << "\n"
                << present->Trace();
        people.push_back(std::move(who));
    }
    // Nobody is told of an arrival twice, nor of those there before.
    for (size_t i = 0; i < people.size(); ++i)
        for (size_t j = 0; j < people.size(); ++j) {
            const QString nick = people[j]->Name().left(1).toUpper() + people[j]->Name().mid(1);
            EXPECT_EQ(people[i]->Count(kArrivalOf + nick), j > i ? 1 : 0)
                << people[i]->Name().toStdString() << " about " << nick.toStdString();
        }
    for (const auto& who : people)
        EXPECT_TRUE(UnexplainedErrors(who->Output()).isEmpty())
            << UnexplainedErrors(who->Output()).join('\n').toStdString();
}

} // namespace
