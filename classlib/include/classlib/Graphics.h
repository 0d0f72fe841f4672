// Font descriptions of the class library.
#pragma once

#include <cstdint>
#include <initializer_list>

#include <QFont>

#include "classlib/System.h"
#include "platform/winapi.h"

namespace cls {

// A style of a font's face.
enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of TFontStyle: bit n is member n.
class TFontStyles {
public:
    // The empty set, or the set of `members`.
    // @{
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> members) {
        for (TFontStyle m : members) bits_ |= static_cast<std::uint8_t>(1u << m);
    }
    // @}
    // Whether `m` is a member.
    constexpr bool Contains(TFontStyle m) const { return bits_ & (1u << m); }
    // Adds `m`.
    constexpr TFontStyles& operator<<(TFontStyle m) {
        bits_ |= static_cast<std::uint8_t>(1u << m);
        return *this;
    }
    // Removes `m`.
    constexpr TFontStyles& operator>>(TFontStyle m) {
        bits_ &= static_cast<std::uint8_t>(~(1u << m));
        return *this;
    }
    // The members as bits.
    constexpr std::uint8_t Bits() const { return bits_; }
    // Whether the sets have the same members. Written out, not defaulted: the
    // installed headers stay valid C++17.
    // @{
    constexpr bool operator==(const TFontStyles& Other) const { return bits_ == Other.bits_; }
    constexpr bool operator!=(const TFontStyles& Other) const { return bits_ != Other.bits_; }
    // @}

private:
    std::uint8_t bits_ = 0;
};

// A character set's code (winapi::ANSI_CHARSET, DEFAULT_CHARSET, ...).
using TFontCharset = std::uint8_t;

// A font description: face name, height (negative: the character height in
// pixels, positive: the cell height), style, character set and colour. Its
// Handle is a window-system font made from the description, made on first use
// and made anew after any change; the description owns it.
class TFont {
public:
    TFont();
    ~TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    // The face name.
    // @{
    AnsiString Name() const { return name_; }
    void SetName(const AnsiString& Name);
    // @}
    // The height (see above).
    // @{
    int Height() const { return height_; }
    void SetHeight(int Height);
    // @}
    // The size in points at 96 pixels per inch, from Height.
    // @{
    int Size() const;
    void SetSize(int Points);
    // @}
    // The style.
    // @{
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles Style);
    // @}
    // The character set.
    // @{
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset Charset);
    // @}
    // The colour.
    // @{
    TColor Color() const { return color_; }
    void SetColor(TColor Color);
    // @}

    // Copies every attribute of `Source`; this object keeps its identity.
    void Assign(const TFont& Source);
    // Whether every attribute equals `Other`'s.
    bool SameAs(const TFont& Other) const;

    // The window-system font of this description (a LOGFONTA font).
    winapi::HFONT Handle() const;

    // The description as a Qt font (family, pixel size |Height|, bold, italic,
    // underline, strike-out) and back; Assign from a QFont keeps Charset and
    // Color and sets a negative (character) height.
    // @{
    QFont ToQFont() const;
    void AssignQFont(const QFont& Source);
    // @}

private:
    void releaseHandle();

    AnsiString name_ = "MS Sans Serif";
    int height_ = -11;
    TFontStyles style_;
    TFontCharset charset_ = winapi::DEFAULT_CHARSET;
    TColor color_ = clWindowText;
    mutable winapi::HFONT handle_ = nullptr;
};

}  // namespace cls
