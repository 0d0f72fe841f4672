// The font records the glyph engine takes and fills, under their old
// window-system names and layouts: the logical font (LOGFONTA) a face is
// looked up by, and the glyph metrics (GLYPHMETRICSFLOAT) an outline list
// reports. The binding's header (platform/winapi.h) publishes them with the
// rest of its records; they are declared here so that the engine needs
// nothing of the binding.
#pragma once

#include <cstdint>

namespace winapi {

using BYTE = std::uint8_t;
using LONG = std::int32_t;
using FLOAT = float;
using CHAR = char;

struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[32];
};
static_assert(sizeof(LOGFONTA) == 60);

inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;

struct POINTFLOAT {
    FLOAT x;
    FLOAT y;
};

struct GLYPHMETRICSFLOAT {
    FLOAT gmfBlackBoxX;
    FLOAT gmfBlackBoxY;
    POINTFLOAT gmfptGlyphOrigin;
    FLOAT gmfCellIncX;
    FLOAT gmfCellIncY;
};
static_assert(sizeof(GLYPHMETRICSFLOAT) == 24);

}  // namespace winapi
