// TFont: a font description whose window-system font is made lazily from it.
#include "classlib/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ansi_text.h"

using namespace cls;
using namespace winapi;

namespace {

constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;

// a * b / c rounded to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c) {
    // Widened before multiplying, so that the product of two large ints does not overflow.
    const long long product = static_cast<long long>(a) * b;
    // Half the divisor is added away from zero because integer division truncates towards it: 10 *
    // 96 / 72 gives (960 + 36) / 72 = 13, and -13 * 72 / 96 gives (-936 - 48) / 96 = -10.
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// Stores `value` in `field`; whether that changed it.
template <typename T>
bool replace(T& field, const T& value) {
    if (value == field) return false;
    field = value;
    return true;
}

}  // namespace

TFont::TFont() = default;

TFont::~TFont() { releaseHandle(); }

// Clearing the handle makes the next Handle() call build a font from the current fields. The
// setters come here only when a value really changed, and a handle fetched before that is no
// longer valid.
void TFont::releaseHandle() {
    if (handle_ != nullptr) {
        DeleteObject(handle_);
        handle_ = nullptr;
    }
}

void TFont::SetName(const AnsiString& Name) {
    if (replace(name_, Name)) releaseHandle();
}

void TFont::SetHeight(int Height) {
    if (replace(height_, Height)) releaseHandle();
}

// Points and height have opposite signs: SetSize(10) stores a height of -13, and Size() turns that
// back into 10.
int TFont::Size() const { return -mulDiv(height_, kPointsPerInch, kPixelsPerInch); }

void TFont::SetSize(int Points) { SetHeight(-mulDiv(Points, kPixelsPerInch, kPointsPerInch)); }

void TFont::SetStyle(TFontStyles Style) {
    if (replace(style_, Style)) releaseHandle();
}

void TFont::SetCharset(TFontCharset Charset) {
    if (replace(charset_, Charset)) releaseHandle();
}

// The colour is no part of the window-system font: the handle stays.
void TFont::SetColor(TColor Color) { color_ = Color; }

void TFont::Assign(const TFont& Source) {
    // The setters below compare field by field, so assigning an equal font, or one that differs
    // only in colour, keeps the existing handle.
    if (&Source == this) return;
    SetName(Source.name_);
    SetHeight(Source.height_);
    SetStyle(Source.style_);
    SetCharset(Source.charset_);
    SetColor(Source.color_);
}

bool TFont::SameAs(const TFont& Other) const {
    return name_ == Other.name_ && height_ == Other.height_ && style_ == Other.style_ &&
           charset_ == Other.charset_ && color_ == Other.color_;
}

// The font keeps ownership of the handle it returns and deletes it itself. If creation gives null,
// nothing is cached and the next call tries again.
HFONT TFont::Handle() const {
    if (handle_ == nullptr) {
        // Zeroed first, because the name is copied in without its terminating zero.
        LOGFONTA font{};
        font.lfHeight = height_;
        font.lfWeight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        font.lfItalic = style_.Contains(fsItalic) ? 1 : 0;
        font.lfUnderline = style_.Contains(fsUnderline) ? 1 : 0;
        font.lfStrikeOut = style_.Contains(fsStrikeOut) ? 1 : 0;
        font.lfCharSet = charset_;
        // The face name field holds 31 characters and the terminating zero.
        const std::size_t length = std::min(name_.size(), sizeof font.lfFaceName - 1);
        std::memcpy(font.lfFaceName, name_.data(), length);
        handle_ = CreateFontIndirectA(&font);
    }
    return handle_;
}

QFont TFont::ToQFont() const {
    QFont font(classlib::ToQString(name_));
    // QFont takes only positive pixel sizes, so the sign of the height is dropped; a height of 0
    // leaves QFont's default size.
    if (height_ != 0) font.setPixelSize(std::abs(height_));
    font.setBold(style_.Contains(fsBold));
    font.setItalic(style_.Contains(fsItalic));
    font.setUnderline(style_.Contains(fsUnderline));
    font.setStrikeOut(style_.Contains(fsStrikeOut));
    return font;
}

void TFont::AssignQFont(const QFont& Source) {
    SetName(classlib::ToAnsiString(Source.family()));
    // QFont reports a pixel size of -1 when its size was set in points. A 12 point font then
    // becomes 12 * 96 / 72 = 16, stored as -16.
    if (Source.pixelSize() > 0)
        SetHeight(-Source.pixelSize());
    else  // given in points: the character height at 96 pixels per inch
        SetHeight(
            -static_cast<int>(std::lround(Source.pointSizeF() * kPixelsPerInch / kPointsPerInch)));
    // Built up from an empty set, so styles that Source lacks are cleared here; the charset and
    // colour stay as they were.
    TFontStyles style;
    if (Source.bold()) style << fsBold;
    if (Source.italic()) style << fsItalic;
    if (Source.underline()) style << fsUnderline;
    if (Source.strikeOut()) style << fsStrikeOut;
    SetStyle(style);
}
