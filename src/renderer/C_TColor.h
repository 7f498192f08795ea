/*
 * Stores one colour as four 8-bit channels, taken in the order red, green, blue, alpha, and
 * compares two colours channel by channel, alpha included.
 */
#pragma once

#include <QColor>

// A colour passed between the board, the resources and the scripts: four
// 8-bit components.
class C_TColor
{
public:
    C_TColor() = default;
    C_TColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a) : m_r(r), m_g(g), m_b(b), m_a(a) {}
    // QColor reports its channels as 0 to 255, so the narrowing casts lose nothing.
    explicit C_TColor(const QColor& color)
        : m_r(static_cast<unsigned char>(color.red())), m_g(static_cast<unsigned char>(color.green())),
          m_b(static_cast<unsigned char>(color.blue())), m_a(static_cast<unsigned char>(color.alpha()))
    {
    }

    unsigned char r() const { return m_r; }
    unsigned char g() const { return m_g; }
    unsigned char b() const { return m_b; }
    unsigned char a() const { return m_a; }
    void setAlpha(unsigned char a) { m_a = a; }
    bool operator==(const C_TColor& o) const { return m_r == o.m_r && m_g == o.m_g && m_b == o.m_b && m_a == o.m_a; }

private:
    // Opaque white until set otherwise.
    unsigned char m_r = 255;
    unsigned char m_g = 255;
    unsigned char m_b = 255;
    unsigned char m_a = 255;
};
