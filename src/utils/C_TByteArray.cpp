#include "utils/C_TByteArray.h"

#include <cstring>

char* C_TByteArray::DetachedBytes()
{
    return data();
}

unsigned int C_TByteArray::SetData(unsigned int position, const char* bytes, unsigned int count)
{
    if (count == 0)
        return position;
    if (bytes == nullptr || !Fits(position, count))
        return position;
    std::memcpy(data() + position, bytes, count);
    return position + count;
}

unsigned int C_TByteArray::WritePrefixed(unsigned int position, const char* bytes, unsigned int count, bool bigBuff)
{
    const unsigned int prefix = bigBuff ? 4 : 2;
    if (!Fits(position, static_cast<unsigned long long>(prefix) + count))
        return position;
    const unsigned int next = bigBuff ? WriteFixed<quint32>(position, count)
                                      : WriteFixed<quint16>(position, static_cast<quint16>(count & 0xFFFF));
    if (count > 0)
        std::memcpy(data() + next, bytes, count);
    return next + count;
}

unsigned int C_TByteArray::SetData(unsigned int position, const C_TByteArray& bytes)
{
    return WritePrefixed(position, bytes.constData(), static_cast<unsigned int>(bytes.size()), false);
}

unsigned int C_TByteArray::SetData(unsigned int position, const QByteArray& bytes)
{
    return WritePrefixed(position, bytes.constData(), static_cast<unsigned int>(bytes.size()), false);
}

unsigned int C_TByteArray::SetData(unsigned int position, const QString& text)
{
    // Most texts on the wire are ASCII: their UTF-8 is one byte per unit, so
    // they go straight into the buffer without a temporary array.
    const int length = text.size();
    const QChar* units = text.constData();
    int ascii = 0;
    while (ascii < length && units[ascii].unicode() < 0x80)
        ++ascii;
    if (ascii == length) {
        const unsigned int count = static_cast<unsigned int>(length);
        if (!Fits(position, 2ULL + count))
            return position;
        const unsigned int next = WriteFixed<quint16>(position, static_cast<quint16>(count & 0xFFFF));
        char* out = data() + next;
        for (int i = 0; i < length; ++i)
            out[i] = static_cast<char>(units[i].unicode());
        return next + count;
    }
    const QByteArray utf8 = text.toUtf8();
    return WritePrefixed(position, utf8.constData(), static_cast<unsigned int>(utf8.size()), false);
}

unsigned int C_TByteArray::SetDataBigBuff(unsigned int position, const C_TByteArray& bytes)
{
    return WritePrefixed(position, bytes.constData(), static_cast<unsigned int>(bytes.size()), true);
}

unsigned int C_TByteArray::GetData(unsigned int position, char* destination, unsigned int count) const
{
    if (count == 0 || destination == nullptr || !Fits(position, count))
        return position;
    std::memcpy(destination, constData() + position, count);
    return position + count;
}

unsigned int C_TByteArray::ReadPrefixed(unsigned int position, C_TByteArray& bytes, bool bigBuff) const
{
    unsigned int count = 0;
    unsigned int next = position;
    if (bigBuff) {
        next = ReadFixed<quint32>(position, count);
    } else {
        quint16 shortCount = 0;
        next = ReadFixed<quint16>(position, shortCount);
        count = shortCount;
    }
    if (next == position)
        return position;
    if (count == 0 || !Fits(next, count))
        return next;
    bytes.append(constData() + next, static_cast<int>(count));
    return next + count;
}

unsigned int C_TByteArray::GetData(unsigned int position, QString& text) const
{
    quint16 count = 0;
    const unsigned int next = ReadFixed<quint16>(position, count);
    if (next == position)
        return position;
    if (count == 0 || !Fits(next, count))
        return next;
    const char* begin = constData() + next;
    const void* nul = std::memchr(begin, 0, count);
    const int length = nul ? static_cast<int>(static_cast<const char*>(nul) - begin) : count;
    text = QString::fromUtf8(begin, length);
    return next + count;
}

unsigned int C_TByteArray::GetData(unsigned int position, C_TByteArray& bytes) const
{
    return ReadPrefixed(position, bytes, false);
}

unsigned int C_TByteArray::GetDataBigBuff(unsigned int position, C_TByteArray& bytes) const
{
    return ReadPrefixed(position, bytes, true);
}
