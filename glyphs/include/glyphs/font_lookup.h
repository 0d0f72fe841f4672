// Which installed font file draws a LOGFONTA, as fontconfig decides.
//
// The request holds the face name, then a generic family of the same kind
// (serif, sans-serif, monospace, cursive) taken from lfPitchAndFamily or, when
// that says nothing, from the words of the face name; the weight is lfWeight,
// raised by weight words in the name ("Bodoni Bd BT" is a bold face), and the
// slant comes from lfItalic or slant words in the name. fontconfig then gives
// the named family when it is installed and the best installed face of that
// kind otherwise, steered by the binding's own look-alike rules
// (font_lookalike_rules.cpp). A face lacking the weight or slant asked for is
// marked for synthetic emboldening or slanting.
//
// Lookups are cached for the life of the process, keyed by what they read.
// Nothing here depends on a particular font being installed: any scalable face
// fontconfig returns will do.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <compare>
#include <string>

#include "glyphs/font_records.h"
#include "glyphs/glyph_outline_builder.h"

namespace glyphs {

struct FontChoice {
    std::string file;    // empty when no usable font is installed at all
    int index = 0;       // face within the file
    std::string family;  // the chosen face's family name
    SyntheticStyle style;
};

// The face a font description asks for, read from the description alone.
struct FontRequest {
    std::string family;   // the face name, possibly empty
    const char* generic;  // "serif", "sans-serif", "monospace" or "cursive"
    int weight;           // 1..1000 as in LOGFONTA
    bool italic;
};
FontRequest RequestFor(const winapi::LOGFONTA& font);

// What decides the face a description gets: the request, its face name
// folded to lower case in ASCII (the lookup ignores case).
struct FaceKey {
    std::string family;
    std::string generic;
    int weight = 0;
    bool italic = false;

    auto operator<=>(const FaceKey&) const = default;
};
FaceKey FaceKeyOf(const winapi::LOGFONTA& font);

// Starts loading the configuration the lookups use (the system's, read from
// its files, and the look-alike rules) ahead (work_ahead.h), so that it
// loads while the host builds its windows; the first lookup waits for it.
// Without it, the first lookup loads it. Later calls do nothing.
void LoadConfigurationAhead();

// The file for the description: the best candidate FreeType can open.
FontChoice LookupFont(const winapi::LOGFONTA& font);

struct ResolvedFace {
    FT_Face face = nullptr;  // null when no font can be opened
    SyntheticStyle style;
};
// The opened face for the description. Call with FontLock held.
ResolvedFace ResolveFace(const winapi::LOGFONTA& font);

// The rules of font_lookalike_rules.cpp: fontconfig configuration text.
extern const char* const kLookalikeRules;

}  // namespace glyphs
