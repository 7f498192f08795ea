#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <vector>

// A WAV file of 16-bit PCM samples, read through its RIFF chunks. Every chunk
// size is checked against the file's real length before anything is read, so
// a file that lies about its sizes is refused, never read past its end.
class C_TReadableWavFile
{
public:
    enum class e_OpenResult
    {
        Ok,
        CannotOpen,
        // Not RIFF/WAVE, a truncated or lying header, no "fmt " or "data" chunk.
        BadHeader,
        // A format other than PCM with 2 bytes per sample.
        NotPcm16,
    };

    C_TReadableWavFile() = default;
    ~C_TReadableWavFile();
    C_TReadableWavFile(const C_TReadableWavFile&) = delete;
    C_TReadableWavFile& operator=(const C_TReadableWavFile&) = delete;

    // Failures log "invalid wav format " + path.
    e_OpenResult Open(const QString& path);
    void Close();

    int Channels() const { return m_channels; }
    int SampleRate() const { return m_sampleRate; }
    // Interleaved samples of all channels.
    size_t SampleCount() const { return m_dataBytes / 2; }

    // Reads up to count interleaved samples from the current position; returns the count read.
    size_t ReadSamples(int16_t* out, size_t count);
    // Back to the first sample.
    void Rewind();
    // The whole file's samples.
    std::vector<int16_t> ReadAll();

private:
    // Reads exactly count bytes; the file position follows.
    size_t ReadBytes(void* out, size_t count);
    e_OpenResult ParseHeader(long fileSize);

    std::FILE* m_file = nullptr;
    int m_channels = 0;
    int m_sampleRate = 0;
    size_t m_dataBytes = 0;
    long m_dataOffset = 0;
    size_t m_samplesRead = 0;
};
