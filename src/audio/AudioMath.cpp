#include "audio/AudioMath.h"

#include <algorithm>
#include <cstdint>
#include <limits>

int16_t Add16(int a, int b)
{
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int16_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

int GCD(int a, int b)
{
    if (b == 0)
        return a;
    for (;;) {
        a %= b;
        if (a == 0)
            return b;
        b %= a;
        if (b == 0)
            return a;
    }
}
