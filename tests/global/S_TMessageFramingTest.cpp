/*
 * Checks record framing both ways: what ToByte writes is examined field by field, then read back
 * through the stream reader, the drain, and the calls that read at an offset, with good, forged
 * and cut input. A plain record is length (4 bytes), key (2), id (2), marker (4), sender (8),
 * payload and trailer (2). In the enciphered form everything from byte 12 on is AES output in
 * 16-byte blocks, and scrambling covers bytes 6 onward in both. The size limit and the count of
 * ignored bytes are shared by the whole process, so tests restore the one and compare differences
 * of the other.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QRandomGenerator>

#include "global/C_TRecordDrain.h"
#include "global/C_TRecordReader.h"
#include "global/FramingTestSupport.h"
#include "global/S_TBuffMessage.h"
#include "global/S_TMessage.h"
#include "support/LogCapture.h"
#include "utils/C_TConstants.h"
#include "utils/C_TCryptoAES.h"
#include "utils/InstanceCounters.h"

namespace {

// Keys are passed as hex text, 32 digits for 16 bytes.
const QByteArray kSessionKey = "000102030405060708090a0b0c0d0e0f";
const QByteArray kOtherKey = "ffeeddccbbaa99887766554433221100";

// Reads through the records' own codec, which is little-endian: 1A 00 00 00 gives 26.
unsigned int U32(const QByteArray& bytes, int at)
{
    C_TByteArray codec(bytes);
    unsigned int value = 0;
    codec.GetData(static_cast<unsigned int>(at), value);
    return value;
}

unsigned short U16(const QByteArray& bytes, int at)
{
    C_TByteArray codec(bytes);
    unsigned short value = 0;
    codec.GetData(static_cast<unsigned int>(at), value);
    return value;
}

// A byte-array record made by the factory (117 writes a u32 length).
std::unique_ptr<S_TBuffMessage> BuffRecord(const QByteArray& bytes, unsigned long long sender = 0x1122334455667788ull,
                                           unsigned short id = MSG_ALL_TABLE)
{
    // The cast gives null when the factory has no byte-array record for the id, so a caller using
    // another id has to check the result.
    std::unique_ptr<S_TBuffMessage> record(dynamic_cast<S_TBuffMessage*>(S_TMessage::CreateMessageFromId(id)));
    if (record) {
        record->m_buff = C_TByteArray(bytes);
        record->m_sender = sender;
    }
    return record;
}

// Null selects the default cipher object and so the plain form. The choice stays set on the record
// after the call.
QByteArray Wire(S_TMessage* record, C_TCryptoAES* aes = nullptr)
{
    record->SetAesCrypto(aes);
    return record->ToByte();
}

// One outcome of the reader, as text, so runs can be compared.
QStringList Drain(C_TByteArray& buffer, C_TCryptoAES* aes)
{
    // An event is "error" or id:sender:payload, with sender and payload in hex: the text "second"
    // from sender 7 under id 117 gives 117:7:7365636f6e64.
    QStringList events;
    for (;;) {
        S_TMessage* message = nullptr;
        const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(buffer, message, aes);
        if (result == S_TMessage::eReadResult::NeedMore) {
            EXPECT_EQ(message, nullptr);
            break;
        }
        if (result == S_TMessage::eReadResult::Error) {
            EXPECT_EQ(message, nullptr);
            events << QStringLiteral("error");
            // Going on is right because an error has already removed the bad bytes. If that was
            // the whole buffer, the next call answers NeedMore and the loop ends.
            continue;
        }
        EXPECT_NE(message, nullptr);
        if (!message)
            break;
        QString text = QString::number(message->m_id) + ":" + QString::number(message->m_sender, 16);
        if (auto* buff = dynamic_cast<S_TBuffMessage*>(message))
            text += ":" + QString::fromLatin1(buff->m_buff.toHex());
        events << text;
        delete message;
        // Done means the buffer ended with this record, DoneMore that bytes are left, so a further
        // call is needed even if they turn out to be an incomplete record.
        if (result == S_TMessage::eReadResult::Done) {
            EXPECT_TRUE(buffer.isEmpty());
            break;
        }
        EXPECT_FALSE(buffer.isEmpty());
    }
    return events;
}

// Constructions minus deletions over the whole process. Records held by the test itself count too,
// so compare two readings instead of expecting zero.
int LiveRecords()
{
    return NewCounts().value(QStringLiteral("S_TMessage")) - DeleteCounts().value(QStringLiteral("S_TMessage"));
}

class S_TMessageFramingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_aes.SetAesSessionKey(kSessionKey);
        // Stops the test here, since most of the tests use the result of BuffRecord without
        // checking it for null.
        ASSERT_TRUE(BuffRecord("probe")) << "the factory has no byte-array record for 117";
    }
    // The limit is static: a test that lowers it to 4096 would otherwise leave it so for the tests
    // after it.
    void TearDown() override { S_TMessage::SetMaxRecordSize(C_TConstants::kDefaultMaxRecordSize); }

    C_TCryptoAES m_aes;
};

} // namespace

TEST_F(S_TMessageFramingTest, PlainLayout)
{
    RawRecord record(3, QByteArray("\x01\x02\x03\x04", 4));
    // Eight different bytes, so that a wrong byte order or a swapped half shows up in the
    // comparison of bytes 12 to 19.
    record.m_sender = 0x0102030405060708ull;
    QByteArray bytes = record.ToByte();
    // 20 bytes of header, 4 of payload and 2 of trailer. No cipher was set, so the plain form is
    // written although id 3 is one that gets enciphered.
    ASSERT_EQ(bytes.size(), 26);
    EXPECT_EQ(U32(bytes, 0), 26u);
    EXPECT_EQ(U16(bytes, 4), record.m_key);
    const QByteArray scrambled = bytes;
    Unscramble(bytes);
    EXPECT_NE(bytes.mid(6), scrambled.mid(6)) << "the body must not travel in clear";
    EXPECT_EQ(U16(bytes, 6), 3);
    EXPECT_EQ(U32(bytes, 8), C_TConstants::kProtocolMarker);
    EXPECT_EQ(bytes.mid(12, 8), QByteArray("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
    EXPECT_EQ(bytes.mid(20, 4), QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_EQ(U16(bytes, 24), C_TConstants::kProtocolTrailer);
}

TEST_F(S_TMessageFramingTest, EncipheredLayout)
{
    RawRecord record(MSG_ASK_ADD_ITEM, QByteArray(20, 'p'));
    record.m_sender = 42;
    QByteArray bytes = Wire(&record, &m_aes);
    // Sender 8, payload 20 and trailer 2 make 30 bytes, padded to 32; with the 12 bytes in front
    // of the ciphertext that is 44.
    ASSERT_EQ(bytes.size(), 44);
    EXPECT_EQ(U32(bytes, 0), 44u);
    // Scrambling is the outer layer and lies over the ciphertext as well, so it has to come off
    // before AesDecrypt can work.
    Unscramble(bytes);
    EXPECT_EQ(U16(bytes, 6), MSG_ASK_ADD_ITEM);
    EXPECT_EQ(U32(bytes, 8), C_TConstants::kProtocolMarker);
    C_TByteArray plain;
    ASSERT_TRUE(m_aes.AesDecrypt(C_TByteArray(bytes.mid(12)), plain));
    // Decrypting removes the padding, which puts the sender at 0, the payload at 8 and the trailer
    // at 28.
    ASSERT_EQ(plain.size(), 30);
    EXPECT_EQ(U32(plain, 0), 42u);
    EXPECT_EQ(plain.mid(8, 20), QByteArray(20, 'p'));
    EXPECT_EQ(U16(plain, 28), C_TConstants::kProtocolTrailer);
}

TEST_F(S_TMessageFramingTest, WhichIdsAreEnciphered)
{
    const QList<unsigned short> plainIds = {41, 42, 43, 70, 170, 180, 200, 201};
    int plainCount = 0;
    // Runs over the full 16-bit range, so an id that becomes plain without being listed changes
    // the count. The loop below then checks the listed ids one by one.
    for (unsigned int id = 0; id <= 0xFFFF; ++id)
        plainCount += S_TMessage::IsCrypted(static_cast<unsigned short>(id)) ? 0 : 1;
    EXPECT_EQ(plainCount, plainIds.size());

    for (unsigned short id : plainIds + QList<unsigned short>{MSG_ASK_ADD_ITEM, MSG_PING}) {
        RawRecord keyed(id, "payload");
        RawRecord keyless(id, "payload");
        // The key seeds the scrambling; with two different keys the bytes would differ even where
        // the cipher plays no part.
        keyless.m_key = keyed.m_key;
        const QByteArray withSessionKey = Wire(&keyed, &m_aes);
        const QByteArray withDefault = Wire(&keyless);
        if (plainIds.contains(id)) {
            EXPECT_FALSE(S_TMessage::IsCrypted(id));
            EXPECT_EQ(withSessionKey, withDefault) << "id " << id;
        } else {
            EXPECT_NE(withSessionKey, withDefault) << "id " << id;
        }
        // The keyless default object writes the plain form.
        EXPECT_EQ(withDefault.size(), 20 + 7 + 2);
    }
}

TEST_F(S_TMessageFramingTest, WriterSendsNothingHalfMade)
{
    LogCapture log;
    C_TCryptoAES refused;
    refused.SetAesSessionKey("000102030405060708090a0b0c0d0e"); // 15 bytes
    RawRecord record(MSG_ASK_ADD_ITEM, "secret");
    // The 15-byte key is refused, so enciphering fails and the writer returns nothing rather than
    // falling back to the plain form.
    EXPECT_TRUE(Wire(&record, &refused).isEmpty());
    EXPECT_TRUE(log.Contains("S_TMessage::ToByte() AES failed ID : 110")) << log.Text().toStdString();

    // A payload writer that disagrees with its size.
    class Liar : public RawRecord
    {
    public:
        Liar()
            : RawRecord(3, "abc")
        {
        }
        // Announces 30 bytes while the payload writer stops at 23, which ToByte notices by
        // comparing the two.
        unsigned int GetMessageSize() override { return HeaderSize + 10; }
    } liar;
    EXPECT_TRUE(liar.ToByte().isEmpty());
    EXPECT_TRUE(log.Contains("S_TMessage::ToByte() payload size mismatch ID : 3"));
}

TEST_F(S_TMessageFramingTest, StreamReaderCases)
{
    auto record = BuffRecord(QByteArray(34, 'x'));
    const QByteArray wire = Wire(record.get());
    // Header 20, length prefix 4, text 34 and trailer 2.
    ASSERT_EQ(wire.size(), 60);

    // One byte short of a header, exactly a header, and one byte short of the whole record.
    for (int present : {19, 20, 59}) {
        C_TByteArray buffer(wire.left(present));
        // A pointer that is not null and must not be followed: it shows that the reader clears its
        // output even when it has no record to give.
        S_TMessage* message = reinterpret_cast<S_TMessage*>(1);
        EXPECT_EQ(S_TMessage::ReadFromByte(buffer, message, nullptr), S_TMessage::eReadResult::NeedMore) << present;
        EXPECT_EQ(message, nullptr);
        EXPECT_EQ(QByteArray(buffer), wire.left(present)) << "a partial record is never consumed";
    }

    C_TByteArray buffer(wire);
    EXPECT_EQ(Drain(buffer, nullptr), QStringList{"117:1122334455667788:" + QByteArray(34, 'x').toHex()});
    EXPECT_TRUE(buffer.isEmpty());

    auto second = BuffRecord("second", 7);
    C_TByteArray two(wire + Wire(second.get()));
    S_TMessage* message = nullptr;
    EXPECT_EQ(S_TMessage::ReadFromByte(two, message, nullptr), S_TMessage::eReadResult::DoneMore);
    delete message;
    EXPECT_EQ(S_TMessage::ReadFromByte(two, message, nullptr), S_TMessage::eReadResult::Done);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->m_sender, 7u);
    delete message;
}

TEST_F(S_TMessageFramingTest, GarbageAtTheFrontDropsTheBuffer)
{
    LogCapture log;
    // The fixed seed gives the same garbage on every run.
    QRandomGenerator random(5);
    QByteArray garbage(20, '\0');
    for (char& byte : garbage)
        byte = static_cast<char>(random.bounded(256));
    auto record = BuffRecord("good");
    C_TByteArray buffer(garbage + Wire(record.get()));
    // The good record is lost as well. Without a valid header there is no length to trust, hence
    // no way to tell where the next record starts.
    EXPECT_EQ(Drain(buffer, nullptr), QStringList{"error"});
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_TRUE(log.Contains("S_TMessage::CheckProtocol() Header Invalid"));
}

// Builds a hostile stream: each bad record is followed by a good one, which
// must come out on the next call, whatever the chunks the bytes arrive in.
TEST_F(S_TMessageFramingTest, HostileRecordsCostOnlyThemselves)
{
    S_TMessage::SetMaxRecordSize(4096);
    QList<QPair<QByteArray, QString>> cases; // wire bytes, expected log text

    // Id 4 has no row in the protocol, but the frame around it is correct, so its length still
    // leads to the next record.
    RawRecord unknown(4, "who am I");
    cases.append({Wire(&unknown), "S_TMessage::ReadFromByte() Unknown ID : 4"});

    // A bad trailer in the plain form (a connection record: u8, empty text)...
    RawRecord plainId(MSG_SERVER_CONNECT, QByteArray(3, '\0'));
    QByteArray badTail = Wire(&plainId, &m_aes);
    Unscramble(badTail);
    // Flips one bit of the trailer while the record is unscrambled. Scrambling it again leaves the
    // trailer as the one thing wrong.
    badTail[badTail.size() - 1] = static_cast<char>(badTail[badTail.size() - 1] ^ 0x40);
    Scramble(badTail);
    cases.append({badTail, "S_TMessage::FromByte tail invalid."});

    // ... and inside the ciphertext.
    {
        // Sender 8, length prefix 4, text 4 and trailer 2. The prefix and text fill bytes 8 to 15,
        // so the trailer goes to 16.
        C_TByteArray body(QByteArray(8 + 4 + 4 + 2, '\0'));
        body.SetDataBigBuff(8u, C_TByteArray("tail", 4));
        body.SetData(16u, static_cast<unsigned short>(C_TConstants::kProtocolTrailer ^ 1));
        C_TByteArray forged(QByteArray(12, '\0'));
        ASSERT_TRUE(m_aes.AesEncryptAt(reinterpret_cast<const unsigned char*>(body.constData()),
                                       static_cast<unsigned int>(body.size()), forged, 12));
        // Set after enciphering, because AesEncryptAt appends to the 12 bytes already there: 18
        // bytes of body become 32, and the record 44.
        forged.SetData(0u, static_cast<unsigned int>(forged.size()));
        // Any key will do, but it must be in place before Scramble, which takes its seed from
        // these two bytes.
        forged.SetData(4u, static_cast<unsigned short>(0x0BAD));
        forged.SetData(6u, static_cast<unsigned short>(MSG_ALL_TABLE));
        forged.SetData(8u, C_TConstants::kProtocolMarker);
        QByteArray bytes = forged;
        Scramble(bytes);
        cases.append({bytes, "S_TMessage::FromByte tail invalid."});
    }

    // Length prefixes that claim more bytes than the record holds.
    QByteArray shortPayload("\x64\x00\x00\x00"
                            "12345",
                            9);
    RawRecord lying(MSG_ALL_TABLE, shortPayload);
    cases.append({Wire(&lying), "S_TMessage::ReadFromByte() Data error ID : 117"});

    auto wrongKey = BuffRecord("for another session");
    C_TCryptoAES other;
    other.SetAesSessionKey(kOtherKey);
    // The frame is intact and only the body is unreadable under the reader's key, so the reader
    // can still step over the whole record.
    cases.append({Wire(wrongKey.get(), &other), "S_TMessage::ReadFromByte() Data error ID : 117"});

    // Enciphered bodies that are not whole blocks: 10 bytes, and 20 bytes.
    for (int body : {10, 20}) {
        // Totals of 22 and 32 bytes pass the length check, whose lower bound is 22, so the refusal
        // comes from the block size of 16.
        QByteArray forged(12 + body, 'z');
        C_TByteArray codec(forged);
        codec.SetData(0u, static_cast<unsigned int>(forged.size()));
        codec.SetData(4u, static_cast<unsigned short>(0x1234));
        codec.SetData(6u, static_cast<unsigned short>(MSG_ALL_TABLE));
        codec.SetData(8u, C_TConstants::kProtocolMarker);
        forged = codec;
        Scramble(forged);
        cases.append({forged, "S_TMessage::FromByte enciphered body of "});
    }

    // Total lengths 0 and 21 (below header and trailer): only the header goes.
    for (unsigned int total : {0u, 21u}) {
        QByteArray header(20, '\0');
        C_TByteArray codec(header);
        codec.SetData(0u, total);
        codec.SetData(4u, static_cast<unsigned short>(0x4321));
        codec.SetData(6u, static_cast<unsigned short>(MSG_PING));
        // The marker has to be right. With a wrong one the reader would drop the whole buffer, the
        // good record included, instead of these 20 bytes.
        codec.SetData(8u, C_TConstants::kProtocolMarker);
        header = codec;
        Scramble(header);
        cases.append({header, "S_TMessage::CheckAt() Invalid length : " + QString::number(total)});
    }

    int sender = 100;
    for (const auto& hostile : cases) {
        LogCapture log;
        // A new sender per case, 101 or hex 65 for the first, ties the record that comes out to
        // the case it was sent with.
        auto good = BuffRecord("next", static_cast<unsigned long long>(++sender));
        // Taken after the good record is made, so that what the test holds itself is in both
        // readings.
        const int liveBefore = LiveRecords();
        const QByteArray stream = hostile.first + Wire(good.get(), &m_aes);
        const QStringList expected{"error", "117:" + QString::number(sender, 16) + ":" + QByteArray("next").toHex()};

        C_TByteArray whole(stream);
        EXPECT_EQ(Drain(whole, &m_aes).join(" | "), expected.join(" | ")) << hostile.second.toStdString();
        EXPECT_TRUE(log.Contains(hostile.second)) << hostile.second.toStdString() << "\n" << log.Text().toStdString();
        EXPECT_EQ(LiveRecords(), liveBefore) << "a refused record must not leak";

        C_TByteArray byByte;
        QStringList trickled;
        for (char byte : stream) {
            byByte.append(byte);
            // Called after each byte, so the bad record must be reported exactly once, neither
            // again nor too early, while the good one is still arriving.
            trickled += Drain(byByte, &m_aes);
        }
        EXPECT_EQ(trickled.join(" | "), expected.join(" | ")) << "one byte at a time: " << hostile.second.toStdString();

        // Seeded from the case's sender, so a failing case meets the same chunks on the next run.
        QRandomGenerator random(static_cast<quint32>(sender));
        for (int round = 0; round < 5; ++round) {
            C_TByteArray chunked;
            QStringList inChunks;
            for (int at = 0; at < stream.size();) {
                // From 1 to 40 bytes; the 1 keeps the loop moving. Near the end the count may
                // exceed what is left, and mid() then returns just the rest.
                const int count = 1 + random.bounded(40);
                chunked.append(stream.mid(at, count));
                at += count;
                inChunks += Drain(chunked, &m_aes);
            }
            EXPECT_EQ(inChunks.join(" | "), expected.join(" | ")) << "random chunks: " << hostile.second.toStdString();
        }
    }
}

// A record above the size limit is dropped whole when it is all there; a
// stream announcing one that has not arrived cannot be followed (its body would
// have to be buffered), so the buffer goes as after a bad header.
TEST_F(S_TMessageFramingTest, RecordAboveTheLimit)
{
    S_TMessage::SetMaxRecordSize(4096);
    LogCapture log;
    auto huge = BuffRecord(QByteArray(5000, 'h'));
    auto good = BuffRecord("next", 77);
    const QByteArray hugeWire = Wire(huge.get(), &m_aes);
    C_TByteArray whole(hugeWire + Wire(good.get(), &m_aes));
    EXPECT_EQ(Drain(whole, &m_aes).join(" | "), "error | 117:4d:" + QByteArray("next").toHex());
    // Sender 8, prefix 4, text 5000 and trailer 2 make 5014 bytes, padded to 5024; with the 12 in
    // front that is 5036.
    EXPECT_TRUE(log.Contains("S_TMessage::CheckAt() Invalid length : 5036")) << log.Text().toStdString();

    // 100 of 5036 bytes: the header is complete and already announces too much, so the reader
    // answers with an error instead of waiting for more.
    C_TByteArray partial(hugeWire.left(100));
    EXPECT_EQ(Drain(partial, &m_aes), QStringList{"error"});
    EXPECT_TRUE(partial.isEmpty());

    S_TMessage::SetMaxRecordSize(C_TConstants::kDefaultMaxRecordSize);
    // The same bytes pass under the default limit, which shows that nothing but the limit refused
    // them.
    C_TByteArray accepted(hugeWire);
    EXPECT_EQ(Drain(accepted, &m_aes).size(), 1);
}

TEST_F(S_TMessageFramingTest, ManyRecordsInRandomChunksComeOutInOrder)
{
    QByteArray stream;
    QStringList expected;
    QRandomGenerator random(11);
    for (int i = 0; i < 40; ++i) {
        // From 0 to 299 bytes, so the range includes an empty text, where the length prefix stands
        // alone.
        QByteArray bytes(random.bounded(300), 'a' + i % 26);
        auto record =
            BuffRecord(bytes, static_cast<unsigned long long>(i + 1), i % 2 ? MSG_ALL_TABLE : MSG_RET_ADD_ITEM);
        ASSERT_TRUE(record);
        stream += Wire(record.get(), &m_aes);
        expected << QString::number(record->m_id) + ":" + QString::number(i + 1, 16) + ":" + bytes.toHex();
    }
    C_TByteArray whole(stream);
    EXPECT_EQ(Drain(whole, &m_aes), expected);
    C_TByteArray chunked;
    QStringList got;
    for (int at = 0; at < stream.size();) {
        // Up to 700 bytes, enough for a chunk to hold several small records or to cut one
        // anywhere.
        const int count = 1 + random.bounded(700);
        chunked.append(stream.mid(at, count));
        at += count;
        got += Drain(chunked, &m_aes);
    }
    EXPECT_EQ(got, expected);
}

// A payload that runs past its record is a data error; bytes left behind a
// payload the reader knows (a newer peer's extra field) are counted and
// ignored, with one warning per id.
TEST_F(S_TMessageFramingTest, PayloadMayNotRunPastItsRecord)
{
    // A record with two fixed fields, read straight through FromByte.
    class Fixed : public S_TMessage
    {
    public:
        Fixed()
            : S_TMessage(3)
        {
            // Four bytes for a and eight for b, on top of the size the base class has set.
            m_size += 12;
        }
        int ChildFromByte(const C_TByteArray& data, int position) override
        {
            C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
            reader.Read(a).Read(b);
            return reader.Result();
        }
        // SetData returns the offset behind what it wrote: the inner call puts a at 20 and returns
        // 24, where the outer one puts b.
        unsigned int ChildToByte(C_TByteArray& data) override { return data.SetData(data.SetData(HeaderSize, a), b); }
        void ChildClone(S_TMessage*) override {}
        unsigned int a = 0;
        unsigned long long b = 0;
    };
    const unsigned long long ignoredBefore = S_TMessage::IgnoredTrailingBytes();
    // Six bytes end inside b, 12 fit exactly, and 14 and 15 leave two and three bytes over.
    for (int payload : {6, 12, 14, 15}) {
        LogCapture log;
        RawRecord raw(3, QByteArray(payload, '\x01'));
        QByteArray bytes = raw.ToByte();
        // FromByte expects a record that is already unscrambled; the stream reader does that step
        // itself.
        Unscramble(bytes);
        Fixed fixed;
        EXPECT_EQ(fixed.FromByte(C_TByteArray(bytes), 0), payload >= 12) << payload;
        if (payload < 12) {
            EXPECT_TRUE(log.Contains("S_TMessage::FromByte payload invalid ID : 3"));
            continue;
        }
        EXPECT_EQ(fixed.b, 0x0101010101010101ull);
        // Logged for the first record of the id only.
        EXPECT_EQ(log.Contains("bytes behind the payload of ID : 3"), payload == 14) << payload;
    }
    // The exact payload adds nothing, and neither does the refused one, since its bytes are not
    // counted.
    EXPECT_EQ(S_TMessage::IgnoredTrailingBytes() - ignoredBefore, 2u + 3u);

    // Through the stream reader, a record with an appended field still comes
    // out, and the record behind it too.
    RawRecord extended(MSG_ASK_LOCK, QByteArray::fromHex("01000000"
                                                         "0203"));
    RawRecord plain(MSG_ASK_LOCK, QByteArray::fromHex("02000000"));
    // The reader must move on by the record's length, not by the end of the payload it understood,
    // or the two extra bytes would be taken for the next header.
    C_TByteArray stream(extended.ToByte() + plain.ToByte());
    for (const QString& expected :
         {QStringLiteral("S_TAskLock m_itemID(1)"), QStringLiteral("S_TAskLock m_itemID(2)")}) {
        S_TMessage* read = nullptr;
        EXPECT_NE(S_TMessage::ReadFromByte(stream, read, nullptr), S_TMessage::eReadResult::Error);
        // Takes ownership before the assertions, which may leave the test early.
        std::unique_ptr<S_TMessage> owned(read);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->ToString().startsWith(expected)) << read->ToString().toStdString();
    }
    EXPECT_TRUE(stream.isEmpty());
}

// A drain reads the same records as the one-record call but leaves the
// buffer whole while it reads, cutting what it read once at its end: a bad
// record costs only itself, an incomplete one stays for the next bytes, and a
// bad header still drops everything.
TEST_F(S_TMessageFramingTest, DrainCutsOnceAtItsEnd)
{
    RawRecord unknown(4, "x");
    const QByteArray first = Wire(BuffRecord("one", 1).get());
    const QByteArray second = Wire(BuffRecord("two", 2).get());
    // The full record has 31 bytes: 25 hold its header but not its end.
    const QByteArray partial = Wire(BuffRecord("three", 3).get()).left(25);
    C_TByteArray buffer(first + Wire(&unknown) + second + partial);
    const int size = buffer.size();
    {
        // The inner block matters: the drain cuts the buffer when it is destroyed, and the
        // comparison after the block needs that done.
        C_TRecordDrain drain(buffer);
        QStringList events;
        // Four calls are enough here. The bound keeps a drain that does not reach NeedMore from
        // hanging the test.
        for (int round = 0; round < 8; ++round) {
            S_TMessage* record = nullptr;
            const S_TMessage::eReadResult result = drain.Next(record, nullptr);
            std::unique_ptr<S_TMessage> owned(record);
            if (result == S_TMessage::eReadResult::NeedMore)
                break;
            // The static cast holds because the records that can come out are the byte-array ones;
            // the unknown id yields null.
            events << (record ? QString::fromLatin1(static_cast<S_TBuffMessage*>(record)->m_buff) : "error");
            EXPECT_EQ(buffer.size(), size) << "nothing is cut while the drain reads";
        }
        EXPECT_EQ(events, QStringList({"one", "error", "two"}));
        EXPECT_EQ(drain.Remaining(), 25);
    }
    EXPECT_EQ(QByteArray(buffer), partial);

    C_TByteArray garbage(first + QByteArray(30, '\x01'));
    C_TRecordDrain drain(garbage);
    S_TMessage* record = nullptr;
    EXPECT_EQ(drain.Next(record, nullptr), S_TMessage::eReadResult::DoneMore);
    delete record;
    EXPECT_EQ(drain.Next(record, nullptr), S_TMessage::eReadResult::Error);
    EXPECT_EQ(record, nullptr);
    // Checked while the drain is still alive: after a bad header the buffer is emptied at once,
    // not at the drain's end.
    EXPECT_TRUE(garbage.isEmpty());
    EXPECT_EQ(drain.Remaining(), 0);
}

TEST_F(S_TMessageFramingTest, RecordsInsideAFrame)
{
    auto record = BuffRecord("inside a frame", 0xABCD);
    const QByteArray wire = Wire(record.get());
    // Filler on both sides: the record's own length has to tell where it stops, not the end of the
    // frame.
    C_TByteArray frame(QByteArray(16, 'F') + wire + QByteArray(10, 'T'));
    const int frameSize = frame.size();
    std::unique_ptr<S_TMessage> read(S_TMessage::CreateMessageFromByte(frame, 16));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_sender, 0xABCDu);
    // The size of the record as sent, trailer included: 20 + 4 + 14 + 2 = 40.
    EXPECT_EQ(read->m_size, static_cast<unsigned int>(wire.size()));
    EXPECT_EQ(static_cast<S_TBuffMessage*>(read.get())->m_buff, C_TByteArray("inside a frame", 14));
    // Unlike the stream reader, this call leaves the buffer's length alone.
    EXPECT_EQ(frame.size(), frameSize);
    EXPECT_EQ(U16(frame, 16 + 6), MSG_ALL_TABLE) << "the frame holds the unscrambled record afterwards";

    LogCapture log;
    RawRecord unknown(4, "x");
    C_TByteArray withUnknown(QByteArray(16, 'F') + Wire(&unknown));
    const int unknownSize = withUnknown.size();
    EXPECT_EQ(S_TMessage::CreateMessageFromByte(withUnknown, 16), nullptr);
    EXPECT_TRUE(log.Contains("S_TMessage::CreateMessageFromByte() Unknown ID : 4"));
    EXPECT_EQ(withUnknown.size(), unknownSize);

    // Built from the wire copy, since the record inside the frame has been unscrambled by the read
    // above. One byte is missing at its end.
    C_TByteArray truncated(QByteArray(16, 'F') + wire.left(wire.size() - 1));
    EXPECT_EQ(S_TMessage::CreateMessageFromByte(truncated, 16), nullptr);
    // The buffer has 55 bytes, so this offset lies behind its end; the next one lies before its
    // start.
    EXPECT_EQ(S_TMessage::CreateMessageFromByte(truncated, 100), nullptr);
    EXPECT_EQ(S_TMessage::CreateMessageFromByte(truncated, -1), nullptr);
    // Long enough for a header and more, so it is the content that gets refused and not the size.
    C_TByteArray zero(QByteArray(40, '\0'));
    EXPECT_EQ(S_TMessage::CreateMessageFromByte(zero, 0), nullptr);

    // The prefix announces 100 bytes and five follow. The frame around it is valid, so the error
    // comes from reading the payload.
    RawRecord lying(MSG_ALL_TABLE, QByteArray("\x64\x00\x00\x00"
                                              "12345",
                                              9));
    C_TByteArray withLie(Wire(&lying));
    const int liveBefore = LiveRecords();
    EXPECT_EQ(S_TMessage::CreateMessageFromByte(withLie, 0), nullptr);
    // A record object is made before its payload fails, and the call must free it since the caller
    // gets null.
    EXPECT_EQ(LiveRecords(), liveBefore);
    EXPECT_TRUE(log.Contains("S_TMessage::CreateMessageFromByte() Data error ID : 117"));
}

TEST_F(S_TMessageFramingTest, CloneAndResend)
{
    auto record = BuffRecord("clone me", 9);
    record->SetAesCrypto(&m_aes);
    record->m_deliveryFilter = S_TMessage::DeliverAllButSender;
    std::unique_ptr<S_TMessage> copy(record->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_id, record->m_id);
    EXPECT_EQ(copy->m_key, record->m_key);
    EXPECT_EQ(copy->m_sender, 9u);
    EXPECT_EQ(copy->m_deliveryFilter, S_TMessage::DeliverAllButSender);
    // The clone does not take over the session's cipher: unless one is set on it, it goes out in
    // the plain form.
    EXPECT_EQ(copy->GetAesCrypto(), S_TMessage::DefaultAes());
    EXPECT_EQ(static_cast<S_TBuffMessage*>(copy.get())->m_buff, record->m_buff);

    // A received fixed-size record goes out again at its own size.
    std::unique_ptr<S_TMessage> sent(S_TMessage::CreateMessageFromId(MSG_PING));
    C_TByteArray buffer(Wire(sent.get(), &m_aes));
    // Sender and trailer make 10 bytes, padded to 16, behind the 12 bytes in front.
    ASSERT_EQ(buffer.size(), 28);
    S_TMessage* ping = nullptr;
    ASSERT_EQ(S_TMessage::ReadFromByte(buffer, ping, &m_aes), S_TMessage::eReadResult::Done);
    std::unique_ptr<S_TMessage> owned(ping);
    // Reading sets the size to that of the received bytes, padding included. Writing must not
    // build on it, or the record would grow each time it is passed on.
    EXPECT_EQ(ping->m_size, 28u);
    EXPECT_EQ(ping->ToByte().size(), 28) << "it keeps the link's cipher";
    std::unique_ptr<S_TMessage> pingCopy(ping->Clone());
    // Back to header and trailer alone, 20 + 2, because the clone writes with the default cipher.
    EXPECT_EQ(pingCopy->ToByte().size(), 22);
    C_TByteArray again(Wire(pingCopy.get(), &m_aes));
    EXPECT_EQ(again.size(), 12 + 16);
    S_TMessage* back = nullptr;
    EXPECT_EQ(S_TMessage::ReadFromByte(again, back, &m_aes), S_TMessage::eReadResult::Done);
    delete back;
}

// A byte array read from a payload lands behind whatever its output held; an
// empty output gets exactly the bytes, whether or not it had room reserved.
TEST(RecordReaderBytes, AreAppendedToWhatTheOutputHeld)
{
    // A two-byte length of 3 with its text, then a length of 2 with nothing behind it. The size is
    // given because the literal contains NUL bytes.
    const C_TByteArray wire(QByteArray("\x03\x00xyz\x02\x00", 7));
    const struct
    {
        const char* name;
        QByteArray before;
        int reserve;
        QByteArray expected;
    } rows[] = {
        {"empty output", QByteArray(), 0, QByteArray("xyz")},
        {"empty output with room", QByteArray(), 64, QByteArray("xyz")},
        {"output holding bytes", QByteArray("ab"), 0, QByteArray("abxyz")},
    };
    for (const auto& row : rows) {
        C_TByteArray out(row.before);
        // Reserved room changes the capacity and not the size, so it must not show up as bytes in
        // front of the text.
        if (row.reserve > 0)
            out.reserve(row.reserve);
        // The reader's window is bytes 0 to 4; two bytes of length and three of text bring it to
        // position 5.
        C_TRecordReader reader(wire, 0, 5);
        reader.ReadBytes(out);
        EXPECT_TRUE(reader.Ok()) << row.name;
        EXPECT_EQ(reader.Position(), 5u) << row.name;
        EXPECT_EQ(QByteArray(out), row.expected) << row.name;
    }
    // A length past the record's end leaves the output as it was.
    C_TByteArray out(QByteArray("ab"));
    // This window holds just the second length, so the two bytes it announces lie past the end.
    C_TRecordReader reader(wire, 5, 7);
    reader.ReadBytes(out);
    EXPECT_FALSE(reader.Ok());
    EXPECT_EQ(QByteArray(out), QByteArray("ab"));
}
