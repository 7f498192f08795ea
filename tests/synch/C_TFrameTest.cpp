// Logical frames: byte form, delivery rules, ownership, and the trip inside
// the frame carrier record with the core's real item and frame installed.
#include <gtest/gtest.h>

#include <memory>

#include "global/S_TAllTable.h"
#include "global/S_TAskAddItem.h"
#include "global/S_TAskLock.h"
#include "global/S_TAskUpdateItem.h"
#include "global/S_TLogicalFrameServer.h"
#include "global/S_TRetUpdateItem.h"
#include "manager/CoreWiring.h"
#include "synch/C_TFrame.h"
#include "synch/C_TSynchItem.h"

namespace {
// A lock request from a sender with a delivery filter; its item id tells it apart.
S_TMessage* Record(unsigned long long sender, unsigned int filter, unsigned int itemID = 1)
{
    auto* record = new S_TAskLock();
    record->m_sender = sender;
    record->m_deliveryFilter = filter;
    record->m_itemID = itemID;
    return record;
}

QList<unsigned int> ItemIDs(const C_TFrame& frame)
{
    QList<unsigned int> ids;
    for (S_TMessage* message : frame.GetAllMessage())
        ids.append(static_cast<S_TAskLock*>(message)->m_itemID);
    return ids;
}

class C_TFrameTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallRecordFactories(); }
    void TearDown() override
    {
        S_TItemMessage::SetItemFactory({});
        S_TLogicalFrameServer::SetFrameFactory({});
    }
};

} // namespace

TEST_F(C_TFrameTest, ByteFormRoundTrip)
{
    C_TFrame frame(42);
    frame.SetTimestamp(0x0102030405060708ULL);
    frame.AddMessage(Record(7, 0, 11));
    frame.AddMessage(Record(8, 2, 12));
    frame.AddMessage(nullptr);
    ASSERT_EQ(frame.Count(), 2);

    const C_TByteArray bytes = frame.Serialize();
    ASSERT_EQ(static_cast<unsigned int>(bytes.size()), frame.SerializeSize());
    EXPECT_EQ(frame.SerializeSize(), 16u + 26u + 26u);
    unsigned int count = 0;
    bytes.GetData(12u, count);
    EXPECT_EQ(count, 2u);

    C_TFrame read(0);
    ASSERT_TRUE(read.Deserialize(bytes));
    EXPECT_EQ(read.GetID(), 42u);
    EXPECT_EQ(read.GetTimestamp(), 0x0102030405060708ULL);
    EXPECT_EQ(ItemIDs(read), (QList<unsigned int>{11, 12}));
    EXPECT_EQ(read.GetMessage(1)->m_sender, 8u);
    EXPECT_EQ(read.GetMessage(-1), nullptr);
    EXPECT_EQ(read.GetMessage(read.Count()), nullptr);
    EXPECT_EQ(read.Serialize(), bytes);
}

TEST_F(C_TFrameTest, ShortAndTruncatedBytes)
{
    C_TFrame frame(1);
    EXPECT_FALSE(frame.Deserialize(C_TByteArray(QByteArray(15, '\0'))));
    EXPECT_TRUE(frame.Deserialize(C_TByteArray(QByteArray(16, '\0'))));
    EXPECT_EQ(frame.Count(), 0);

    // A count larger than the records present: false, and the frame keeps
    // what it held before.
    C_TFrame source(5);
    source.AddMessage(Record(7, 0, 11));
    C_TByteArray bytes = source.Serialize();
    bytes.SetData(12u, 3u);
    C_TFrame target(9);
    target.AddMessage(Record(1, 0, 99));
    EXPECT_FALSE(target.Deserialize(bytes));
    EXPECT_EQ(target.GetID(), 9u);
    EXPECT_EQ(ItemIDs(target), (QList<unsigned int>{99}));

    // Carried in record 87, such a frame makes the whole record bad.
    S_TLogicalFrameServer carrier;
    const C_TByteArray payload = [&] {
        C_TByteArray p(QByteArray(4 + bytes.size(), '\0'));
        p.SetDataBigBuff(0u, bytes);
        return p;
    }();
    EXPECT_EQ(carrier.ChildFromByte(payload, 0), -1);
    EXPECT_EQ(carrier.m_frame, nullptr);

    // A huge count with no record at all allocates nothing and fails.
    C_TByteArray huge(QByteArray(16, '\0'));
    huge.SetData(12u, 0xFFFFFFFFu);
    EXPECT_FALSE(target.Deserialize(huge));
}

TEST_F(C_TFrameTest, DestinationRules)
{
    struct Case
    {
        unsigned long long sender;
        unsigned int filter;
        bool enters;
    };
    const QList<Case> cases = {
        {42, 0, true}, {7, 0, true}, {42, 1, true}, {7, 1, false}, {42, 2, false}, {7, 2, true},
    };
    for (const Case& row : cases) {
        C_TFrame frame(1);
        frame.SetDestination(42, 3);
        std::unique_ptr<S_TMessage> record(Record(row.sender, row.filter));
        frame.AddMessage(record.get());
        EXPECT_EQ(frame.Count(), row.enters ? 1 : 0) << row.sender << " kind " << row.filter;
        if (row.enters)
            record.release(); // the frame owns it now
    }

    // Setting the destination afterwards deletes what it may not receive.
    C_TFrame frame(1);
    frame.AddMessage(Record(7, 1, 1));
    frame.AddMessage(Record(42, 1, 2));
    frame.AddMessage(Record(7, 0, 3));
    frame.SetDestination(42, 5);
    EXPECT_EQ(ItemIDs(frame), (QList<unsigned int>{2, 3}));
    EXPECT_EQ(frame.GetDestinationTag(), 5);

    // The delivery filter is local, never on the wire: a frame read for a
    // destination gets every record, each with filter 0.
    C_TFrame all(2);
    all.AddMessage(Record(7, 1, 1));
    all.AddMessage(Record(42, 2, 2));
    all.AddMessage(Record(9, 0, 3));
    C_TFrame filtered(0);
    filtered.SetDestination(42, 0);
    ASSERT_TRUE(filtered.Deserialize(all.Serialize()));
    EXPECT_EQ(ItemIDs(filtered), (QList<unsigned int>{1, 2, 3}));
    EXPECT_EQ(filtered.GetMessage(0)->m_deliveryFilter, 0u);

    // A clone keeps the destination, not the tag, and owns copies.
    std::unique_ptr<C_TFrame> clone(frame.Clone());
    EXPECT_EQ(clone->GetDestination(), 42u);
    EXPECT_EQ(clone->GetDestinationTag(), 0);
    EXPECT_EQ(ItemIDs(*clone), (QList<unsigned int>{2, 3}));
    EXPECT_NE(clone->GetMessage(0), frame.GetMessage(0));
}

TEST_F(C_TFrameTest, DiscardableOnlyWithItemUpdates)
{
    C_TFrame frame(1);
    frame.SetDiscardable(true);
    S_TAskUpdateItem ask;
    S_TRetUpdateItem ret;
    frame.TestDiscardable(&ask);
    frame.TestDiscardable(&ret);
    frame.TestDiscardable(nullptr);
    EXPECT_TRUE(frame.IsDiscardable());
    S_TAskLock lock;
    frame.TestDiscardable(&lock);
    EXPECT_FALSE(frame.IsDiscardable());
}

// A frame of 1 MB travels in its carrier (u32 length), with a real item
// record inside that comes back as a synchronised item.
TEST_F(C_TFrameTest, LargeFrameTravelsInItsCarrier)
{
    C_TSynchItem item(3000, 9, "C_TText");
    auto* frame = new C_TFrame(77);
    auto* table = new S_TAllTable();
    table->m_buff = QByteArray(1 << 20, 't');
    frame->AddMessage(table);
    auto* add = new S_TAskAddItem(MSG_ASK_ADD_ITEM);
    add->m_item = &item;
    frame->AddMessage(add);

    S_TLogicalFrameServer carrier;
    carrier.m_frame = frame;
    carrier.m_mustDelete = true;
    C_TByteArray stream(carrier.ToByte());
    add->m_item = nullptr; // the sender's item is not the frame's
    ASSERT_GT(stream.size(), 1 << 20);

    S_TMessage* read = nullptr;
    ASSERT_EQ(S_TMessage::ReadFromByte(stream, read, nullptr), S_TMessage::eReadResult::Done);
    std::unique_ptr<S_TMessage> owned(read);
    auto* received = dynamic_cast<S_TLogicalFrameServer*>(read);
    ASSERT_NE(received, nullptr);
    ASSERT_NE(received->m_frame, nullptr);
    auto* got = static_cast<C_TFrame*>(received->m_frame);
    EXPECT_EQ(got->GetID(), 77u);
    ASSERT_EQ(got->Count(), 2);
    EXPECT_EQ(static_cast<S_TAllTable*>(got->GetMessage(0))->m_buff.size(), 1 << 20);
    auto* addRead = dynamic_cast<S_TAskAddItem*>(got->GetMessage(1));
    ASSERT_NE(addRead, nullptr);
    auto* itemRead = dynamic_cast<C_TSynchItem*>(addRead->m_item);
    ASSERT_NE(itemRead, nullptr);
    EXPECT_EQ(itemRead->GetID(), 3000u);
    EXPECT_EQ(itemRead->GetClass(), QString("C_TText"));
    EXPECT_EQ(received->ToString(), QString("LOGICAL_FRAME_SERVER frameID 0x4d"));
}

namespace {
// A frame given as ready bytes, to build carriers nested deeper than any
// writer would.
class RawFrame : public I_TLogicalFrame
{
public:
    explicit RawFrame(const C_TByteArray& bytes)
        : m_bytes(bytes)
    {
    }
    C_TByteArray Serialize() const override { return m_bytes; }
    unsigned int SerializeSize() const override { return static_cast<unsigned int>(m_bytes.size()); }
    bool Deserialize(const C_TByteArray&) override { return false; }
    RawFrame* Clone() const override { return new RawFrame(m_bytes); }
    unsigned int GetID() const override { return 0; }

    C_TByteArray m_bytes;
};

// The bytes of a frame holding one record given in its wire form.
C_TByteArray FrameAround(const C_TByteArray& record)
{
    C_TByteArray frame(16 + record.size(), '\0');
    unsigned int position = frame.SetData(0u, 5u);
    position = frame.SetData(position, 0ull);
    position = frame.SetData(position, 1u);
    frame.SetData(position, record.constData(), static_cast<unsigned int>(record.size()));
    return frame;
}

// A carrier around `frame`, in its wire form.
C_TByteArray CarrierBytes(const C_TByteArray& frame)
{
    RawFrame raw(frame);
    S_TLogicalFrameServer carrier;
    carrier.m_frame = &raw;
    return carrier.ToByte();
}
} // namespace

// The logical server sends one carrier per frame: a carrier inside a frame is
// refused before it is read, however deep the nesting, so a hostile record
// neither recurses down the reader's stack nor copies its rest per level. The
// record behind the refused one still reads.
TEST_F(C_TFrameTest, CarriersDoNotNest)
{
    C_TFrame inner(1);
    inner.AddMessage(Record(7, 0, 11));
    const C_TByteArray once = CarrierBytes(inner.Serialize());

    C_TByteArray nested = once;
    for (int level = 0; level < 2000; ++level)
        nested = CarrierBytes(FrameAround(nested));
    ASSERT_GT(nested.size(), 2000 * 40);

    for (const C_TByteArray& hostile : {CarrierBytes(FrameAround(once)), nested}) {
        C_TByteArray stream = hostile;
        stream.append(once);
        S_TMessage* read = nullptr;
        EXPECT_EQ(S_TMessage::ReadFromByte(stream, read, nullptr), S_TMessage::eReadResult::Error);
        EXPECT_EQ(read, nullptr);
        delete read;
        ASSERT_EQ(S_TMessage::ReadFromByte(stream, read, nullptr), S_TMessage::eReadResult::Done);
        std::unique_ptr<S_TMessage> owned(read);
        auto* carrier = dynamic_cast<S_TLogicalFrameServer*>(read);
        ASSERT_NE(carrier, nullptr);
        ASSERT_NE(carrier->m_frame, nullptr);
        EXPECT_EQ(static_cast<C_TFrame*>(carrier->m_frame)->Count(), 1);
    }

    // Read straight as frame bytes, the nested carrier is refused as well.
    C_TFrame frame(0);
    EXPECT_FALSE(frame.Deserialize(FrameAround(once)));
}
