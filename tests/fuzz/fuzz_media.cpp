// Media datagrams and media records over TCP, as a room's audio or video
// server sends them, fed in bursts through a link stand-in into the media
// client: records of every kind (media buffers, round-trip probes, reports,
// limits, acknowledgements), cut anywhere, with and without a session key.
//
// Input: one byte of settings (bit 0 video instead of sound, bit 1 a session
// key), then chunks of a little-endian u16 header and bytes: bit 15 of the
// header marks a datagram (else TCP bytes), bit 14 ends the burst (the
// client updates), bit 13 makes the bytes a record to frame (a u16 id and
// its payload) rather than raw bytes, the low 12 bits are the length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QList>

#include "fuzz/FuzzCore.h"
#include "global/S_TMediaBuffer.h"
#include "global/S_TMessage.h"
#include "global/S_TVideoStream.h"
#include "manager/CoreWiring.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TRTPSequencerClient.h"
#include "network/I_TServersManager.h"
#include "support/FakeLink.h"
#include "utils/C_TByteArray.h"

namespace {

class DatagramLink : public FakeLink
{
public:
    bool ReadMessageUDP(C_TByteArray& out) override
    {
        if (datagrams.isEmpty())
            return false;
        out.append(datagrams.takeFirst());
        return true;
    }
    QList<C_TByteArray> datagrams;
};

class FuzzSession : public I_TServersManager
{
public:
    static void Install() { SetInstance(new FuzzSession()); }
    unsigned long long GetUserID() const override { return 0x77; }
    signed char GetSlotID() const override { return 0; }
    unsigned int GetConnectedUsers() const override { return 2; }
    unsigned long long GetSessionIDValue() const override { return 0x5e55; }
};

// The record a u16 id and its payload describe, framed as the server frames
// it (enciphered under the session key when there is one); the raw bytes
// when the record refuses the payload.
C_TByteArray Framed(const C_TByteArray& bytes, C_TCryptoAES& aes)
{
    if (bytes.size() < 2)
        return bytes;
    const unsigned short id =
        static_cast<unsigned short>(static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8));
    const std::unique_ptr<S_TMessage> record(S_TMessage::CreateMessageFromId(id));
    const C_TByteArray payload = bytes.mid(2);
    if (!record || record->ChildFromByte(payload, 0) != payload.size())
        return bytes;
    record->m_sender = 0xB0B;
    record->SetAesCrypto(&aes);
    return record->ToByte();
}

struct Environment
{
    Environment()
    {
        FuzzCore::Get();
        InstallRecordFactories();
        FuzzSession::Install();
        C_TRTPSequencerClient::S_TMediaHooks hooks;
        // What the receivers read of a record.
        hooks.receiveRtpPacket = [](S_TMediaBuffer* record, C_TRtpReceiver&) { (void)record->ToString(); };
        hooks.videoStream = [](S_TVideoStream* record) { (void)record->ToString(); };
        hooks.setSpeaking = [](unsigned long long) {};
        hooks.clearSpeaking = [] {};
        C_TRTPSequencerClient::SetMediaHooks(hooks);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Environment environment;
    if (size < 1)
        return 0;
    const bool video = (data[0] & 1) != 0;
    DatagramLink link;
    link.userId = 0x77;
    link.sessionId = 0x5e55;
    if ((data[0] & 2) != 0)
        link.aes.SetAesSessionKey(
            QByteArrayLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"));
    C_TRTPSequencerClient client(&link, video ? C_TBandwitdthManager::Video : C_TBandwitdthManager::Audio,
                                 video ? 180 : 170);

    size_t at = 1;
    while (at + 2 <= size) {
        const unsigned int header = data[at] | (static_cast<unsigned int>(data[at + 1]) << 8);
        at += 2;
        const size_t length = std::min<size_t>(header & 0x0FFF, size - at);
        C_TByteArray bytes(reinterpret_cast<const char*>(data + at), static_cast<int>(length));
        at += length;
        if ((header & 0x2000) != 0)
            bytes = Framed(bytes, link.aes);
        if ((header & 0x8000) != 0)
            link.datagrams.append(bytes);
        else
            link.incoming.append(bytes);
        if ((header & 0x4000) != 0)
            client.UpdateFrame(true);
    }
    client.UpdateFrame(true);
    client.Stop();
    return 0;
}
