// The character set of the font each outline and bitmap font record was built
// from, so that Unicode text can be drawn and measured with any record: the
// records themselves keep their old layout, which has no room for it.
#pragma once

#include "platform/winapi.h"

namespace renderport::record_charsets {

// `Record` was built from a font of `Charset`.
void Remember(const void* Record, winapi::BYTE Charset);
// `Record` is freed.
void Forget(const void* Record);
// The character set `Record` was built with; ANSI_CHARSET for a record the
// panel did not build.
winapi::BYTE Of(const void* Record);

}  // namespace renderport::record_charsets
