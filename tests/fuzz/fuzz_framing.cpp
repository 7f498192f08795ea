// Fuzzes the room-protocol readers: the stream reader (ReadFromByte) fed in
// chunks, with and without a session key, and the reader of records embedded
// in a frame (CreateMessageFromByte). Whatever the bytes: no crash, no read
// outside the buffers, no leak, and every accepted record writes bytes that
// read back.
//
// Input: byte 0 chooses the cipher (bit 0) and the chunk size (bits 1-7);
// the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "global/S_TMessage.h"
#include "utils/C_TByteArray.h"
#include "utils/C_TCryptoAES.h"
#include "utils/I_TLog.h"

namespace {

C_TCryptoAES& SessionCipher()
{
    static C_TCryptoAES aes = [] {
        C_TCryptoAES cipher;
        cipher.SetAesSessionKey("000102030405060708090a0b0c0d0e0f");
        return cipher;
    }();
    return aes;
}

// An accepted record must survive its own round trip.
void CheckRoundTrip(S_TMessage* message, C_TCryptoAES* aes)
{
    message->SetAesCrypto(aes);
    C_TByteArray again = message->ToByte();
    if (again.isEmpty())
        return; // refused to write (logged): nothing half-made is sent
    S_TMessage* back = nullptr;
    const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(again, back, aes);
    if (result != S_TMessage::eReadResult::Done || !back || back->m_id != message->m_id)
        std::abort();
    delete back;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool bounded = [] {
        // Keep every run small: a record may announce at most 1 MiB.
        S_TMessage::SetMaxRecordSize(1u << 20);
        // Every refused input logs an error; writing them would be the whole cost.
        DeleteLogInterface();
        return true;
    }();
    (void)bounded;
    if (size < 1 || size > (1u << 20))
        return 0;
    C_TCryptoAES* aes = (data[0] & 1) ? &SessionCipher() : nullptr;
    const size_t chunk = 1 + (data[0] >> 1);
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    // The stream reader, fed the way a socket does.
    C_TByteArray stream;
    for (size_t at = 0; at < length; at += chunk) {
        stream.append(bytes + at, static_cast<int>(length - at < chunk ? length - at : chunk));
        for (int round = 0; round < 64; ++round) {
            S_TMessage* message = nullptr;
            const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(stream, message, aes);
            if (result == S_TMessage::eReadResult::Done || result == S_TMessage::eReadResult::DoneMore) {
                if (!message)
                    std::abort();
                CheckRoundTrip(message, aes);
                delete message;
            } else if (message) {
                std::abort(); // a record only comes with a success
            }
            if (result != S_TMessage::eReadResult::DoneMore && result != S_TMessage::eReadResult::Error)
                break;
        }
    }

    // The same bytes as a frame of embedded records.
    C_TByteArray frame(bytes, static_cast<int>(length));
    const int frameSize = frame.size();
    int position = 0;
    for (int records = 0; records < 256 && position < frame.size(); ++records) {
        S_TMessage* message = S_TMessage::CreateMessageFromByte(frame, position);
        if (frame.size() != frameSize)
            std::abort(); // the caller's frame keeps its length
        if (!message)
            break;
        if (message->m_size == 0)
            std::abort();
        position += static_cast<int>(message->m_size);
        CheckRoundTrip(message, nullptr);
        delete message;
    }
    return 0;
}
