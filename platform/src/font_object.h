// The font objects of the handle table and the font a device context draws
// glyphs with.
#pragma once

#include "dc_object.h"
#include "handle_table.h"
#include "platform/winapi.h"

namespace platform::fonts {

// A logical font: nothing but its description. The file that draws it is
// chosen when glyphs are made (font_lookup.h).
struct FontObject : HandleObject {
    explicit FontObject(const winapi::LOGFONTA& description)
        : HandleObject(HandleKind::Font), font(description) {}
    winapi::LOGFONTA font;
};

// The description glyphs of `dc` are made from: its selected font, or the
// default sans-serif font when none was selected.
winapi::LOGFONTA SelectedFont(const DeviceContextObject& dc);

// A regular sans-serif face at the default height.
winapi::LOGFONTA DefaultFont();

}  // namespace platform::fonts
