#pragma once

#include <QByteArray>
#include <QString>

// Small helpers shared by the whole system: random values, identifiers,
// Base64, version texts, IPv4 texts and raw character buffers. None of them
// writes to the log. The time stamp lives in utils/C_TDatetime.h.

// The random generator is per thread (the shape of the framework's old
// qsrand/qrand, which Qt 5.15 deprecates): each draw is 0 to 2^31 - 1, a
// thread that was never seeded starts from seed 1. Not for secrets.

// Seeds the calling thread's generator from the process clock's milliseconds
// and Unix seconds.
void InitRandomSeed();
// Seeds the calling thread's generator with a given value.
void SetRandomSeed(unsigned int seed);
// One draw of the calling thread's generator, 0 to 2^31 - 1.
int DrawRandom();
// 64 bits made of four draws (after one discarded draw).
unsigned long long GenerateRandomNumber();
// count random characters (none for count <= 0): lower-case hexadecimal
// digits, or with mixed, hexadecimal digits and letters of both cases.
QString GenerateAsciiRandomKey(int count, bool mixed);
// Fills the buffer with random bytes; false (nothing written) for a null buffer.
bool GenerateBinayRandomKey(unsigned char* buffer, unsigned int length);
// A random UUID as 32 lower-case hexadecimal digits.
QString GetAnUniqueID();

// Standard RFC 4648 Base64, "=" padding, no line breaks.
QByteArray base64_encode(const QByteArray& bytes);
// Decodes group by group and stops at the first "=". Nothing is rejected:
// a character outside the alphabet counts as "A", a lone last character
// (length 1 modulo 4) carries no whole byte and gives none.
QByteArray base64_decode(const QByteArray& text);

// "major.minor[.patch]" (line ends ignored); non-numbers read as 0; with fewer
// than two parts all three are 0.
void GetVersionsValues(const QByteArray& text, unsigned int& major, unsigned int& minor, unsigned int& patch);
// Dotted decimal text, most significant byte first.
QString IPV4IntToString(unsigned int address);
// Index of the highest set bit, -1 for 0.
int Log2(unsigned int value);
// RTCP statistics interval for n: 60,000 below 2, else 500 * n up to 10,000.
int GetRtpcTimeInMs(int n);

// New zero-terminated wide-character buffers (release with delete[]); a null
// C string gives an empty text. The C string is in the local 8-bit encoding.
wchar_t* NewWcharFromString(const QString& text);
wchar_t* NewWcharFromChar(const char* text);
// Zero fill; a null buffer or a length of 0 does nothing.
void ResetMemory(unsigned char* buffer, unsigned long long length);
// Copies the text as UTF-8 into a buffer of size bytes, cut at a whole
// character so that it and its terminating zero fit; the last byte is always 0.
void C_TStringToCharPtr(const QString& text, char* buffer, unsigned int size);
