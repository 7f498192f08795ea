/*
 * Measures, decodes and cuts texts so that their UTF-8 form suits a 16-bit byte count. Utf8Size
 * and FitUtf8 apply the same widths per character, so a length counted by one agrees with a cut
 * made by the other. SetTextOnce sends a new text through FitUtf8 before it compares or stores it.
 * No state is kept between calls.
 */
#include "synch/SynchText.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

int Utf8Size(const QString& text)
{
    const QChar* chars = text.constData();
    const int count = text.size();
    // A leading ASCII run, four units at a time: most texts are one.
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        quint64 units = 0;
        std::memcpy(&units, chars + i, sizeof(units));
        // A set bit means some unit is 0x80 or above; the mask is the same for each unit, so byte
        // order does not matter.
        if ((units & 0xFF80FF80FF80FF80ULL) != 0)
            break;
    }
    int bytes = i;
    for (; i < count; ++i) {
        const ushort unit = chars[i].unicode();
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < count && QChar::isLowSurrogate(chars[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else {
            // A lone surrogate lands here too and counts three bytes, the width of U+FFFD.
            bytes += 3;
        }
    }
    return bytes;
}

QString TextFromUtf8(const char* data, int size)
{
    if (size <= 0)
        return QString::fromUtf8(data, size);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    int i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word = 0;
        std::memcpy(&word, bytes + i, sizeof(word));
        if ((word & 0x8080808080808080ULL) != 0)
            return QString::fromUtf8(data, size);
    }
    for (; i < size; ++i) {
        if (bytes[i] >= 0x80)
            return QString::fromUtf8(data, size);
    }
    QString text(size, Qt::Uninitialized);
    ushort* units = reinterpret_cast<ushort*>(text.data());
    i = 0;
#if defined(__SSE2__)
    // Eight bytes widened to eight units per step.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        // Interleaving with zero bytes turns 0x41 into the unit 0x0041.
        const __m128i narrow = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i), _mm_unpacklo_epi8(narrow, zero));
    }
#endif
    for (; i < size; ++i)
        units[i] = bytes[i];
    return text;
}

bool SetTextOnce(QString& field, const QString& text)
{
    if (text.isEmpty())
        return true;
    // Fitted before the comparison, so an overlong text given a second time still equals its
    // stored, cut form.
    const QString fitted = FitUtf8(text);
    if (!TextFits(field, fitted))
        return false;
    field = fitted;
    return true;
}

QString FitUtf8(const QString& text, int maxBytes)
{
    QString result;
    int bytes = 0;
    const int count = text.size();
    bool unchanged = true;
    int i = 0;
    for (; i < count; ++i) {
        const ushort unit = text.at(i).unicode();
        int width = 3;
        int units = 1;
        bool replace = false;
        if (unit < 0x80) {
            width = 1;
        } else if (unit < 0x800) {
            width = 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < count && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            width = 4;
            units = 2;
        } else if (QChar::isSurrogate(unit)) {
            replace = true;
        }
        // A character goes in whole or not at all: with maxBytes 4, "a€b" reaches 1 + 3 = 4 bytes
        // and stops before "b".
        if (bytes + width > maxBytes)
            break;
        // Until the first lone surrogate the result is just a prefix of text, so nothing is copied
        // before this point.
        if (replace && unchanged) {
            result = text.left(i);
            unchanged = false;
        }
        if (!unchanged) {
            if (replace)
                result.append(QChar(QChar::ReplacementCharacter));
            else
                result.append(text.midRef(i, units));
        }
        bytes += width;
        i += units - 1;
    }
    if (unchanged)
        return i >= count ? text : text.left(i);
    return result;
}
