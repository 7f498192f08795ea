#pragma once

#include <QByteArray>
#include <QString>

// What a transferred content is: an image's encoded bytes or a shared file.
// Carried back to the provider, never interpreted by the packet holders.
enum s_TResType : int
{
    RT_Image = 0,
    RT_File = 1,
};

// The description of a content that travels as packets: the 16 raw bytes of
// the MD5 of the whole content, its size in bytes, its resource id and kind.
struct s_TResInfo
{
    QByteArray m_md5;
    unsigned int m_size = 0;
    unsigned int m_resID = 0;
    s_TResType m_type = RT_Image;
};

// One packet: its bytes (at most kPacketSize) and its index from 0.
struct s_TResPacket
{
    QByteArray m_buff;
    unsigned int m_index = 0;
};

// A holder of a content cut into numbered packets of kPacketSize bytes (the
// last one shorter unless the size is a multiple). The sending side
// (kind 0) hands packets out; the receiving side (kind 1) takes them in.
// Used by one thread at a time; nothing here locks.
class I_TPacketizer
{
public:
    static constexpr unsigned int kPacketSize = 1400;

    // Error states.
    static constexpr int kNoError = 0;
    // The receiver's temporary file failed to open or to take its size.
    static constexpr int kTemporaryFileError = 1;
    // The sender's file failed to open.
    static constexpr int kSourceFileError = 2;
    // Bad data: a source file that changed size, a bad packet, a wrong digest.
    static constexpr int kDataError = 3;

    static constexpr int kSenderKind = 0;
    static constexpr int kReceiverKind = 1;

    // Packets needed for size bytes; no empty packet is ever made.
    static unsigned int PacketCount(unsigned long long size)
    {
        return static_cast<unsigned int>((size + kPacketSize - 1) / kPacketSize);
    }

    virtual ~I_TPacketizer() = default;

    virtual int GetKind() const = 0;
    virtual s_TResInfo GetInfo() const = 0;
    virtual unsigned int GetNbPacket() const = 0;
    // Bytes transferred so far (see each side).
    virtual unsigned int GetCurrentTransfertSize() const = 0;
    // No file object is held: the content is in memory.
    virtual bool IsInMemory() const = 0;
    // The whole content; a file is read from its start.
    virtual QByteArray GetData() = 0;
    // The path of the file held, empty when none.
    virtual QString GetFile() const = 0;
    virtual bool isComplete() = 0;
    virtual void Reset() = 0;
    virtual int GetError() const = 0;
};
