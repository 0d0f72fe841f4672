// TRenderPort: a panel that gives its owner a ready OpenGL drawing surface.
//
// Set the pixel-format properties (PixelType, PFDFlags, cColorBits, cDepthBits)
// before the panel's window exists, or in OnPreInit. When the window is created
// the panel chooses and sets the pixel format, builds a palette if the format
// needs one and creates the rendering context; with OnInit assigned it makes
// the context current, builds its default outline and bitmap fonts (when
// Font3D_Enabled and Font2D_Enabled say so), calls OnInit and releases the
// context. Every paint calls OnPaint with the context current and swaps the
// buffers (GLSwapBuffers Auto, double-buffered format); every resize calls
// OnResize with the context current. Outside these callbacks no context is
// current: bracket other OpenGL calls with MakeRenderPortCurrent and
// MakeRenderPortNotCurrent.
//
// Services: outline and bitmap fonts as display lists (Create3DFont,
// Get3DTextSize, Draw3DText, Create2DFont, Draw2DText), BMP files as texture
// data (LoadBMPTexture), printing, saving and grabbing the panel's image
// (PrintRenderPort, SaveRenderPortToFile, GrabRenderPortImage), the display's
// colour depth (GetDisplayBPP, SetDisplayBPP) and extension queries
// (QueryOpenGLExtention).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>

#include <QFont>
#include <QImage>
#include <QString>

#include "classlib/ExtCtrls.h"
#include "classlib/Graphics.h"
#include "platform/winapi.h"

class QOpenGLContext;

namespace platform {
class PreparedFontOutlines;
}

// The glyph lists and metrics of an outline font (Create3DFont).
struct OpenGLFont3D {
    std::int32_t FirstGlyph = 0;  // the code of the first glyph
    std::int32_t NumGlyphs = 0;   // how many glyphs, one display list each
    std::uint32_t ListBase = 0;   // the first glyph's list; code c is ListBase + c - FirstGlyph
    float Extrusion = 0.0f;       // the depth of the glyphs, in em units
    // NumGlyphs metrics in em units, owned by the record.
    winapi::GLYPHMETRICSFLOAT* GlyphMetrics = nullptr;
};

// The glyph lists of a bitmap font (Create2DFont).
struct OpenGLFont2D {
    std::int32_t FirstGlyph = 0;  // the code of the first glyph
    std::int32_t NumGlyphs = 0;   // how many glyphs, one display list each
    std::uint32_t ListBase = 0;   // the first glyph's list; code c is ListBase + c - FirstGlyph
};

// Pixels of a BMP file laid out for glTexImage2D (LoadBMPTexture): rows bottom
// first, tightly packed, RGB or RGBA with opaque alpha. The caller owns it.
struct BMPTexture {
    std::int32_t Components = 0;    // 3 (RGB) or 4 (RGBA): glTexImage2D's internal format
    std::int32_t Width = 0;         // in pixels
    std::int32_t Height = 0;        // in pixels
    std::int32_t Format = 0;        // GL_RGB or GL_RGBA
    std::int32_t Type = 0;          // GL_UNSIGNED_BYTE
    unsigned char* Data = nullptr;  // Width x Height pixels, owned by the record
};

// Frees a record and what it owns. The list deletions act on the OpenGL
// context current at the time.
void DestroyOpenGLFont3D(OpenGLFont3D* Font);
// Frees a bitmap font record and its lists, in the context current at the time.
void DestroyOpenGLFont2D(OpenGLFont2D* Font);
// Frees a texture record and its pixels.
void DestroyBMPTexture(BMPTexture* Texture);

// PFDFlags as the property system carries it: the members of TPFDFlags as bits
// (bit n for member n), so that the designer offers each member as a check box
// and form descriptions name the members ("TPFDFlagBits::f_PFD_STEREO|...").
class TPFDFlagBits {
    Q_GADGET

public:
    // One bit per member of TRenderPort::TPFDFlags.
    enum Member : std::uint16_t {
        f_PFD_DRAW_TO_WINDOW = 1u << 0,
        f_PFD_DRAW_TO_BITMAP = 1u << 1,
        f_PFD_SUPPORT_GDI = 1u << 2,
        f_PFD_SUPPORT_OPENGL = 1u << 3,
        f_PFD_GENERIC_ACCELERATED = 1u << 4,
        f_PFD_GENERIC_FORMAT = 1u << 5,
        f_PFD_NEED_PALETTE = 1u << 6,
        f_PFD_NEED_SYSTEM_PALETTE = 1u << 7,
        f_PFD_DOUBLEBUFFER = 1u << 8,
        f_PFD_STEREO = 1u << 9,
        f_PFD_SWAP_LAYER_BUFFERS = 1u << 10
    };
    Q_DECLARE_FLAGS(Set, Member)
    Q_FLAG(Set)
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TPFDFlagBits::Set)

// GLContextFlags as the property system carries it, in the same shape as
// TPFDFlagBits: bit n for member n of TGLContextFlags.
class TGLContextFlagBits {
    Q_GADGET

public:
    // The members as bits.
    enum Member : std::uint8_t {
        gcf_Debug = 1u << 0,
        gcf_ForwardCompatible = 1u << 1,
        gcf_Robust = 1u << 2,
        gcf_NoError = 1u << 3
    };
    Q_DECLARE_FLAGS(Set, Member)
    Q_FLAG(Set)
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TGLContextFlagBits::Set)

namespace renderport {
class CallbackScope;
class DebugOutput;
}  // namespace renderport

// The panel: a native window bound to an OpenGL rendering context, with the
// font, texture, output and display services described at the top of this
// file.
class TRenderPort : public cls::TCustomPanel {
    Q_OBJECT
    // Published properties, as form descriptions and the designer see them.
    // Where the property system carries another shape than the field (the
    // flag set as TPFDFlagBits, the bit counts as int, the fonts as QFont, the
    // floats as double), a private adapter below converts.
    Q_PROPERTY(TPFDPixelTypes PixelType READ PixelType WRITE SetPFDPixelType)
    Q_PROPERTY(TPFDFlagBits::Set PFDFlags READ PFDFlagsProperty WRITE SetPFDFlagsProperty)
    Q_PROPERTY(int cColorBits READ cColorBits WRITE SetColorBitsProperty)
    Q_PROPERTY(int cDepthBits READ cDepthBits WRITE SetDepthBitsProperty)
    Q_PROPERTY(TOpenGLSwapBuffers GLSwapBuffers READ GLSwapBuffers WRITE SetGLSwapBuffers)
    Q_PROPERTY(int PixelsPerInch READ PixelsPerInch WRITE SetOpenGLPixelsPerInch)
    Q_PROPERTY(TOpenGLPrintScale PrintScale READ PrintScale WRITE SetOpenGLPrintScale)
    Q_PROPERTY(bool Font3D_Enabled READ Font3D_Enabled WRITE SetFont3D_Enabled)
    Q_PROPERTY(QFont Font3D_Type READ Font3DTypeProperty WRITE SetFont3DTypeProperty)
    Q_PROPERTY(int Font3D_FirstGylph READ Font3D_FirstGylph WRITE SetFont3D_FirstGylph)
    Q_PROPERTY(int Font3D_NumGylph READ Font3D_NumGylph WRITE SetFont3D_NumGylph)
    Q_PROPERTY(double Font3D_MaxDeviation READ Font3DMaxDeviationProperty WRITE
                   SetFont3DMaxDeviationProperty)
    Q_PROPERTY(
        double Font3D_Extrustion READ Font3DExtrustionProperty WRITE SetFont3DExtrustionProperty)
    Q_PROPERTY(TFont3DFormat Font3D_Format READ Font3D_Format WRITE SetFont3DFormat)
    Q_PROPERTY(bool Font2D_Enabled READ Font2D_Enabled WRITE SetFont2D_Enabled)
    Q_PROPERTY(QFont Font2D_Type READ Font2DTypeProperty WRITE SetFont2DTypeProperty)
    Q_PROPERTY(int Font2D_FirstGylph READ Font2D_FirstGylph WRITE SetFont2D_FirstGylph)
    Q_PROPERTY(int Font2D_NumGylph READ Font2D_NumGylph WRITE SetFont2D_NumGylph)
    Q_PROPERTY(int cStencilBits READ cStencilBits WRITE SetStencilBitsProperty)
    Q_PROPERTY(int cAlphaBits READ cAlphaBits WRITE SetAlphaBitsProperty)
    Q_PROPERTY(int cAccumBits READ cAccumBits WRITE SetAccumBitsProperty)
    Q_PROPERTY(int Samples READ Samples WRITE SetSamples)
    Q_PROPERTY(bool SRGBCapable READ SRGBCapable WRITE SetSRGBCapable)
    Q_PROPERTY(int GLVersionMajor READ GLVersionMajor WRITE SetGLVersionMajor)
    Q_PROPERTY(int GLVersionMinor READ GLVersionMinor WRITE SetGLVersionMinor)
    Q_PROPERTY(TGLProfile GLProfile READ GLProfile WRITE SetGLProfile)
    Q_PROPERTY(TGLContextFlagBits::Set GLContextFlags READ GLContextFlagsProperty WRITE
                   SetGLContextFlagsProperty)
    Q_PROPERTY(int SwapInterval READ SwapInterval WRITE SetSwapInterval)

public:
    // The pixel type asked for: RGBA or colour index.
    enum TPFDPixelTypes : std::uint8_t { f_PFD_TYPE_RGBA, f_PFD_TYPE_COLORINDEX };
    Q_ENUM(TPFDPixelTypes)
    // The pixel-format flags, one per PFD_ flag of the descriptor.
    enum TPFDFlags : std::uint8_t {
        f_PFD_DRAW_TO_WINDOW,
        f_PFD_DRAW_TO_BITMAP,
        f_PFD_SUPPORT_GDI,
        f_PFD_SUPPORT_OPENGL,
        f_PFD_GENERIC_ACCELERATED,
        f_PFD_GENERIC_FORMAT,
        f_PFD_NEED_PALETTE,
        f_PFD_NEED_SYSTEM_PALETTE,
        f_PFD_DOUBLEBUFFER,
        f_PFD_STEREO,
        f_PFD_SWAP_LAYER_BUFFERS
    };
    Q_ENUM(TPFDFlags)
    // Whether the panel swaps the buffers after OnPaint (Auto) or the owner
    // calls SwapBuffers (Manual).
    enum TOpenGLSwapBuffers : std::uint8_t { Auto, Manual };
    Q_ENUM(TOpenGLSwapBuffers)
    // How PrintRenderPort places the image on the page: at PixelsPerInch
    // (pglNone), stretched to the page (pglPrintToFit) or as large as fits with
    // its proportions (pglProportional).
    enum TOpenGLPrintScale : std::uint8_t { pglNone, pglPrintToFit, pglProportional };
    Q_ENUM(TOpenGLPrintScale)
    // The outline fonts' glyphs as line loops or as filled polygons.
    enum TFont3DFormat : std::uint8_t { f_WGL_FONT_LINES, f_WGL_FONT_POLYGONS };
    Q_ENUM(TFont3DFormat)
    // The profile asked for with a version: compatibility, core or OpenGL ES.
    enum TGLProfile : std::uint8_t { glp_Compatibility, glp_Core, glp_ES };
    Q_ENUM(TGLProfile)
    // The context flags: debug, forward-compatible, robust access, no errors.
    enum TGLContextFlags : std::uint8_t {
        gcf_Debug,
        gcf_ForwardCompatible,
        gcf_Robust,
        gcf_NoError
    };
    Q_ENUM(TGLContextFlags)

    // A set of TGLContextFlags: bit n is member n.
    class TGLContextFlagSet {
    public:
        constexpr TGLContextFlagSet() = default;
        // The set of the members listed.
        constexpr TGLContextFlagSet(std::initializer_list<TGLContextFlags> members) {
            for (TGLContextFlags m : members) *this << m;
        }
        // The set of the bits given (bit n: member n); bits 4 to 7 are dropped.
        static constexpr TGLContextFlagSet FromBits(std::uint8_t bits) {
            TGLContextFlagSet s;
            s.bits_ = bits & kAllBits;
            return s;
        }
        // Whether m is in the set.
        constexpr bool Contains(TGLContextFlags m) const { return m <= 3 && (bits_ >> m) & 1u; }
        // Adds m.
        constexpr TGLContextFlagSet& operator<<(TGLContextFlags m) {
            if (m <= 3) bits_ = static_cast<std::uint8_t>(bits_ | (1u << m));
            return *this;
        }
        // Removes m.
        constexpr TGLContextFlagSet& operator>>(TGLContextFlags m) {
            if (m <= 3) bits_ = static_cast<std::uint8_t>(bits_ & ~(1u << m));
            return *this;
        }
        // The set as bits.
        constexpr std::uint8_t Bits() const { return bits_; }
        // Whether no member is in the set.
        constexpr bool Empty() const { return bits_ == 0; }
        // Whether both sets hold the same members.
        constexpr bool operator==(const TGLContextFlagSet& Other) const {
            return bits_ == Other.bits_;
        }
        // Whether the sets differ.
        constexpr bool operator!=(const TGLContextFlagSet& Other) const {
            return bits_ != Other.bits_;
        }

    private:
        static constexpr std::uint8_t kAllBits = 0x0F;
        std::uint8_t bits_ = 0;
    };

    // A set of TPFDFlags in 16 bits: bit n is member n; bits 11 to 15 stay 0.
    class TPFDFlagSet {
    public:
        constexpr TPFDFlagSet() = default;  // the empty set
        // The set of the members listed.
        constexpr TPFDFlagSet(std::initializer_list<TPFDFlags> members) {
            for (TPFDFlags m : members) *this << m;
        }
        // The set whose bit n is member n (bits 11 to 15 are dropped).
        static constexpr TPFDFlagSet FromBits(std::uint16_t bits) {
            TPFDFlagSet s;
            s.bits_ = bits & kAllBits;
            return s;
        }
        // Whether the member is in the set.
        constexpr bool Contains(TPFDFlags m) const { return m <= 10 && (bits_ >> m) & 1u; }
        // Adds a member (Include).
        constexpr TPFDFlagSet& operator<<(TPFDFlags m) {
            if (m <= 10) bits_ = static_cast<std::uint16_t>(bits_ | (1u << m));
            return *this;
        }
        // Removes a member (Exclude).
        constexpr TPFDFlagSet& operator>>(TPFDFlags m) {
            if (m <= 10) bits_ = static_cast<std::uint16_t>(bits_ & ~(1u << m));
            return *this;
        }
        constexpr std::uint16_t Bits() const { return bits_; }  // bit n is member n
        constexpr bool Empty() const { return bits_ == 0; }     // no member
        // Whether both sets have the same members.
        constexpr bool operator==(const TPFDFlagSet& Other) const { return bits_ == Other.bits_; }
        // Whether the sets differ in a member.
        constexpr bool operator!=(const TPFDFlagSet& Other) const { return bits_ != Other.bits_; }

    private:
        static constexpr std::uint16_t kAllBits = 0x07FF;
        std::uint16_t bits_ = 0;
    };

    // A panel owned by Owner (may be null), with the published properties at
    // their stored defaults and no window or context yet.
    explicit TRenderPort(TComponent* Owner);
    ~TRenderPort() override;
    // Deleting a panel while one of its callbacks (OnPreInit, OnInit,
    // OnResize, OnPaint, the mouse handlers) runs, also from inside the
    // callback itself, defers its destruction: it runs no further callbacks
    // and is destroyed by the event loop (deleteLater) once the outermost
    // callback has returned, or as the application object goes when no loop
    // turns again. A panel deleted with its parent goes at once,
    // unless one of its callbacks runs: then the parent goes without it, and
    // the panel, hidden and without window or context, goes as above. (A
    // destroying operator delete: the library is C++20, and the virtual
    // destructor reaches it from code of any standard. A subclass defined in
    // C++17 code has a deleting destructor of its own, which C++17 cannot
    // give a destroying delete: `delete` destroys it at once, so inside its
    // callbacks it calls Release instead, and its ancestors are deleted
    // there with deleteLater.)
#if defined(__cpp_impl_destroying_delete) && defined(__cpp_lib_destroying_delete)
    static void operator delete(TRenderPort* Panel, std::destroying_delete_t);
#endif
    // Deletes the panel as `delete` of a TRenderPort does, from code of any
    // standard: at once outside its callbacks; inside one, once the outermost
    // callback has returned, running no callback meanwhile.
    void Release();

    // ---- published properties (getter, setter)
    // The pixel type asked for (PixelType; default RGBA). Like every pixel-format
    // property, read when the window is created.
    TPFDPixelTypes PixelType() const { return FPixelType; }
    void SetPFDPixelType(TPFDPixelTypes Value);  // sets PixelType
    // The pixel-format flags asked for (PFDFlags; default draw to window,
    // support OpenGL, double buffer).
    TPFDFlagSet PFDFlags() const { return FPFDFlags; }
    void SetPFDFlags(TPFDFlagSet Value);  // sets PFDFlags
    // The colour bits asked for (cColorBits; default 32).
    std::uint8_t cColorBits() const { return FcColorBits; }
    void SetPFDNumColorBits(std::uint8_t Value);  // sets cColorBits
    // The depth-buffer bits asked for (cDepthBits; default 32).
    std::uint8_t cDepthBits() const { return FcDepthBits; }
    void SetPFDNumDepthBits(std::uint8_t Value);  // sets cDepthBits
    // Who swaps the buffers after a paint (GLSwapBuffers; default Auto).
    TOpenGLSwapBuffers GLSwapBuffers() const { return FGLSwapBuffers; }
    void SetGLSwapBuffers(TOpenGLSwapBuffers Value) {
        FGLSwapBuffers = Value;
    }  // sets GLSwapBuffers
    // The pixels per inch the image is printed at with pglNone (PixelsPerInch; default 96).
    std::int32_t PixelsPerInch() const { return FPixelsPerInch; }
    void SetOpenGLPixelsPerInch(std::int32_t Value);  // sets PixelsPerInch
    // How the image is placed on the printed page (PrintScale; default pglProportional).
    TOpenGLPrintScale PrintScale() const { return FPrintScale; }
    void SetOpenGLPrintScale(TOpenGLPrintScale Value);  // sets PrintScale

    // Whether the default outline font is built before OnInit (Font3D_Enabled).
    bool Font3D_Enabled() const { return FFont3D_Enabled; }
    void SetFont3D_Enabled(bool Value) { FFont3D_Enabled = Value; }  // sets Font3D_Enabled
    // The description of the default outline font, owned by the panel (Font3D_Type).
    TFont* Font3D_Type() const { return FFont3D_Type; }
    void SetFont3DType(const TFont* Value);  // copies Value into Font3D_Type
    // The first code of the default outline font (Font3D_FirstGylph; default 32).
    std::int32_t Font3D_FirstGylph() const { return FFont3D_FirstGylph; }
    void SetFont3D_FirstGylph(std::int32_t Value) { FFont3D_FirstGylph = Value; }  // sets it
    // How many codes the default outline font holds (Font3D_NumGylph; default 96).
    std::int32_t Font3D_NumGylph() const { return FFont3D_NumGylph; }
    void SetFont3D_NumGylph(std::int32_t Value) { FFont3D_NumGylph = Value; }  // sets it
    // The chordal deviation of the default outline font's curves, in em units
    // (Font3D_MaxDeviation; 0: one font unit).
    float Font3D_MaxDeviation() const { return FFont3D_MaxDeviation; }
    void SetFont3D_MaxDeviation(float Value) { FFont3D_MaxDeviation = Value; }  // sets it
    // The depth of the default outline font's glyphs, in em units (Font3D_Extrustion).
    float Font3D_Extrustion() const { return FFont3D_Extrustion; }
    void SetFont3D_Extrustion(float Value) { FFont3D_Extrustion = Value; }  // sets it
    // Lines or polygons for the default outline font (Font3D_Format).
    TFont3DFormat Font3D_Format() const { return FFont3D_Format; }
    void SetFont3DFormat(TFont3DFormat Value);  // sets Font3D_Format

    // Whether the default bitmap font is built before OnInit (Font2D_Enabled).
    bool Font2D_Enabled() const { return FFont2D_Enabled; }
    void SetFont2D_Enabled(bool Value) { FFont2D_Enabled = Value; }  // sets Font2D_Enabled
    // The description of the default bitmap font, owned by the panel (Font2D_Type).
    TFont* Font2D_Type() const { return FFont2D_Type; }
    void SetFont(const TFont* Value);  // copies Value into Font2D_Type
    // The first code of the default bitmap font (Font2D_FirstGylph; default 32).
    std::int32_t Font2D_FirstGylph() const { return FFont2D_FirstGylph; }
    void SetFont2D_FirstGylph(std::int32_t Value) { FFont2D_FirstGylph = Value; }  // sets it
    // How many codes the default bitmap font holds (Font2D_NumGylph; default 96).
    std::int32_t Font2D_NumGylph() const { return FFont2D_NumGylph; }
    void SetFont2D_NumGylph(std::int32_t Value) { FFont2D_NumGylph = Value; }  // sets it

    // What the context is asked for beyond the descriptor of today; read,
    // like the pixel-format properties, when the window is created. The
    // initial values ask for nothing more: the descriptor's stencil, alpha
    // and accumulation fields stay 0, no multisampling, no sRGB, and
    // version 0.0 keeps the legacy creation call. A version other than 0.0
    // makes the context through the attribute-based call with GLProfile and
    // GLContextFlags; SwapInterval -1 leaves the driver's setting. A request
    // the driver cannot meet fails the creation as other failures do; what
    // was granted is GrantedFormat().
    //
    // The stencil bits asked for (cStencilBits; default 0).
    std::uint8_t cStencilBits() const { return FcStencilBits; }
    void SetPFDNumStencilBits(std::uint8_t Value) { FcStencilBits = Value; }  // sets it
    // The alpha bits asked for (cAlphaBits; default 0).
    std::uint8_t cAlphaBits() const { return FcAlphaBits; }
    void SetPFDNumAlphaBits(std::uint8_t Value) { FcAlphaBits = Value; }  // sets it
    // The accumulation bits asked for (cAccumBits; default 0).
    std::uint8_t cAccumBits() const { return FcAccumBits; }
    void SetPFDNumAccumBits(std::uint8_t Value) { FcAccumBits = Value; }  // sets it
    // At least this many samples a pixel (Samples; default 0: no multisampling).
    std::int32_t Samples() const { return FSamples; }
    void SetSamples(std::int32_t Value) { FSamples = Value; }  // sets it
    // An sRGB-capable colour buffer (SRGBCapable; default false).
    bool SRGBCapable() const { return FSRGBCapable; }
    void SetSRGBCapable(bool Value) { FSRGBCapable = Value; }  // sets it
    // The least OpenGL version asked for (GLVersionMajor, GLVersionMinor;
    // default 0.0: the legacy creation call).
    std::int32_t GLVersionMajor() const { return FGLVersionMajor; }
    void SetGLVersionMajor(std::int32_t Value) { FGLVersionMajor = Value; }  // sets it
    // The minor part of the version asked for.
    std::int32_t GLVersionMinor() const { return FGLVersionMinor; }
    void SetGLVersionMinor(std::int32_t Value) { FGLVersionMinor = Value; }  // sets it
    // The profile asked for with a version (GLProfile; default glp_Compatibility).
    TGLProfile GLProfile() const { return FGLProfile; }
    void SetGLProfile(TGLProfile Value) { FGLProfile = Value; }  // sets it
    // The context flags asked for with a version (GLContextFlags; default empty).
    TGLContextFlagSet GLContextFlags() const { return FGLContextFlags; }
    void SetGLContextFlags(TGLContextFlagSet Value) { FGLContextFlags = Value; }  // sets it
    // The swap interval (SwapInterval; default -1: the driver's setting): 0
    // swaps at once, n waits n vertical periods. Set on the context's surface
    // the first time the panel makes its context current, as far as the
    // binding can (GLX through its swap-control extension; EGL's frames are
    // copies that never wait, so it honours only 0); a request it cannot meet
    // is no failure, and GrantedFormat() says what the swaps have. Any
    // negative value leaves the driver's setting.
    std::int32_t SwapInterval() const { return FSwapInterval; }
    void SetSwapInterval(std::int32_t Value) { FSwapInterval = Value; }  // sets it

    // What the panel's context really has, read from the driver (with the
    // context current, then what was current before again) the first time
    // it is asked after the context was made: all zero and false without a
    // context. Profile is glp_Compatibility for a context that reports no
    // profile (a legacy one below 3.2).
    struct TGLFormat {
        std::int32_t MajorVersion = 0;           // GL_MAJOR_VERSION
        std::int32_t MinorVersion = 0;           // GL_MINOR_VERSION
        TGLProfile Profile = glp_Compatibility;  // GL_CONTEXT_PROFILE_MASK, or ES
        TGLContextFlagSet Flags;                 // GL_CONTEXT_FLAGS
        std::int32_t RedBits = 0;                // the colour buffer drawn to
        std::int32_t GreenBits = 0;              // the colour buffer drawn to
        std::int32_t BlueBits = 0;               // the colour buffer drawn to
        std::int32_t AlphaBits = 0;              // the colour buffer drawn to
        std::int32_t DepthBits = 0;              // the depth buffer
        std::int32_t StencilBits = 0;            // the stencil buffer
        std::int32_t Samples = 0;                // GL_SAMPLES
        bool SRGB = false;                       // the colour buffer's encoding is sRGB
        bool DoubleBuffer = false;               // GL_DOUBLEBUFFER
        std::int32_t SwapInterval = -1;          // the driver's answer; -1: it cannot tell
    };
    // What the panel's context was granted (TGLFormat); see above.
    TGLFormat GrantedFormat();
    // The panel's context as Qt sees it, so that Qt's GL classes
    // (QOpenGLFunctions, QOpenGLShaderProgram, QOpenGLBuffer, ...) work with
    // it: wherever the panel makes its context current for its owner
    // (OnInit, OnResize, OnPaint, between MakeRenderPortCurrent and
    // MakeRenderPortNotCurrent) this is QOpenGLContext::currentContext(), and
    // after them Qt's current context is none, as the panel's is. Its
    // format() tells what was granted; the contexts of panels sharing lists
    // are of one share group. The panel owns it: it goes with the context (a
    // context made anew to share lists gets a new one). Null without a
    // context, and where Qt cannot adopt the binding's contexts (EGL on
    // another EGLDisplay than Qt's).
    QOpenGLContext* GLContext();

    // Called every paint with the context current; the buffers are swapped after it.
    TNotifyEvent OnPaint;
    // Called after every resize with the context current (no swap).
    TNotifyEvent OnResize;
    // Called once the context exists, with it current and the default fonts built.
    TNotifyEvent OnInit;
    // Called before the window exists, with no context: the last moment to set
    // the pixel-format properties.
    TNotifyEvent OnPreInit;
    // A message of the driver's debug output (KHR_debug): its source, type,
    // id, severity (the GL_DEBUG_* values) and text.
    using TDebugMessageEvent =
        std::function<void(TObject* Sender, unsigned int Source, unsigned int Type, unsigned int Id,
                           unsigned int Severity, const AnsiString& Message)>;
    // With gcf_Debug in GLContextFlags: called for each message of the
    // panel's context, on the GUI thread, inside the OpenGL call that caused
    // it (synchronous debug output, set up the first time the panel makes its
    // context current). The handler must make no OpenGL call; an exception it
    // raises is shown once the OpenGL call has returned. Without gcf_Debug the
    // panel installs no message callback.
    TDebugMessageEvent OnDebugMessage;

    // Chooses and sets the pixel format and makes the rendering context (and
    // palette); done when the window is created. False on failure, with a message.
    bool CreateGLContext();
    // Frees the default fonts' lists with this panel's context current (every
    // context numbers its lists from 1), makes current again what was current
    // before, then deletes the context: another panel's lists and context
    // stay as they were.
    void DestroyGLContext();
    // Makes the panel's context current (and realises its palette), for
    // OpenGL calls outside the callbacks.
    void MakeRenderPortCurrent();
    // Makes no context current (and puts back the previous palette).
    void MakeRenderPortNotCurrent();
    // Shows the back buffer (with GLSwapBuffers Manual).
    void SwapBuffers();
    // Paints at once, as TCustomPanel::Repaint; asked for inside the panel's
    // own OnPaint it queues one repaint for the event loop instead (further
    // requests before it runs add none), so an OnPaint that always asks
    // repaints once per turn of the loop rather than recursing.
    //
    // The panel's operations (Repaint, MakeRenderPortCurrent,
    // MakeRenderPortNotCurrent, SwapBuffers, CreateGLContext,
    // DestroyGLContext, PanelShareLists, ShareListsOnCreate, Create3DFont(),
    // Create2DFont(), PrintRenderPort, SaveRenderPortToFile,
    // GrabRenderPortImage) belong to the GUI thread: called from another
    // thread they print one warning line and do nothing (false, null or an
    // empty image where they answer).
    void Repaint() override;
    // Makes Other's context share this panel's display lists (and texture
    // objects), as the window system shares them: one set of names for both.
    // It succeeds whenever Other's context holds no lists apart from Other's
    // default fonts. A context that has never been current is made to share
    // at once. One that has (every panel with OnInit) is made anew sharing
    // the lists, and what its owner set is set again in it: with the new
    // context current Other builds its default fonts again (their ListBase
    // changes), runs OnInit and then OnResize, and is repainted; state set
    // outside these handlers is not carried over. Whatever context was
    // current before is current afterwards (Other's new one in place of its
    // old one). Fails (false, GetLastError() == ERROR_BUSY) when Other's
    // context holds lists of its own (made in OnInit, with Create3DFont or
    // Create2DFont, or by a panel sharing them), leaving its context and
    // lists as they were; also fails for a missing panel or one without
    // context.
    bool PanelShareLists(TRenderPort* Other);
    // Makes the context this panel creates next share the display lists (and
    // texture objects) of Source's present context, before it is ever
    // current. Its default fonts then use the lists of a panel of that share
    // group whose default fonts have the same properties (a record of its
    // own, the same ListBase; the lists go with the last panel using them),
    // or are built among the shared names. Meant for OnPreInit. When Source has no context by then,
    // or the window system cannot share with it, the new context is made unshared, with no message.
    void ShareListsOnCreate(TRenderPort* Source);

    // ---- outline fonts
    // Texts are 8-bit codes, so Create3DFont and Create2DFont build only the
    // part of FirstGlyph .. FirstGlyph + NumGlyphs - 1 that lies in 0..255:
    // the record's FirstGlyph and NumGlyphs describe that part (one list per
    // code), and a block with no code in 0..255 gives no record, as a failed
    // build does. Every text draws and measures as with the whole block.
    //
    // Texts come in three forms. An AnsiString (and a const char*, read up to
    // its zero byte, null as empty) holds the 8-bit codes themselves: a text
    // with any code outside the record's block draws nothing and measures
    // 0, 0, 0. A QString is Unicode: each character becomes its code in the
    // character set of the font the record was built from (Windows-1252 for
    // ANSI and DEFAULT, and for a record this panel did not build), and a
    // character the set lacks becomes the set's default character '?'; the
    // codes then draw and measure as an AnsiString does.
    //
    // Create3DFont() builds the default outline font from the Font3D_
    // properties, in the current context.
    void Create3DFont();
    // Builds an outline font of Font's face in the current context: the lists
    // of the codes FirstGlyph .. FirstGlyph + NumGlyphs - 1 (see above), flattened
    // to MaxDeviation and extruded by Extrusion (em units), as lines or polygons
    // (Format: WGL_FONT_LINES or WGL_FONT_POLYGONS). Null when the build fails.
    OpenGLFont3D* Create3DFont(TFont* Font, std::int32_t FirstGlyph, std::int32_t NumGlyphs,
                               float MaxDeviation, float Extrusion, std::int32_t Format);
    // Measures Text in Font3D (the default outline font without it) into
    // Size[0..2]: width, height and depth in em units.
    // @{
    void Get3DTextSize(const AnsiString& Text, double* Size);
    void Get3DTextSize(const OpenGLFont3D* Font3D, const AnsiString& Text, double* Size);
    void Get3DTextSize(const char* Text, double* Size);
    void Get3DTextSize(const OpenGLFont3D* Font3D, const char* Text, double* Size);
    void Get3DTextSize(const QString& Text, double* Size);
    void Get3DTextSize(const OpenGLFont3D* Font3D, const QString& Text, double* Size);
    // @}
    // Draws Text in Font3D (the default outline font without it) from the
    // current origin, in em units, in the current context.
    // @{
    void Draw3DText(const AnsiString& Text);
    void Draw3DText(const OpenGLFont3D* Font3D, const AnsiString& Text);
    void Draw3DText(const char* Text);
    void Draw3DText(const OpenGLFont3D* Font3D, const char* Text);
    void Draw3DText(const QString& Text);
    void Draw3DText(const OpenGLFont3D* Font3D, const QString& Text);
    // @}

    // ---- bitmap fonts (texts as for outline fonts)
    // Builds the default bitmap font from the Font2D_ properties, in the
    // current context.
    void Create2DFont();
    // Builds a bitmap font of Font's face and height in the current context:
    // the lists of the codes FirstGlyph .. FirstGlyph + NumGlyphs - 1. Null
    // when the build fails.
    OpenGLFont2D* Create2DFont(TFont* Font, std::int32_t FirstGlyph, std::int32_t NumGlyphs);
    // Draws Text in Font2D (the default bitmap font without it) at the current
    // raster position, in the current context.
    // @{
    void Draw2DText(const AnsiString& Text);
    void Draw2DText(const OpenGLFont2D* Font2D, const AnsiString& Text);
    void Draw2DText(const char* Text);
    void Draw2DText(const OpenGLFont2D* Font2D, const char* Text);
    void Draw2DText(const QString& Text);
    void Draw2DText(const OpenGLFont2D* Font2D, const QString& Text);
    // @}

    // ---- textures, output and display services
    // The pixels of a BMP file of any depth; null when the file cannot be
    // read as TBitmap::LoadFromFile reads it, or when it has more pixels than
    // TBitmap::MaxLoadBytes / 4 (8192 x 8192 is the largest square): one
    // limit for every depth and both the RGB and the RGBA layout.
    BMPTexture* LoadBMPTexture(const AnsiString& FileName, bool Alpha);
    // Prints the panel's image on the current printer (Printer()), placed by
    // PrintScale and PixelsPerInch.
    void PrintRenderPort();
    // Writes the panel's image as a BMP file of the display's depth.
    void SaveRenderPortToFile(const AnsiString& FileName);
    // The panel's current image, painted afresh and read back as
    // SaveRenderPortToFile and PrintRenderPort take it: DeviceWidth x
    // DeviceHeight pixels in full colour (QImage::Format_RGB32) whatever the
    // display's depth, with the panel's device pixel ratio. A null image for a
    // panel of no size.
    QImage GrabRenderPortImage();
    // Whether the panel's OpenGL offers the extension of that name.
    bool QueryOpenGLExtention(AnsiString Extension);
    // The display's bits per pixel.
    int GetDisplayBPP();
    // Changes the display's bits per pixel; false when it cannot.
    bool SetDisplayBPP(int BitsPerPixel);

signals:
    // The published events as signals, for connections made in the designer
    // and in code. Connecting one assigns the matching event to emit it
    // (painted: OnPaint, resized: OnResize, initialized: OnInit, preInit:
    // OnPreInit, clicked: OnClick, doubleClicked: OnDblClick, mousePressed:
    // OnMouseDown, mouseMoved: OnMouseMove, mouseReleased: OnMouseUp,
    // debugMessage: OnDebugMessage), so the signal comes exactly when the event would be called,
    // with the context current where the event has it; a handler the event held already is called
    // first. Assigning the event in code afterwards takes it over from the signal; disconnecting
    // leaves the event assigned.
    // @{
    void painted(TObject* Sender);
    void resized(TObject* Sender);
    void initialized(TObject* Sender);
    void preInit(TObject* Sender);
    void clicked(TObject* Sender);
    void doubleClicked(TObject* Sender);
    void mousePressed(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void mouseMoved(TObject* Sender, TShiftState Shift, int X, int Y);
    void mouseReleased(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void debugMessage(TObject* Sender, unsigned int Source, unsigned int Type, unsigned int Id,
                      unsigned int Severity, const AnsiString& Message);
    // @}

protected:
    // Assigns the event a signal stands for when the signal is connected.
    void connectNotify(const QMetaMethod& Signal) override;

    // The base control's hooks and the window messages the panel handles, for
    // a class derived from it.
    // @{
    void Dispatch(void* Message) override;
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void Resize() override;
    bool RunsHandlers() const override { return !FDeletePending; }

    void WMCreate(TMessage& Message);
    void WMDestroy(TMessage& Message);
    void WMEraseBkgnd(TMessage& Message);
    void WMQueryNewPalette(TMessage& Message);
    void WMPaletteChanged(TMessage& Message);

    // The mouse handlers run as the callbacks do: a panel deleted in one
    // goes once it has returned.
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    // @}

private:
    // Tests reach the handles, the mirrored codes, the default font records
    // and ConstructPalette through this peer.
    friend class TRenderPortTestPeer;
    // Counts the callbacks under way and hands over a deferred deletion.
    friend class renderport::CallbackScope;
    // Delivers the driver's debug messages to OnDebugMessage.
    friend class renderport::DebugOutput;

    // Called with the panel's context just made current by the panel: the
    // first time for each context, applies SwapInterval and, with gcf_Debug,
    // installs the debug-message callback.
    void PrepareOwnContext();
    // Makes the panel's context current on its window for the owner (Qt's
    // current context too) and prepares it; false, with the last error set,
    // when the binding refuses.
    bool MakeOwnContextCurrent();
    // Builds the palette the granted format needs into FGLPalette (called by
    // CreateGLContext).
    bool ConstructPalette(const winapi::PIXELFORMATDESCRIPTOR& Descriptor);
    // With the context current: builds the default fonts asked for and calls
    // OnInit, as a new context is set up (WMCreate, RemakeContextSharing).
    void InitContext(bool Font3D, bool Font2D);
    // Before the context is made: has the default outline font's geometry
    // built meanwhile (WMCreate), until the preparation is destroyed.
    platform::PreparedFontOutlines PrepareFont3D();
    void FreeDefaultFonts();
    bool RemakeContextSharing(winapi::HGLRC Source);
    // The pixel format for the descriptor and the multisample and sRGB
    // properties; 0 after showing the failing call (CreateGLContext).
    int ChooseGLPixelFormat(const winapi::PIXELFORMATDESCRIPTOR& Descriptor);
    // A context through the attribute-based call, sharing ShareSource's
    // lists when the binding can; null on failure, the last error set.
    winapi::HGLRC CreateContextOfAttributes(winapi::HGLRC ShareSource);
    // The attribute list of GLVersionMajor/Minor, GLProfile, GLContextFlags.
    std::array<int, 11> ContextAttributes() const;
    // Whether the current context has display lists (not a core, forward-
    // compatible or ES context); only an attribute-based context can lack them.
    bool ContextHasDisplayLists() const;
    // Sizes Image to DeviceWidth x DeviceHeight (keeping its pixel format: the
    // display's for a new bitmap), brings the panel to the front, repaints it
    // and copies the picture just painted into Image: what printing, saving
    // and grabbing share.
    void CaptureImage(TBitmap& Image);

    // The published properties in the shapes the property system carries:
    // the flag set as TPFDFlagBits, the bit counts as ints (kept to 0..255),
    // the fonts as QFont, given in points at 96 pixels per inch (a stored
    // font has no pixel size) or in pixels, the floats as the doubles of their
    // shortest decimals. Each write goes through the property's setter.
    TPFDFlagBits::Set PFDFlagsProperty() const;
    void SetPFDFlagsProperty(TPFDFlagBits::Set Value);
    void SetColorBitsProperty(int Value);
    void SetDepthBitsProperty(int Value);
    void SetStencilBitsProperty(int Value);
    void SetAlphaBitsProperty(int Value);
    void SetAccumBitsProperty(int Value);
    TGLContextFlagBits::Set GLContextFlagsProperty() const;
    void SetGLContextFlagsProperty(TGLContextFlagBits::Set Value);
    QFont Font3DTypeProperty() const;
    void SetFont3DTypeProperty(const QFont& Value);
    QFont Font2DTypeProperty() const;
    void SetFont2DTypeProperty(const QFont& Value);
    double Font3DMaxDeviationProperty() const;
    void SetFont3DMaxDeviationProperty(double Value);
    double Font3DExtrustionProperty() const;
    void SetFont3DExtrustionProperty(double Value);

    // The fields as a new panel has them: no handles, no font records, the
    // published properties at their initial values.
    winapi::HDC FWindowDC = nullptr;
    // The window FWindowDC was taken from; the DC goes back to that window even
    // when the toolkit has replaced the native window in the meantime.
    winapi::HWND FDCWindow = 0;
    winapi::HGLRC FRenderContext = nullptr;
    // The context the next one shares lists with (ShareListsOnCreate), held
    // as a handle so that a context deleted since is refused, not used.
    winapi::HGLRC FShareOnCreate = nullptr;
    winapi::HPALETTE FGLPalette = nullptr;
    TPFDFlagSet FPFDFlags{f_PFD_DRAW_TO_WINDOW, f_PFD_SUPPORT_OPENGL, f_PFD_DOUBLEBUFFER};
    bool FDoubleBuffer = false;
    TPFDPixelTypes FPixelType = f_PFD_TYPE_RGBA;
    std::uint8_t FPixelTypeCode = winapi::PFD_TYPE_RGBA;  // mirrors FPixelType
    std::uint8_t FcColorBits = 32;
    std::uint8_t FcDepthBits = 32;
    TOpenGLSwapBuffers FGLSwapBuffers = Auto;
    TOpenGLPrintScale FPrintScale = pglProportional;
    std::int32_t FPixelsPerInch = 96;
    bool FFont3D_Enabled = false;
    TFont* FFont3D_Type;  // owned, made by the constructor
    std::int32_t FFont3D_FirstGylph = 32;
    std::int32_t FFont3D_NumGylph = 96;
    float FFont3D_MaxDeviation = 0.0f;
    float FFont3D_Extrustion = 0.1f;
    TFont3DFormat FFont3D_Format = f_WGL_FONT_POLYGONS;
    std::int32_t FWGLFontFormat = winapi::WGL_FONT_POLYGONS;  // mirrors FFont3D_Format
    OpenGLFont3D* FFont3D = nullptr;
    bool FFont2D_Enabled = false;
    TFont* FFont2D_Type;  // owned, made by the constructor
    std::int32_t FFont2D_FirstGylph = 32;
    std::int32_t FFont2D_NumGylph = 96;
    OpenGLFont2D* FFont2D = nullptr;
    std::uint8_t FcStencilBits = 0;
    std::uint8_t FcAlphaBits = 0;
    std::uint8_t FcAccumBits = 0;
    std::int32_t FSamples = 0;
    bool FSRGBCapable = false;
    std::int32_t FGLVersionMajor = 0;
    std::int32_t FGLVersionMinor = 0;
    TGLProfile FGLProfile = glp_Compatibility;
    TGLContextFlagSet FGLContextFlags;
    std::int32_t FSwapInterval = -1;
    std::optional<TGLFormat> FGranted;         // read once per context (GrantedFormat)
    winapi::HGLRC FPreparedContext = nullptr;  // the context PrepareOwnContext set up
    std::uint64_t FDebugKey = 0;  // the panel's key for the message callback; 0: none yet

    // Callbacks under way (renderport::CallbackScope); whether OnPaint is one
    // of them; a deletion deferred until they return; a repaint queued.
    int FCallbackDepth = 0;
    bool FPainting = false;
    bool FDeletePending = false;
    bool FRepaintQueued = false;
};

namespace cls {

// Registers TRenderPort with the designer on the palette page "OpenGL_Qx".
void Register();

}  // namespace cls
