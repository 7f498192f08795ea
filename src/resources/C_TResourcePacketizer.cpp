/*
 * Cuts a resource into numbered packets of a fixed size for transfer. The source is an open file,
 * bytes in memory or a list of finished packets, chosen by the constructor. takeLastPacket hands
 * the packets out one by one, with m_next as the position, while CreatePacketsFor copies a range
 * into a new object without moving that position. Files are read only on demand, so their size is
 * compared with the recorded one along the way, and a difference ends the reading with kDataError.
 * Reset starts again from the first packet.
 */
#include "resources/C_TResourcePacketizer.h"

#include "utils/LogMacros.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstring>

C_TResourcePacketizer::C_TResourcePacketizer(unsigned int id, s_TResType type, const QByteArray& content)
    : m_content(content)
{
    m_info.m_md5 = QCryptographicHash::hash(content, QCryptographicHash::Md5);
    m_info.m_size = static_cast<unsigned int>(content.size());
    m_info.m_resID = id;
    m_info.m_type = type;
    m_nbPacket = PacketCount(m_info.m_size);
}

C_TResourcePacketizer::C_TResourcePacketizer(unsigned int id, s_TResType type, const QString& path)
{
    m_info.m_resID = id;
    m_info.m_type = type;
    OpenFromFile(path);
}

// For a file whose size and digest are already known: both are taken from info and the digest is
// not computed again.
C_TResourcePacketizer::C_TResourcePacketizer(const s_TResInfo& info, const QString& path)
    : m_file(std::make_unique<QFile>(path))
    , m_info(info)
{
    m_nbPacket = PacketCount(info.m_size);
    if (!m_file->open(QIODevice::ReadOnly)) {
        LOG_ERROR(QStringLiteral("C_TResourcePacketizer::C_TResourcePacketizer() Cannot read file ") + path);
        // Nothing can be served from it: no packet, no part.
        m_file.reset();
        m_error = kSourceFileError;
    }
}

// Holds a part of a resource. The packets keep the indexes they have in the whole, so a part cut
// from 40 on hands out 40, 41 and so forth.
C_TResourcePacketizer::C_TResourcePacketizer(unsigned int id, s_TResType type, std::vector<s_TResPacket> packets)
    : m_packets(std::move(packets))
{
    m_info.m_resID = id;
    m_info.m_type = type;
    m_nbPacket = static_cast<unsigned int>(m_packets.size());
}

C_TResourcePacketizer::~C_TResourcePacketizer() = default;

bool C_TResourcePacketizer::OpenFromFile(const QString& path)
{
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::ReadOnly)) {
        LOG_ERROR(QStringLiteral("C_TResourcePacketizer::C_TResourcePacketizer() Cannot read file ") + path);
        m_file.reset();
        m_error = kSourceFileError;
        return false;
    }
    const qint64 size = m_file->size();
    // The wire carries 32-bit sizes: a larger file cannot be described.
    if (size < 0 || size > static_cast<qint64>(0xFFFFFFFFu)) {
        LOG_ERROR(QStringLiteral("C_TResourcePacketizer::C_TResourcePacketizer() Cannot read file ") + path);
        m_file.reset();
        m_error = kSourceFileError;
        return false;
    }
    m_info.m_size = static_cast<unsigned int>(size);
    m_nbPacket = PacketCount(m_info.m_size);
    QCryptographicHash md5(QCryptographicHash::Md5);
    m_file->seek(0);
    QByteArray chunk;
    // Reads in chunks so that a large file is never held in memory as a whole.
    while (!(chunk = m_file->read(kDigestChunk)).isEmpty())
        md5.addData(chunk);
    m_info.m_md5 = md5.result();
    return true;
}

unsigned int C_TResourcePacketizer::GetCurrentTransfertSize() const
{
    // The last packet may be shorter than the others, so the product would overshoot at the end.
    // Once all packets are out, the exact size is returned instead.
    if (m_next < m_nbPacket)
        return m_next * kPacketSize;
    return m_info.m_size;
}

// Moves the file position, which does not disturb the packet methods because they seek before they
// read.
QByteArray C_TResourcePacketizer::GetData()
{
    if (m_file) {
        m_file->seek(0);
        return m_file->readAll();
    }
    if (!m_packets.empty()) {
        QByteArray all;
        for (const s_TResPacket& packet : m_packets)
            all += packet.m_buff;
        return all;
    }
    return m_content;
}

QString C_TResourcePacketizer::GetFile() const
{
    return m_file ? m_file->fileName() : QString();
}

bool C_TResourcePacketizer::isComplete()
{
    if (m_file)
        return true;
    // A part made of finished packets is not complete, and neither is empty content, so
    // CreatePacketsFor refuses both.
    return m_packets.empty() && !m_content.isEmpty();
}

// Compares sizes only; new content of equal length goes unnoticed. The caller must make sure that
// m_file is set.
bool C_TResourcePacketizer::FileChanged() const
{
    return m_file->size() != static_cast<qint64>(m_info.m_size);
}

// Gives the next packet and moves on. False means either the end or a changed file; m_error tells
// the two apart. On failure the position stays where it was.
bool C_TResourcePacketizer::takeLastPacket(s_TResPacket& packet)
{
    if (m_next >= m_nbPacket)
        return false;
    if (m_file) {
        // The size is checked at the first packet and then once per kSizeCheckPeriod, not for each
        // packet.
        if (m_next % kSizeCheckPeriod == 0 && FileChanged()) {
            m_error = kDataError;
            return false;
        }
        packet.m_index = m_next;
        m_file->seek(static_cast<qint64>(m_next) * kPacketSize);
        // The packet's earlier storage is reused when nobody shares it.
        packet.m_buff.resize(static_cast<int>(kPacketSize));
        const qint64 read = m_file->read(packet.m_buff.data(), kPacketSize);
        // Cuts the buffer to the bytes really read; a read error gives -1, which becomes an empty
        // buffer.
        packet.m_buff.resize(static_cast<int>(std::max<qint64>(read, 0)));
    } else if (!m_packets.empty()) {
        packet = m_packets[m_next];
    } else if (!m_content.isEmpty()) {
        packet.m_index = m_next;
        const int offset = static_cast<int>(m_next * kPacketSize);
        // With content of kPacketSize + 10 bytes, the second packet starts at kPacketSize and has
        // a length of 10.
        const int length = std::min(static_cast<int>(kPacketSize), m_content.size() - offset);
        packet.m_buff.resize(length);
        std::memcpy(packet.m_buff.data(), m_content.constData() + offset, static_cast<size_t>(length));
    } else {
        return false;
    }
    ++m_next;
    return true;
}

std::unique_ptr<C_TResourcePacketizer> C_TResourcePacketizer::CreatePacketsFor(unsigned int first, unsigned int count)
{
    if (!isComplete())
        return nullptr;
    // 64 bits: a peer's offset near the top of the range must not wrap inside.
    if (static_cast<unsigned long long>(first) + count > m_nbPacket) {
        LOG_ERROR(QStringLiteral("C_TResourcePacketizer::CreatePacketsFor > ") + QString::number(first)
                  + QStringLiteral(" + ") + QString::number(count) + QStringLiteral(" outside file size"));
        return nullptr;
    }
    std::vector<s_TResPacket> packets;
    packets.reserve(count);
    if (m_file) {
        // One check covers the whole range, since all its packets are read right after it.
        if (FileChanged()) {
            m_error = kDataError;
            return nullptr;
        }
        m_file->seek(static_cast<qint64>(first) * kPacketSize);
        for (unsigned int i = 0; i < count; ++i)
            packets.push_back({m_file->read(kPacketSize), first + i});
    } else {
        for (unsigned int i = 0; i < count; ++i) {
            const unsigned int index = first + i;
            // mid stops at the end of the content, so the last packet comes out short without a
            // special case.
            packets.push_back(
                {m_content.mid(static_cast<int>(index * kPacketSize), static_cast<int>(kPacketSize)), index});
        }
    }
    return std::make_unique<C_TResourcePacketizer>(m_info.m_resID, m_info.m_type, std::move(packets));
}

// Rewinds and clears the error. A file is opened anew, so size, packet count and digest are taken
// from its present content, which lets a changed file be served again.
void C_TResourcePacketizer::Reset()
{
    m_next = 0;
    m_error = kNoError;
    if (m_file) {
        const QString path = m_file->fileName();
        m_file.reset();
        OpenFromFile(path);
    }
}
