#pragma once

#include "resources/I_TPacketizer.h"

#include <QFile>

#include <memory>
#include <vector>

// The sending side of a transfer. Its source is exactly one of: a file kept
// open read-only (read packet by packet, never whole), a byte array, or a
// list of ready packets (a part made for a receiver's repeat request).
// A file's size is checked against the announced one at every hundredth
// packet and before a part is cut, so a file changed on disk stops the
// transfer with kDataError until Reset re-reads it.
class C_TResourcePacketizer : public I_TPacketizer
{
public:
    C_TResourcePacketizer(unsigned int id, s_TResType type, const QByteArray& content);
    // Opens the file and digests it; kSourceFileError when it cannot be read.
    C_TResourcePacketizer(unsigned int id, s_TResType type, const QString& path);
    // A file already described (a cached copy): the digest is not recomputed.
    // kSourceFileError when it cannot be opened.
    C_TResourcePacketizer(const s_TResInfo& info, const QString& path);
    C_TResourcePacketizer(unsigned int id, s_TResType type, std::vector<s_TResPacket> packets);
    ~C_TResourcePacketizer() override;
    C_TResourcePacketizer(const C_TResourcePacketizer&) = delete;
    C_TResourcePacketizer& operator=(const C_TResourcePacketizer&) = delete;

    int GetKind() const override { return kSenderKind; }
    s_TResInfo GetInfo() const override { return m_info; }
    unsigned int GetNbPacket() const override { return m_nbPacket; }
    // Next packet x kPacketSize while packets remain, then the size.
    unsigned int GetCurrentTransfertSize() const override;
    bool IsInMemory() const override { return !m_file; }
    QByteArray GetData() override;
    QString GetFile() const override;
    // A file is held, or the byte array is not empty; a part never is.
    bool isComplete() override;
    // Starts again from packet 0; a file is reopened and described anew.
    void Reset() override;
    int GetError() const override { return m_error; }

    bool OpenFromFile(const QString& path);
    // The next packet in index order; false when all were handed out or
    // the source failed.
    bool takeLastPacket(s_TResPacket& packet);
    // A part over packets first .. first + count - 1, or null when this
    // holder cannot serve them (incomplete, range outside, file changed).
    std::unique_ptr<C_TResourcePacketizer> CreatePacketsFor(unsigned int first, unsigned int count);
    // Packets handed out so far.
    unsigned int NextPacket() const { return m_next; }

    // A file's size is compared at every packet index that is a multiple of this.
    static constexpr unsigned int kSizeCheckPeriod = 100;
    static constexpr qint64 kDigestChunk = 65535;

private:
    // The file's current size differs from the announced one.
    bool FileChanged() const;

    std::unique_ptr<QFile> m_file;
    QByteArray m_content;
    std::vector<s_TResPacket> m_packets;
    s_TResInfo m_info;
    unsigned int m_nbPacket = 0;
    unsigned int m_next = 0;
    int m_error = kNoError;
};
