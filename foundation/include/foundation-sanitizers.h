// Whether the program is built with the address sanitizer. g++ tells it by defining
// __SANITIZE_ADDRESS__, clang (the fuzz build) by __has_feature(address_sanitizer); the feature
// test is only written where the preprocessor knows it, since one that lacks __has_feature
// cannot read the call. KW_ADDRESS_SANITIZED is for what only the preprocessor can choose (the
// sanitizer's own headers and calls); code uses kKwAddressSanitized.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KW_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KW_ADDRESS_SANITIZED 1
#endif
#endif

#ifdef KW_ADDRESS_SANITIZED
inline constexpr bool kKwAddressSanitized = true;
#else
inline constexpr bool kKwAddressSanitized = false;
#endif
