// Font lookup through fontconfig, the face cache and the character sets.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "glyphs/font_charset.h"
#include "glyphs/font_faces.h"
#include "glyphs/font_lookup.h"
#include "leak_check_pause.h"

using namespace winapi;

namespace fonts = glyphs;

namespace {

// Fields not given here stay zero, the character set among them, so a test that needs another set
// assigns lfCharSet itself. Names longer than 31 characters are cut to leave room for the
// terminator.
LOGFONTA Describe(const char* name, LONG weight = FW_NORMAL, bool italic = false,
                  BYTE pitchAndFamily = 0) {
    LOGFONTA font{};
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", name);
    font.lfWeight = weight;
    font.lfItalic = italic ? 1 : 0;
    font.lfPitchAndFamily = pitchAndFamily;
    return font;
}

// Whether the machine has a face of `family`, asked of fontconfig directly.
bool Installed(const std::string& family) {
    {
        // The first call loads fontconfig's default configuration, which
        // loses a few bytes inside fontconfig.
        [[maybe_unused]] const glyphs::LeakCheckPause pause;
        FcInit();
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // FcFontList returns only fonts that have the family, where FcFontMatch would offer a
    // substitute for a missing one. The null configuration stands for the current one.
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    const bool found = set && set->nfont > 0;
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// Holds the font lock while the flags of the face are read. A file that yields no face counts as
// not bold.
bool FaceIsBold(const fonts::FontChoice& choice) {
    auto lock = fonts::FontLock();
    FT_Face face = fonts::OpenFace(choice.file, choice.index);
    return face && (face->style_flags & FT_STYLE_FLAG_BOLD);
}

// The process under tr_TR.UTF-8 for the life of the object, the locale made
// by localedef into a temporary folder of its own (LOCPATH), so that it works
// whatever locales the machine has.
class TurkishLocale {
public:
    // Any step that fails leaves active_ false, which the test asserts on. folder_ is set only
    // after mkdtemp has succeeded, so the destructor never removes a folder that was not made
    // here.
    TurkishLocale() {
        std::string pattern = ::testing::TempDir() + "/turkish-XXXXXX";
        // mkdtemp writes the final name over the six X's in place, which is why the pattern is a
        // modifiable string.
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        const std::string make =
            "localedef -i tr_TR -f UTF-8 '" + folder_ + "/tr_TR.UTF-8' " + ">/dev/null 2>&1";
        [[maybe_unused]] const int status = std::system(make.c_str());  // warnings exit 1
        ::setenv("LOCPATH", folder_.c_str(), 1);
        // Decides whether the locale was made, as the exit status of localedef does not tell.
        // LOCPATH has to be set before this call, because the C library looks there while loading
        // the locale.
        active_ = std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;
    }
    // Returns to the "C" locale, which needs no files, before the folder with the made locale is
    // deleted.
    ~TurkishLocale() {
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    // A copy would own the same folder, and the first of the two to be destroyed would remove it
    // and reset the locale under the other.
    TurkishLocale(const TurkishLocale&) = delete;
    TurkishLocale& operator=(const TurkishLocale&) = delete;

    bool Active() const { return active_; }

private:
    std::string folder_;
    bool active_ = false;
};

}  // namespace

TEST(FontRequest, ReadsKindWeightAndSlantFromTheDescription) {
    struct Case {
        LOGFONTA font;
        const char* generic;
        int weight;
        bool italic;
    };
    // Words in the name count along with the fields: "Foo Black" asked at 700 gives 900, and
    // "Bodoni Bd BT" at 400 gives 700. "Sans Serif" must not be taken for a serif face, and a
    // weight of 5000 is cut to 1000.
    const Case cases[] = {
        {Describe("Arial", FW_BOLD), "sans-serif", 700, false},
        {Describe("MS Sans Serif"), "sans-serif", 400, false},
        {Describe("Brush Script MT", FW_NORMAL, true), "cursive", 400, true},
        {Describe("Bodoni Bd BT"), "serif", 700, false},        // "Bd": a bold face
        {Describe("Times New Roman", 0), "serif", 400, false},  // 0: don't care
        {Describe("Courier New"), "monospace", 400, false},
        {Describe("Foo Sans Serif Italic"), "sans-serif", 400, true},
        {Describe("Foo", FW_NORMAL, false, 0x10), "serif", 400, false},      // FF_ROMAN
        {Describe("Foo", FW_NORMAL, false, 0x40), "cursive", 400, false},    // FF_SCRIPT
        {Describe("Foo", FW_NORMAL, false, 0x01), "monospace", 400, false},  // FIXED_PITCH
        {Describe("Foo Black", FW_BOLD), "sans-serif", 900, false},
        {Describe("", 5000), "sans-serif", 1000, false},
    };
    for (const Case& c : cases) {
        const fonts::FontRequest r = fonts::RequestFor(c.font);
        EXPECT_STREQ(r.generic, c.generic) << c.font.lfFaceName;
        EXPECT_EQ(r.weight, c.weight) << c.font.lfFaceName;
        EXPECT_EQ(r.italic, c.italic) << c.font.lfFaceName;
    }
}

TEST(FontRequest, FaceNamesReadTheSameUnderATurkishLocale) {
    // Must live to the end of the test, since its destructor restores the locale. Each name below
    // has a capital I, the letter that goes wrong when case is folded by this locale's rules.
    const TurkishLocale turkish;
    ASSERT_TRUE(turkish.Active()) << "tr_TR.UTF-8 could not be made (package locales)";
    // In this locale the C library's tolower('I') is 'I', not 'i'.
    EXPECT_TRUE(fonts::RequestFor(Describe("Liberation Serif Italic")).italic);
    EXPECT_TRUE(fonts::RequestFor(Describe("ARIAL ITALIC")).italic);
    EXPECT_STREQ(fonts::RequestFor(Describe("TIMES")).generic, "serif");
    EXPECT_STREQ(fonts::RequestFor(Describe("COURIER NEW")).generic, "monospace");
    EXPECT_EQ(fonts::RequestFor(Describe("ARIAL BLACK")).weight, 900);

    // The name checks above need no fonts. From here on a real lookup is made, so the test ends
    // early, still passed, where the family is absent.
    if (!Installed("Liberation Serif")) return;
    const fonts::FontChoice italic = fonts::LookupFont(Describe("Liberation Serif Italic"));
    auto lock = fonts::FontLock();
    FT_Face face = fonts::OpenFace(italic.file, italic.index);
    ASSERT_NE(face, nullptr);
    // Either the file itself is italic or the lookup has marked the style for slanting; both show
    // that the word in the name was understood.
    EXPECT_TRUE((face->style_flags & FT_STYLE_FLAG_ITALIC) || italic.style.oblique);
}

TEST(FontRequest, FaceNameNeedNotBeTerminated) {
    // All 32 bytes used, no terminating zero: read no further than the field.
    LOGFONTA font{};
    // Overwrites the terminator as well, leaving no zero byte in the field.
    std::memset(font.lfFaceName, 'x', sizeof font.lfFaceName);
    // Exactly 32 characters shows two things: reading stops at the end of the field, and the last
    // byte is not dropped as if it were a terminator.
    EXPECT_EQ(fonts::RequestFor(font).family, std::string(32, 'x'));
}

TEST(FontLookup, PicksTheNamedFamilyOrALookAlikeOfTheSameKind) {
    struct Case {
        LOGFONTA font;
        std::set<std::string> acceptable;  // in the order of preference of the rules
        bool bold;
    };
    const Case cases[] = {
        {Describe("Arial", FW_BOLD), {"Liberation Sans", "Arimo", "Nimbus Sans"}, true},
        {Describe("MS Sans Serif"), {"Liberation Sans", "Arimo", "Nimbus Sans"}, false},
        {Describe("Brush Script MT", FW_NORMAL, true), {"Z003", "URW Chancery L"}, false},
        {Describe("Bodoni Bd BT"), {"C059", "Century Schoolbook L"}, true},
        {Describe("DejaVu Serif"), {"DejaVu Serif"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font.lfFaceName);
        // A row is tested only if the machine has at least one of its families; otherwise the
        // lookup could not return an acceptable one.
        bool any = false;
        for (const std::string& f : c.acceptable) any = any || Installed(f);
        if (!any) continue;  // none of its look-alikes is installed here
        const fonts::FontChoice choice = fonts::LookupFont(c.font);
        EXPECT_TRUE(c.acceptable.count(choice.family)) << choice.family;
        // Bold may come from the file or from synthesis. For rows expecting false, neither may be
        // set.
        EXPECT_EQ(FaceIsBold(choice) || choice.style.embolden, c.bold);
    }
}

TEST(FontLookup, UnknownFamiliesFallBackToAnInstalledFace) {
    const LOGFONTA requests[] = {
        Describe("No Such Family Qwzx"),
        Describe("No Such Family Qwzx", FW_BOLD, true),
        Describe("No Such Roman Qwzx", FW_NORMAL, false, 0x10),
        Describe(""),
    };
    for (const LOGFONTA& font : requests) {
        const fonts::FontChoice choice = fonts::LookupFont(font);
        ASSERT_FALSE(choice.file.empty()) << font.lfFaceName;
        auto lock = fonts::FontLock();
        // Does the lookup and the opening in one call, so the fallback has to be a file that
        // opens, not just a name. The scalable check rules out faces made of bitmaps only, which
        // have no outlines.
        const fonts::ResolvedFace resolved = fonts::ResolveFace(font);
        ASSERT_NE(resolved.face, nullptr);
        EXPECT_TRUE(FT_IS_SCALABLE(resolved.face));
    }
}

TEST(FontLookup, MarksStylesTheFileLacksForSynthesis) {
    if (!Installed("Z003")) GTEST_SKIP() << "Z003 not installed";
    // Z003 comes in one face only, medium italic.
    const fonts::FontChoice bold = fonts::LookupFont(Describe("Z003", FW_BOLD, true));
    // Stops here if another family was substituted, because the style marks below would then
    // describe some other file.
    ASSERT_EQ(bold.family, "Z003");
    // Bold was asked for and the file is medium, so weight is synthesized; the file is already
    // italic, so slanting it again would be wrong.
    EXPECT_TRUE(bold.style.embolden);
    EXPECT_FALSE(bold.style.oblique);
    const fonts::FontChoice plain = fonts::LookupFont(Describe("Arial", FW_BOLD));
    EXPECT_FALSE(plain.style.embolden);
    EXPECT_FALSE(plain.style.oblique);
}

TEST(FontLookup, RepeatedLookupsShareOneFace) {
    const LOGFONTA font = Describe("Arial", FW_BOLD);
    auto lock = fonts::FontLock();
    const fonts::ResolvedFace a = fonts::ResolveFace(font);
    // Differs from the first request only in the case of the name, as FW_BOLD is 700. Equal
    // pointers show that both reach the same open face.
    const fonts::ResolvedFace b = fonts::ResolveFace(Describe("arial", 700));
    EXPECT_EQ(a.face, b.face);
    EXPECT_EQ(fonts::FreeTypeLibrary(), fonts::FreeTypeLibrary());
}

TEST(FontFaces, UnreadableFilesGiveNoFace) {
    auto lock = fonts::FontLock();
    std::string folder = ::testing::TempDir() + "/not-a-font-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    // Removes the folder on every way out, including an assertion that returns early. It is
    // declared only after mkdtemp has succeeded.
    const struct RemoveAtEnd {
        std::string path;
        ~RemoveAtEnd() { std::filesystem::remove_all(path); }
    } removeAtEnd{folder};
    const std::string junk = folder + "/not_a_font.ttf";
    // The unnamed stream is destroyed at the end of the statement, so the text is written and the
    // file closed before OpenFace reads it.
    std::ofstream(junk) << "this is not a font file";
    EXPECT_EQ(fonts::OpenFace(junk, 0), nullptr);
    EXPECT_EQ(fonts::OpenFace(junk, 0), nullptr);  // remembered, still refused
    EXPECT_EQ(fonts::OpenFace("/no/such/dir/font.ttf", 0), nullptr);
    EXPECT_EQ(fonts::OpenFace("", 0), nullptr);
    const fonts::FontChoice good = fonts::LookupFont(Describe("Arial"));
    // FreeType takes a negative index as a query about the file rather than a request for a face,
    // so a good file alone would not make this fail.
    EXPECT_EQ(fonts::OpenFace(good.file, -1), nullptr);
    EXPECT_EQ(fonts::OpenFace(good.file, 999), nullptr);  // no such face in the file
}

TEST(FontCharset, MapsEightBitCodesThroughTheCharacterSet) {
    struct Case {
        BYTE charset;
        unsigned code;
        char32_t expected;
    };
    // The same code differs by set: 0x80 is the euro sign in set 0 and U+00C7 in set 255. Code
    // 0x81 has no character in set 0 and comes back unchanged, while 256 gives 0.
    const Case cases[] = {
        {0, 'A', U'A'},
        {0, 0x80, U'\u20AC'},
        {1, 0x9F, U'\u0178'},
        {0, 0x81, 0x81},
        {0, 0xE9, U'\u00E9'},
        {0, 0x96, U'\u2013'},
        {204, 0xC0, U'\u0410'},
        {238, 0x8A, U'\u0160'},
        {161, 0xC1, U'\u0391'},
        {255, 0x80, U'\u00C7'},
        {2, 0x41, 0x41},
        {2, 0xF0, 0xF0},
        {128, 0xE9, 0xE9},  // a multi-byte set: read as Latin-1
        {0, 256, 0},        // past the 8-bit range: no character
    };
    for (const Case& c : cases)
        EXPECT_EQ(fonts::CharsetToUnicode(c.charset, c.code), c.expected)
            << int(c.charset) << " " << c.code;
}

TEST(FontCharset, EncodesUnicodeAsTheCodesThatMapToIt) {
    // Every character a set maps a code to comes back as a code of that character.
    for (const BYTE charset : {BYTE(0), BYTE(204), BYTE(255), fonts::kSymbolCharset}) {
        for (unsigned code = 0; code < 256; ++code) {
            const char32_t ch = fonts::CharsetToUnicode(charset, code);
            // Signed, because -1 means that the set has no code for the character. The assertion
            // must come before the cast below, which would turn -1 into a huge code.
            const int back = fonts::UnicodeToCharset(charset, ch);
            ASSERT_GE(back, 0) << int(charset) << " " << code;
            // Compares characters, not codes: where two codes share a character, either one is a
            // correct answer.
            EXPECT_EQ(fonts::CharsetToUnicode(charset, unsigned(back)), ch);
        }
    }
    EXPECT_EQ(fonts::UnicodeToCharset(0, U'\u4e2d'), -1);
    // Symbol characters may also arrive from the private use area at U+F000, where the low byte is
    // the code: U+F061 gives 0x61.
    EXPECT_EQ(fonts::UnicodeToCharset(fonts::kSymbolCharset, U'\uF061'), 0x61);
    // The euro sign becomes 0x80 and the accented e 0xE9, while the Chinese character has no code
    // in set 0 and turns into a question mark.
    EXPECT_EQ(fonts::EncodeInCharset(0, U"\u20ac caf\u00e9 \u4e2d"), "\x80 caf\xe9 ?");
    // Set 204 has U+0410 at 0xC0, so U+0416, six letters on, is 0xC6. The accented e is not in
    // that set.
    EXPECT_EQ(fonts::EncodeInCharset(204, U"\u0416\u00e9"), "\xc6?");
    EXPECT_EQ(fonts::EncodeInCharset(0, U""), "");
}

TEST(FontCharset, FindsTheGlyphsOfTheCodes) {
    auto lock = fonts::FontLock();
    const fonts::ResolvedFace sans = fonts::ResolveFace(Describe("Arial", FW_BOLD));
    ASSERT_NE(sans.face, nullptr);
    // FT_Get_Char_Index reads through the face's current character map, so the Unicode map is
    // selected first to get the reference glyphs.
    FT_Select_Charmap(sans.face, FT_ENCODING_UNICODE);
    const FT_UInt euro = FT_Get_Char_Index(sans.face, 0x20AC);
    const FT_UInt a = FT_Get_Char_Index(sans.face, 'A');
    // Index 0 is the missing glyph. Without this check, a font lacking the euro sign would pass
    // the comparison below with 0 on both sides.
    EXPECT_NE(euro, 0u);
    EXPECT_EQ(fonts::GlyphForCode(sans.face, 0, 0x80), euro);
    EXPECT_EQ(fonts::GlyphForCode(sans.face, 0, 'A'), a);
    // A symbol request on a font without a symbol cmap takes the code as is.
    EXPECT_EQ(fonts::GlyphForCode(sans.face, fonts::kSymbolCharset, 'A'), a);
    // Codes past the 8-bit range and a null face both give the missing glyph, so callers need no
    // check of their own.
    EXPECT_EQ(fonts::GlyphForCode(sans.face, 0, 300), 0u);
    EXPECT_EQ(fonts::GlyphForCode(nullptr, 0, 'A'), 0u);
}

TEST(FontCharset, SymbolFontsUseTheirOwnEncoding) {
    if (!Installed("Standard Symbols PS")) GTEST_SKIP() << "no symbol font installed";
    auto lock = fonts::FontLock();
    LOGFONTA font = Describe("Symbol");
    // Describe leaves the set at 0, which would read 'a' as the Latin letter.
    font.lfCharSet = fonts::kSymbolCharset;
    const fonts::ResolvedFace symbol = fonts::ResolveFace(font);
    ASSERT_NE(symbol.face, nullptr);
    // The checks below go by glyph name, since glyph indices differ from file to file; a face
    // without names could not be tested this way.
    ASSERT_TRUE(FT_HAS_GLYPH_NAMES(symbol.face));
    // In the symbol encoding 'a' is alpha and 'S' capital sigma.
    char name[64] = {};
    FT_Get_Glyph_Name(symbol.face, fonts::GlyphForCode(symbol.face, fonts::kSymbolCharset, 'a'),
                      name, sizeof name);
    EXPECT_STREQ(name, "alpha");
    FT_Get_Glyph_Name(symbol.face, fonts::GlyphForCode(symbol.face, fonts::kSymbolCharset, 'S'),
                      name, sizeof name);
    EXPECT_STREQ(name, "Sigma");
}
