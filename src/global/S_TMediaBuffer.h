#pragma once

#include "global/S_TMessage.h"

// What the sound and video buffers share: one media packet whose bytes are
// enciphered inside the payload with the record's AES object (these ids never
// take the AES layer as a whole). The enciphered bytes are made once and
// reused, and made again only when the record's AES object is no longer the
// one that produced them, so a size asked before the connection set its own
// object never sends media under the wrong key. The RTP header travels as
// opaque bytes of a fixed length per kind; any other length is refused.
class S_TMediaBuffer : public S_TMessage
{
public:
    ~S_TMediaBuffer() override;

    // NAME m_sessionId(..) m_counter(..) <size label>(..), the plain size as
    // known without deciphering.
    QString ToString() override;
    unsigned int GetMessageSize() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long m_sessionId;
    unsigned int m_counter;
    C_TByteArray m_rtpHeader;
    C_TByteArray m_cryptedData;

protected:
    // `name` and `sizeLabel`: literals for the log text.
    S_TMediaBuffer(unsigned short id, unsigned int rtpHeaderSize, const char* name, const char* sizeLabel);

    // Attaches plain bytes the caller keeps (not copied, not owned).
    void AttachPlain(unsigned char* bytes, unsigned short size);
    // The plain bytes, deciphered on first use; null (size 0) when there are
    // none or deciphering failed, in which case the next call tries again.
    unsigned char* Plain();
    unsigned short PlainSize();

private:
    void Encipher();
    bool Decipher();

    const unsigned int m_rtpHeaderSize;
    const char* const m_name;
    const char* const m_sizeLabel;
    unsigned char* m_plain;
    unsigned short m_plainSize;
    // Deciphered or copied plain bytes this record owns (m_plain points in).
    C_TByteArray m_ownedPlain;
    // The AES object m_cryptedData was made with or read under.
    C_TCryptoAES* m_cryptedBy;
};
