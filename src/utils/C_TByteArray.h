#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstring>

// The positional codec of every record, item, UI action and view file.
// Each SetData/GetData takes a position and returns the position behind the
// value, so calls chain. Values are little-endian and unaligned; strings and
// byte arrays carry a u16 length (u32 in the big-buffer form).
//
// Writing never grows the buffer: size it first. A fixed-width value that
// would pass the end is neither written nor read: the position comes back
// unchanged and the output is untouched. Variable-length reads report trouble
// through the position only (see GetData(QString)).
//
// The fixed-width operations are inline: records chain dozens of them, and a
// call each would cost more than the copy.
class C_TByteArray : public QByteArray
{
public:
    C_TByteArray() = default;
    C_TByteArray(const QByteArray& other)
        : QByteArray(other)
    {
    }
    C_TByteArray(QByteArray&& other) noexcept
        : QByteArray(std::move(other))
    {
    }
    C_TByteArray(const char* data, int size)
        : QByteArray(data, size)
    {
    }
    C_TByteArray(int size, char fill)
        : QByteArray(size, fill)
    {
    }

    unsigned int SetData(unsigned int position, unsigned char value);
    unsigned int SetData(unsigned int position, bool value);
    unsigned int SetData(unsigned int position, unsigned short value);
    unsigned int SetData(unsigned int position, unsigned int value);
    unsigned int SetData(unsigned int position, unsigned long long value);
    unsigned int SetData(unsigned int position, float value);
    unsigned int SetData(unsigned int position, double value);
    // Raw bytes without a length prefix.
    unsigned int SetData(unsigned int position, const char* bytes, unsigned int count);
    // u16 length then the bytes. The prefix is the length modulo 65536 while the
    // returned position counts every byte: longer arrays need SetDataBigBuff.
    unsigned int SetData(unsigned int position, const C_TByteArray& bytes);
    unsigned int SetData(unsigned int position, const QByteArray& bytes);
    unsigned int SetData(unsigned int position, const QString& text);
    unsigned int SetDataBigBuff(unsigned int position, const C_TByteArray& bytes);

    unsigned int GetData(unsigned int position, unsigned char& value) const;
    unsigned int GetData(unsigned int position, bool& value) const;
    unsigned int GetData(unsigned int position, unsigned short& value) const;
    unsigned int GetData(unsigned int position, unsigned int& value) const;
    unsigned int GetData(unsigned int position, unsigned long long& value) const;
    unsigned int GetData(unsigned int position, float& value) const;
    unsigned int GetData(unsigned int position, double& value) const;
    // Copies count bytes, or nothing (position unchanged) when fewer remain.
    unsigned int GetData(unsigned int position, char* destination, unsigned int count) const;
    // Returns position when the prefix does not fit; position + 2 (output
    // untouched) for an empty value or one running past the end; else the
    // position behind the value. A string stops at its first NUL byte but
    // the position skips all its bytes.
    unsigned int GetData(unsigned int position, QString& text) const;
    // Appends the bytes to the output (whatever it held stays in front).
    unsigned int GetData(unsigned int position, C_TByteArray& bytes) const;
    unsigned int GetDataBigBuff(unsigned int position, C_TByteArray& bytes) const;

    // Whether count bytes fit from position on; positions past the end hold none.
    bool Fits(unsigned int position, unsigned long long count) const
    {
        return static_cast<unsigned long long>(position) + count <= static_cast<unsigned long long>(size());
    }

private:
    char* WritableBytes();
    char* DetachedBytes();
    template <typename T>
    unsigned int WriteFixed(unsigned int position, T value);
    template <typename Bits, typename T>
    unsigned int ReadFixed(unsigned int position, T& value) const;
    unsigned int WritePrefixed(unsigned int position, const char* bytes, unsigned int count, bool bigBuff);
    unsigned int ReadPrefixed(unsigned int position, C_TByteArray& bytes, bool bigBuff) const;
};

// What QByteArray::data() returns, with the copy it may have to make kept out
// of line: storage owned by this array alone, its bytes right behind its
// header (not a fromRawData view), needs none. A run of SetData calls then
// costs a few compares per value instead of the inlined reallocation road.
inline char* C_TByteArray::WritableBytes()
{
    QByteArrayData* const storage = data_ptr();
    if (Q_LIKELY(isDetached() && storage->offset == sizeof(QByteArrayData)))
        return reinterpret_cast<char*>(storage) + sizeof(QByteArrayData);
    return DetachedBytes();
}

template <typename T>
inline unsigned int C_TByteArray::WriteFixed(unsigned int position, T value)
{
    if (Q_UNLIKELY(!Fits(position, sizeof(T))))
        return position;
    const T little = qToLittleEndian(value);
    std::memcpy(WritableBytes() + position, &little, sizeof(T));
    return position + static_cast<unsigned int>(sizeof(T));
}

// The value is assigned through its own type, not copied in as bytes: the
// compiler then knows that a float or a short cannot have changed the
// array's header, and need not reload it for the next GetData of a run.
template <typename Bits, typename T>
inline unsigned int C_TByteArray::ReadFixed(unsigned int position, T& value) const
{
    static_assert(sizeof(Bits) == sizeof(T), "a value is read from as many bytes as it has");
    if (Q_UNLIKELY(!Fits(position, sizeof(T))))
        return position;
    Bits little;
    std::memcpy(&little, constData() + position, sizeof(Bits));
    const Bits bits = qFromLittleEndian(little);
    T result;
    std::memcpy(&result, &bits, sizeof(T));
    value = result;
    return position + static_cast<unsigned int>(sizeof(T));
}

inline unsigned int C_TByteArray::SetData(unsigned int position, unsigned char value)
{
    return WriteFixed(position, value);
}
inline unsigned int C_TByteArray::SetData(unsigned int position, bool value)
{
    return WriteFixed<unsigned char>(position, value ? 1 : 0);
}
inline unsigned int C_TByteArray::SetData(unsigned int position, unsigned short value)
{
    return WriteFixed(position, value);
}
inline unsigned int C_TByteArray::SetData(unsigned int position, unsigned int value)
{
    return WriteFixed(position, value);
}
inline unsigned int C_TByteArray::SetData(unsigned int position, unsigned long long value)
{
    return WriteFixed<quint64>(position, value);
}

inline unsigned int C_TByteArray::SetData(unsigned int position, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return WriteFixed(position, bits);
}

inline unsigned int C_TByteArray::SetData(unsigned int position, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return WriteFixed(position, bits);
}

inline unsigned int C_TByteArray::GetData(unsigned int position, unsigned char& value) const
{
    return ReadFixed<quint8>(position, value);
}

inline unsigned int C_TByteArray::GetData(unsigned int position, bool& value) const
{
    if (Q_UNLIKELY(!Fits(position, 1)))
        return position;
    value = constData()[position] != 0;
    return position + 1;
}

inline unsigned int C_TByteArray::GetData(unsigned int position, unsigned short& value) const
{
    return ReadFixed<quint16>(position, value);
}

inline unsigned int C_TByteArray::GetData(unsigned int position, unsigned int& value) const
{
    return ReadFixed<quint32>(position, value);
}

inline unsigned int C_TByteArray::GetData(unsigned int position, unsigned long long& value) const
{
    return ReadFixed<quint64>(position, value);
}

inline unsigned int C_TByteArray::GetData(unsigned int position, float& value) const
{
    return ReadFixed<quint32>(position, value);
}

inline unsigned int C_TByteArray::GetData(unsigned int position, double& value) const
{
    return ReadFixed<quint64>(position, value);
}
