#pragma once

#include <QString>

#include "global/RecordIds.h"
#include "utils/C_TByteArray.h"

class C_TCryptoAES;

// Every message id of the room protocol (global/RecordIds.h); any other value
// is unknown to the factory (S_TMessage::CreateMessageFromId answers null).
enum eMessageID : unsigned short
{
#define CORVALE_RECORD_ID_ENUM(name, value, record) name = value,
    CORVALE_RECORD_IDS(CORVALE_RECORD_ID_ENUM)
#undef CORVALE_RECORD_ID_ENUM
};

// The base of every room-protocol record: the header fields, the framing that
// turns a record into wire bytes (ToByte) and takes records off a receive
// stream (ReadFromByte) or out of a frame (CreateMessageFromByte).
//
// Wire form: u32 total length, u16 key (both in clear), u16 id, u32 marker,
// u64 sender, payload, u16 trailer; everything from the id on is scrambled
// with the XOR32 key derived from the record's key. Records of most ids are in
// addition AES-enciphered from the sender on (u32 length, key, id, marker,
// then the ciphertext) when their AES object has a session key.
//
// A record class contributes its payload through ChildToByte / ChildFromByte /
// ChildClone and, when its payload is not of fixed length, GetMessageSize.
// Records are plain classes with public fields; one thread at a time.
class S_TMessage
{
public:
    static constexpr unsigned int HeaderSize = 20;
    static constexpr unsigned int TrailerSize = 2;
    // Bytes before the ciphertext in the enciphered form (length, key, id, marker).
    static constexpr unsigned int ClearHeaderSize = 12;

    // Outcome of taking one record off the front of a receive stream.
    enum class eReadResult : int
    {
        Done = 0,     // one record read, the buffer is now empty
        DoneMore = 1, // one record read, further bytes remain: call again
        NeedMore = 2, // no complete record yet: buffer untouched, wait for bytes
        Error = 3,    // bad record dropped (or the whole buffer after a bad header)
    };

    explicit S_TMessage(unsigned short id);
    virtual ~S_TMessage();
    S_TMessage(const S_TMessage&) = delete;
    S_TMessage& operator=(const S_TMessage&) = delete;

    // Header plus payload, without the trailer. The base answers the size
    // field as the constructor left it: records with a fixed payload add its
    // length to m_size in their constructor; records with a variable payload
    // override this.
    virtual unsigned int GetMessageSize();
    // Upper-case name then labelled fields, for the logs. The base answers "".
    virtual QString ToString();

    // Reads the payload from position on. `data` ends exactly where the
    // payload ends (the trailer is not in it), so fixed-width reads past the
    // payload are refused by the codec; it may be a view on the receive
    // buffer: copy what you keep (the codec's reads do). Returns the position
    // behind the last byte read, or a negative value when the payload is
    // malformed; the record is accepted when the answer lies between position
    // and data.size(): a payload that runs past the record's end is a data
    // error, bytes left over behind it are ignored (IgnoredTrailingBytes).
    virtual int ChildFromByte(const C_TByteArray& data, int position) = 0;
    // The same on the bytes [start, end) of data, as the record lies in a
    // receive buffer (other records around it); position and answer count
    // from start. The base reads through a view on those bytes; a reader
    // that bounds its reads by end itself overrides this to skip the view.
    virtual int ChildFromRange(const C_TByteArray& data, int start, int position, int end);
    // Writes the payload at offset HeaderSize into a buffer sized from
    // GetMessageSize() (+ trailer); returns the position behind the payload,
    // which must equal GetMessageSize().
    virtual unsigned int ChildToByte(C_TByteArray& data) = 0;
    // Copies this record's own payload fields into a record of the same class.
    virtual void ChildClone(S_TMessage* target) = 0;

    // The wire bytes; empty (with an Error line) when scrambling or AES fails,
    // so nothing half-made is sent.
    C_TByteArray ToByte();
    // Fills the record from the already unscrambled wire bytes of one record
    // starting at position. False (with an Error line) for a bad length, a bad
    // trailer, a body that does not decipher or a payload that does not fit.
    bool FromByte(const C_TByteArray& data, int position);

    // Looks at the front of a receive stream: Done (a complete record is
    // there), NeedMore or Error (bad header: the buffer is emptied; a length
    // out of range: that record, or the buffer when it is incomplete, dropped).
    static eReadResult CheckProtocol(C_TByteArray& buffer);
    // What the HeaderSize bytes at `header` announce, read from a copy (the
    // bytes stay as they are) and without a log line, so that a link can
    // frame a stream a peer floods: Frame when the reader takes the record
    // (`total`: its length on the wire), NoMarker when the header does not
    // unscramble to the protocol marker, TooShort and TooLong when its
    // length lies outside kMinRecordSize..MaxRecordSize().
    enum class eHeader : int
    {
        Frame,
        NoMarker,
        TooShort,
        TooLong,
    };
    static eHeader CheckHeader(const char* header, unsigned int& total);
    // Takes one record off the front of the stream. `message` is set (caller
    // owns it) only for Done and DoneMore, else null. `aes`: the connection's
    // cipher, or null for the record's default.
    static eReadResult ReadFromByte(C_TByteArray& buffer, S_TMessage*& message, C_TCryptoAES* aes);
    // The same on the stream that starts at `offset`: a record read (or a bad
    // one skipped) advances the offset instead of cutting the buffer, so a
    // reader draining many records compacts once, at its end (C_TRecordDrain).
    // A bad header still empties the whole buffer (offset 0).
    static eReadResult ReadFromByte(C_TByteArray& buffer, int& offset, S_TMessage*& message, C_TCryptoAES* aes);
    // Reads the record embedded at position (inside a frame), unscrambling its
    // bytes in place; the buffer keeps its length. Null when the bytes there do
    // not hold a whole valid record. The caller advances by the answer's m_size.
    static S_TMessage* CreateMessageFromByte(C_TByteArray& buffer, int position);
    // The factory: a new default record for the id, or null for an unknown id.
    static S_TMessage* CreateMessageFromId(unsigned short id);

    // Whether records of this id are AES-enciphered on a link with a session key.
    static bool IsCrypted(unsigned short id);
    // Bytes received inside records behind the payload their reader knows,
    // summed over the process (the first such record of each id logs a warning).
    static unsigned long long IgnoredTrailingBytes();
    // The largest total length a reader accepts (default 64 MiB).
    static void SetMaxRecordSize(unsigned int bytes);
    static unsigned int MaxRecordSize();
    // The process-wide keyless cipher every record starts with.
    static C_TCryptoAES* DefaultAes();

    // A non-null cipher becomes the record's; null is ignored.
    void SetAesCrypto(C_TCryptoAES* aes);
    C_TCryptoAES* GetAesCrypto() const { return m_aes; }
    // A new record of the same class and content; it keeps the default cipher
    // unless the record's ChildClone copies m_aes.
    S_TMessage* Clone();

    unsigned short m_id;
    // Header plus payload as built; after FromByte the total length read from
    // the wire, trailer included (frame readers advance by it).
    unsigned int m_size;
    unsigned int m_marker;
    unsigned short m_key;
    unsigned long long m_sender;
    // Local only, never on the wire: which receivers a logical frame gives the
    // record to: DeliverAll, DeliverSenderOnly or DeliverAllButSender.
    unsigned int m_deliveryFilter;

    static constexpr unsigned int DeliverAll = 0;
    static constexpr unsigned int DeliverSenderOnly = 1;
    static constexpr unsigned int DeliverAllButSender = 2;

protected:
    C_TCryptoAES* m_aes;

private:
    // The header check at offset; with `unscramble`, a complete record is
    // unscrambled in place, so the key is worked out and applied once.
    static eReadResult CheckAt(C_TByteArray& buffer, int& offset, bool unscramble);
    bool ReadPayload(const C_TByteArray& data, int start, int position, int end);

    // m_size as the constructor left it, kept once FromByte stores the wire
    // length, so that a received record is written again at its own size.
    unsigned int m_builtSize;
    bool m_readFromWire;
};

// The record's ToString(), or "" for null.
QString MessageToString(S_TMessage* message);
