// Choosing a pixel format for a request (pixel_format_choice.cpp has the
// rule), the same for every binding: what a format offers as far as choosing
// weighs it.
#pragma once

#include <vector>

#include "platform/winapi.h"

using namespace winapi;

namespace platform {

struct FormatTraits {
    PIXELFORMATDESCRIPTOR descriptor{};
    // What the descriptor cannot tell but choosing weighs.
    int visualClass = 4;             // the X visual class (TrueColor = 4) colours show through
    int samples = 0;
    bool caveat = false;             // a slow or non-conformant configuration
    bool nativeDepth = true;         // shows at the screen's own depth
};

// The number (from 1) of the format of `formats` that best matches `request`,
// 0 when none meets its requirements.
int ChooseFormatAmong(const std::vector<const FormatTraits*>& formats,
                      const PIXELFORMATDESCRIPTOR& request);

template <typename Format>
int ChooseFormat(const std::vector<Format>& formats, const PIXELFORMATDESCRIPTOR& request) {
    std::vector<const FormatTraits*> traits;
    traits.reserve(formats.size());
    for (const Format& format : formats) traits.push_back(&format);
    return ChooseFormatAmong(traits, request);
}

}  // namespace platform
