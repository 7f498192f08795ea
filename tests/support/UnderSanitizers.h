#pragma once

// Whether this test binary runs under AddressSanitizer: real-time scenarios
// whose pace the sanitizers change too much (a five-minute sit, a video round
// trip the bandwidth regulation watches) leave that build out.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
