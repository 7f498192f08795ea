#pragma once

// The product's name as users see it, and its web address, shown together
// where the client presents itself (window titles, document footers).
namespace branding {

inline constexpr const char* kBrandWord = "corvale";
inline constexpr const char* kBrandWebAddress = "https://corvale.app";

} // namespace branding
