/*
 * Keeps samples in a fixed ring described by a read position, a write position and a count of what
 * is unread. The count is needed because equal positions mean either empty or full. Writes and
 * reads split in two where they cross the end of the storage, and both positions wrap by modulo
 * the capacity, which the constructor holds at 1 or more so the modulo has a divisor.
 */
#include "audio/C_TSoundBuffer.h"

#include "utils/LogMacros.h"

#include <algorithm>
#include <cstring>

C_TSoundBuffer::C_TSoundBuffer(int capacity)
    : m_capacity(static_cast<unsigned>(std::max(capacity, 1)))
    , m_samples(new int16_t[m_capacity])
{
}

C_TSoundBuffer::~C_TSoundBuffer()
{
    LOG1(QStringLiteral("C_TSoundBuffer::~C_TSoundBuffer()"));
}

unsigned C_TSoundBuffer::write(const int16_t* src, unsigned n, bool* overflow)
{
    if (src == nullptr)
        return 0;
    if (n >= m_capacity) {
        std::memcpy(m_samples.get(), src + (n - m_capacity), m_capacity * sizeof(int16_t));
        m_readPos = 0;
        m_writePos = 0;
        m_available = m_capacity;
        return m_capacity;
    }
    if (n == 0)
        return 0;
    const unsigned first = std::min(n, m_capacity - m_writePos);
    std::memcpy(m_samples.get() + m_writePos, src, first * sizeof(int16_t));
    if (first < n)
        std::memcpy(m_samples.get(), src + first, (n - first) * sizeof(int16_t));
    m_writePos = (m_writePos + n) % m_capacity;

    // The sum is taken in 64 bits so it cannot wrap before it is capped. With a capacity of 10, 8
    // unread from position 0 and 5 more written, it reaches 13 and the write position becomes 3.
    // Reading then restarts at 3, and the three oldest samples are gone. A write that fills the
    // ring exactly leaves both positions equal, loses nothing and raises no overflow.
    const unsigned long long reached = static_cast<unsigned long long>(m_available) + n;
    m_available = static_cast<unsigned>(std::min<unsigned long long>(reached, m_capacity));
    if (reached >= m_capacity && m_readPos != m_writePos) {
        m_readPos = m_writePos;
        if (overflow != nullptr)
            *overflow = true;
    }
    return n;
}

unsigned C_TSoundBuffer::Copy(int16_t* dst, unsigned n) const
{
    const unsigned count = std::min(n, m_available);
    const unsigned first = std::min(count, m_capacity - m_readPos);
    std::memcpy(dst, m_samples.get() + m_readPos, first * sizeof(int16_t));
    if (first < count)
        std::memcpy(dst + first, m_samples.get(), (count - first) * sizeof(int16_t));
    return count;
}

unsigned C_TSoundBuffer::read(int16_t* dst, unsigned n)
{
    if (dst == nullptr)
        return 0;
    const unsigned count = Copy(dst, n);
    m_readPos = (m_readPos + count) % m_capacity;
    m_available -= count;
    return count;
}

unsigned C_TSoundBuffer::readNoClear(int16_t* dst, unsigned n)
{
    return dst == nullptr ? 0 : Copy(dst, n);
}

unsigned C_TSoundBuffer::available()
{
    return m_available;
}

void C_TSoundBuffer::Drop(int n, bool zero)
{
    if (n < 0) {
        m_readPos = 0;
        m_writePos = 0;
        m_available = 0;
        if (zero)
            std::memset(m_samples.get(), 0, m_capacity * sizeof(int16_t));
        return;
    }
    // Capping at the unread count keeps m_available from wrapping below zero.
    const unsigned count = std::min(static_cast<unsigned>(n), m_available);
    if (zero) {
        const unsigned first = std::min(count, m_capacity - m_readPos);
        std::memset(m_samples.get() + m_readPos, 0, first * sizeof(int16_t));
        if (first < count)
            std::memset(m_samples.get(), 0, (count - first) * sizeof(int16_t));
    }
    m_readPos = (m_readPos + count) % m_capacity;
    m_available -= count;
}

void C_TSoundBuffer::clear(int n)
{
    Drop(n, true);
}

void C_TSoundBuffer::clearNoZero(int n)
{
    Drop(n, false);
}
