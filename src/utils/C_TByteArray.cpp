#include "utils/C_TByteArray.h"

#include <QtEndian>

#include <cstring>

template <typename T>
unsigned int C_TByteArray::WriteFixed(unsigned int position, T value)
{
    if (!Fits(position, sizeof(T)))
        return position;
    const T little = qToLittleEndian(value);
    std::memcpy(data() + position, &little, sizeof(T)); // data() detaches shared storage
    return position + sizeof(T);
}

template <typename T>
unsigned int C_TByteArray::ReadFixed(unsigned int position, T& value) const
{
    if (!Fits(position, sizeof(T)))
        return position;
    T little;
    std::memcpy(&little, constData() + position, sizeof(T));
    value = qFromLittleEndian(little);
    return position + sizeof(T);
}

unsigned int C_TByteArray::SetData(unsigned int position, unsigned char value) { return WriteFixed(position, value); }
unsigned int C_TByteArray::SetData(unsigned int position, bool value) { return WriteFixed<unsigned char>(position, value ? 1 : 0); }
unsigned int C_TByteArray::SetData(unsigned int position, unsigned short value) { return WriteFixed(position, value); }
unsigned int C_TByteArray::SetData(unsigned int position, unsigned int value) { return WriteFixed(position, value); }
unsigned int C_TByteArray::SetData(unsigned int position, unsigned long long value) { return WriteFixed<quint64>(position, value); }

unsigned int C_TByteArray::SetData(unsigned int position, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return WriteFixed(position, bits);
}

unsigned int C_TByteArray::SetData(unsigned int position, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return WriteFixed(position, bits);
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
    const QByteArray utf8 = text.toUtf8();
    return WritePrefixed(position, utf8.constData(), static_cast<unsigned int>(utf8.size()), false);
}

unsigned int C_TByteArray::SetDataBigBuff(unsigned int position, const C_TByteArray& bytes)
{
    return WritePrefixed(position, bytes.constData(), static_cast<unsigned int>(bytes.size()), true);
}

unsigned int C_TByteArray::GetData(unsigned int position, unsigned char& value) const { return ReadFixed(position, value); }

unsigned int C_TByteArray::GetData(unsigned int position, bool& value) const
{
    unsigned char byte = 0;
    const unsigned int next = ReadFixed(position, byte);
    if (next != position)
        value = byte != 0;
    return next;
}

unsigned int C_TByteArray::GetData(unsigned int position, unsigned short& value) const { return ReadFixed(position, value); }
unsigned int C_TByteArray::GetData(unsigned int position, unsigned int& value) const { return ReadFixed(position, value); }

unsigned int C_TByteArray::GetData(unsigned int position, unsigned long long& value) const
{
    quint64 wide = 0;
    const unsigned int next = ReadFixed(position, wide);
    if (next != position)
        value = wide;
    return next;
}

unsigned int C_TByteArray::GetData(unsigned int position, float& value) const
{
    quint32 bits = 0;
    const unsigned int next = ReadFixed(position, bits);
    if (next != position)
        std::memcpy(&value, &bits, sizeof(bits));
    return next;
}

unsigned int C_TByteArray::GetData(unsigned int position, double& value) const
{
    quint64 bits = 0;
    const unsigned int next = ReadFixed(position, bits);
    if (next != position)
        std::memcpy(&value, &bits, sizeof(bits));
    return next;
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
        next = ReadFixed(position, shortCount);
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
    const unsigned int next = ReadFixed(position, count);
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
