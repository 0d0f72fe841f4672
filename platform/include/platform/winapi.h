// The window-system binding the panel is written against: device contexts,
// pixel formats, rendering contexts, palettes, GDI fonts and their glyph
// display lists, device capabilities and display settings, under their old
// window-system names and record layouts, carried out by the binding
// platform.h selects (GLX on X11, EGL on Wayland and on request).
//
// Every handle (device context, rendering context, palette, font, printer
// device) is an entry of one handle table, so tests can count what is alive
// (platform::LiveHandleCount). Failures set the calling thread's last-error
// code (GetLastError) and return the documented failure value; X protocol
// errors are trapped and turned into error codes, never into a process exit.
//
// This header includes no X11 header: window handles are X window ids. Every
// name is in namespace winapi, clear of the names X11 and OpenGL programs
// already have (Xmd.h's BOOL and BYTE, among others).
#pragma once

#include <cstddef>
#include <cstdint>

// The font records (LOGFONTA, GLYPHMETRICSFLOAT and the scalar types they are
// made of) are the glyph engine's, declared there in this namespace.
#include "glyphs/font_records.h"

namespace winapi {

using BOOL = int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;

struct HandleEntry;  // opaque: a slot of the handle table
using HANDLE = HandleEntry*;
using HGDIOBJ = HANDLE;
using HDC = HANDLE;
using HGLRC = HANDLE;
using HPALETTE = HANDLE;
using HFONT = HANDLE;
using HWND = unsigned long;  // an X window id; 0 stands for the whole screen
using PROC = void (*)();     // a function found by wglGetProcAddress, cast to its type to call

// ---------------------------------------------------------------- records

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);

inline constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
inline constexpr DWORD PFD_STEREO = 0x00000002;
inline constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
inline constexpr DWORD PFD_DRAW_TO_BITMAP = 0x00000008;
inline constexpr DWORD PFD_SUPPORT_GDI = 0x00000010;
inline constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
inline constexpr DWORD PFD_GENERIC_FORMAT = 0x00000040;
inline constexpr DWORD PFD_NEED_PALETTE = 0x00000080;
inline constexpr DWORD PFD_NEED_SYSTEM_PALETTE = 0x00000100;
inline constexpr DWORD PFD_SWAP_LAYER_BUFFERS = 0x00000800;
inline constexpr DWORD PFD_GENERIC_ACCELERATED = 0x00001000;
// Request-only flags of ChoosePixelFormat: the property may be either way.
inline constexpr DWORD PFD_DEPTH_DONTCARE = 0x20000000;
inline constexpr DWORD PFD_DOUBLEBUFFER_DONTCARE = 0x40000000;
inline constexpr DWORD PFD_STEREO_DONTCARE = 0x80000000;
inline constexpr BYTE PFD_TYPE_RGBA = 0;
inline constexpr BYTE PFD_TYPE_COLORINDEX = 1;
inline constexpr BYTE PFD_MAIN_PLANE = 0;

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];  // palNumEntries entries follow in place
};

inline constexpr int WGL_FONT_LINES = 0;
inline constexpr int WGL_FONT_POLYGONS = 1;

// Attributes of wglChoosePixelFormatARB (the pixel-format, multisample and
// sRGB extensions) and of wglCreateContextAttribsARB, with the values the
// extensions give them.
inline constexpr int WGL_DRAW_TO_WINDOW_ARB = 0x2001;
inline constexpr int WGL_SUPPORT_GDI_ARB = 0x200F;
inline constexpr int WGL_SUPPORT_OPENGL_ARB = 0x2010;
inline constexpr int WGL_DOUBLE_BUFFER_ARB = 0x2011;
inline constexpr int WGL_STEREO_ARB = 0x2012;
inline constexpr int WGL_PIXEL_TYPE_ARB = 0x2013;
inline constexpr int WGL_COLOR_BITS_ARB = 0x2014;
inline constexpr int WGL_ALPHA_BITS_ARB = 0x201B;
inline constexpr int WGL_ACCUM_BITS_ARB = 0x201D;
inline constexpr int WGL_DEPTH_BITS_ARB = 0x2022;
inline constexpr int WGL_STENCIL_BITS_ARB = 0x2023;
inline constexpr int WGL_TYPE_RGBA_ARB = 0x202B;
inline constexpr int WGL_TYPE_COLORINDEX_ARB = 0x202C;
inline constexpr int WGL_SAMPLE_BUFFERS_ARB = 0x2041;
inline constexpr int WGL_SAMPLES_ARB = 0x2042;
inline constexpr int WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB = 0x20A9;

inline constexpr int WGL_CONTEXT_MAJOR_VERSION_ARB = 0x2091;
inline constexpr int WGL_CONTEXT_MINOR_VERSION_ARB = 0x2092;
inline constexpr int WGL_CONTEXT_FLAGS_ARB = 0x2094;
inline constexpr int WGL_CONTEXT_PROFILE_MASK_ARB = 0x9126;
inline constexpr int WGL_CONTEXT_OPENGL_NO_ERROR_ARB = 0x31B3;
inline constexpr int WGL_CONTEXT_DEBUG_BIT_ARB = 0x0001;
inline constexpr int WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB = 0x0002;
inline constexpr int WGL_CONTEXT_ROBUST_ACCESS_BIT_ARB = 0x0004;
inline constexpr int WGL_CONTEXT_CORE_PROFILE_BIT_ARB = 0x0001;
inline constexpr int WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB = 0x0002;
inline constexpr int WGL_CONTEXT_ES2_PROFILE_BIT_EXT = 0x0004;

struct DEVMODEA {
    BYTE dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    BYTE dmPrinterOrDisplay[16];  // the printer fields or the display position
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[32];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};
static_assert(sizeof(DEVMODEA) == 156);
static_assert(offsetof(DEVMODEA, dmBitsPerPel) == 104);

inline constexpr DWORD DM_BITSPERPEL = 0x00040000;
inline constexpr DWORD DM_PELSWIDTH = 0x00080000;
inline constexpr DWORD DM_PELSHEIGHT = 0x00100000;
inline constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
inline constexpr LONG DISP_CHANGE_RESTART = 1;
inline constexpr LONG DISP_CHANGE_FAILED = -1;
inline constexpr LONG DISP_CHANGE_BADMODE = -2;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];  // colour table or the three bit-field masks
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr DWORD SRCCOPY = 0x00CC0020;

// GetDeviceCaps indices
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// GetStockObject indices
inline constexpr int DEFAULT_PALETTE = 15;

inline constexpr UINT GDI_ERROR = 0xFFFFFFFFu;

// Error codes, as the old window system documents them.
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_INVALID_FUNCTION = 1;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_INVALID_DATA = 13;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_BUSY = 170;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_DC_NOT_FOUND = 1425;
inline constexpr DWORD ERROR_INVALID_PIXEL_FORMAT = 2000;
inline constexpr DWORD ERROR_NO_SYSTEM_RESOURCES = 1450;
inline constexpr DWORD ERROR_TRANSFORM_NOT_SUPPORTED = 2004;
// wglCreateContextAttribsARB: the version or the profile asked for is not offered.
inline constexpr DWORD ERROR_INVALID_VERSION_ARB = 0x2095;
inline constexpr DWORD ERROR_INVALID_PROFILE_ARB = 0x2096;

// ------------------------------------------------------------- operations

DWORD GetLastError();
void SetLastError(DWORD code);

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
// Returns the number of formats; fills `descriptor` when it is not null.
int DescribePixelFormat(HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor);

// The formats that meet the zero-ended attribute list (pairs of name and
// value); this binding reports at most one, the best match, in `formats`.
// The float list is not read. FALSE only for an invalid call: no format
// meeting the list gives TRUE and a count of 0.
BOOL wglChoosePixelFormatARB(HDC dc, const int* attributes, const FLOAT* floatAttributes,
                             UINT maxFormats, int* formats, UINT* count);

HGLRC wglCreateContext(HDC dc);
// A context of the attribute list (zero-ended pairs of name and value: version,
// flags, profile, no-error), sharing `share`'s lists when not null; null with
// ERROR_INVALID_VERSION_ARB or ERROR_INVALID_PROFILE_ARB when the driver
// cannot make it.
HGLRC wglCreateContextAttribsARB(HDC dc, HGLRC share, const int* attributes);
BOOL wglMakeCurrent(HDC dc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);
BOOL wglShareLists(HGLRC source, HGLRC target);
// The rendering context current on the calling thread and the device context
// it was made current with, as wglMakeCurrent left them; null when none is.
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
BOOL SwapBuffers(HDC dc);
// An OpenGL function of the current context's driver by name, through the
// binding's own lookup (glXGetProcAddressARB, eglGetProcAddress); null with
// ERROR_PROC_NOT_FOUND when the binding knows no function of that name.
PROC wglGetProcAddress(const char* name);
// The swap interval (WGL_EXT_swap_control) of the surface the current
// context draws on: swaps wait for `interval` vertical periods, 0 not at all.
// FALSE with ERROR_INVALID_DATA for a negative interval, ERROR_DC_NOT_FOUND
// when no context is current, ERROR_NOT_SUPPORTED when the binding cannot set
// that interval.
BOOL wglSwapIntervalEXT(int interval);
// The interval the current surface's swaps have, as the driver reports it;
// -1 when it cannot tell (no context current: ERROR_DC_NOT_FOUND; no such
// report: ERROR_NOT_SUPPORTED).
int wglGetSwapIntervalEXT();

HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

HFONT CreateFontIndirectA(const LOGFONTA* font);
int GetObjectA(HGDIOBJ object, int bytes, void* buffer);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                         FLOAT extrusion, int format, GLYPHMETRICSFLOAT* metrics);
BOOL wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase);

int GetDeviceCaps(HDC dc, int index);
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);

}  // namespace winapi
