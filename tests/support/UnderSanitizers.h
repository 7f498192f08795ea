#pragma once

// Whether this test binary runs under AddressSanitizer: real-time scenarios
// whose pace the sanitizers change too much (a five-minute sit, a video round
// trip the bandwidth regulation watches) leave that build out, and tests that
// read the sanitizer's own interface are built only with it.
#if defined(__SANITIZE_ADDRESS__)
#define CORVALE_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVALE_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(CORVALE_UNDER_ADDRESS_SANITIZER)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
