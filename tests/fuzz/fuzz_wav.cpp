// Any bytes as a WAV file (a sound a table package plays): the reader
// refuses or reads it without crashing and never gives more samples than
// the file holds.
#include "media/C_TReadableWavFile.h"
#include "utils/I_TLog.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.path() + "/fuzz.wav";
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    C_TReadableWavFile wav;
    if (wav.Open(path) == C_TReadableWavFile::e_OpenResult::Ok) {
        if (wav.SampleCount() * 2 > size)
            __builtin_trap();
        const std::vector<int16_t> all = wav.ReadAll();
        if (all.size() != wav.SampleCount())
            __builtin_trap();
        wav.Rewind();
        int16_t some[7];
        std::size_t read = 0;
        for (std::size_t got = 1; got > 0; read += got)
            got = wav.ReadSamples(some, 7);
        if (read != all.size())
            __builtin_trap();
        wav.Close();
    }
    if (I_TLog* log = GetLogInterface())
        log->TakeLastMessages();
    return 0;
}
