// The process's FreeType library and its opened faces.
//
// Building fonts for many windows opens the same few files again and again,
// so each face is opened once, keyed by file and face index, and kept until
// the process ends. FreeType objects are not thread-safe: every use of the
// library or of a face happens with FontLock held.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <string>

namespace glyphs {

// Held around every FreeType and fontconfig call of the binding.
std::unique_lock<std::recursive_mutex> FontLock();

// The library, made on first use; null if FreeType cannot start.
FT_Library FreeTypeLibrary();

// The face `index` of the font file `path`, opened once and shared; null when
// the file cannot be read or holds no such face (also remembered, so a bad
// file is not read again). Call with FontLock held.
FT_Face OpenFace(const std::string& path, int index);

}  // namespace glyphs
