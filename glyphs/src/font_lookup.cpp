#include "glyphs/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "glyphs/font_faces.h"
#include "glyphs/work_ahead.h"
#include "leak_check_pause.h"

#include FT_TRUETYPE_TABLES_H

using namespace winapi;

namespace glyphs {
namespace {

// Face names are compared in ASCII, whatever the process locale: under a
// Turkish one std::tolower leaves 'I' as it is ("Italic" would name no slant,
// "TIMES" no serif face), and other locales class bytes above 127 as letters.
bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The face name as text: at most 32 characters, not necessarily terminated.
std::string FaceName(const LOGFONTA& font) {
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
}

std::vector<std::string> Words(const std::string& lowerName) {
    std::vector<std::string> words;
    std::string word;
    for (char c : lowerName + " ") {
        if (IsAsciiAlnum(c)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

bool Contains(const std::string& text, std::initializer_list<const char*> parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](const char* p) { return text.find(p) != std::string::npos; });
}

bool HasWord(const std::vector<std::string>& words, std::initializer_list<const char*> list) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) {
        return std::any_of(list.begin(), list.end(), [&](const char* l) { return w == l; });
    });
}

// lfPitchAndFamily: the pitch in the low two bits, the family in the high four.
constexpr BYTE kFixedPitch = 1;
constexpr BYTE kFamilyRoman = 0x10, kFamilySwiss = 0x20, kFamilyModern = 0x30, kFamilyScript = 0x40,
               kFamilyDecorative = 0x50;

const char* GenericOf(const LOGFONTA& font, const std::string& lowerName) {
    switch (font.lfPitchAndFamily & 0xF0) {
        case kFamilyRoman: return "serif";
        case kFamilySwiss: return "sans-serif";
        case kFamilyModern: return "monospace";
        case kFamilyScript: return "cursive";
        case kFamilyDecorative: return "sans-serif";  // "fantasy" often means a dingbat font
        default: break;
    }
    if ((font.lfPitchAndFamily & 3) == kFixedPitch) return "monospace";
    if (Contains(lowerName,
                 {"script", "brush", "chancery", "hand", "calligraph", "cursive", "corsiva",
                  "kunstler", "vivaldi", "edwardian", "mistral", "freestyle", "palace"}))
        return "cursive";
    if (Contains(lowerName,
                 {"mono", "courier", "console", "consolas", "fixed", "typewriter", "terminal"}))
        return "monospace";
    if (Contains(lowerName, {"sans", "gothic", "grotesk"})) return "sans-serif";
    if (Contains(lowerName, {"serif", "roman", "times", "bodoni", "garamond", "georgia", "century",
                             "schoolbook", "palatino", "antiqua", "bookman", "baskerville",
                             "caslon", "didot", "cambria", "goudy", "clarendon", "book"}))
        return "serif";
    return "sans-serif";
}

// The weight a face name implies ("Bodoni Bd BT"), or 0 when it names none.
int NameWeight(const std::vector<std::string>& words) {
    if (HasWord(words, {"black", "heavy", "blk", "ultra", "ultrabold"})) return 900;
    if (HasWord(words, {"extrabold", "xbold", "xbd", "exbd"})) return 800;
    if (HasWord(words, {"bold", "bd", "bld"})) return 700;
    if (HasWord(words, {"semibold", "demibold", "demi", "sb", "dm"})) return 600;
    return 0;
}

bool NameItalic(const std::vector<std::string>& words) {
    return HasWord(words, {"italic", "it", "ital", "oblique", "obl", "kursiv"});
}

// The binding's own configuration: the system's with the look-alike rules
// added. Kept for good once loaded.
FcConfig* LoadConfig() {
    // Loading a configuration loses a few hundred bytes inside fontconfig
    // (its parser's), on the thread that loads it.
    [[maybe_unused]] const glyphs::LeakCheckPause pause;
    FcConfig* c = FcInitLoadConfigAndFonts();
    if (c)
        FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(kLookalikeRules),
                                       FcFalse);
    return c;
}

// The configuration being loaded ahead, when it is. Set and taken under
// FontLock, so the first lookup either finds it or loads the configuration
// itself.
WorkAhead<FcConfig*>& Loading() {
    static WorkAhead<FcConfig*> loading;
    return loading;
}

bool loadStarted = false;  // guarded by FontLock

// Called with FontLock held. The configuration is this binding's alone, made
// on one thread and used, once handed over, only under FontLock: fontconfig
// objects are safe to use from several threads as long as no two modify the
// same configuration at once, and nobody else modifies this one.
FcConfig* Config() {
    static FcConfig* config = [] {
        loadStarted = true;
        return Loading().Valid() ? Loading().Take() : LoadConfig();
    }();
    return config;
}

std::string StringOf(FcPattern* p, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

int IntOf(FcPattern* p, const char* object, int fallback) {
    int value = 0;
    return FcPatternGetInteger(p, object, 0, &value) == FcResultMatch ? value : fallback;
}

int FaceWeight(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000)
        return os2->usWeightClass;
    return (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
}

// A candidate is usable when FreeType opens it and it has outlines.
bool Usable(FcPattern* candidate, const FontRequest& request, FontChoice* choice) {
    FcBool outline = FcTrue;
    FcPatternGetBool(candidate, FC_OUTLINE, 0, &outline);
    const std::string file = StringOf(candidate, FC_FILE);
    const int index = IntOf(candidate, FC_INDEX, 0);
    if (!outline || file.empty()) return false;
    FT_Face face = OpenFace(file, index);
    if (!face || !FT_IS_SCALABLE(face)) return false;
    choice->file = file;
    choice->index = index;
    choice->family = StringOf(candidate, FC_FAMILY);
    // The face's own weight and slant: fontconfig's match reports the ones
    // asked for when its own synthetic rules apply.
    choice->style.embolden = request.weight >= 600 && FaceWeight(face) < 600;
    choice->style.oblique = request.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    return true;
}

FontChoice Match(const FontRequest& request) {
    FontChoice choice;
    FcConfig* config = Config();
    if (!config) return choice;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return choice;
    if (!request.family.empty())
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(request.family.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.generic));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(request.weight));
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    if (FcPattern* best = FcFontMatch(config, pattern, &result)) {
        const bool ok = Usable(best, request, &choice);
        FcPatternDestroy(best);
        if (ok) {
            FcPatternDestroy(pattern);
            return choice;
        }
    }
    // The best file could not be read: take the next candidate that can.
    if (FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result)) {
        for (int i = 0; i < sorted->nfont; ++i) {
            FcPattern* candidate = FcFontRenderPrepare(config, pattern, sorted->fonts[i]);
            if (!candidate) continue;
            const bool ok = Usable(candidate, request, &choice);
            FcPatternDestroy(candidate);
            if (ok) break;
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return choice;
}

}  // namespace

void LoadConfigurationAhead() {
    auto lock = FontLock();
    if (loadStarted) return;
    loadStarted = true;
    Loading() = WorkAhead<FcConfig*>(LoadConfig);
}

FontRequest RequestFor(const LOGFONTA& font) {
    FontRequest request;
    request.family = FaceName(font);
    const std::string lower = Lower(request.family);
    const std::vector<std::string> words = Words(lower);
    request.generic = GenericOf(font, lower);
    const int asked = font.lfWeight <= 0 ? int(FW_NORMAL) : std::min<int>(font.lfWeight, 1000);
    request.weight = std::max(asked, NameWeight(words));
    request.italic = font.lfItalic != 0 || NameItalic(words);
    return request;
}

FaceKey FaceKeyOf(const LOGFONTA& font) {
    const FontRequest request = RequestFor(font);
    return FaceKey{Lower(request.family), request.generic, request.weight, request.italic};
}

FontChoice LookupFont(const LOGFONTA& font) {
    auto lock = FontLock();
    static std::map<FaceKey, FontChoice> cache;
    FaceKey key = FaceKeyOf(font);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    FontChoice choice = Match(RequestFor(font));
    cache.emplace(std::move(key), choice);
    return choice;
}

ResolvedFace ResolveFace(const LOGFONTA& font) {
    auto lock = FontLock();
    const FontChoice choice = LookupFont(font);
    ResolvedFace resolved;
    if (choice.file.empty()) return resolved;
    resolved.face = OpenFace(choice.file, choice.index);
    resolved.style = choice.style;
    return resolved;
}

}  // namespace glyphs
