// Whether the program runs under the address sanitizer, whose leak check at exit reports what is
// left unreleased: only then does the end of a run release what only memory holds, which the
// system otherwise takes back with the process.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KW_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KW_LEAK_CHECKED 1
#endif
#endif
#ifdef KW_LEAK_CHECKED
inline constexpr bool kKwLeakChecked = true;
#else
inline constexpr bool kKwLeakChecked = false;
#endif
