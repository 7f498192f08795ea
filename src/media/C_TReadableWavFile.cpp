#include "media/C_TReadableWavFile.h"

#include "utils/LogMacros.h"

#include <QFile>

#include <cstring>

namespace {

uint32_t Little32(const unsigned char* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16
           | static_cast<uint32_t>(at[3]) << 24;
}

uint16_t Little16(const unsigned char* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

constexpr uint16_t kFormatPcm = 1;

} // namespace

C_TReadableWavFile::~C_TReadableWavFile()
{
    Close();
}

void C_TReadableWavFile::Close()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
    m_channels = 0;
    m_sampleRate = 0;
    m_dataBytes = 0;
    m_samplesRead = 0;
}

size_t C_TReadableWavFile::ReadBytes(void* out, size_t count)
{
    return std::fread(out, 1, count, m_file);
}

C_TReadableWavFile::e_OpenResult C_TReadableWavFile::Open(const QString& path)
{
    Close();
    m_file = std::fopen(QFile::encodeName(path).constData(), "rb");
    e_OpenResult result = e_OpenResult::CannotOpen;
    if (m_file != nullptr && std::fseek(m_file, 0, SEEK_END) == 0) {
        const long size = std::ftell(m_file);
        std::rewind(m_file);
        result = size > 0 ? ParseHeader(size) : e_OpenResult::BadHeader;
    }
    if (result != e_OpenResult::Ok) {
        LOG_ERROR(QStringLiteral("C_TReadableWavFile::Open > invalid wav format ") + path);
        Close();
    }
    return result;
}

C_TReadableWavFile::e_OpenResult C_TReadableWavFile::ParseHeader(long fileSize)
{
    unsigned char riff[12];
    if (ReadBytes(riff, sizeof(riff)) != sizeof(riff) || std::memcmp(riff, "RIFF", 4) != 0
        || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return e_OpenResult::BadHeader;

    bool haveFormat = false;
    long position = 12;
    while (position + 8 <= fileSize) {
        unsigned char chunk[8];
        if (ReadBytes(chunk, sizeof(chunk)) != sizeof(chunk))
            return e_OpenResult::BadHeader;
        position += 8;
        const uint32_t chunkSize = Little32(chunk + 4);
        // A chunk may not claim more bytes than the file holds after it.
        if (chunkSize > static_cast<uint64_t>(fileSize - position))
            return e_OpenResult::BadHeader;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char format[16];
            if (chunkSize < sizeof(format) || ReadBytes(format, sizeof(format)) != sizeof(format))
                return e_OpenResult::BadHeader;
            const uint16_t tag = Little16(format);
            const uint16_t channels = Little16(format + 2);
            const uint32_t rate = Little32(format + 4);
            const uint16_t bits = Little16(format + 14);
            if (tag != kFormatPcm || bits != 16)
                return e_OpenResult::NotPcm16;
            if (channels == 0 || rate == 0 || rate > 384000)
                return e_OpenResult::BadHeader;
            m_channels = channels;
            m_sampleRate = static_cast<int>(rate);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return e_OpenResult::BadHeader;
            m_dataOffset = position;
            m_dataBytes = chunkSize - chunkSize % (2u * static_cast<uint32_t>(m_channels));
            m_samplesRead = 0;
            return e_OpenResult::Ok;
        }
        // Chunks are word-aligned.
        position += static_cast<long>(chunkSize + (chunkSize & 1u));
        if (std::fseek(m_file, position, SEEK_SET) != 0)
            return e_OpenResult::BadHeader;
    }
    return e_OpenResult::BadHeader;
}

size_t C_TReadableWavFile::ReadSamples(int16_t* out, size_t count)
{
    if (m_file == nullptr || out == nullptr)
        return 0;
    const size_t left = SampleCount() - m_samplesRead;
    count = std::min(count, left);
    unsigned char bytes[2];
    size_t read = 0;
    for (; read < count; ++read) {
        if (ReadBytes(bytes, 2) != 2)
            break;
        out[read] = static_cast<int16_t>(Little16(bytes));
    }
    m_samplesRead += read;
    return read;
}

void C_TReadableWavFile::Rewind()
{
    if (m_file == nullptr)
        return;
    std::fseek(m_file, m_dataOffset, SEEK_SET);
    m_samplesRead = 0;
}

std::vector<int16_t> C_TReadableWavFile::ReadAll()
{
    Rewind();
    std::vector<int16_t> samples(SampleCount());
    samples.resize(ReadSamples(samples.data(), samples.size()));
    return samples;
}
