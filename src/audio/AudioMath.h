#pragma once

#include <cstdint>

// a + b saturated to [-32768, 32767].
int16_t Add16(int a, int b);
// The greatest common divisor by Euclid's remainders; GCD(a, 0) is a.
int GCD(int a, int b);
