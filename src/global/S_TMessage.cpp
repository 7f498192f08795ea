/*
 * Turns records into wire bytes and back. Sending goes through ToByte, which lays out header and
 * trailer, has ChildToByte fill in the payload, enciphers the body when a session key applies and
 * scrambles last. Receiving undoes those layers in reverse: ReadFromByte or CreateMessageFromByte
 * unscrambles in place, CreateMessageFromId makes the record from the id now readable, and
 * FromByte deciphers the body and passes the payload to ChildFromRange. A connection's cipher must
 * be set before ToByte or FromByte runs. The size limit, the trailing-byte statistics and the
 * default cipher are shared by the whole process.
 */
#include "global/S_TMessage.h"

#include <atomic>
#include <cstring>
#include <memory>

#include <QRandomGenerator>

#include "utils/C_TByteArrayCursor.h"
#include "utils/C_TConstants.h"
#include "utils/C_TCryptoAES.h"
#include "utils/C_TCryptoXOR32.h"
#include "utils/C_TInstanceCounter.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {

std::atomic<unsigned int> g_maxRecordSize{C_TConstants::kDefaultMaxRecordSize};

// Bytes left unread inside received records, and which ids were logged.
std::atomic<unsigned long long> g_ignoredTrailingBytes{0};
// One bit per possible 16-bit id, 1024 words of 64 bits; static storage starts them all at zero,
// meaning not logged yet.
std::atomic<unsigned long long> g_trailingLogged[65536 / 64];

// True for the first record of the id that carried bytes behind its payload.
bool FirstTrailingBytesOf(unsigned short id)
{
    const unsigned long long bit = 1ull << (id % 64);
    // The old word and the new bit come from one atomic step, so when two threads meet the same id
    // at once only one sees the bit clear and logs. Id 130 uses word 2, bit 2.
    return (g_trailingLogged[id / 64].fetch_or(bit, std::memory_order_relaxed) & bit) == 0;
}

// 20 + 2 = 22 bytes, a record with an empty payload. Lengths below this are refused before
// anything is read relative to the record's end.
constexpr unsigned int kMinRecordSize = S_TMessage::HeaderSize + S_TMessage::TrailerSize;
// Sender and trailer: the least a deciphered body holds.
constexpr unsigned int kMinPlainBody = 8 + S_TMessage::TrailerSize;

unsigned short ReadU16(const char* bytes)
{
    // Reading through unsigned char keeps bytes from 0x80 up from being sign-extended into the
    // upper bits. The bytes 34 12 give 0x1234 whatever the host's byte order or the pointer's
    // alignment.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<unsigned short>(b[0] | (b[1] << 8));
}

unsigned int ReadU32(const char* bytes)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
    // Each byte is widened to unsigned before its shift; a top byte of 0x80 or more shifted by 24
    // as an int would run into the sign bit.
    return static_cast<unsigned int>(b[0]) | (static_cast<unsigned int>(b[1]) << 8)
           | (static_cast<unsigned int>(b[2]) << 16) | (static_cast<unsigned int>(b[3]) << 24);
}

unsigned long long ReadU64(const char* bytes)
{
    return static_cast<unsigned long long>(ReadU32(bytes))
           | (static_cast<unsigned long long>(ReadU32(bytes + 4)) << 32);
}

C_TCryptoXOR32 ScramblerFor(unsigned short messageKey)
{
    // The 64-bit key depends only on the record's 16-bit key, which travels in clear at offset 4,
    // so a receiver can rebuild the same scrambler before it has unscrambled anything.
    return C_TCryptoXOR32(C_TCryptoXOR32::Generate64KeyFrom16(messageKey, 255));
}

// Counted under the base's name whatever the record's class.
C_TInstanceCounter& RecordCounter()
{
    // The lookup by name runs once; later records reuse the reference.
    static C_TInstanceCounter& counter = C_TInstanceCounter::For(QStringLiteral("S_TMessage"));
    return counter;
}

// Each thread draws record keys from its own sequence (xorshift64*, seeded
// from the system generator on the thread's first record). A key only picks
// the scrambler's variant and pad, so it must vary, not be unpredictable; every
// record made, read ones included, draws one, so the draw stays a few
// instructions.
unsigned short DrawMessageKey()
{
    // Zero marks a thread that has not been seeded. The seed gets its lowest bit set because
    // xorshift maps zero to zero, and the steps below keep a non-zero state non-zero.
    thread_local unsigned long long state = 0;
    if (state == 0)
        state = QRandomGenerator::global()->generate64() | 1u;
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    // Takes the upper half of the product and reduces it to 0..65534, so 65535 is not drawn.
    return static_cast<unsigned short>(((state * 0x2545F4914F6CDD1Dull) >> 32) % 65535u);
}

} // namespace

S_TMessage::S_TMessage(unsigned short id)
    : m_id(id)
    , m_size(HeaderSize)
    , m_marker(C_TConstants::kProtocolMarker)
    , m_key(DrawMessageKey())
    , m_sender(0)
    , m_deliveryFilter(DeliverAll)
    , m_aes(DefaultAes())
    , m_builtSize(HeaderSize)
    , m_readFromWire(false)
{
    RecordCounter().New();
}

S_TMessage::~S_TMessage()
{
    RecordCounter().Delete();
}

unsigned int S_TMessage::GetMessageSize()
{
    // After FromByte, m_size counts the trailer as well, and cipher padding or ignored bytes too.
    // A fixed record with a 4-byte payload is built with 24 and read with 26 in clear; answering
    // 26 here would make ToByte expect a payload two bytes too long.
    return m_readFromWire ? m_builtSize : m_size;
}

QString S_TMessage::ToString()
{
    return QString();
}

C_TCryptoAES* S_TMessage::DefaultAes()
{
    // Created on first use and shared by every record that has no cipher of its own. While it has
    // no key, HasKey() keeps ToByte and FromByte on the clear path.
    static C_TCryptoAES keyless;
    return &keyless;
}

void S_TMessage::SetMaxRecordSize(unsigned int bytes)
{
    // The limit is atomic because readers in other threads consult it while checking lengths; a
    // new value applies from their next check on.
    g_maxRecordSize = bytes;
}

unsigned int S_TMessage::MaxRecordSize()
{
    return g_maxRecordSize;
}

bool S_TMessage::IsCrypted(unsigned short id)
{
    // ToByte and FromByte both ask this, so the two ends of a link must agree on the list: moving
    // an id in or out of it changes that record's wire form. Ids that are not listed, unknown ones
    // included, count as enciphered.
    switch (id) {
    case MSG_SERVER_ASK_SERVER_CONNECT:
    case MSG_SERVER_ASK_CONNECT:
    case MSG_SERVER_CONNECT:
    case MSG_ALLOW_USER_ENTER:
    case MSG_SOUND_BUFFER:
    case MSG_VIDEO_BUFFER:
    case MSG_UDP_KEEP_ALIVE:
    case MSG_UDP_ACK: return false;
    default: return true;
    }
}

void S_TMessage::SetAesCrypto(C_TCryptoAES* aes)
{
    // The pointer is borrowed: the destructor does not free it, so the cipher has to outlive the
    // record's last ToByte or FromByte.
    if (aes)
        m_aes = aes;
}

C_TByteArray S_TMessage::ToByte()
{
    const unsigned int size = GetMessageSize();
    // The upper bound keeps size + TrailerSize within a positive int, which the buffer's length
    // needs; the lower one guarantees room for the header stores below.
    if (size < HeaderSize || size > 0x7FFFFFFFu - TrailerSize) {
        LOG_ERROR(QStringLiteral("S_TMessage::ToByte() invalid size ") + QString::number(size)
                  + QStringLiteral(" ID : ") + QString::number(m_id));
        return C_TByteArray();
    }
    C_TByteArray bytes(static_cast<int>(size + TrailerSize), '\0');
    // The size was checked above: header and trailer fit, written in place.
    char* const out = bytes.data();
    C_TByteArrayCursor::Store(out, size + TrailerSize);
    C_TByteArrayCursor::Store(out + 4, m_key);
    C_TByteArrayCursor::Store(out + 6, m_id);
    C_TByteArrayCursor::Store(out + 8, C_TConstants::kProtocolMarker); // whatever a received record carried
    C_TByteArrayCursor::Store(out + 12, m_sender);
    C_TByteArrayCursor::Store(out + size, C_TConstants::kProtocolTrailer);
    // The payload writer must stop exactly where the trailer was placed. With a 4-byte payload
    // size is 24, the buffer has 26 bytes and the answer has to be 24; any other value means
    // GetMessageSize and ChildToByte disagree, and nothing is returned for sending.
    const unsigned int end = ChildToByte(bytes);
    if (end != size) {
        LOG_ERROR(QStringLiteral("S_TMessage::ToByte() payload size mismatch ID : ") + QString::number(m_id)
                  + QStringLiteral(" size ") + QString::number(size) + QStringLiteral(" written ")
                  + QString::number(end));
        return C_TByteArray();
    }

    // Without a key, or for an id sent in clear, the record is only scrambled. FromByte makes the
    // same three-part test, so both sides choose the same form.
    if (m_aes && m_aes->HasKey() && IsCrypted(m_id)) {
        // Sender, payload and trailer are enciphered behind the 12 clear bytes.
        if (!m_aes->AesEncryptAt(reinterpret_cast<const unsigned char*>(bytes.constData()) + ClearHeaderSize,
                                 size + TrailerSize - ClearHeaderSize, bytes, static_cast<int>(ClearHeaderSize))) {
            LOG_ERROR(QStringLiteral("S_TMessage::ToByte() AES failed ID : ") + QString::number(m_id));
            return C_TByteArray();
        }
        // The length stored earlier described the plain record. Enciphering can change the
        // buffer's size, and the receiver finds the record's end by this field, so it is written
        // again from the actual size.
        bytes.SetData(0u, static_cast<unsigned int>(bytes.size()));
    }

    // Scrambling comes last and starts at offset 6, behind length and key, which the receiver
    // needs in clear. It covers id, marker and, if present, the ciphertext.
    C_TCryptoXOR32 scrambler = ScramblerFor(m_key);
    if (!scrambler.Encrypt(bytes.data() + 6, static_cast<unsigned long long>(bytes.size()) - 6)) {
        LOG_ERROR(QStringLiteral("S_TMessage::ToByte() crypt failed"));
        return C_TByteArray();
    }
    return bytes;
}

int S_TMessage::ChildFromRange(const C_TByteArray& data, int start, int position, int end)
{
    // A view that ends where the payload ends: reads cannot reach the trailer
    // or the next record.
    const C_TByteArray payload(QByteArray::fromRawData(data.constData() + start, end - start));
    return ChildFromByte(payload, position);
}

bool S_TMessage::ReadPayload(const C_TByteArray& data, int start, int position, int end)
{
    // Positions given to and returned by the payload reader count from start, so they are compared
    // with the span's size and not with end. For a clear record of 30 bytes the span is 28 and the
    // payload starts at 20: an answer of 28 is exact, 24 leaves 4 ignored bytes, and 29 or a
    // negative value is refused.
    const int size = end - start;
    const int reached = ChildFromRange(data, start, position, end);
    if (reached < position || reached > size) {
        LOG_ERROR(QStringLiteral("S_TMessage::FromByte payload invalid ID : ") + QString::number(m_id)
                  + QStringLiteral(" expected end ") + QString::number(size) + QStringLiteral(" read ")
                  + QString::number(reached));
        return false;
    }
    if (reached < size) {
        // A newer peer may append fields this reader does not know: the record
        // still holds everything it does know.
        const unsigned int ignored = static_cast<unsigned int>(size - reached);
        g_ignoredTrailingBytes.fetch_add(ignored, std::memory_order_relaxed);
        if (FirstTrailingBytesOf(m_id))
            LOG_WARNING(QStringLiteral("S_TMessage::FromByte ignored ") + QString::number(ignored)
                        + QStringLiteral(" bytes behind the payload of ID : ") + QString::number(m_id)
                        + QStringLiteral(" (logged once per id)"));
    }
    return true;
}

unsigned long long S_TMessage::IgnoredTrailingBytes()
{
    return g_ignoredTrailingBytes.load(std::memory_order_relaxed);
}

bool S_TMessage::FromByte(const C_TByteArray& data, int position)
{
    // The sign is tested first because a negative position would turn into a huge unsigned offset.
    // Twelve bytes cover every field read before the form of the body is known.
    if (position < 0 || !data.Fits(static_cast<unsigned int>(position), ClearHeaderSize)) {
        LOG_ERROR(QStringLiteral("S_TMessage::FromByte header truncated."));
        return false;
    }
    const char* record = data.constData() + position;
    const unsigned int total = ReadU32(record);
    // From here on the whole record is known to lie inside data, with at least 22 bytes, so the
    // sender at offset 12 and the trailer can be read without further checks.
    if (total < kMinRecordSize || !data.Fits(static_cast<unsigned int>(position), total)) {
        LOG_ERROR(QStringLiteral("S_TMessage::FromByte invalid length : ") + QString::number(total));
        return false;
    }
    // Only the first read saves the built size. On a second FromByte m_size already holds a wire
    // length, and saving that would spoil GetMessageSize.
    if (!m_readFromWire) {
        m_builtSize = m_size;
        m_readFromWire = true;
    }
    // These fields change before the body is checked, so a false answer leaves a partly filled
    // record; ReadFromByte and CreateMessageFromByte destroy such a record.
    m_size = total;
    m_key = ReadU16(record + 4);
    m_id = ReadU16(record + 6);
    m_marker = ReadU32(record + 8);

    if (m_aes && m_aes->HasKey() && IsCrypted(m_id)) {
        const unsigned int cipherLength = total - ClearHeaderSize;
        // AES works on 16-byte blocks. A total of 44 leaves 32 bytes of ciphertext and passes; 40
        // leaves 28 and is refused before deciphering.
        if (cipherLength % 16 != 0) {
            LOG_ERROR(QStringLiteral("S_TMessage::FromByte enciphered body of ") + QString::number(cipherLength)
                      + QStringLiteral(" bytes."));
            return false;
        }
        C_TByteArray plain;
        if (!m_aes->AesDecrypt(record + ClearHeaderSize, cipherLength, plain)) {
            LOG_ERROR(QStringLiteral("S_TMessage::FromByte decipher failed."));
            return false;
        }
        if (static_cast<unsigned int>(plain.size()) < kMinPlainBody) {
            LOG_ERROR(QStringLiteral("S_TMessage::FromByte deciphered body too short."));
            return false;
        }
        // A wrong key or damaged ciphertext can still yield bytes of plausible length, so the
        // trailer inside the deciphered body is compared as well.
        if (ReadU16(plain.constData() + plain.size() - TrailerSize) != C_TConstants::kProtocolTrailer) {
            LOG_ERROR(QStringLiteral("S_TMessage::FromByte tail invalid."));
            return false;
        }
        m_sender = ReadU64(plain.constData());
        // Cutting the trailer makes the body end where the payload ends, as the payload readers
        // expect. The payload starts at 8, behind the sender, since the 12 clear bytes are not
        // part of this buffer.
        plain.truncate(plain.size() - static_cast<int>(TrailerSize));
        return ReadPayload(plain, 0, 8, plain.size());
    }

    if (ReadU16(record + total - TrailerSize) != C_TConstants::kProtocolTrailer) {
        LOG_ERROR(QStringLiteral("S_TMessage::FromByte tail invalid."));
        return false;
    }
    m_sender = ReadU64(record + 12);
    // The payload is read where it lies, up to the trailer.
    return ReadPayload(data, position, static_cast<int>(HeaderSize), position + static_cast<int>(total - TrailerSize));
}

// Judges the record at offset and answers Done, NeedMore or Error, not DoneMore. The marker is
// tested before the length, because a length is only worth skipping by when the header is genuine;
// without the marker the start of the next record is unknown, so the whole buffer goes.
S_TMessage::eReadResult S_TMessage::CheckAt(C_TByteArray& buffer, int& offset, bool unscramble)
{
    const int available = buffer.size() - offset;
    if (available < static_cast<int>(HeaderSize))
        return eReadResult::NeedMore;
    char* record = buffer.data() + offset;
    const unsigned int total = ReadU32(record);
    C_TCryptoXOR32 scrambler = ScramblerFor(ReadU16(record + 4));
    // A complete record is unscrambled where it lies, once: the reader goes on
    // from there. Otherwise only a copy of the header is, so polling an
    // incomplete record costs the same whatever its length.
    const bool whole = unscramble && total >= kMinRecordSize && total <= MaxRecordSize()
                       && total <= static_cast<unsigned int>(available);
    char copy[HeaderSize];
    char* header = record;
    if (!whole) {
        std::memcpy(copy, record, HeaderSize);
        header = copy;
    }
    // The scrambler is applied either to the full record or to just the 14 header bytes behind the
    // key; both give the same id and marker.
    if (!scrambler.Decrypt(header + 6, (whole ? total : HeaderSize) - 6)) {
        LOG_ERROR(QStringLiteral("S_TMessage::CheckProtocol() Decrypt failed"));
        buffer.clear();
        offset = 0;
        return eReadResult::Error;
    }
    if (ReadU32(header + 8) != C_TConstants::kProtocolMarker) {
        LOG_ERROR(QStringLiteral("S_TMessage::CheckProtocol() Header Invalid"));
        buffer.clear();
        offset = 0;
        return eReadResult::Error;
    }
    if (total < kMinRecordSize || total > MaxRecordSize()) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" Invalid length : ") + QString::number(total));
        if (total < kMinRecordSize) {
            offset += static_cast<int>(HeaderSize); // all there is of such a record
        } else if (total <= static_cast<unsigned int>(available)) {
            offset += static_cast<int>(total);
        } else {
            buffer.clear(); // never buffer what a peer announces beyond the limit
            offset = 0;
        }
        return eReadResult::Error;
    }
    // Only the copy was unscrambled in this case, so the stream still holds its wire bytes and the
    // next call can start over on them.
    if (total > static_cast<unsigned int>(available))
        return eReadResult::NeedMore;
    return eReadResult::Done;
}

S_TMessage::eHeader S_TMessage::CheckHeader(const char* header, unsigned int& total)
{
    // Set before any test, so the caller gets the announced length with every outcome, also when
    // the marker does not match.
    total = ReadU32(header);
    char copy[HeaderSize];
    std::memcpy(copy, header, HeaderSize);
    C_TCryptoXOR32 scrambler = ScramblerFor(ReadU16(copy + 4));
    if (!scrambler.Decrypt(copy + 6, HeaderSize - 6) || ReadU32(copy + 8) != C_TConstants::kProtocolMarker)
        return eHeader::NoMarker;
    if (total < kMinRecordSize)
        return eHeader::TooShort;
    if (total > MaxRecordSize())
        return eHeader::TooLong;
    return eHeader::Frame;
}

S_TMessage::eReadResult S_TMessage::CheckProtocol(C_TByteArray& buffer)
{
    int offset = 0;
    // Passing false leaves a complete record scrambled, so that a following ReadFromByte can
    // unscramble it; applying the XOR here too would cancel out there.
    const eReadResult result = CheckAt(buffer, offset, false);
    if (offset > 0)
        buffer.remove(0, offset);
    return result;
}

S_TMessage::eReadResult S_TMessage::ReadFromByte(C_TByteArray& buffer, S_TMessage*& message, C_TCryptoAES* aes)
{
    int offset = 0;
    const eReadResult result = ReadFromByte(buffer, offset, message, aes);
    if (offset >= buffer.size())
        buffer.clear(); // the usual case: the buffer held one record
    else if (offset > 0)
        buffer.remove(0, offset);
    return result;
}

S_TMessage::eReadResult S_TMessage::ReadFromByte(C_TByteArray& buffer, int& offset, S_TMessage*& message,
                                                 C_TCryptoAES* aes)
{
    message = nullptr;
    // An offset outside the buffer is moved to its end, where no bytes are available and the
    // answer becomes NeedMore.
    if (offset < 0 || offset > buffer.size())
        offset = buffer.size();
    const eReadResult check = CheckAt(buffer, offset, true);
    if (check != eReadResult::Done)
        return check;

    // The record at offset is complete and already unscrambled.
    const char* bytes = buffer.constData() + offset;
    const unsigned int total = ReadU32(bytes);
    LOG3(QStringLiteral(" S_TMessage::ReadFromByte() data.size = ") + QString::number(buffer.size() - offset)
         + QStringLiteral(" read size of message : ") + QString::number(total));

    const unsigned short id = ReadU16(bytes + 6);
    // The unique_ptr frees the record on each error path; release() below hands it to the caller
    // once it has been read.
    std::unique_ptr<S_TMessage> record(CreateMessageFromId(id));
    if (!record) {
        LOG_ERROR(QStringLiteral("S_TMessage::ReadFromByte() Unknown ID : ") + QString::number(id));
        offset += static_cast<int>(total);
        return eReadResult::Error;
    }
    // Has to precede FromByte, which picks the enciphered or clear path by this cipher. A null aes
    // keeps the default one.
    record->SetAesCrypto(aes);
    const bool read = record->FromByte(buffer, offset);
    // Advances after FromByte, which reads at the old offset, and before its result is looked at,
    // so a record with bad content is skipped and not met again.
    offset += static_cast<int>(total);
    if (!read) {
        LOG_ERROR(QStringLiteral("S_TMessage::ReadFromByte() Data error ID : ") + QString::number(id));
        return eReadResult::Error;
    }
    LOG3(QStringLiteral("S_TMessage::ReadFromByte() message created ID : ") + QString::number(id));
    message = record.release();
    return offset >= buffer.size() ? eReadResult::Done : eReadResult::DoneMore;
}

S_TMessage* S_TMessage::CreateMessageFromByte(C_TByteArray& buffer, int position)
{
    if (position < 0 || !buffer.Fits(static_cast<unsigned int>(position), HeaderSize))
        return nullptr;
    char* record = buffer.data() + position;
    const unsigned int total = ReadU32(record);
    // A zero length, or one reaching past the buffer, answers null without a log line; the range
    // check below logs.
    if (total == 0 || !buffer.Fits(static_cast<unsigned int>(position), total))
        return nullptr;
    if (total < kMinRecordSize || total > MaxRecordSize()) {
        LOG_ERROR(QStringLiteral("S_TMessage::CreateMessageFromByte() Invalid length : ") + QString::number(total));
        return nullptr;
    }
    // Unscrambling changes the caller's bytes for good, even if the id or payload is then refused,
    // so each embedded record may go through here once.
    C_TCryptoXOR32 scrambler = ScramblerFor(ReadU16(record + 4));
    if (!scrambler.Decrypt(record + 6, total - 6)) {
        // The frame is the caller's: nothing is cut from it.
        LOG_ERROR(QStringLiteral("S_TMessage::CreateMessageFromByte() Decrypt failed"));
        return nullptr;
    }
    const unsigned short id = ReadU16(record + 6);
    std::unique_ptr<S_TMessage> message(CreateMessageFromId(id));
    if (!message) {
        LOG_ERROR(QStringLiteral("S_TMessage::CreateMessageFromByte() Unknown ID : ") + QString::number(id));
        return nullptr;
    }
    if (!message->FromByte(buffer, position)) {
        LOG_ERROR(QStringLiteral("S_TMessage::CreateMessageFromByte() Data error ID : ") + QString::number(id));
        return nullptr;
    }
    return message.release();
}

S_TMessage* S_TMessage::Clone()
{
    S_TMessage* copy = CreateMessageFromId(m_id);
    if (!copy)
        return nullptr;
    // The factory's record comes with a key and sizes of its own, so the header state is copied
    // over it. With m_builtSize and m_readFromWire taken along, the clone of a received record
    // reports the same message size as its source. ChildClone runs last and adds the payload.
    copy->m_id = m_id;
    copy->m_size = m_size;
    copy->m_marker = m_marker;
    copy->m_key = m_key;
    copy->m_sender = m_sender;
    copy->m_deliveryFilter = m_deliveryFilter;
    copy->m_builtSize = m_builtSize;
    copy->m_readFromWire = m_readFromWire;
    ChildClone(copy);
    return copy;
}

QString MessageToString(S_TMessage* message)
{
    return message ? message->ToString() : QString();
}
