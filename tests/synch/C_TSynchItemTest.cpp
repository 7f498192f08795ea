#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "SynchTestSupport.h"
#include "support/LogCapture.h"
#include "synch/C_TSynchItem.h"
#include "synch/SynchText.h"

using synchtest::Fixture;
using synchtest::MakeItem;

namespace {

std::unique_ptr<C_TSynchItem> Fresh()
{
    return std::make_unique<C_TSynchItem>(0, 0, QString());
}

C_TByteArray Bytes(std::initializer_list<int> values)
{
    C_TByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// An owned item with properties, lockers, flags and two levels of members.
std::unique_ptr<C_TSynchItem> RichItem()
{
    std::unique_ptr<C_TSynchItem> item(MakeItem(0x333350, 7, 10, QStringLiteral("Überschrift ✓")));
    item->SetProperty(1, C_TByteArray(QByteArray("\x02\x00\x02\x00\x00\x00\x80\x3f\x00\x00\x00\x40", 12)));
    item->SetProperty(500, C_TByteArray(QByteArray("xyz")));
    item->SetFlag(3, true);
    item->SetLockers({7});
    item->SetParentID(1);
    auto* member = MakeItem(0x333351, 7, 1, QStringLiteral("child"));
    member->AddMember(MakeItem(0x333352, 7, 1, QStringLiteral("grandchild")));
    EXPECT_TRUE(item->AddMember(member));
    return item;
}

} // namespace

TEST(SynchItemBytes, Version3FixtureReadsAndWritesBackIdentically)
{
    const C_TByteArray bytes = Fixture("item_v3.hex");
    auto item = Fresh();
    ASSERT_TRUE(item->Deserialize(bytes));
    EXPECT_EQ(item->GetID(), 0x333350u);
    EXPECT_EQ(item->GetType(), 10);
    EXPECT_EQ(item->GetClass(), "Layer");
    EXPECT_EQ(item->GetName(), QString::fromUtf8("Ω"));
    EXPECT_EQ(item->GetOwner(), 7u);
    EXPECT_EQ(item->GetZone(), 4);
    EXPECT_EQ(item->GetParentID(), 1u);
    ASSERT_EQ(item->GetMembersCount(), 1);
    EXPECT_EQ(item->GetMembers().first()->GetName(), "m");
    EXPECT_EQ(item->GetMembers().first()->GetMemberOf(), item.get());
    EXPECT_EQ(item->GetProperty(8).size(), 12);
    EXPECT_EQ(item->SerializeSize(), static_cast<unsigned int>(bytes.size()));
    EXPECT_EQ(item->Serialize(), bytes);
}

TEST(SynchItemBytes, OlderVersionsRead)
{
    auto v2 = Fresh();
    v2->SetZone(3); // refused: nobody owns it, so the zone stays 1 anyway
    ASSERT_TRUE(v2->Deserialize(Fixture("item_v2.hex")));
    EXPECT_EQ(v2->GetID(), 0x333340u);
    EXPECT_EQ(v2->GetType(), 9);
    EXPECT_EQ(v2->GetClass(), "Text");
    EXPECT_EQ(v2->GetName(), QString::fromUtf8("Note é"));
    EXPECT_EQ(v2->GetOwner(), 0x1122334455667788ULL);
    EXPECT_EQ(v2->GetLockers(), (QList<unsigned long long>{0x42}));
    EXPECT_TRUE(v2->GetFlag(0));
    EXPECT_TRUE(v2->GetFlag(2));
    EXPECT_EQ(v2->GetZone(), 1);
    EXPECT_EQ(v2->GetParentID(), 20u);
    EXPECT_EQ(v2->GetProperty(19).size(), 20);

    // A version-2 record turns a zone-3 item back to zone 1.
    auto zoned = std::make_unique<C_TSynchItem>(0x333340, 9, QStringLiteral("Text"));
    zoned->Acquire(0x1122334455667788ULL);
    zoned->SetZone(3);
    ASSERT_TRUE(zoned->Deserialize(Fixture("item_v2.hex")));
    EXPECT_EQ(zoned->GetZone(), 1);

    auto v1 = Fresh();
    ASSERT_TRUE(v1->Deserialize(Fixture("item_v1.hex")));
    EXPECT_EQ(v1->GetID(), 0x333341u);
    EXPECT_EQ(v1->GetOwner(), 7u);
    EXPECT_EQ(v1->GetLockers(), (QList<unsigned long long>{5, 6}));
    EXPECT_EQ(v1->GetParentID(), 10u);
    EXPECT_EQ(v1->GetProperty(1), QByteArray("abc"));
    EXPECT_EQ(v1->GetType(), 0);
    EXPECT_TRUE(v1->GetClass().isEmpty());

    const C_TByteArray v0bytes = Fixture("item_v0.hex");
    ASSERT_EQ(v0bytes.size(), 18);
    auto v0 = Fresh();
    ASSERT_TRUE(v0->Deserialize(v0bytes));
    EXPECT_EQ(v0->GetID(), 0x333400u);
    EXPECT_EQ(v0->GetOwner(), 9u);
    EXPECT_EQ(v0->GetParentID(), 20u);
    EXPECT_EQ(v0->PropertyCount(), 0);
}

TEST(SynchItemBytes, ShortRecordsAreRefusedByVersion)
{
    struct Row
    {
        int size;
        unsigned char first;
        bool accepted;
    };
    const Row rows[] = {{17, 0, false}, {18, 0, true},  {18, 1, false}, {30, 1, false},
                        {18, 2, false}, {30, 2, false}, {30, 3, false}, {30, 200, false}};
    for (const Row& row : rows) {
        C_TByteArray bytes(row.size, 0);
        bytes[0] = static_cast<char>(row.first);
        EXPECT_EQ(Fresh()->Deserialize(bytes), row.accepted) << row.size << " bytes, first " << int(row.first);
    }
}

TEST(SynchItemBytes, RandomItemsSizeAndRoundTrip)
{
    std::mt19937 random(1234);
    const QString alphabet = QString::fromUtf8("aZ09 éß漢字Ωж✓") + QString::fromUcs4(U"\U0001F600\U0001D11E");
    auto randomText = [&](int maxLength) {
        QString text;
        const int length = static_cast<int>(random() % (maxLength + 1));
        for (int i = 0; i < length; ++i) {
            const int pick = static_cast<int>(random() % alphabet.size());
            text += alphabet.at(pick);
            if (alphabet.at(pick).isHighSurrogate() && pick + 1 < alphabet.size())
                text += alphabet.at(pick + 1);
        }
        return FitUtf8(text);
    };
    for (int round = 0; round < 200; ++round) {
        const unsigned long long owner = 1 + random() % 5;
        std::unique_ptr<C_TSynchItem> item(MakeItem(0x333333 + round, owner, random() % 14, randomText(12)));
        item->SetZone(static_cast<unsigned char>(random() % 4));
        for (int i = 0, n = random() % 4; i < n; ++i)
            item->SetFlag(static_cast<unsigned short>(random() % 300), true);
        for (int i = 0, n = random() % 5; i < n; ++i)
            item->SetProperty(static_cast<unsigned short>(random()), C_TByteArray(randomText(20).toUtf8()));
        for (int i = 0, n = random() % 3; i < n; ++i)
            item->AddMember(MakeItem(0x500000 + round * 10 + i, owner, 1, randomText(6)));
        QList<unsigned long long> lockers;
        for (int i = 0, n = random() % 3; i < n; ++i)
            lockers.append(random());
        item->SetLockers(lockers);

        const C_TByteArray bytes = item->Serialize();
        ASSERT_EQ(item->SerializeSize(), static_cast<unsigned int>(bytes.size())) << round;
        auto copy = Fresh();
        ASSERT_TRUE(copy->Deserialize(bytes)) << round;
        EXPECT_EQ(copy->GetName(), item->GetName());
        EXPECT_EQ(copy->Serialize(), bytes) << round;
    }
}

TEST(SynchItemBytes, EmptyListsKeepAndFullListsReplace)
{
    std::unique_ptr<C_TSynchItem> source(MakeItem(0x333360, 7));
    const C_TByteArray withoutLists = source->Serialize();
    source->SetLockers({1, 2});
    source->SetFlag(70, true);
    const C_TByteArray withLists = source->Serialize();

    std::unique_ptr<C_TSynchItem> target(MakeItem(0x333360, 7));
    target->SetLockers({9});
    target->SetFlag(1, true);
    ASSERT_TRUE(target->Deserialize(withoutLists));
    EXPECT_EQ(target->GetLockers(), (QList<unsigned long long>{9}));
    EXPECT_TRUE(target->GetFlag(1));
    ASSERT_TRUE(target->Deserialize(withLists));
    EXPECT_EQ(target->GetLockers(), (QList<unsigned long long>{1, 2}));
    EXPECT_FALSE(target->GetFlag(1));
    EXPECT_TRUE(target->GetFlag(70));
}

TEST(SynchItemBytes, KnownItemNeedsItsIdAndCurrentOwner)
{
    auto unowned = std::make_unique<C_TSynchItem>(0x333370, 1, QString());
    C_TSynchItem source(0x333370, 1, QString()); // owner 0 in the record as well
    EXPECT_FALSE(unowned->Deserialize(source.Serialize()));

    std::unique_ptr<C_TSynchItem> owned(MakeItem(0x333370, 7));
    std::unique_ptr<C_TSynchItem> otherOwner(MakeItem(0x333370, 8));
    std::unique_ptr<C_TSynchItem> otherId(MakeItem(0x333371, 7));
    EXPECT_FALSE(owned->Deserialize(otherOwner->Serialize()));
    EXPECT_FALSE(owned->Deserialize(otherId->Serialize()));

    LogCapture log;
    std::unique_ptr<C_TSynchItem> otherType(MakeItem(0x333370, 7, 5));
    EXPECT_FALSE(owned->Deserialize(otherType->Serialize()));
    EXPECT_TRUE(log.Contains("type already set - cannot set it to 5")) << log.Text().toStdString();
    EXPECT_EQ(owned->GetType(), 1);
}

TEST(SynchItemHeader, SetOnceRules)
{
    LogCapture log;
    C_TSynchItem item(5, 5, QStringLiteral("Sprite"));
    EXPECT_TRUE(item.SetClass(QString()));
    EXPECT_EQ(item.GetClass(), "Sprite");
    EXPECT_FALSE(item.SetClass(QStringLiteral("Text")));
    EXPECT_TRUE(log.Contains("class already set - cannot set it to Text"));
    EXPECT_FALSE(item.SetType(0));
    EXPECT_TRUE(log.Contains("Item  ID 5 type 5 class Sprite type already set - cannot set it to 0"));
    EXPECT_TRUE(item.SetType(5));
    EXPECT_FALSE(item.SetID(6));
    EXPECT_TRUE(log.Contains("id already set - cannot set it to 6"));
    EXPECT_TRUE(item.SetName(QStringLiteral("a")));
    EXPECT_FALSE(item.SetName(QStringLiteral("b")));
    C_TSynchItem fresh(0, 0, QString());
    EXPECT_TRUE(fresh.SetType(0));
    EXPECT_TRUE(fresh.SetID(9));
}

TEST(SynchItemHeader, FlagsGrowByWordAndNeedAnOwner)
{
    C_TSynchItem free(1, 1, QString());
    EXPECT_FALSE(free.SetFlag(130, true));
    std::unique_ptr<C_TSynchItem> item(MakeItem(1, 7));
    EXPECT_TRUE(item->SetFlag(130, true));
    const C_TByteArray bytes = item->Serialize();
    unsigned short words = 0;
    bytes.GetData(1 + 4 + 1 + 2 + 3 + 2 + 8 + 2, words);
    EXPECT_EQ(words, 3);
    EXPECT_TRUE(item->GetFlag(130));
    EXPECT_FALSE(item->GetFlag(129));
    EXPECT_FALSE(item->GetFlag(200));
    EXPECT_TRUE(item->SetFlag(130, false));
    EXPECT_FALSE(item->GetFlag(130));
}

TEST(SynchItemOwnership, DecisionTable)
{
    // item zone, lockers, owner | user, zone asked | CanAcquire, Acquire
    struct Row
    {
        unsigned char itemZone;
        QList<unsigned long long> lockers;
        unsigned long long owner;
        unsigned long long user;
        unsigned char zone;
        bool canAcquire;
        bool acquire;
    };
    const Row rows[] = {
        {1, {}, 0, 5, 1, true, true},      {1, {}, 0, 5, 3, false, true},      {1, {}, 0, 5, 255, true, true},
        {255, {}, 0, 5, 3, true, true},    {3, {}, 0, 5, 3, true, true},       {1, {}, 6, 5, 1, false, false},
        {1, {}, 5, 5, 3, true, true},      {1, {5}, 0, 5, 1, true, true},      {1, {6}, 0, 5, 1, false, false},
        {1, {6}, 0, 5, 255, false, false}, {1, {5, 6}, 0, 5, 1, false, false}, {255, {6}, 0, 5, 1, false, false},
    };
    int line = 0;
    for (const Row& row : rows) {
        ++line;
        C_TSynchItem item(1, 1, QString());
        item.ForceAcquire(9); // the zone setter needs an owner
        item.SetZone(row.itemZone);
        item.Release();
        item.SetLockers(row.lockers);
        if (row.owner != 0)
            item.ForceAcquire(row.owner), item.SetLockers(row.lockers);
        EXPECT_EQ(item.CanAcquire(row.user, row.zone), row.canAcquire) << "row " << line;
        EXPECT_EQ(item.Acquire(row.user), row.acquire) << "row " << line;
        EXPECT_EQ(item.GetOwner(), row.acquire ? row.user : row.owner) << "row " << line;
    }
}

TEST(SynchItemOwnership, LocksAndForcedAcquisition)
{
    C_TSynchItem item(1, 1, QString());
    EXPECT_TRUE(item.Lock(5));
    EXPECT_TRUE(item.Lock(5));
    EXPECT_EQ(item.GetLockers(), (QList<unsigned long long>{5}));
    for (unsigned char zone : {1, 3, 255})
        EXPECT_FALSE(item.CanAcquire(6, zone)) << int(zone);
    EXPECT_FALSE(item.Acquire(6));
    EXPECT_TRUE(item.Acquire(5));
    EXPECT_FALSE(item.Lock(6)); // owned by 5
    item.Release();
    EXPECT_EQ(item.GetLockers().size(), 1); // locks survive a release
    item.ForceAcquire(6);
    EXPECT_TRUE(item.GetLockers().isEmpty());
    EXPECT_EQ(item.GetOwner(), 6u);
    EXPECT_FALSE(item.Unlock(5));
    item.Release();
    item.Lock(1);
    item.Lock(2);
    EXPECT_TRUE(item.Unlock(1));
    item.UnlockAll();
    EXPECT_TRUE(item.GetLockers().isEmpty());
}

TEST(SynchItemMembers, OwnershipFollowsTheTree)
{
    std::unique_ptr<C_TSynchItem> container(MakeItem(10, 7));
    C_TSynchItem* member = MakeItem(11, 7);
    ASSERT_TRUE(container->AddMember(member));
    EXPECT_FALSE(container->AddMember(member)); // same id twice
    container->Release();
    EXPECT_EQ(member->GetOwner(), 0u);
    member->Lock(3);
    EXPECT_FALSE(container->Acquire(4)); // the member refuses; the container keeps the acquisition
    EXPECT_EQ(container->GetOwner(), 4u);
    EXPECT_EQ(member->GetOwner(), 0u);
    container->ForceAcquire(8);
    EXPECT_EQ(member->GetOwner(), 8u);
    EXPECT_TRUE(member->GetLockers().isEmpty());

    std::unique_ptr<C_TSynchItem> unowned(new C_TSynchItem(12, 1, QString()));
    EXPECT_FALSE(container->AddMember(unowned.get()));
    std::unique_ptr<C_TSynchItem> otherOwner(MakeItem(13, 9));
    EXPECT_FALSE(container->AddMember(otherOwner.get()));
    EXPECT_FALSE(container->AddMember(container.get()));
    // A container never becomes a member of its own member.
    EXPECT_FALSE(member->AddMember(container.get()));

    std::unique_ptr<C_TSynchItem> other(MakeItem(20, 8));
    ASSERT_TRUE(other->AddMember(member)); // moves from container to other
    EXPECT_EQ(container->GetMembersCount(), 0);
    EXPECT_EQ(member->GetMemberOf(), other.get());
}

TEST(SynchItemMembers, CloneIsDeepAndRebindsMembers)
{
    const auto item = RichItem();
    std::unique_ptr<C_TSynchItem> clone(item->Clone());
    EXPECT_EQ(clone->Serialize(), item->Serialize());
    EXPECT_EQ(clone->GetMemberOf(), nullptr);
    const QList<I_TSynchItem*> all = clone->GetAllSubMembers();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0)->GetMemberOf(), clone.get());
    EXPECT_EQ(all.at(1)->GetMemberOf(), all.at(0));
    EXPECT_NE(all.at(0), item->GetAllSubMembers().at(0));
}

TEST(SynchItemLimits, OversizedValuesAreRefusedNotWrapped)
{
    LogCapture log;
    std::unique_ptr<C_TSynchItem> item(MakeItem(1, 7));
    EXPECT_FALSE(item->SetProperty(3, C_TByteArray(65536, 'x')));
    EXPECT_TRUE(log.Contains("cannot be written"));
    EXPECT_TRUE(item->SetProperty(3, C_TByteArray(65535, 'x')));

    // A 3-byte character never gets split: 21,846 of them need 65,538 bytes.
    C_TSynchItem named(2, 1, QString());
    named.SetName(QString(21846, QChar(0x6F22)));
    EXPECT_EQ(named.GetName().size(), 21845);
    EXPECT_EQ(named.Serialize().size(), static_cast<int>(named.SerializeSize()));

    // A member that outgrew its length field is left out, consistently.
    C_TSynchItem* big = MakeItem(3, 7);
    big->SetProperty(1, C_TByteArray(65535, 'y'));
    ASSERT_TRUE(item->AddMember(big));
    const C_TByteArray bytes = item->Serialize();
    EXPECT_EQ(bytes.size(), static_cast<int>(item->SerializeSize()));
    EXPECT_TRUE(log.Contains("left out: too large"));
    auto copy = Fresh();
    ASSERT_TRUE(copy->Deserialize(bytes));
    EXPECT_EQ(copy->GetMembersCount(), 0);
}

// ---- hostile bytes: refused, and the item stays as it was ----

TEST(SynchItemHostile, EveryPrefixIsRefused)
{
    const C_TByteArray bytes = RichItem()->Serialize();
    std::unique_ptr<C_TSynchItem> existing(RichItem());
    existing->SetProperty(1, C_TByteArray(QByteArray("old")));
    const C_TByteArray before = existing->Serialize();
    for (int length = 0; length < bytes.size(); ++length) {
        const C_TByteArray prefix(bytes.left(length));
        EXPECT_FALSE(Fresh()->Deserialize(prefix)) << length;
        EXPECT_FALSE(existing->Deserialize(prefix)) << length;
    }
    EXPECT_EQ(existing->Serialize(), before);
    EXPECT_TRUE(existing->Deserialize(bytes));
}

TEST(SynchItemHostile, CountsAndMembersThatDoNotFit)
{
    std::unique_ptr<C_TSynchItem> plain(MakeItem(0x333380, 7, 1));
    const C_TByteArray good = plain->Serialize();
    const int lockerCount = 1 + 4 + 1 + 2 + 3 + 2 + 0 + 8; // behind owner; name is empty
    struct Row
    {
        const char* what;
        C_TByteArray bytes;
    };
    std::vector<Row> rows;

    C_TByteArray lockers(good);
    lockers.SetData(static_cast<unsigned int>(lockerCount), static_cast<unsigned short>(60000));
    rows.push_back({"locker count", lockers});
    C_TByteArray flags(good);
    flags.SetData(static_cast<unsigned int>(lockerCount + 2), static_cast<unsigned short>(2));
    rows.push_back({"flag count", flags});
    C_TByteArray properties(good);
    properties.SetData(static_cast<unsigned int>(good.size() - 4), static_cast<unsigned short>(1));
    rows.push_back({"property count", properties});

    // Member records: id 0, longer than what remains, malformed inside.
    auto withMember = [&](const C_TByteArray& member, int declared) {
        C_TByteArray out(good.left(good.size() - 2));
        out.append(Bytes({1, 0, declared & 0xFF, declared >> 8}));
        out.append(member);
        return out;
    };
    std::unique_ptr<C_TSynchItem> zeroId(MakeItem(0, 7));
    rows.push_back({"member id 0", withMember(zeroId->Serialize(), static_cast<int>(zeroId->SerializeSize()))});
    std::unique_ptr<C_TSynchItem> member(MakeItem(0x333381, 7));
    rows.push_back({"member longer", withMember(member->Serialize(), static_cast<int>(member->SerializeSize()) + 1)});
    rows.push_back({"member short", withMember(member->Serialize().left(20), 20)});
    rows.push_back({"member of 4 bytes", withMember(member->Serialize().left(4), 4)});

    std::unique_ptr<C_TSynchItem> existing(MakeItem(0x333380, 7, 1));
    existing->SetProperty(2, C_TByteArray(QByteArray("keep")));
    const C_TByteArray before = existing->Serialize();
    for (const Row& row : rows) {
        EXPECT_FALSE(Fresh()->Deserialize(row.bytes)) << row.what;
        EXPECT_FALSE(existing->Deserialize(row.bytes)) << row.what;
        EXPECT_EQ(existing->Serialize(), before) << row.what;
    }
}

TEST(SynchItemHostile, FailingSecondMemberChangesNothing)
{
    std::unique_ptr<C_TSynchItem> item(MakeItem(0x333390, 7));
    item->AddMember(MakeItem(0x333391, 7, 1));
    item->AddMember(MakeItem(0x333392, 7, 1));
    std::unique_ptr<C_TSynchItem> incoming(item->Clone());
    incoming->SetParentID(44);
    // The second member now belongs to somebody else: the record cannot be taken whole.
    incoming->GetMembers().at(1)->ForceAcquire(8);
    incoming->GetMembers().at(0)->SetZone(9);
    const C_TByteArray before = item->Serialize();
    EXPECT_FALSE(item->Deserialize(incoming->Serialize()));
    EXPECT_EQ(item->Serialize(), before);
}

TEST(SynchItemHostile, NestingIsBounded)
{
    std::unique_ptr<C_TSynchItem> root(MakeItem(1, 7));
    C_TSynchItem* level = root.get();
    for (int depth = 0; depth <= C_TSynchItem::kMaxDepth; ++depth) {
        C_TSynchItem* next = MakeItem(static_cast<unsigned int>(depth + 2), 7);
        ASSERT_TRUE(level->AddMember(next));
        level = next;
    }
    EXPECT_FALSE(Fresh()->Deserialize(root->Serialize()));
    std::unique_ptr<I_TSynchItem> shallow(root->GetMembers().first()->Clone());
    EXPECT_TRUE(Fresh()->Deserialize(shallow->Serialize()));
}
