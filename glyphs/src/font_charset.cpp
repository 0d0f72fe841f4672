#include "glyphs/font_charset.h"

#include <iconv.h>

#include <array>
#include <map>
#include <mutex>
#include <unordered_map>

using namespace winapi;

namespace glyphs {
namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five codes it
// leaves undefined map to the C1 controls of the same value.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const char* CodePageOf(BYTE charset) {
    switch (charset) {
        case 238: return "CP1250";    // EASTEUROPE_CHARSET
        case 204: return "CP1251";    // RUSSIAN_CHARSET
        case 161: return "CP1253";    // GREEK_CHARSET
        case 162: return "CP1254";    // TURKISH_CHARSET
        case 177: return "CP1255";    // HEBREW_CHARSET
        case 178: return "CP1256";    // ARABIC_CHARSET
        case 186: return "CP1257";    // BALTIC_CHARSET
        case 163: return "CP1258";    // VIETNAMESE_CHARSET
        case 222: return "CP874";     // THAI_CHARSET
        case 255: return "CP437";     // OEM_CHARSET
        case 77: return "MACINTOSH";  // MAC_CHARSET
        default: return nullptr;
    }
}

using Table = std::array<char32_t, 256>;

Table Latin1() {
    Table t{};
    for (unsigned c = 0; c < 256; ++c) t[c] = c;
    return t;
}

// The code page's 256 characters, one byte at a time; Latin-1 where the
// converter knows no character or does not exist.
Table ConvertedTable(const char* codePage) {
    Table table = Latin1();
    iconv_t cd = iconv_open("UCS-4LE", codePage);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's documented failure value.
    if (cd == reinterpret_cast<iconv_t>(-1)) return table;
    for (unsigned c = 0x80; c < 256; ++c) {
        char in[1] = {char(c)};
        unsigned char out[16] = {};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // fresh shift state
        const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) &&
                        iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != size_t(-1);
        if (ok && sizeof out - outLeft >= 4)
            table[c] = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 |
                       char32_t(out[3]) << 24;
    }
    iconv_close(cd);
    return table;
}

// What Make gives for a set, made once on first use and kept (one cache per
// kind of value; any thread may ask).
template <typename Value>
const Value& Cached(BYTE charset, Value (*Make)(BYTE)) {
    static std::mutex mutex;
    static std::map<BYTE, Value> made;
    std::lock_guard lock(mutex);
    auto it = made.find(charset);
    if (it == made.end()) it = made.emplace(charset, Make(charset)).first;
    return it->second;
}

Table TableOf(BYTE charset) {
    const char* page = CodePageOf(charset);
    return page ? ConvertedTable(page) : Latin1();
}

const Table& TableFor(BYTE charset) { return Cached(charset, TableOf); }

using Codes = std::unordered_map<char32_t, unsigned char>;

// The codes of a set by character, the lowest code where several share one.
Codes CodesOf(BYTE charset) {
    Codes codes;
    for (unsigned code = 256; code-- > 0;)
        codes[CharsetToUnicode(charset, code)] = static_cast<unsigned char>(code);
    return codes;
}

const Codes& CodesFor(BYTE charset) { return Cached(charset, CodesOf); }

bool Select(FT_Face face, FT_Encoding encoding) { return FT_Select_Charmap(face, encoding) == 0; }

// A symbol font's own encoding: the symbol cmap of a TrueType or OpenType
// font (codes at 0xF000 + code, or as they are), else the built-in encoding
// of a Type 1 or CFF font, which takes the codes as they are.
FT_UInt FromSymbolCmap(FT_Face face, unsigned code) {
    if (Select(face, FT_ENCODING_MS_SYMBOL)) {
        if (FT_UInt g = FT_Get_Char_Index(face, 0xF000 + code)) return g;
        return FT_Get_Char_Index(face, code);
    }
    if (Select(face, FT_ENCODING_ADOBE_CUSTOM)) return FT_Get_Char_Index(face, code);
    return 0;
}

}  // namespace

char32_t CharsetToUnicode(BYTE charset, unsigned code) {
    if (code > 255) return 0;
    if (code < 0x80) return code;
    if (charset == 0 || charset == 1) return code < 0xA0 ? kWindows1252High[code - 0x80] : code;
    if (charset == kSymbolCharset) return code;
    return TableFor(charset)[code];
}

int UnicodeToCharset(BYTE charset, char32_t ch) {
    if (charset == kSymbolCharset && ch >= 0xF000 && ch <= 0xF0FF) return int(ch - 0xF000);
    const Codes& codes = CodesFor(charset);
    const auto it = codes.find(ch);
    return it != codes.end() ? it->second : -1;
}

std::string EncodeInCharset(BYTE charset, std::u32string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (const char32_t ch : text) {
        const int code = UnicodeToCharset(charset, ch);
        encoded.push_back(code >= 0 ? char(code) : kDefaultCharacter);
    }
    return encoded;
}

FT_UInt GlyphForCode(FT_Face face, BYTE charset, unsigned code) {
    if (!face || code > 255) return 0;
    if (charset == kSymbolCharset) {
        if (FT_UInt g = FromSymbolCmap(face, code)) return g;
        return Select(face, FT_ENCODING_UNICODE) ? FT_Get_Char_Index(face, code) : 0;
    }
    const char32_t ch = CharsetToUnicode(charset, code);
    if (Select(face, FT_ENCODING_UNICODE)) return ch ? FT_Get_Char_Index(face, ch) : 0;
    // A font with only a symbol cmap still shows its glyphs for the codes.
    return FromSymbolCmap(face, code);
}

}  // namespace glyphs
