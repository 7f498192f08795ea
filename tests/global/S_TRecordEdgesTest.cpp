// Hostile payloads, secrets in texts, the media ciphers, the item and frame
// carriers and the limits of the length fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>

#include "FramingTestSupport.h"
#include "RecordTestSupport.h"
#include "global/S_TAddContact.h"
#include "global/S_TAllTable.h"
#include "global/S_TAskAcquire.h"
#include "global/S_TAskAddItem.h"
#include "global/S_TAskRemoveItem.h"
#include "global/S_TAskTryChangeItem.h"
#include "global/S_TContactList.h"
#include "global/S_TContactMessage.h"
#include "global/S_TDispatchMessage.h"
#include "global/S_TInfo.h"
#include "global/S_TLimitBPEmiter.h"
#include "global/S_TLogicalFrameServer.h"
#include "global/S_TNackRequest.h"
#include "global/S_TRetAddItem.h"
#include "global/S_TRetRemoveItem.h"
#include "global/S_TServerAskConnect.h"
#include "global/S_TServerAskServerConnect.h"
#include "global/S_TServerConnect.h"
#include "global/S_TSessionAskDestroy.h"
#include "global/S_TSessionConnect.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TSessionUpdateFromToken.h"
#include "global/S_TSocketStatus.h"
#include "global/S_TSoundBuffer.h"
#include "global/S_TSplittedTextureBuffer.h"
#include "global/S_TUpdateTransfertResourceStatus.h"
#include "global/S_TUserRights.h"
#include "global/S_TVideoBuffer.h"
#include "global/S_TVideoReceive.h"
#include "support/LogCapture.h"
#include "utils/C_TCryptoAES.h"
#include "utils/SecretMask.h"

// Declared in the global namespace, where QString lives, so that GoogleTest finds it by
// argument-dependent lookup when it prints the two sides of a failed comparison. It has to be
// visible ahead of the assertions that compare QString values.
void PrintTo(const QString& text, std::ostream* out);

namespace {
const QByteArray kEdgesSessionKey = "000102030405060708090a0b0c0d0e0f";

// Builds a record through the id factory and hands it over already typed. The cast gives null when
// the id builds another class, so a caller that dereferences the result straight away relies on T
// matching the id.
template <typename T>
std::unique_ptr<T> Fresh(unsigned short id)
{
    return std::unique_ptr<T>(dynamic_cast<T*>(S_TMessage::CreateMessageFromId(id)));
}

// The payload a record writes, unscrambled, from offset 20 to its trailer.
QByteArray Payload(S_TMessage& record)
{
    // ToByte returns the framed and scrambled record, and Unscramble works in place on this local
    // copy. The 22 bytes taken off are the 20 of the header and the 2 of the trailer: an empty
    // contact list is written as 24 bytes, which leaves the 2 bytes of its count.
    QByteArray bytes = record.ToByte();
    Unscramble(bytes);
    return bytes.mid(20, bytes.size() - 22);
}

// GoogleTest builds a new fixture object for each test, so hooks and cipher do not carry over from
// one test to the next. Tests that need a plain link pass nullptr to ReadFromByte and leave m_aes
// unused.
class S_TRecordEdgesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The vector is set through a static call, so it is shared by the cipher objects rather
        // than owned by m_aes. That is why a second C_TCryptoAES in a test needs just its own
        // session key. Its 16 bytes are one AES block.
        C_TCryptoAES::SetInitialisationVector(QByteArray(16, '\x07'));
        m_aes.SetAesSessionKey(kEdgesSessionKey);
    }

    // Declared ahead of m_aes, so the hooks are installed before the cipher is built and removed
    // after it is destroyed.
    RecordHooksScope m_hooks;
    C_TCryptoAES m_aes;
};

} // namespace

// Counts larger than the entries present, lengths running past the end, and
// nested objects that do not rebuild: the reader never leaves the record,
// allocates nothing on the count alone and reports the record as bad, both
// when asked directly and through the stream reader.
TEST_F(S_TRecordEdgesTest, HostilePayloadsAreRefused)
{
    // The bad payload starts from one the writer made, so the fields in front of the lists are
    // good and the reader gets as far as the slot lists. Just the last four bytes are replaced.
    S_TSessionDescription description;
    description.name = "room";
    QByteArray badDescription = Payload(description);
    badDescription.chop(4);
    badDescription += QByteArray::fromHex("0500"
                                          "01"); // five reserved slots, one present, no taken list

    // Numbers in the payloads are little-endian. The first row reads as frame 1, time 2, a count
    // of 3 and then a single four-byte id, so two entries are absent. In the first NACK_REQUEST
    // row the count is 0x80000001: doubled it is 0x100000002, which 32 bits cut to 2, exactly the
    // bytes that follow, so a size check done in 32 bits would let it pass. The second texture row
    // announces 1000 bytes (e8030000) and brings 3.
    const QList<QPair<unsigned short, QByteArray>> cases = {
        {MSG_ASK_ACQUIRE, QByteArray::fromHex("01000000"
                                              "02000000"
                                              "0300"
                                              "01000000")},
        {MSG_FORCE_ACQUIRE, QByteArray::fromHex("01000000"
                                                "02000000"
                                                "ffff")},
        {MSG_RET_ACQUIRE, QByteArray::fromHex("00000000"
                                              "01"
                                              "0200"
                                              "05000000")},
        {MSG_RET_ACQUIRE, QByteArray::fromHex("ffffffff")},
        {MSG_RET_LOCK, QByteArray::fromHex("2a000000"
                                           "0200"
                                           "0100000000000000")},
        {MSG_SESSION_DESCRIPTION, badDescription},
        {MSG_ALL_BW_STATUS, QByteArray::fromHex("0300") + QByteArray(51, '\0')},
        {MSG_SOUND_VAD, QByteArray::fromHex("0500"
                                            "0101")},
        {MSG_CONTACT_LIST, QByteArray::fromHex("0200"
                                               "0100000000000000"
                                               "01"
                                               "00")},
        {MSG_CHAT_MESSAGE, QByteArray(24, '\0')
                               + QByteArray::fromHex("0400"
                                                     "0500000000000000")},
        {MSG_SPLITTED_TEXTURE_BUFFER, QByteArray::fromHex("04000000"
                                                          "8002"
                                                          "e001"
                                                          "4000"
                                                          "ffff")},
        {MSG_SPLITTED_TEXTURE_BUFFER, QByteArray::fromHex("04000000"
                                                          "8002"
                                                          "e001"
                                                          "4000"
                                                          "0100"
                                                          "02"
                                                          "0000"
                                                          "e8030000"
                                                          "616263")},
        {MSG_NACK_REQUEST, QByteArray::fromHex("01000080"
                                               "08000000"
                                               "0100")}, // 2 x count wraps to 2 in 32 bits
        {MSG_NACK_REQUEST, QByteArray::fromHex("05000000"
                                               "08000000"
                                               "0100"
                                               "0200")},
        {MSG_SERVER_ASK_CONNECT, QByteArray::fromHex("6400"
                                                     "616263")},
        {MSG_NEW_USER_DESCRIPTION, QByteArray(16, '\0')
                                       + QByteArray::fromHex("0100"
                                                             "41"
                                                             "ff00"
                                                             "41")},
        {MSG_INFO, QByteArray(8, '\0')
                       + QByteArray::fromHex("0900"
                                             "41")},
        {MSG_DISPATCH_MESSAGE, QByteArray::fromHex("00000000"
                                                   "01")},
        {MSG_SOUND_BUFFER, QByteArray(12, '\0')
                               + QByteArray::fromHex("0300"
                                                     "616263"
                                                     "0000")},
        {MSG_LOGICAL_FRAME_SERVER, QByteArray::fromHex("02000000"
                                                       "abcd")}, // the frame refuses it
        {MSG_ASK_ADD_ITEM, QByteArray::fromHex("0200"
                                               "ffaa")}, // the item refuses it
    };

    for (const auto& hostile : cases) {
        // Names the row in a failure message, since the assertions below are shared by the whole
        // table.
        SCOPED_TRACE(QString("id %1 payload %2").arg(hostile.first).arg(QString(hostile.second.toHex())).toStdString());
        std::unique_ptr<S_TMessage> record(S_TMessage::CreateMessageFromId(hostile.first));
        ASSERT_NE(record, nullptr);
        const C_TByteArray payload(hostile.second);
        // The payload is handed over without a header, hence offset 0. A good read returns the
        // offset it stopped at, which is the payload size for a complete record. Comparing for
        // inequality accepts -1 as well as a read that ends early, and both count as a refusal.
        EXPECT_NE(record->ChildFromByte(payload, 0), payload.size());

        // The same bytes go out again inside full framing, so that the stream reader gets through
        // the header and meets the fault in the payload.
        RawRecord raw(hostile.first, hostile.second);
        C_TByteArray stream(raw.ToByte());
        S_TMessage* read = nullptr;
        EXPECT_EQ(S_TMessage::ReadFromByte(stream, read, nullptr), S_TMessage::eReadResult::Error);
        // On an error the caller must get no object, as it would not know that it had one to
        // delete.
        EXPECT_EQ(read, nullptr);
        // Does nothing when the test passes, since deleting null is allowed; it frees the record
        // if the expectation above failed.
        delete read;
    }
    // Read after the loop, when the record of the last row is destroyed too, so a nested item or
    // frame that was created and then refused would show up here as a leak.
    EXPECT_EQ(TestItem::s_alive, 0);
    EXPECT_EQ(TestFrame::s_alive, 0);
}

TEST_F(S_TRecordEdgesTest, BadListsLeaveNothingBehind)
{
    // The count field says 65535 parts and no part follows. Beyond the -1, the list itself must
    // stay empty, so a caller that ignores the result finds no half-built parts.
    auto texture = Fresh<S_TSplittedTextureBuffer>(MSG_SPLITTED_TEXTURE_BUFFER);
    const C_TByteArray manyParts(QByteArray::fromHex("04000000"
                                                     "8002"
                                                     "e001"
                                                     "4000"
                                                     "ffff"));
    EXPECT_EQ(texture->ChildFromByte(manyParts, 0), -1);
    EXPECT_TRUE(texture->m_parts.isEmpty());

    auto nack = Fresh<S_TNackRequest>(MSG_NACK_REQUEST);
    // The wrapping count again: 0x80000001 samples announced, one two-byte sample present.
    const C_TByteArray wrapping(QByteArray::fromHex("01000080"
                                                    "08000000"
                                                    "0100"));
    EXPECT_EQ(nack->ChildFromByte(wrapping, 0), -1);
    EXPECT_TRUE(nack->m_samples.empty()) << "unfilled entries must not pass as packet numbers";

    // Refused items and frames: gone, owned flag set, deleted once.
    auto add = Fresh<S_TAskAddItem>(MSG_ASK_ADD_ITEM);
    // The length 2 matches the two bytes that follow, so the prefix is good and the refusal comes
    // from the item itself.
    EXPECT_EQ(add->ChildFromByte(C_TByteArray(QByteArray::fromHex("0200ffaa")), 0), -1);
    EXPECT_EQ(add->m_item, nullptr);
    EXPECT_TRUE(add->m_mustDelete);
    auto carrier = Fresh<S_TLogicalFrameServer>(MSG_LOGICAL_FRAME_SERVER);
    EXPECT_EQ(carrier->ChildFromByte(C_TByteArray(QByteArray::fromHex("02000000abcd")), 0), -1);
    EXPECT_EQ(carrier->m_frame, nullptr);
    // Both records are destroyed before the counters are read, so the check takes in what the
    // destructors do when m_mustDelete is set and the pointer is already null.
    add.reset();
    carrier.reset();
    EXPECT_EQ(TestItem::s_alive, 0);
    EXPECT_EQ(TestFrame::s_alive, 0);

    // An empty item payload: no item, nothing owned.
    auto empty = Fresh<S_TAskAddItem>(MSG_ASK_ADD_ITEM);
    // The result 2 is the size of the whole payload: a zero length is a valid record, unlike the
    // refused item above, which gives -1.
    EXPECT_EQ(empty->ChildFromByte(C_TByteArray(QByteArray::fromHex("0000")), 0), 2);
    EXPECT_EQ(empty->m_item, nullptr);
    EXPECT_FALSE(empty->m_mustDelete);
}

TEST_F(S_TRecordEdgesTest, ItemPayloadWithoutFactoryGivesNoItemAndOneLogLine)
{
    // Takes away the factory for this test, so the reader has nothing to turn the item bytes into.
    S_TItemMessage::SetItemFactory({});
    LogCapture log;
    // Two records are read, so that a log line written per record would be counted twice and fail
    // the check below.
    for (int i = 0; i < 2; ++i) {
        auto add = Fresh<S_TAskAddItem>(MSG_ASK_ADD_ITEM);
        // The reader steps over the bytes it cannot build: 2 for the length and 2 for the item
        // make 4, the end of the payload. The record therefore counts as well formed even though
        // it carries no item.
        EXPECT_EQ(add->ChildFromByte(C_TByteArray(QByteArray::fromHex("0200abcd")), 0), 4);
        EXPECT_EQ(add->m_item, nullptr);
        EXPECT_FALSE(add->m_mustDelete);
    }
    // Logged once per process: at most one line here.
    EXPECT_LE(log.Count("no item factory installed"), 1);
}

TEST_F(S_TRecordEdgesTest, ItemRecordSizeIsComputedOnce)
{
    TestItem item("abcd");
    S_TAskAddItem record(MSG_ASK_ADD_ITEM);
    record.m_item = &item;
    // 20 bytes of header, 2 of length and 4 of item make 26. With eight item bytes the sum would
    // be 30, but the first answer is kept, so an item must have its final size before its record
    // is asked for a size.
    EXPECT_EQ(record.GetMessageSize(), 26u);
    item.m_bytes = "abcdefgh";
    EXPECT_EQ(record.GetMessageSize(), 26u);
    // The item outgrew its record: nothing is sent rather than a broken record.
    LogCapture log;
    // The buffer follows the remembered 26 bytes while the item now needs 30, so ChildToByte has
    // to notice the difference before it writes.
    EXPECT_TRUE(record.ToByte().isEmpty());
    EXPECT_TRUE(log.Contains("S_TItemMessage::ChildToByte > item changed size")) << log.Text().toStdString();

    // A received item belongs to its record; a clone owns a copy of its own.
    item.m_bytes = "abcd";
    // A second record is used because the first one has already fixed its size. The item lives on
    // the stack and is just lent to both records: setting m_mustDelete here would make a
    // destructor delete a stack object.
    S_TAskAddItem fresh(MSG_ASK_ADD_ITEM);
    fresh.m_item = &item;
    C_TByteArray stream(fresh.ToByte());
    S_TMessage* read = nullptr;
    ASSERT_EQ(S_TMessage::ReadFromByte(stream, read, nullptr), S_TMessage::eReadResult::Done);
    // Ownership is taken before the next assertion, because a failing ASSERT leaves the test at
    // once and would otherwise leak the record.
    std::unique_ptr<S_TMessage> owned(read);
    auto* received = dynamic_cast<S_TAskAddItem*>(read);
    ASSERT_NE(received, nullptr);
    ASSERT_NE(received->m_item, nullptr);
    EXPECT_TRUE(received->m_mustDelete);
    std::unique_ptr<S_TMessage> clone(received->Clone());
    auto* cloned = dynamic_cast<S_TAskAddItem*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned->m_item, received->m_item);
    EXPECT_TRUE(cloned->m_mustDelete);
    // The clone starts without a remembered size and works it out from its own item when asked.
    EXPECT_FALSE(cloned->m_sizeCompute);
    // The original goes first, together with its item. If the clone shared the pointer, the
    // comparison below would read freed memory.
    owned.reset();
    EXPECT_EQ(static_cast<TestItem*>(cloned->m_item)->m_bytes, QByteArray("abcd"));
}

TEST_F(S_TRecordEdgesTest, FrameCarrierOwnsItsFrame)
{
    S_TLogicalFrameServer carrier;
    // A carrier without a frame must still give a log text, so ToString has to cope with a null
    // m_frame and puts a question mark in place of the id.
    EXPECT_TRUE(carrier.ToString().endsWith('?'));
    // The first four bytes, ff000000, are what the test frame reports as its id, 0xff. With
    // m_mustDelete set, the carrier on the stack deletes this frame.
    carrier.m_frame = new TestFrame(QByteArray::fromHex("ff000000") + QByteArray(100000, 'f'));
    carrier.m_mustDelete = true;
    EXPECT_EQ(carrier.ToString(), QString("LOGICAL_FRAME_SERVER frameID 0xff"));
    // 20 of header, 4 of length and 100004 of frame make 100028. The frame is longer than 65535
    // bytes on purpose, as it travels behind a 32-bit length.
    EXPECT_EQ(carrier.GetMessageSize(), 100028u);

    carrier.SetAesCrypto(&m_aes);
    C_TByteArray stream(carrier.ToByte());
    S_TMessage* read = nullptr;
    // The reader has to be given the cipher the record was written with; the carrier took it from
    // SetAesCrypto above.
    ASSERT_EQ(S_TMessage::ReadFromByte(stream, read, &m_aes), S_TMessage::eReadResult::Done);
    std::unique_ptr<S_TMessage> owned(read);
    auto* received = dynamic_cast<S_TLogicalFrameServer*>(read);
    ASSERT_NE(received, nullptr);
    ASSERT_NE(received->m_frame, nullptr);
    EXPECT_EQ(received->m_frame->GetID(), 0xffu);
    std::unique_ptr<S_TMessage> clone(received->Clone());
    auto* cloned = static_cast<S_TLogicalFrameServer*>(clone.get());
    EXPECT_NE(cloned->m_frame, received->m_frame);
    EXPECT_TRUE(cloned->m_mustDelete);
    EXPECT_EQ(cloned->m_frame->GetID(), 0xffu);
}

// Ids that always travel plain stay plain on a link with a session key.
TEST_F(S_TRecordEdgesTest, PlainIdsIgnoreTheSessionKey)
{
    for (unsigned short id : {MSG_SERVER_ASK_SERVER_CONNECT, MSG_SERVER_ASK_CONNECT, MSG_SERVER_CONNECT,
                              MSG_ALLOW_USER_ENTER, MSG_UDP_KEEP_ALIVE, MSG_UDP_ACK}) {
        std::unique_ptr<S_TMessage> record(S_TMessage::CreateMessageFromId(id));
        // The same object is written twice, before and after it gets the cipher. Two separate
        // records could not be compared byte for byte, as their keys, and with them the
        // scrambling, differ.
        const QByteArray plain = record->ToByte();
        record->SetAesCrypto(&m_aes);
        EXPECT_EQ(record->ToByte(), plain) << id;
    }
    std::unique_ptr<S_TMessage> keepAlive(S_TMessage::CreateMessageFromId(MSG_UDP_KEEP_ALIVE));
    keepAlive->SetAesCrypto(&m_aes);
    EXPECT_EQ(keepAlive->ToByte().size(), 31);
    // Written a second time to show that a repeated ToByte neither adds bytes nor starts to
    // encipher.
    EXPECT_EQ(keepAlive->ToByte().size(), 31);
}

TEST_F(S_TRecordEdgesTest, MediaIsEncipheredOnceWithTheConnectionsKey)
{
    unsigned char samples[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const QByteArray plainSamples(reinterpret_cast<const char*>(samples), 10);

    // No cipher yet, so the enciphered data are the samples themselves. A sound record is 52 bytes
    // without media, and 10 samples bring it to 62.
    S_TSoundBuffer keyless;
    keyless.m_rtpHeader = QByteArray(16, 'h');
    keyless.SetSamples(samples, 10);
    EXPECT_EQ(keyless.GetMessageSize(), 62u);
    EXPECT_EQ(QByteArray(keyless.m_cryptedData), plainSamples);

    // A size asked before the connection set its cipher: enciphered again.
    keyless.SetAesCrypto(&m_aes);
    // Setting the cipher has to drop the size and data worked out before it. The 10 bytes now fill
    // one 16-byte AES block, so 52 + 16 = 68; keeping the old 62 would leave the buffer too short
    // for the block.
    EXPECT_EQ(keyless.GetMessageSize(), 68u);
    EXPECT_EQ(keyless.m_cryptedData.size(), 16);
    const QByteArray enciphered = keyless.m_cryptedData;
    samples[0] = 99; // later changes do not reach the wire: enciphered once
    EXPECT_EQ(keyless.GetMessageSize(), 68u);
    EXPECT_EQ(QByteArray(keyless.m_cryptedData), enciphered);

    C_TByteArray stream(keyless.ToByte());
    S_TMessage* read = nullptr;
    ASSERT_EQ(S_TMessage::ReadFromByte(stream, read, &m_aes), S_TMessage::eReadResult::Done);
    std::unique_ptr<S_TMessage> owned(read);
    auto* received = dynamic_cast<S_TSoundBuffer*>(read);
    ASSERT_NE(received, nullptr);
    // The receiver gets back 10 samples and not 16, so the block padding does not reach the
    // caller.
    ASSERT_EQ(received->GetSampleSize(), 10);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(received->GetSamples()), 10), plainSamples);

    // Forwarded under another cipher, the packet is enciphered for it.
    C_TCryptoAES other;
    // Another key under the same initialisation vector, which is shared between cipher objects.
    other.SetAesSessionKey("0f0e0d0c0b0a09080706050403020100");
    std::unique_ptr<S_TMessage> clone(received->Clone());
    // A clone keeps the cipher of its original until another one is set. Forwarding to a second
    // connection therefore needs SetAesCrypto on the clone, or the packet would go out under the
    // first connection's key.
    EXPECT_EQ(clone->GetAesCrypto(), &m_aes);
    clone->SetAesCrypto(&other);
    EXPECT_EQ(clone->GetMessageSize(), 68u);
    C_TByteArray forwarded(clone->ToByte());
    // The pointer can be used again without a leak, because the first record already belongs to
    // owned.
    ASSERT_EQ(S_TMessage::ReadFromByte(forwarded, read, &other), S_TMessage::eReadResult::Done);
    std::unique_ptr<S_TMessage> second(read);
    auto* again = static_cast<S_TSoundBuffer*>(read);
    ASSERT_EQ(again->GetSampleSize(), 10);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(again->GetSamples()), 10), plainSamples);

    // With no media attached the getters must answer null and 0, so that callers can test for
    // either.
    S_TSoundBuffer nothing;
    EXPECT_EQ(nothing.GetSamples(), nullptr);
    EXPECT_EQ(nothing.GetSampleSize(), 0);

    static unsigned char video[1000];
    S_TVideoBuffer frame;
    frame.m_rtpHeader = QByteArray(20, 'v');
    frame.SetVideo(video, 1000);
    frame.SetAesCrypto(&m_aes);
    // 1000 bytes need 63 blocks of 16, which is 1008; added to the 56 bytes of an empty video
    // record this gives 1064.
    EXPECT_EQ(frame.GetMessageSize(), 1064u);
    EXPECT_EQ(frame.m_cryptedData.size(), 1008);

    LogCapture log;
    // A video record wants an RTP header of 20 bytes where a sound record wants 16. A wrong length
    // would shift the fields behind it, so the record is not written and the log names the length
    // found.
    frame.m_rtpHeader = QByteArray(16, 'v');
    EXPECT_TRUE(frame.ToByte().isEmpty());
    EXPECT_TRUE(log.Contains("RTP header of 16 bytes")) << log.Text().toStdString();
}

// Without a session key the enciphered media equal the media bytes, so an
// empty chunk is a valid record: 52 bytes for sound, 56 for video, written and
// read whether the plain bytes are attached empty or absent.
TEST_F(S_TRecordEdgesTest, EmptyMediaChunksOnAKeylessLink)
{
    // C++ has no arrays of length zero, so one unused byte supplies a non-null pointer to go with
    // the length 0.
    unsigned char none[1] = {0};
    for (bool attached : {false, true}) {
        SCOPED_TRACE(attached ? "empty bytes attached" : "no bytes attached");
        S_TSoundBuffer sound;
        sound.m_sessionId = 5;
        sound.m_rtpHeader = QByteArray(16, 'h');
        S_TVideoBuffer video;
        video.m_counter = 6;
        video.m_rtpHeader = QByteArray(20, 'v');
        if (attached) {
            sound.SetSamples(none, 0);
            video.SetVideo(none, 0);
        }
        // The casts give both elements the same type, which the braced list needs. The type of a
        // record is then told by m_id.
        for (S_TMessage* record : {static_cast<S_TMessage*>(&sound), static_cast<S_TMessage*>(&video)}) {
            const unsigned int expected = record->m_id == MSG_SOUND_BUFFER ? 52u : 56u;
            EXPECT_EQ(record->GetMessageSize(), expected);
            C_TByteArray stream(record->ToByte());
            // ToByte adds the 2 trailer bytes that GetMessageSize leaves out: 54 bytes for sound
            // and 58 for video.
            ASSERT_EQ(stream.size(), static_cast<int>(expected + 2)) << record->m_id;
            S_TMessage* read = nullptr;
            ASSERT_EQ(S_TMessage::ReadFromByte(stream, read, nullptr), S_TMessage::eReadResult::Done);
            std::unique_ptr<S_TMessage> owned(read);
            auto* media = dynamic_cast<S_TMediaBuffer*>(read);
            ASSERT_NE(media, nullptr);
            EXPECT_TRUE(media->m_cryptedData.isEmpty());
            // Writes the received record again, as a server that forwards it would, and expects
            // the same size as on arrival.
            EXPECT_EQ(media->ToByte().size(), static_cast<int>(expected + 2));
        }
        // Gives back null if the read fails. The result is dereferenced below without a check,
        // which relies on the ASSERT in the loop above having read the same records.
        auto received = [](S_TMessage& record) {
            C_TByteArray stream(record.ToByte());
            S_TMessage* read = nullptr;
            S_TMessage::ReadFromByte(stream, read, nullptr);
            return std::unique_ptr<S_TMessage>(read);
        };
        auto soundRead = received(sound);
        EXPECT_EQ(static_cast<S_TSoundBuffer*>(soundRead.get())->GetSampleSize(), 0);
        EXPECT_EQ(static_cast<S_TSoundBuffer*>(soundRead.get())->m_sessionId, 5u);
        auto videoRead = received(video);
        EXPECT_EQ(static_cast<S_TVideoBuffer*>(videoRead.get())->GetVideoSize(), 0);
        EXPECT_EQ(static_cast<S_TVideoBuffer*>(videoRead.get())->m_counter, 6u);
    }
}

// Payloads, texts and lists that do not fit their u16 length are refused
// instead of going out with a wrapped length.
TEST_F(S_TRecordEdgesTest, LengthFieldsAreNeverWrapped)
{
    const QByteArray big(100000, 'b');
    S_TAllTable table;
    table.m_buff = big;
    // 20 of header, 4 of length and 100000 of payload: this record has a 32-bit prefix, so the big
    // payload fits. It is the counterpart of the refused records further down.
    EXPECT_EQ(table.GetMessageSize(), 100024u);
    QByteArray bytes = table.ToByte();
    // The bytes come out scrambled, so the prefix at offset 20 cannot be read before this call.
    Unscramble(bytes);
    unsigned int prefix = 0;
    C_TByteArray(bytes).GetData(20u, prefix);
    EXPECT_EQ(prefix, 100000u);

    // Builders that return a new record owned by the caller. Each one goes over the 65535 a u16
    // can hold: cut to 16 bits, 70000 would be sent as 4464 and 100000 as 34464, and the receiver
    // would take the rest for other fields.
    std::vector<std::function<S_TMessage*()>> refused = {
        [&] {
            auto* r = new S_TRetAddItem(MSG_RET_ADD_ITEM);
            r->m_buff = big;
            return static_cast<S_TMessage*>(r);
        },
        [&] {
            auto* r = new S_TInfo();
            r->m_stringInfo = QString(70000, 'x');
            return static_cast<S_TMessage*>(r);
        },
        [&] {
            auto* r = new S_TAskAcquire();
            for (unsigned int i = 0; i < 70000; ++i)
                r->m_itemsID.append(i);
            return static_cast<S_TMessage*>(r);
        },
    };
    for (const auto& build : refused) {
        std::unique_ptr<S_TMessage> record(build());
        // A capture per record, so that one record's log line cannot satisfy the check for the
        // next.
        LogCapture log;
        EXPECT_TRUE(record->ToByte().isEmpty()) << record->ToString().toStdString();
        EXPECT_TRUE(log.Contains("does not fit its length field")) << log.Text().toStdString();
    }
}

// A payload written into a buffer too short for it, down to none at all,
// writes nothing outside the buffer: not past its end (the terminating zero
// the array keeps there stays), nor over the header before the payload, nor
// into the empty array's shared storage, which is read-only. It is refused
// instead; the buffer of the record's own size takes it whole.
TEST_F(S_TRecordEdgesTest, APayloadIsWrittenOnlyInsideItsBuffer)
{
    S_TAddContact contact;
    contact.m_uid = 0x0102030405060708ULL;
    contact.m_contactName = QStringLiteral("cleo@corvale.local");
    contact.m_flag1 = true;
    S_TAskAcquire acquire;
    acquire.m_frameID = 7;
    acquire.m_time = 9;
    acquire.m_itemsID = {11, 12, 13};
    for (S_TMessage* record : std::initializer_list<S_TMessage*>{&contact, &acquire}) {
        const unsigned int needed = record->GetMessageSize();
        // Goes from an empty buffer up to the exact size, so that the point where the space runs
        // out falls once on each byte of the record, in the middle of numbers, lengths and texts.
        for (unsigned int size = 0; size <= needed; ++size) {
            // Filled with a value other than zero, so that a stray zero written over the header
            // shows as well.
            C_TByteArray buffer(static_cast<int>(size), '\x5a');
            // ChildToByte starts behind the header and returns the offset where it ended. The full
            // size means success and 0 means refused, so a caller can tell the two apart without
            // looking at the bytes.
            const unsigned int end = record->ChildToByte(buffer);
            EXPECT_EQ(end, size == needed ? needed : 0u) << record->ToString().toStdString() << " in " << size;
            ASSERT_EQ(buffer.size(), static_cast<int>(size));
            // QByteArray keeps a zero just behind its last byte, so reading index size is allowed.
            // constData reads it without detaching the array.
            EXPECT_EQ(buffer.constData()[size], '\0') << record->ToString().toStdString() << " in " << size;
            // A buffer shorter than the header has fewer bytes to look at, hence the smaller of
            // the two limits.
            for (unsigned int i = 0; i < std::min(size, static_cast<unsigned int>(S_TMessage::HeaderSize)); ++i)
                ASSERT_EQ(buffer.at(static_cast<int>(i)), '\x5a') << "header byte " << i << " in " << size;
        }
        // A default-built array has no storage of its own. Besides returning 0, the call must not
        // make the array grow.
        C_TByteArray none;
        EXPECT_EQ(record->ChildToByte(none), 0u);
        EXPECT_TRUE(none.isEmpty());
    }
}

TEST_F(S_TRecordEdgesTest, SecretsAreMaskedInTexts)
{
    const QString token = "tok1234567890xyz";
    const QString authorization = "auth-abcdef-987";
    const QString password = "s3cret-pass";

    S_TServerAskConnect login;
    login.m_tokenBO = token;
    login.m_authorization = authorization;
    login.m_roomPwd = password.toUtf8();
    S_TServerConnect answer;
    answer.m_authorization = authorization;
    S_TSessionUpdateFromToken refresh;
    refresh.client_token = token;
    S_TServerAskServerConnect servers;
    servers.m_tokenBO = token;

    // Each text is searched for the three secrets, including those its record does not hold, so
    // the loop needs no table of which secret belongs where.
    for (S_TMessage* record : std::initializer_list<S_TMessage*>{&login, &answer, &refresh, &servers}) {
        const QString text = record->ToString();
        for (const QString& secret : {token, authorization, password})
            EXPECT_FALSE(text.contains(secret)) << text.toStdString();
    }
    // The loop above would also pass if the fields were dropped from the text. These lines require
    // the masked form to be there, and they call MaskSecret rather than spell out its result, so a
    // change of the mask does not break them.
    EXPECT_TRUE(login.ToString().contains("m_tokenBO(" + MaskSecret(token) + ")"));
    EXPECT_TRUE(login.ToString().contains("m_authorization(" + MaskSecret(authorization) + ")"));
    EXPECT_TRUE(login.ToString().contains("m_roomPwd(" + MaskSecret(password) + ")"));
    EXPECT_EQ(refresh.ToString(), "SESSION_UPDATE client_token " + MaskSecret(token));
    EXPECT_TRUE(login.ToString().endsWith(' '));
}

TEST_F(S_TRecordEdgesTest, TextsForTheLogs)
{
    // Texts are compared whole, so double spaces, a space at the end and the choice between hex
    // and decimal are part of what is fixed here. The rows hold builders, and each record is made
    // and destroyed in its own turn of the loop.
    const QList<QPair<std::function<S_TMessage*()>, QString>> rows = {
        {[] {
             auto* r = new S_TSessionConnect();
             r->session_id = 0x1f;
             r->slot_id = 3;
             return static_cast<S_TMessage*>(r);
         },
         "SESSION_CONNECT session_id(0x1f) error_id(0x0) slot_id(3)"},
        {[] {
             auto* r = new S_TSessionAskDestroy();
             r->session_id = 0x10;
             r->m_info = 2;
             return static_cast<S_TMessage*>(r);
         },
         "SESSION_ASK_DESTROY session_id(0x10) m_info(0x2)"},
        {[] {
             auto* r = new S_TSocketStatus();
             r->socket_status = 2;
             // The address is printed from its highest byte down: 0x0A, 0, 0, 1 becomes 10.0.0.1.
             r->socket_ipv4 = 0x0A000001;
             r->socket_port = 443;
             return static_cast<S_TMessage*>(r);
         },
         "SOCKET_STATUS socket_status(2) socket_ipv4(10.0.0.1) socket_port(443)"},
        {[] {
             auto* r = new S_TUserRights();
             // Three fields are set or cleared around m_allowMic, which is left alone and prints 1
             // because the rights start out granted.
             r->slot = 2;
             r->m_user_isMaster = true;
             r->m_allowCam = false;
             return static_cast<S_TMessage*>(r);
         },
         "USER_RIGHTS slot(2) m_user_isMaster(1) m_allowMic(1) m_allowCam(0)"},
        {[] { return static_cast<S_TMessage*>(new S_TLimitBPEmiter()); }, "LIMIT_BPEMITER m_targetBP(-1) "},
        {[] {
             auto* r = new S_TVideoReceive();
             r->m_receive = true;
             return static_cast<S_TMessage*>(r);
         },
         "VIDEO_RECEIVE m_receive(1) "},
        {[] { return static_cast<S_TMessage*>(new S_TAskAcquire()); },
         "ASK_ACQUIRE m_frameID(0) m_time(0) m_itemsID empty  "},
        {[] {
             auto* r = new S_TAskAcquire();
             // Ten ids go in and eight come out, 100 to 107, so a long list does not flood the
             // log.
             for (unsigned int i = 0; i < 10; ++i)
                 r->m_itemsID.append(100 + i);
             return static_cast<S_TMessage*>(r);
         },
         "ASK_ACQUIRE m_frameID(0) m_time(0)  m_itemsID[0]=100 m_itemsID[1]=101 m_itemsID[2]=102 m_itemsID[3]=103 "
         "m_itemsID[4]=104 m_itemsID[5]=105 m_itemsID[6]=106 m_itemsID[7]=107 "},
        {[] {
             auto* r = new S_TRetRemoveItem(MSG_RET_REMOVE_ITEM);
             r->m_itemID = 12;
             return static_cast<S_TMessage*>(r);
         },
         "ASK_REMOVE_ITEM m_itemID(12) OK(12) "},
        {[] {
             // The same class serves more than one id, and the text takes its name from the id
             // given here.
             auto* r = new S_TAskRemoveItem(MSG_ASK_REMOVE_RES);
             r->m_itemID = 12;
             return static_cast<S_TMessage*>(r);
         },
         "REMOVE_RES m_itemID(12)"},
        {[] {
             auto* r = new S_TDispatchMessage();
             // Payload bytes stay out of the text; it gives their number, 5 for this one.
             r->m_buff = QByteArray("hello");
             return static_cast<S_TMessage*>(r);
         },
         "DISPATCH_MESSAGE m_messageID(0) BUFF_MESSAGE m_buff(size=5) "},
        {[] {
             auto* r = new S_TSplittedTextureBuffer();
             r->m_resID = 4;
             return static_cast<S_TMessage*>(r);
         },
         "SPLITTED_TEXTURE_BUFFER m_resID(4 width : 0 height : 0 splitSize : 0 count : 0"},
        {[] {
             auto* r = new S_TUpdateTransfertResourceStatus();
             r->m_resID = 4;
             r->m_status = 2;
             return static_cast<S_TMessage*>(r);
         },
         "UPDATE_TRANSFERT_RESOURCE_STATUS m_resID(4)  m_status(2) "},
        {[] {
             auto* r = new S_TAddContact();
             r->m_uid = 0xab;
             return static_cast<S_TMessage*>(r);
         },
         "ADD_CONTACT 0xab "},
        {[] {
             auto* r = new S_TContactMessage();
             r->m_action = 1;
             r->m_owner = 0x10;
             r->m_chatID = 0x20;
             // Twelve members go in and the text stops after the tenth, 0xa.
             for (unsigned long long i = 1; i <= 12; ++i)
                 r->m_contacts.append(i);
             return static_cast<S_TMessage*>(r);
         },
         "CHAT_MESSAGE , action 1, owner 0x10, chat 0x20, contact list :  0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, "
         "0xa,"},
    };
    for (const auto& row : rows) {
        std::unique_ptr<S_TMessage> record(row.first());
        EXPECT_EQ(record->ToString(), row.second);
    }
}

TEST_F(S_TRecordEdgesTest, DefaultsAndShapes)
{
    S_TSessionDescription description;
    EXPECT_TRUE(description.open);
    EXPECT_EQ(description.GetMessageSize(), 96u);
    description.name = QString::fromUtf8("\xc3\xa9");
    // The name is one character but two bytes in UTF-8, so the size goes from 96 to 98. Sizes must
    // count encoded bytes, as counting characters would make the buffer one byte too short here.
    EXPECT_EQ(description.GetMessageSize(), 98u);

    S_TUserRights rights;
    EXPECT_EQ(rights.slot, 0);
    EXPECT_FALSE(rights.m_user_isMaster);
    EXPECT_TRUE(rights.m_allowMic && rights.m_allowSpeaker && rights.m_allowCam && rights.m_allowChat
                && rights.m_allowHand && rights.m_allowAvatar && rights.m_allowExtra);

    auto dispatch = Fresh<S_TDispatchMessage>(MSG_DISPATCH_MESSAGE);
    EXPECT_EQ(dispatch->m_zone, 255);
    EXPECT_TRUE(dispatch->m_bigBuff);

    auto tryChange = Fresh<S_TAskTryChangeItem>(MSG_ASK_TRY_CHANGE_ITEM);
    ASSERT_NE(tryChange, nullptr);
    EXPECT_EQ(tryChange->m_id, MSG_ASK_TRY_CHANGE_ITEM);
    EXPECT_FALSE(tryChange->m_bigBuff);

    auto removeRes = Fresh<S_TAskRemoveItem>(MSG_ASK_REMOVE_RES);
    // 20 bytes of header and 4 for the item id.
    EXPECT_EQ(removeRes->m_size, 24u);

    auto zone = Fresh<S_TBuffMessage>(MSG_ALL_ZONE);
    zone->m_buff = QByteArray("zz");
    std::unique_ptr<S_TMessage> zoneClone(zone->Clone());
    // The id and m_bigBuff must be copied by Clone along with the payload, or the copy would be
    // written as another kind of record.
    EXPECT_EQ(zoneClone->m_id, MSG_ALL_ZONE);
    EXPECT_TRUE(static_cast<S_TBuffMessage*>(zoneClone.get())->m_bigBuff);

    // Contact lists that disagree go out empty, with an Error line.
    S_TContactList contacts;
    // Two uids against one flag: the lists are parallel, so no entry can be written for the second
    // uid.
    contacts.m_uids = {1, 2};
    contacts.m_flags1 = {true};
    LogCapture log;
    // 20 of header and 2 for a count of zero. Size and writer must agree that the list is empty,
    // or the record would be longer than what is written into it.
    EXPECT_EQ(contacts.GetMessageSize(), 22u);
    EXPECT_EQ(Payload(contacts), QByteArray::fromHex("0000"));
    EXPECT_TRUE(log.Contains("S_TContactList::ChildToByte() bad param - different list size"));

    // Member id 0 never reaches the list.
    auto chat = Fresh<S_TContactMessage>(MSG_CHAT_MESSAGE);
    // 24 zero bytes fill the fields in front of the member count, then three ids follow: 5, 0 and
    // 7.
    const C_TByteArray members(QByteArray(24, '\0')
                               + QByteArray::fromHex("0300"
                                                     "0500000000000000"
                                                     "0000000000000000"
                                                     "0700000000000000"
                                                     "0000"
                                                     "00"));
    // The zero id still takes up its 8 bytes in the stream. The reader has to step over it and
    // reach the end of the payload, or the id 7 and the fields after the list would be read from
    // the wrong place.
    EXPECT_EQ(chat->ChildFromByte(members, 0), members.size());
    EXPECT_EQ(chat->m_contacts, (QList<unsigned long long>{5, 7}));
}
