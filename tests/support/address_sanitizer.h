// Whether the tests are built with AddressSanitizer, whose allocator replaces
// glibc's: tests of glibc's allocator (arenas, mapping thresholds) skip there.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESTS_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESTS_UNDER_ADDRESS_SANITIZER 1
#endif

#ifdef TESTS_UNDER_ADDRESS_SANITIZER
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
