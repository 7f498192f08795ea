#pragma once

#include <QtEndian>

#include <cstring>
#include <type_traits>

#include "utils/C_TByteArray.h"

// A window on a C_TByteArray for a run of values in the codec's byte form
// (little-endian, unaligned): the buffer is detached and its size taken once,
// when the cursor is made, instead of for every value as SetData/GetData do;
// each value then costs one compare against the window's end. What does not
// fit is neither written nor read, and leaves Ok() false for good, so a
// record's writer or reader checks once at its end.
//
// A cursor made on a non-const buffer writes and reads; one made on a const
// buffer only reads (Put fails). The buffer must keep its size and storage
// while the cursor lives (writing never resizes: size the buffer first).
class C_TByteArrayCursor
{
public:
    C_TByteArrayCursor(C_TByteArray& buffer, unsigned int position)
        : m_write(buffer.data()) // detaches shared storage once
        , m_read(m_write)
        , m_size(static_cast<unsigned int>(buffer.size()))
        , m_position(position)
        , m_ok(position <= m_size)
    {
    }
    C_TByteArrayCursor(const C_TByteArray& buffer, unsigned int position)
        : m_write(nullptr)
        , m_read(buffer.constData())
        , m_size(static_cast<unsigned int>(buffer.size()))
        , m_position(position)
        , m_ok(position <= m_size)
    {
    }

    bool Ok() const { return m_ok; }
    unsigned int Position() const { return m_position; }
    unsigned int Remaining() const { return m_ok ? m_size - m_position : 0; }
    // Whether count more bytes lie inside the window.
    bool Fits(unsigned long long count) const { return m_ok && count <= m_size - m_position; }

    template <typename T>
    C_TByteArrayCursor& Put(T value)
    {
        static_assert(std::is_arithmetic<T>::value, "fixed-width values only");
        if (char* out = Claim(sizeof(T)))
            Store(out, value);
        return *this;
    }
    // The address of the next count bytes, for the caller to fill at once;
    // null (and Ok() false) when they do not fit.
    char* Claim(unsigned int count)
    {
        if (!Take(count, true))
            return nullptr;
        char* out = m_write + m_position;
        m_position += count;
        return out;
    }
    // Raw bytes without a prefix.
    C_TByteArrayCursor& PutRaw(const char* bytes, unsigned int count)
    {
        if (count > 0 && Take(count, true)) {
            std::memcpy(m_write + m_position, bytes, count);
            m_position += count;
        }
        return *this;
    }

    template <typename T>
    C_TByteArrayCursor& Get(T& value)
    {
        static_assert(std::is_arithmetic<T>::value, "fixed-width values only");
        if (Take(sizeof(T), false)) {
            Load(m_read + m_position, value);
            m_position += sizeof(T);
        }
        return *this;
    }
    // The address of the next count bytes, which the caller then consumes
    // (Skip); null when they do not fit.
    const char* Peek(unsigned int count) const { return Fits(count) ? m_read + m_position : nullptr; }
    C_TByteArrayCursor& Skip(unsigned int count)
    {
        if (Take(count, false))
            m_position += count;
        return *this;
    }
    // Marks the run bad (a value the caller refuses).
    void Fail() { m_ok = false; }

    // One value in the codec's byte form at `at`.
    template <typename T>
    static void Store(char* at, T value)
    {
        if constexpr (std::is_same<T, bool>::value) {
            *at = value ? 1 : 0;
        } else if constexpr (std::is_floating_point<T>::value) {
            using Bits = typename std::conditional<sizeof(T) == 4, quint32, quint64>::type;
            Bits bits;
            std::memcpy(&bits, &value, sizeof(bits));
            Store(at, bits);
        } else {
            const T little = qToLittleEndian(value);
            // GCC's optimiser takes Qt 5's 24-byte array header for the whole
            // storage behind it and warns of a write past it; Claim checked
            // the write against the buffer's size already (the records'
            // writing tests hold the bytes around the buffer).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
            std::memcpy(at, &little, sizeof(T));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        }
    }
    template <typename T>
    static void Load(const char* at, T& value)
    {
        if constexpr (std::is_same<T, bool>::value) {
            value = *at != 0;
        } else if constexpr (std::is_floating_point<T>::value) {
            using Bits = typename std::conditional<sizeof(T) == 4, quint32, quint64>::type;
            Bits bits;
            Load(at, bits);
            std::memcpy(&value, &bits, sizeof(bits));
        } else {
            T little;
            std::memcpy(&little, at, sizeof(T));
            value = qFromLittleEndian(little);
        }
    }

private:
    bool Take(unsigned long long count, bool writing)
    {
        if (!m_ok || count > m_size - m_position || (writing && !m_write)) {
            m_ok = false;
            return false;
        }
        return true;
    }

    char* const m_write;
    const char* const m_read;
    const unsigned int m_size;
    unsigned int m_position;
    bool m_ok;
};
