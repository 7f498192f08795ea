// The positional codec against plain memcpy on the same bytes: a typical
// record (u8/u16/u32/u64/float fields and a short name) written into and read
// from a pre-sized buffer. The "Fixed" pair leaves the name out, isolating the
// per-call cost of the codec from the UTF-8 conversion of the text. The
// cursor (what the records' writer and reader use) checks bounds and detaches
// once per record instead of per field.
// Goal of the codec row, nine fields written then read back: within 2.5x of
// memcpy, for SetData/GetData and for the cursor. Each SetData reads the
// array's header again (its reference count, through Qt's atomic, its offset
// and size), since the bytes it stores may alias it for all the compiler
// knows; the cursor reads it once per record.
#include "utils/C_TByteArray.h"
#include "utils/C_TByteArrayCursor.h"

#include <benchmark/benchmark.h>

#include "BenchRatios.h"

#include <QString>

#include <cstring>

namespace {
// The default values double as the expected result: the read benchmarks compare what they decoded
// with a freshly made Record. The fields they check must therefore keep non-zero defaults, or a
// read that did nothing would pass.
struct Record
{
    unsigned char kind = 9;
    unsigned short flags = 0x0102;
    unsigned int id = 0x18333340;
    unsigned int owner = 104;
    // Larger than 32 bits can hold, so a copy that lost the upper four bytes would not compare
    // equal.
    unsigned long long stamp = 3976214400123ULL;
    float x = 120.5f;
    float y = -48.25f;
    float scale = 1.0f;
    unsigned int color = 0xFF336699;
    // Fourteen ASCII characters, so fourteen bytes of UTF-8; the plain-copy benchmarks below leave
    // room for 64.
    QString name = QStringLiteral("sticky-note-17");
};

// The packed size, 35 bytes, not sizeof(Record), which also counts padding and the name. The terms
// follow the write order: kind at 0, flags at 1, id at 3, owner at 7, stamp at 11, x at 19, y at
// 23, scale at 27, color at 31. A field added to the writers and readers needs its term here,
// since buffers are sized and results checked by this sum.
constexpr unsigned int kFixedSize = 1 + 2 + 4 + 4 + 8 + 4 + 4 + 4 + 4;

// Each call returns the position for the next field, so the order of the calls is the layout. All
// the fixed writers and readers here must keep the same order to stay comparable. A full record
// returns 35.
unsigned int WriteFixedCodec(C_TByteArray& buffer, const Record& r)
{
    unsigned int p = 0;
    p = buffer.SetData(p, r.kind);
    p = buffer.SetData(p, r.flags);
    p = buffer.SetData(p, r.id);
    p = buffer.SetData(p, r.owner);
    p = buffer.SetData(p, r.stamp);
    p = buffer.SetData(p, r.x);
    p = buffer.SetData(p, r.y);
    p = buffer.SetData(p, r.scale);
    p = buffer.SetData(p, r.color);
    return p;
}

// The reference: the same little-endian bytes at the same offsets (the host
// is little-endian), with no bounds checks.
template <typename T>
inline char* Put(char* out, const T& value)
{
    // Copied with memcpy rather than stored through a cast pointer because the packed fields are
    // not aligned: flags, for one, starts at offset 1.
    std::memcpy(out, &value, sizeof(T));
    return out + sizeof(T);
}

// The counterpart of Put: fills value and returns the place of the next field. The type of value
// decides how many bytes are consumed, so it must match the type that was written.
template <typename T>
inline const char* Take(const char* in, T& value)
{
    std::memcpy(&value, in, sizeof(T));
    return in + sizeof(T);
}

// Returns the address just past color, which the callers use both as the place for the name and as
// proof that 35 bytes were passed.
char* WriteFixedMemcpy(char* out, const Record& r)
{
    out = Put(out, r.kind);
    out = Put(out, r.flags);
    out = Put(out, r.id);
    out = Put(out, r.owner);
    out = Put(out, r.stamp);
    out = Put(out, r.x);
    out = Put(out, r.y);
    out = Put(out, r.scale);
    out = Put(out, r.color);
    return out;
}

unsigned int ReadFixedCodec(const C_TByteArray& buffer, Record& r)
{
    unsigned int p = 0;
    p = buffer.GetData(p, r.kind);
    p = buffer.GetData(p, r.flags);
    p = buffer.GetData(p, r.id);
    p = buffer.GetData(p, r.owner);
    p = buffer.GetData(p, r.stamp);
    p = buffer.GetData(p, r.x);
    p = buffer.GetData(p, r.y);
    p = buffer.GetData(p, r.scale);
    p = buffer.GetData(p, r.color);
    return p;
}

const char* ReadFixedMemcpy(const char* in, Record& r)
{
    in = Take(in, r.kind);
    in = Take(in, r.flags);
    in = Take(in, r.id);
    in = Take(in, r.owner);
    in = Take(in, r.stamp);
    in = Take(in, r.x);
    in = Take(in, r.y);
    in = Take(in, r.scale);
    in = Take(in, r.color);
    return in;
}

// The puts are chained and the outcome is asked once at the end, so a failed field shows up as a
// returned 0, which a complete record (35) can't give.
unsigned int WriteFixedCursor(C_TByteArray& buffer, const Record& r)
{
    C_TByteArrayCursor cursor(buffer, 0);
    cursor.Put(r.kind).Put(r.flags).Put(r.id).Put(r.owner).Put(r.stamp).Put(r.x).Put(r.y).Put(r.scale).Put(r.color);
    return cursor.Ok() ? cursor.Position() : 0;
}

unsigned int ReadFixedCursor(const C_TByteArray& buffer, Record& r)
{
    C_TByteArrayCursor cursor(buffer, 0);
    cursor.Get(r.kind).Get(r.flags).Get(r.id).Get(r.owner).Get(r.stamp).Get(r.x).Get(r.y).Get(r.scale).Get(r.color);
    return cursor.Ok() ? cursor.Position() : 0;
}

void BM_WriteFixed_Codec(benchmark::State& state)
{
    Record record;
    C_TByteArray buffer(static_cast<int>(kFixedSize), '\0');
    unsigned int written = 0;
    for (auto _ : state) {
        // Makes the compiler assume the record may have changed, so its fields are loaded anew
        // each round instead of being folded into constants.
        benchmark::DoNotOptimize(record);
        written = WriteFixedCodec(buffer, record);
        benchmark::DoNotOptimize(written);
        // Counts the buffer's bytes as observed, so the stores can't be dropped or merged with
        // those of the next round.
        benchmark::ClobberMemory();
    }
    Record back;
    // Cleared because back starts with the same defaults as record; only a real read can restore
    // the stamp.
    back.stamp = 0;
    // Checked after the loop, outside the timing. The order of the conditions matters:
    // ReadFixedCodec must fill back before its stamp is compared.
    corvale_bench::Produced(
        state, written == kFixedSize && ReadFixedCodec(buffer, back) == kFixedSize && back.stamp == record.stamp,
        "the codec wrote not the record's bytes");
}
BENCHMARK(BM_WriteFixed_Codec);

void BM_WriteFixed_Memcpy(benchmark::State& state)
{
    Record record;
    char buffer[kFixedSize];
    const char* end = buffer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(record);
        end = WriteFixedMemcpy(buffer, record);
        // The pointer leads into the local buffer, so handing it over lets the buffer escape;
        // without that the clobber below need not keep the stores.
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
    }
    corvale_bench::Produced(state, end == buffer + kFixedSize, "the copy wrote no byte");
}
BENCHMARK(BM_WriteFixed_Memcpy);

void BM_ReadFixed_Codec(benchmark::State& state)
{
    Record record;
    C_TByteArray buffer(static_cast<int>(kFixedSize), '\0');
    WriteFixedCodec(buffer, record);
    const Record written;
    // The stamp lies in the middle of the layout and color at its end, so a read that stopped
    // early or drifted from its offsets is caught by one of them.
    record.stamp = 0;
    record.color = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadFixedCodec(buffer, record));
        benchmark::DoNotOptimize(record);
    }
    corvale_bench::Produced(state, record.stamp == written.stamp && record.color == written.color,
                            "the codec read not the record written");
}
BENCHMARK(BM_ReadFixed_Codec);

void BM_ReadFixed_Memcpy(benchmark::State& state)
{
    Record record;
    char buffer[kFixedSize];
    WriteFixedMemcpy(buffer, record);
    const Record written;
    record.stamp = 0;
    record.color = 0;
    for (auto _ : state) {
        // The buffer is filled once, before the loop; this keeps the compiler from reusing values
        // it already knows to be there.
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(ReadFixedMemcpy(buffer, record));
        benchmark::DoNotOptimize(record);
    }
    corvale_bench::Produced(state, record.stamp == written.stamp && record.color == written.color,
                            "the copy read not the record written");
}
BENCHMARK(BM_ReadFixed_Memcpy);

// Whole record: the codec converts the name to and from UTF-8 (what every
// record does); the reference copies bytes encoded beforehand.
void BM_WriteRecord_Codec(benchmark::State& state)
{
    Record record;
    // 35 fixed bytes, 2 for the name's length and 14 for its text: 51.
    const int size = static_cast<int>(kFixedSize + 2 + record.name.toUtf8().size());
    C_TByteArray buffer(size, '\0');
    unsigned int written = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(record);
        const unsigned int p = WriteFixedCodec(buffer, record);
        written = buffer.SetData(p, record.name);
        benchmark::DoNotOptimize(written);
        benchmark::ClobberMemory();
    }
    corvale_bench::Produced(state, written == static_cast<unsigned int>(size), "the codec wrote not the whole record");
}
BENCHMARK(BM_WriteRecord_Codec);

void BM_WriteRecord_Memcpy(benchmark::State& state)
{
    Record record;
    const QByteArray utf8 = record.name.toUtf8();
    const unsigned short length = static_cast<unsigned short>(utf8.size());
    // Nothing checks bounds in this copy, so a longer test name must stay within 64 bytes of
    // UTF-8.
    char buffer[kFixedSize + 2 + 64];
    const char* name = buffer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(record);
        char* out = WriteFixedMemcpy(buffer, record);
        out = Put(out, length);
        std::memcpy(out, utf8.constData(), length);
        // Points at the text, not past it: 35 + 2 = offset 37, which the check after the loop
        // expects.
        name = out;
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    corvale_bench::Produced(state, name == buffer + kFixedSize + 2 && std::memcmp(name, utf8.constData(), length) == 0,
                            "the copy wrote not the record's name");
}
BENCHMARK(BM_WriteRecord_Memcpy);

void BM_ReadRecord_Codec(benchmark::State& state)
{
    Record record;
    const int size = static_cast<int>(kFixedSize + 2 + record.name.toUtf8().size());
    C_TByteArray buffer(size, '\0');
    // The inner call runs first and yields 35, the position where the name then goes.
    buffer.SetData(WriteFixedCodec(buffer, record), record.name);
    const Record written;
    record.stamp = 0;
    record.name.clear();
    for (auto _ : state) {
        const unsigned int p = ReadFixedCodec(buffer, record);
        benchmark::DoNotOptimize(buffer.GetData(p, record.name));
        benchmark::DoNotOptimize(record);
    }
    corvale_bench::Produced(state, record.stamp == written.stamp && record.name == written.name,
                            "the codec read not the record written");
}
BENCHMARK(BM_ReadRecord_Codec);

void BM_ReadRecord_Memcpy(benchmark::State& state)
{
    Record record;
    const QByteArray utf8 = record.name.toUtf8();
    const unsigned short length = static_cast<unsigned short>(utf8.size());
    char buffer[kFixedSize + 2 + 64];
    // Read from the inside out: the fields fill 0 to 34, the length 35 and 36, the text 37 to 50.
    std::memcpy(Put(WriteFixedMemcpy(buffer, record), length), utf8.constData(), length);
    char name[64] = {};
    const Record written;
    record.stamp = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(buffer);
        unsigned short count = 0;
        // The length must be taken before the text, as it says how many bytes the next copy moves;
        // afterwards in stands at offset 37.
        const char* in = Take(ReadFixedMemcpy(buffer, record), count);
        std::memcpy(name, in, count);
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(record);
    }
    corvale_bench::Produced(state, record.stamp == written.stamp && std::memcmp(name, utf8.constData(), length) == 0,
                            "the copy read not the record written");
}
BENCHMARK(BM_ReadRecord_Memcpy);
// The codec row: one record of nine fixed fields written then read back.
void BM_WriteReadFixed_Codec(benchmark::State& state)
{
    Record record;
    Record back;
    back.stamp = 0;
    C_TByteArray buffer(static_cast<int>(kFixedSize), '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(record);
        benchmark::DoNotOptimize(WriteFixedCodec(buffer, record));
        benchmark::DoNotOptimize(ReadFixedCodec(buffer, back));
        benchmark::DoNotOptimize(back);
    }
    corvale_bench::Produced(state, back.stamp == record.stamp, "the codec gave back not the record written");
}
BENCHMARK(BM_WriteReadFixed_Codec);

void BM_WriteReadFixed_Cursor(benchmark::State& state)
{
    Record record;
    Record back;
    back.stamp = 0;
    C_TByteArray buffer(static_cast<int>(kFixedSize), '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(record);
        benchmark::DoNotOptimize(WriteFixedCursor(buffer, record));
        benchmark::DoNotOptimize(ReadFixedCursor(buffer, back));
        benchmark::DoNotOptimize(back);
    }
    corvale_bench::Produced(state, back.stamp == record.stamp, "the cursor gave back not the record written");
}
BENCHMARK(BM_WriteReadFixed_Cursor);

void BM_WriteReadFixed_Memcpy(benchmark::State& state)
{
    Record record;
    Record back;
    back.stamp = 0;
    char buffer[kFixedSize];
    for (auto _ : state) {
        benchmark::DoNotOptimize(record);
        benchmark::DoNotOptimize(WriteFixedMemcpy(buffer, record));
        // Separates the two halves: without it the compiler could pass the written values straight
        // to back and skip reading the buffer.
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(ReadFixedMemcpy(buffer, back));
        benchmark::DoNotOptimize(back);
    }
    corvale_bench::Produced(state, back.stamp == record.stamp, "the copy gave back not the record written");
}
BENCHMARK(BM_WriteReadFixed_Memcpy);
} // namespace

// Each entry names the measured benchmark, then its reference; the last two add the goal of 2.5,
// so a 4 ns copy would allow 10 ns. The names are plain strings, so a renamed benchmark function
// must be renamed here too.
CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_WriteFixed_Codec", "BM_WriteFixed_Memcpy"},
                                   {"BM_ReadFixed_Codec", "BM_ReadFixed_Memcpy"},
                                   {"BM_WriteRecord_Codec", "BM_WriteRecord_Memcpy"},
                                   {"BM_ReadRecord_Codec", "BM_ReadRecord_Memcpy"},
                                   {"BM_WriteReadFixed_Codec", "BM_WriteReadFixed_Memcpy", 2.5},
                                   {"BM_WriteReadFixed_Cursor", "BM_WriteReadFixed_Memcpy", 2.5})
