// While a LeakCheckPause lives, LeakSanitizer reports nothing allocated on
// this thread as leaked (builds with AddressSanitizer; nothing otherwise). For
// memory a system library loses once on a path the project takes on purpose,
// where a suppression could only name the whole library: the library has no
// frame pointers, so its allocation stacks name none of its functions.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define GLYPHS_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLYPHS_LEAK_CHECKED 1
#endif
#endif

#ifdef GLYPHS_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace glyphs {

class LeakCheckPause {
public:
#ifdef GLYPHS_LEAK_CHECKED
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#else
    LeakCheckPause() = default;
#endif
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

}  // namespace glyphs
