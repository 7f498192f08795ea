/*
 * Stateless conversions and buffer helpers, next to a family of random helpers that share one seed
 * per thread. Those random helpers all draw through DrawRandom, so how many draws each one makes
 * is part of its behaviour: with a fixed seed, one draw more or less changes every later value on
 * that thread. GetAnUniqueID stands apart and uses Qt's UUID generator.
 */
#include "utils/C_Utils.h"

#include "utils/C_TDatetime.h"

#include <QStringList>
#include <QUuid>

#include <cstring>

namespace {
// Each thread draws from its own sequence, as the framework's qrand did.
thread_local unsigned int t_randomSeed = 1;

// Milliseconds from the start of NTP time to the start of Unix time.
constexpr unsigned long long kUnixToNtpMs = 2208988800000ULL;

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHexDigits[] = "0123456789abcdef";

// The alphabet inverted at compile time, so decoding is one lookup per character: 'A' gives 0, '/'
// gives 63. Indexes go through unsigned char because a plain char may be negative.
struct Base64Table
{
    // 0 to 63 for the alphabet, -1 for any other byte.
    signed char value[256];
    constexpr Base64Table()
        : value{}
    {
        for (int i = 0; i < 256; ++i)
            value[i] = -1;
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<signed char>(i);
    }
};
constexpr Base64Table kBase64Decode;

// Turns the table's -1 into 0, so callers can shift and combine the result without stray sign
// bits.
unsigned int Base64Value(char c)
{
    const signed char value = kBase64Decode.value[static_cast<unsigned char>(c)];
    return value < 0 ? 0u : static_cast<unsigned int>(value);
}

QChar HexDigit(unsigned long long number)
{
    return QLatin1Char(kHexDigits[number & 15]);
}
} // namespace

void SetRandomSeed(unsigned int seed)
{
    t_randomSeed = seed;
}

int DrawRandom()
{
    // The POSIX rand_r recurrence that the framework's qrand used on Unix.
    unsigned int next = t_randomSeed;
    // Unsigned arithmetic wraps modulo 2^32, which the recurrence relies on.
    next = next * 1103515245u + 12345u;
    // The low 16 bits of each step are dropped. Three steps give 11, 10 and 10 bits, 31 together,
    // so the cast to int below is never negative.
    unsigned int result = (next / 65536u) % 2048u;
    next = next * 1103515245u + 12345u;
    result = (result << 10) ^ ((next / 65536u) % 1024u);
    next = next * 1103515245u + 12345u;
    result = (result << 10) ^ ((next / 65536u) % 1024u);
    t_randomSeed = next;
    return static_cast<int>(result);
}

void InitRandomSeed()
{
    // The process clock rather than a second reading of the wall clock, so
    // that tests can fix the seed; a local time has the same milliseconds.
    const unsigned long long stamp = C_TDatetime::currentTimestamp();
    const unsigned int m = static_cast<unsigned int>(stamp % 1000ULL);
    // The clock's stamp counts from the NTP start; one before the Unix start gives 0 instead of
    // wrapping to a huge number.
    const unsigned int t = static_cast<unsigned int>((stamp >= kUnixToNtpMs ? stamp - kUnixToNtpMs : 0ULL) / 1000ULL);
    // Mixes milliseconds and seconds, with unsigned wrap-around. For m = 2 and t = 10: (16 ^
    // 49152) + 16777216 = 16826384.
    const unsigned int seed = ((m * m + t + m) ^ ((m + m * m) << 13)) + (m << 23);
    SetRandomSeed(seed);
}

unsigned long long GenerateRandomNumber()
{
    // The discarded draw still advances the seed, so each call uses five draws.
    DrawRandom();
    const unsigned int r1 = static_cast<unsigned int>(DrawRandom());
    const unsigned int r2 = static_cast<unsigned int>(DrawRandom());
    const unsigned int r3 = static_cast<unsigned int>(DrawRandom());
    const unsigned int r4 = static_cast<unsigned int>(DrawRandom());
    // Each draw has 31 bits but is shifted by only 16, so neighbours overlap and are combined with
    // XOR; of r1 only the low 16 bits survive the 32-bit cast.
    unsigned long long x = static_cast<unsigned int>((r1 << 16) ^ r2);
    x = (x << 16) ^ r3;
    x = (x << 16) ^ r4;
    return x;
}

QString GenerateAsciiRandomKey(int count, bool mixed)
{
    QString key;
    if (count <= 0)
        return key;
    key.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (!mixed) {
            key.append(HexDigit(GenerateRandomNumber()));
            continue;
        }
        // A mixed character takes two numbers, one for its kind and one for its value, so ten
        // draws against five for a plain one.
        switch (GenerateRandomNumber() % 3ULL) {
        case 0: key.append(HexDigit(GenerateRandomNumber())); break;
        case 1: key.append(QLatin1Char(static_cast<char>('a' + GenerateRandomNumber() % 26ULL))); break;
        default: key.append(QLatin1Char(static_cast<char>('A' + GenerateRandomNumber() % 26ULL))); break;
        }
    }
    return key;
}

bool GenerateBinayRandomKey(unsigned char* buffer, unsigned int length)
{
    if (buffer == nullptr)
        return false;
    for (unsigned int i = 0; i < length; ++i) {
        // Four draws skipped and the fifth used: the byte equals the low byte GenerateRandomNumber
        // would have returned from the same seed.
        for (int skip = 0; skip < 4; ++skip)
            DrawRandom();
        buffer[i] = static_cast<unsigned char>(DrawRandom() & 0xFF);
    }
    return true;
}

QString GetAnUniqueID()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

QByteArray base64_encode(const QByteArray& bytes)
{
    const int size = bytes.size();
    QByteArray text;
    // Four characters for each begun group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8. The
    // writes through out below rely on this exact size.
    text.resize((size + 2) / 3 * 4);
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    char* out = text.data();
    int i = 0;
    for (; i + 2 < size; i += 3) {
        // Three bytes become 24 bits, cut into four 6-bit indexes: "Man" is 0x4D616E, indexes 19,
        // 22, 5, 46, hence "TWFu".
        const unsigned int group = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        *out++ = kBase64Alphabet[(group >> 18) & 63];
        *out++ = kBase64Alphabet[(group >> 12) & 63];
        *out++ = kBase64Alphabet[(group >> 6) & 63];
        *out++ = kBase64Alphabet[group & 63];
    }
    // One or two bytes may remain. Missing bits are zero and missing characters become "=": "M"
    // gives "TQ==", "Ma" gives "TWE=".
    const int rest = size - i;
    if (rest > 0) {
        const unsigned int group = (in[i] << 16) | (rest == 2 ? in[i + 1] << 8 : 0);
        *out++ = kBase64Alphabet[(group >> 18) & 63];
        *out++ = kBase64Alphabet[(group >> 12) & 63];
        *out++ = rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        *out++ = '=';
    }
    return text;
}

QByteArray base64_decode(const QByteArray& text)
{
    const int size = text.size();
    const char* in = text.constData();
    QByteArray bytes;
    bytes.reserve(size / 4 * 3 + 2);
    for (int i = 0; i < size; i += 4) {
        const int left = size - i;
        // A group needs two characters for its first byte; "=" ends the data.
        if (left < 2 || in[i] == '=' || in[i + 1] == '=')
            break;
        const unsigned int c0 = Base64Value(in[i]);
        const unsigned int c1 = Base64Value(in[i + 1]);
        bytes.append(static_cast<char>(((c0 << 2) | (c1 >> 4)) & 0xFF));
        // Text that ends without padding is treated like padded text: "TQ" and "TQ==" both give
        // "M".
        if (left < 3 || in[i + 2] == '=')
            break;
        const unsigned int c2 = Base64Value(in[i + 2]);
        // The mask drops the bits of c1 already used in the byte before: for "TWE=", (22 << 4) |
        // (4 >> 2) is 353, and 353 & 0xFF is 97, 'a'.
        bytes.append(static_cast<char>(((c1 << 4) | (c2 >> 2)) & 0xFF));
        if (left < 4 || in[i + 3] == '=')
            break;
        const unsigned int c3 = Base64Value(in[i + 3]);
        bytes.append(static_cast<char>(((c2 << 6) | c3) & 0xFF));
    }
    return bytes;
}

void GetVersionsValues(const QByteArray& text, unsigned int& major, unsigned int& minor, unsigned int& patch)
{
    QByteArray cleaned = text;
    cleaned.replace('\n', QByteArray()).replace('\r', QByteArray());
    const QList<QByteArray> parts = cleaned.split('.');
    major = minor = patch = 0;
    if (parts.size() < 2)
        return;
    major = parts.at(0).toUInt();
    minor = parts.at(1).toUInt();
    if (parts.size() > 2)
        patch = parts.at(2).toUInt();
}

QString IPV4IntToString(unsigned int address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((address >> 24) & 0xFF)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

int Log2(unsigned int value)
{
    // Counts the shifts until nothing is left, starting from -1: 8 takes four shifts and gives 3.
    int index = -1;
    while (value != 0) {
        value >>= 1;
        ++index;
    }
    return index;
}

int GetRtpcTimeInMs(int n)
{
    if (n < 2)
        return 60000;
    // Compared before multiplying, so a huge n cannot overflow.
    return n >= 20 ? 10000 : 500 * n;
}

wchar_t* NewWcharFromString(const QString& text)
{
    // Room for a UTF-16 or UCS-4 wchar_t alike, plus the terminator.
    wchar_t* buffer = new wchar_t[static_cast<size_t>(text.size()) * 2 + 1];
    // toWCharArray writes no terminator and returns the number of wide characters written, which
    // is where the zero goes.
    const int count = text.toWCharArray(buffer);
    buffer[count] = 0;
    return buffer;
}

wchar_t* NewWcharFromChar(const char* text)
{
    // A null pointer still yields an allocated buffer, holding just the terminator, so the caller
    // releases it the same way.
    return NewWcharFromString(text == nullptr ? QString() : QString::fromLocal8Bit(text));
}

void ResetMemory(unsigned char* buffer, unsigned long long length)
{
    if (buffer == nullptr || length == 0)
        return;
    std::memset(buffer, 0, static_cast<size_t>(length));
}

void C_TStringToCharPtr(const QString& text, char* buffer, unsigned int size)
{
    if (buffer == nullptr || size == 0)
        return;
    const QByteArray utf8 = text.toUtf8();
    unsigned int count = static_cast<unsigned int>(utf8.size());
    // One byte is kept for the terminator. utf8[count] is the first byte left out: while it is a
    // continuation byte, the cut lies inside a character. "aé" is 61 C3 A9; with size 3, count
    // goes from 2 to 1 and only "a" is copied.
    if (count > size - 1) {
        count = size - 1;
        // Back off continuation bytes so no character is cut in half.
        while (count > 0 && (static_cast<unsigned char>(utf8[count]) & 0xC0) == 0x80)
            --count;
    }
    std::memcpy(buffer, utf8.constData(), count);
    buffer[count] = 0;
    // Bytes between the terminator and this last one keep their old content.
    buffer[size - 1] = 0;
}
