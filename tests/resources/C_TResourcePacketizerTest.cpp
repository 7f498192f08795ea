/*
 * Follows a resource from being cut into numbered packets of up to 1400 bytes to being put
 * together again. A C_TResourcePacketizer is emptied with takeLastPacket() or asked for a range
 * with CreatePacketsFor(); the packets go by index into a C_TResourceUnPacketizer, which knows the
 * expected size and MD5 digest, tracks the gaps and compares the digest once none is left. Helpers
 * produce predictable content, so tests can reorder, repeat, shorten or damage packets. Both
 * in-memory and file-backed transfers are covered.
 */
#include "resources/C_TResourcePacketizer.h"
#include "global/S_TResourceData.h"
#include "resources/C_TMissingPart.h"
#include "resources/C_TResourceUnPacketizer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Ranges = std::vector<std::pair<unsigned int, unsigned int>>;

// The pattern repeats every 251 bytes, which doesn't divide 1400, so neighbouring packets differ:
// byte 0 is 7 and byte 1400 is 177. Swapped packets would therefore change the result. A shorter
// content is also the beginning of a longer one.
QByteArray Content(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) % 251);
    return bytes;
}

// What a receiver is told beforehand: digest, size, id and type. The default id matches the one
// that Add() puts into its packets.
s_TResInfo Describe(const QByteArray& content, unsigned int id = 9)
{
    return {QCryptographicHash::hash(content, QCryptographicHash::Md5), static_cast<unsigned int>(content.size()), id,
            RT_Image};
}

bool Add(C_TResourceUnPacketizer& receiver, unsigned int index, const QByteArray& bytes)
{
    S_TResourceData data;
    data.m_buff = bytes;
    data.m_resID = 9;
    data.m_packetIndex = index;
    return receiver.AddPacket(&data);
}

bool Add(C_TResourceUnPacketizer& receiver, const s_TResPacket& packet)
{
    return Add(receiver, packet.m_index, packet.m_buff);
}

// Stops at the first refusal, which means either the end or an error, so callers compare the
// number of packets with what they expect.
std::vector<s_TResPacket> TakeAll(C_TResourcePacketizer& packetizer)
{
    std::vector<s_TResPacket> packets;
    s_TResPacket packet;
    while (packetizer.takeLastPacket(packet))
        packets.push_back(packet);
    return packets;
}

} // namespace

TEST(ResourcePacketizerTest, ContentIsCutIntoPacketsOfAtMost1400Bytes)
{
    struct S_TCase
    {
        int size;
        std::vector<int> lengths;
    };
    // The number of packets is the size divided by 1400, rounded up. 2800 gives two full packets
    // and no empty third one, while 2801 adds a packet of a single byte.
    const S_TCase cases[] = {
        {2800, {1400, 1400}}, {2801, {1400, 1400, 1}}, {1399, {1399}}, {1, {1}}, {1400, {1400}},
    };
    for (const S_TCase& c : cases) {
        const QByteArray content = Content(c.size);
        C_TResourcePacketizer packetizer(9, RT_Image, content);
        EXPECT_EQ(packetizer.GetNbPacket(), c.lengths.size()) << c.size;
        EXPECT_EQ(packetizer.GetInfo().m_md5, Describe(content).m_md5);
        // True before any packet is taken: for a sender it tells that the whole content is
        // covered, not that it has been sent. A partial sender answers false further down.
        EXPECT_TRUE(packetizer.isComplete());
        const std::vector<s_TResPacket> packets = TakeAll(packetizer);
        ASSERT_EQ(packets.size(), c.lengths.size()) << c.size;
        QByteArray joined;
        for (std::size_t i = 0; i < packets.size(); ++i) {
            EXPECT_EQ(packets[i].m_index, i);
            EXPECT_EQ(packets[i].m_buff.size(), c.lengths[i]);
            joined += packets[i].m_buff;
        }
        EXPECT_EQ(joined, content);
        EXPECT_EQ(packetizer.GetCurrentTransfertSize(), static_cast<unsigned int>(c.size));
        // Goes back to the first packet and clears the byte count, so the same content can be
        // taken a second time.
        packetizer.Reset();
        EXPECT_EQ(packetizer.GetCurrentTransfertSize(), 0u);
        EXPECT_EQ(TakeAll(packetizer).size(), c.lengths.size());
    }
}

TEST(ResourcePacketizerTest, ReceiverChecksTheLengthOfTheLastPacket)
{
    LogCapture log;
    // 2800 bytes: the last packet is a full one.
    C_TResourceUnPacketizer even(Describe(Content(2800)), true);
    EXPECT_FALSE(Add(even, 1, Content(1399)));
    EXPECT_EQ(even.GetError(), I_TPacketizer::kDataError);
    // A refused packet doesn't block the transfer: the right bytes are still accepted for the same
    // index after the error.
    EXPECT_TRUE(Add(even, 1, Content(2800).mid(1400)));

    // 2801 bytes: the last packet holds 1 byte; 1400 there is refused.
    C_TResourceUnPacketizer odd(Describe(Content(2801)), true);
    EXPECT_EQ(odd.GetNbPacket(), 3u);
    // The expected length is what remains after the packets before it: 2801 - 2 * 1400 = 1.
    // Nothing of the refused buffer counts, so hasPacket() stays false.
    EXPECT_FALSE(Add(odd, 2, Content(1400)));
    EXPECT_TRUE(log.Contains("C_TResourceUnPacketizer::AddPacket buffer bad size 1400"));
    EXPECT_FALSE(odd.hasPacket());
    // With three packets the valid indexes are 0 to 2, so 3 is refused even though its length
    // would suit the last packet.
    EXPECT_FALSE(Add(odd, 3, Content(1)));
    EXPECT_TRUE(log.Contains("C_TResourceUnPacketizer::AddPacket Index overflow 3"));
    EXPECT_FALSE(odd.AddPacket(nullptr));
}

TEST(ResourcePacketizerTest, ReassemblesInAnyOrderAndVerifiesTheDigest)
{
    const QByteArray content = Content(14000);
    // Runs once with the data kept in memory and once in a temporary file; both have to behave
    // alike.
    for (bool inMemory : {true, false}) {
        C_TResourcePacketizer sender(9, RT_Image, content);
        std::vector<s_TResPacket> packets = TakeAll(sender);
        std::reverse(packets.begin(), packets.end());
        C_TResourceUnPacketizer receiver(Describe(content), inMemory);
        EXPECT_EQ(receiver.IsInMemory(), inMemory);
        for (std::size_t i = 0; i < packets.size(); ++i) {
            ASSERT_TRUE(Add(receiver, packets[i]));
            unsigned int first = 0;
            unsigned int count = 0;
            if (i + 1 < packets.size()) {
                // Reverse order: one range shrinking from its end.
                ASSERT_EQ(receiver.MissingPart().Ranges().size(), 1u);
                ASSERT_TRUE(receiver.getMissingPart(first, count));
                EXPECT_EQ(first, 0u);
                // There are 14000 / 1400 = 10 packets. After the first round (i = 0) packet 9 is
                // in and 0 to 8 are missing, which makes 9; after i = 8 only packet 0 is missing.
                // The last round is left out because no range remains.
                EXPECT_EQ(count, 9u - i);
                EXPECT_FALSE(receiver.isComplete());
            }
        }
        EXPECT_TRUE(receiver.isComplete());
        EXPECT_TRUE(receiver.IsVerified());
        EXPECT_EQ(receiver.GetData(), content);
        EXPECT_EQ(receiver.GetCurrentTransfertSize(), 14000u);
    }
}

TEST(ResourcePacketizerTest, MissingRangesSplitAndShrink)
{
    C_TMissingPart missing(10);
    EXPECT_TRUE(missing.AddPacket(5));
    // Each pair is a first index and a count. Taking 5 out of {0, 10} leaves 0 to 4 and 6 to 9,
    // that is {0, 5} and {6, 4}.
    EXPECT_EQ(missing.Ranges(), (Ranges{{0, 5}, {6, 4}}));
    EXPECT_FALSE(missing.AddPacket(5));
    EXPECT_TRUE(missing.AddPacket(0));
    EXPECT_TRUE(missing.AddPacket(9));
    // Taking a packet at the edge of a range moves its start or shortens it without a split: 0
    // turns {0, 5} into {1, 4}, and 9 turns {6, 4} into {6, 3}.
    EXPECT_EQ(missing.Ranges(), (Ranges{{1, 4}, {6, 3}}));
    EXPECT_TRUE(missing.gotPacket(5));
    // Index 10 is past the end and belongs to no missing range, yet it must not count as received.
    // The -1 below is answered with true while gaps remain.
    EXPECT_FALSE(missing.gotPacket(10));
    EXPECT_TRUE(missing.isMissing(-1));
    EXPECT_TRUE(missing.isMissing(6));
    EXPECT_FALSE(missing.isMissing(0));
    unsigned int first = 0;
    unsigned int count = 0;
    ASSERT_TRUE(missing.getMissingPart(first, count));
    EXPECT_EQ(std::make_pair(first, count), std::make_pair(1u, 4u));
    for (unsigned int i : {1u, 2u, 3u, 4u, 6u, 7u, 8u})
        EXPECT_TRUE(missing.AddPacket(i));
    EXPECT_TRUE(missing.isComplete());
    EXPECT_FALSE(missing.getMissingPart(first, count));
    EXPECT_TRUE(missing.gotPacket(3));
}

TEST(ResourcePacketizerTest, RepeatedPacketIsWrittenAgainButNotCounted)
{
    LogCapture log;
    const QByteArray content = Content(3000);
    C_TResourceUnPacketizer receiver(Describe(content), true);
    ASSERT_TRUE(Add(receiver, 1, content.mid(1400, 1400)));
    ASSERT_TRUE(Add(receiver, 1, content.mid(1400, 1400)));
    EXPECT_TRUE(log.Contains("C_TResourceUnPacketizer::AddPacket > packet 1 was not missing"));
    // Both copies were accepted, but the size counts the index once: 1400 and not 2800.
    EXPECT_EQ(receiver.GetCurrentTransfertSize(), 1400u);
    EXPECT_TRUE(receiver.hasPacket());

    // Reset misses everything again but keeps what was written.
    receiver.Reset();
    unsigned int first = 0;
    unsigned int count = 0;
    ASSERT_TRUE(receiver.getMissingPart(first, count));
    EXPECT_EQ(std::make_pair(first, count), std::make_pair(0u, 3u));
    EXPECT_EQ(receiver.GetCurrentTransfertSize(), 0u);
    EXPECT_TRUE(receiver.hasPacket());
}

TEST(ResourcePacketizerTest, CorruptedPacketFailsTheDigestEveryTime)
{
    LogCapture log;
    const QByteArray content = Content(2801);
    C_TResourceUnPacketizer receiver(Describe(content), false);
    QByteArray corrupted = content.mid(0, 1400);
    // Flips one bit and keeps the length, so the packet passes the size check and only the digest
    // can notice it.
    corrupted[10] = static_cast<char>(corrupted[10] ^ 0x40);
    ASSERT_TRUE(Add(receiver, 0, corrupted));
    ASSERT_TRUE(Add(receiver, 1, content.mid(1400, 1400)));
    ASSERT_TRUE(Add(receiver, 2, content.mid(2800)));
    EXPECT_FALSE(receiver.isComplete());
    // Asked twice on purpose: the failure is not remembered as a final answer, and each call
    // compares the digest and logs again, hence the count of 2.
    EXPECT_FALSE(receiver.isComplete());
    EXPECT_EQ(log.Count("C_TResourceUnPacketizer() invalid md5 - data corrupted"), 2);
    EXPECT_EQ(receiver.GetError(), I_TPacketizer::kDataError);
    unsigned int first = 0;
    unsigned int count = 0;
    // All indexes have arrived, so no range is reported as missing; the digest can't tell which
    // packet was damaged.
    EXPECT_FALSE(receiver.getMissingPart(first, count));
}

TEST(ResourcePacketizerTest, EmptyContentCompletesAtOnce)
{
    const QByteArray empty;
    C_TResourceUnPacketizer receiver(Describe(empty), true);
    EXPECT_EQ(receiver.GetNbPacket(), 0u);
    // No packet is missing from the start and the digest of no bytes matches, so the receiver is
    // done without any AddPacket().
    EXPECT_TRUE(receiver.isComplete());

    C_TResourcePacketizer sender(9, RT_Image, empty);
    s_TResPacket packet;
    // The two sides differ for empty content: the sender has nothing to give and reports no error,
    // but it doesn't call itself complete.
    EXPECT_FALSE(sender.takeLastPacket(packet));
    EXPECT_EQ(sender.GetError(), I_TPacketizer::kNoError);
    EXPECT_FALSE(sender.isComplete());
    EXPECT_TRUE(sender.CreatePacketsFor(0, 0) == nullptr);
}

TEST(ResourcePacketizerTest, PartsAreCutWithinTheContentOnly)
{
    LogCapture log;
    const QByteArray content = Content(7000);
    C_TResourcePacketizer sender(9, RT_File, content);
    ASSERT_EQ(sender.GetNbPacket(), 5u);
    // 7000 bytes make packets 0 to 4, so 3 and 4 are the last two that can be asked for. The part
    // keeps the original indexes, and packet 4 starts at byte 4 * 1400 = 5600.
    const auto part = sender.CreatePacketsFor(3, 2);
    ASSERT_TRUE(part != nullptr);
    EXPECT_FALSE(part->isComplete());
    EXPECT_EQ(part->GetInfo().m_type, RT_File);
    const std::vector<s_TResPacket> packets = TakeAll(*part);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].m_index, 3u);
    EXPECT_EQ(packets[1].m_buff, content.mid(5600, 1400));
    // Cutting a part and emptying it doesn't move the sender's own position.
    EXPECT_EQ(sender.NextPacket(), 0u);

    // 3 + 3 = 6 goes past the 5 packets. In the wrapping case below, 4 + 0xFFFFFFFF would come out
    // as 3 in 32 bits and seem to fit, so the sum can't be trusted at that width.
    EXPECT_TRUE(sender.CreatePacketsFor(3, 3) == nullptr);
    EXPECT_TRUE(log.Contains("C_TResourcePacketizer::CreatePacketsFor > 3 + 3 outside file size"));
    // A range whose end wraps in 32 bits is outside too.
    EXPECT_TRUE(sender.CreatePacketsFor(4, 0xFFFFFFFFu) == nullptr);
}

TEST(ResourcePacketizerTest, FileChangedOnDiskIsCaughtAtTheHundredthPacket)
{
    TempFolder folder;
    // 150 packets, so the check at index 100 comes well before the end of the file.
    const QByteArray content = Content(1400 * 150);
    ASSERT_TRUE(folder.Write("shared.bin", content));
    C_TResourcePacketizer sender(4, RT_File, folder.File("shared.bin"));
    ASSERT_EQ(sender.GetError(), I_TPacketizer::kNoError);
    EXPECT_FALSE(sender.IsInMemory());
    EXPECT_EQ(sender.GetInfo().m_md5, Describe(content).m_md5);
    s_TResPacket packet;
    ASSERT_TRUE(sender.takeLastPacket(packet));

    ASSERT_TRUE(folder.Write("shared.bin", content + "more"));
    // Together with the packet taken before the change, this makes 100 packets, indexes 0 to 99,
    // that still go out. The next call notices the change, and from then on the error stays and
    // parts are refused too, until Reset().
    for (unsigned int i = 1; i < 100; ++i)
        ASSERT_TRUE(sender.takeLastPacket(packet)) << i;
    EXPECT_FALSE(sender.takeLastPacket(packet));
    EXPECT_EQ(sender.GetError(), I_TPacketizer::kDataError);
    EXPECT_FALSE(sender.takeLastPacket(packet));
    EXPECT_TRUE(sender.CreatePacketsFor(0, 1) == nullptr);

    // Reset reads the file again: new size, new digest, a clean start.
    sender.Reset();
    EXPECT_EQ(sender.GetError(), I_TPacketizer::kNoError);
    EXPECT_EQ(sender.GetInfo().m_size, static_cast<unsigned int>(content.size() + 4));
    EXPECT_EQ(sender.GetInfo().m_md5, Describe(content + "more").m_md5);
    EXPECT_TRUE(sender.CreatePacketsFor(0, 1) != nullptr);
}

TEST(ResourcePacketizerTest, UnreadableFilesSetTheSourceError)
{
    TempFolder folder;
    LogCapture log;
    C_TResourcePacketizer byPath(4, RT_File, folder.File("absent.bin"));
    EXPECT_EQ(byPath.GetError(), I_TPacketizer::kSourceFileError);
    EXPECT_TRUE(log.Contains("C_TResourcePacketizer::C_TResourcePacketizer() Cannot read file "));
    // Here the size and digest are given and nothing has to be computed, yet the absent file is
    // still reported at construction.
    C_TResourcePacketizer described(Describe(Content(10)), folder.File("absent.bin"));
    EXPECT_EQ(described.GetError(), I_TPacketizer::kSourceFileError);
    s_TResPacket packet;
    EXPECT_FALSE(described.takeLastPacket(packet));
    EXPECT_FALSE(described.isComplete());
}

TEST(ResourcePacketizerTest, SaveToFileNeverOverwritesFromATemporaryFile)
{
    TempFolder folder;
    const QByteArray content = Content(2000);
    C_TResourceUnPacketizer receiver(Describe(content), false);
    ASSERT_TRUE(Add(receiver, 0, content.left(1400)));
    ASSERT_TRUE(Add(receiver, 1, content.mid(1400)));
    ASSERT_TRUE(receiver.isComplete());
    ASSERT_TRUE(folder.Write("taken.bin", "keep"));
    // The target exists, so the call fails and leaves its content alone; the same data then goes
    // to a free name.
    EXPECT_FALSE(receiver.SaveToFile(folder.File("taken.bin")));
    EXPECT_EQ(folder.Read("taken.bin"), QByteArray("keep"));
    EXPECT_TRUE(receiver.SaveToFile(folder.File("free.bin")));
    EXPECT_EQ(folder.Read("free.bin"), content);
    const QString temporary = receiver.GetFile();
    // The temporary file is still there after a successful save, so the receiver can go on reading
    // from it.
    EXPECT_TRUE(QFile::exists(temporary));
    {
        C_TResourceUnPacketizer gone(Describe(content), false);
        const QString path = gone.GetFile();
        EXPECT_TRUE(QFile::exists(path));
        // The file has its final size before any packet arrives, which leaves a place for each
        // packet whatever the order of arrival.
        EXPECT_EQ(QFile(path).size(), 2000);
    }
}
