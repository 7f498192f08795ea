#pragma once

#include <cstdint>
#include <memory>

// A ring of 16-bit samples through which local sounds reach the playout.
// Writing past the capacity overwrites the oldest samples. No lock: its user
// serialises access.
class C_TSoundBuffer
{
public:
    explicit C_TSoundBuffer(int capacity);
    virtual ~C_TSoundBuffer();
    C_TSoundBuffer(const C_TSoundBuffer&) = delete;
    C_TSoundBuffer& operator=(const C_TSoundBuffer&) = delete;

    // Stores n samples; overflow (when not null) is set when older samples were
    // overwritten. n ≥ capacity keeps the last capacity samples and leaves the
    // flag alone. Returns the count stored.
    virtual unsigned write(const int16_t* src, unsigned n, bool* overflow);
    // Copies and consumes up to n of the oldest samples; returns the count.
    virtual unsigned read(int16_t* dst, unsigned n);
    // As read, consuming nothing.
    virtual unsigned readNoClear(int16_t* dst, unsigned n);
    virtual unsigned available();
    // n < 0 empties the buffer and zeroes the storage; otherwise drops the n
    // oldest samples (at most those available) and zeroes them.
    virtual void clear(int n);
    // As clear, zeroing nothing.
    virtual void clearNoZero(int n);

    // The storage, for the tests' look at what clear zeroed.
    const int16_t* storage() const { return m_samples.get(); }
    unsigned capacity() const { return m_capacity; }

private:
    unsigned Copy(int16_t* dst, unsigned n) const;
    void Drop(int n, bool zero);

    unsigned m_readPos = 0;
    unsigned m_writePos = 0;
    unsigned m_available = 0;
    unsigned m_capacity = 0;
    std::unique_ptr<int16_t[]> m_samples;
};
