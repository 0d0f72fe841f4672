// The panel's picture as it has just been painted: the capture that printing,
// SaveRenderPortToFile (a BMP file at the display's colour depth) and
// GrabRenderPortImage (a QImage in full colour) share.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <iterator>

#include <QImage>

#include "callback_scope.h"
#include "classlib/Bitmaps.h"
#include "renderport/RenderPort.h"

using namespace cls;
using namespace winapi;

namespace {

#ifndef GL_PIXEL_PACK_BUFFER_BINDING
#define GL_PIXEL_PACK_BUFFER_BINDING 0x88ED
#endif

// Whether the current context keeps the fixed-function pixel state
// (glPushAttrib, glPixelTransfer): not a core or ES one.
bool HasFixedFunctionState() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr || std::strncmp(version, "OpenGL ES", 9) == 0) return false;
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetError();  // below 3.0 there is no such query, and no core profile either
    if (major < 3) return true;
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    glGetError();  // 3.0 and 3.1 have no profiles
    return !(profile & GL_CONTEXT_CORE_PROFILE_BIT);
}

// The pack state of a context without glPushClientAttrib, put back by hand.
class PackState {
public:
    PackState() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) glGetIntegerv(kNames[i], &saved_[i]);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        for (std::size_t i = 1; i < std::size(kNames); ++i) glPixelStorei(kNames[i], 0);
    }
    ~PackState() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) glPixelStorei(kNames[i], saved_[i]);
    }
    PackState(const PackState&) = delete;
    PackState& operator=(const PackState&) = delete;

private:
    static constexpr GLenum kNames[] = {GL_PACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS,
                                        GL_PACK_SKIP_PIXELS};
    GLint saved_[std::size(kNames)] = {};
};

// Reads the back buffer where the window's framebuffer is read; a framebuffer
// object bound for reading (the resolved copy of a multisampled frame) is read
// from its own colour buffer, and naming GL_BACK there would be an error the
// owner's debug output reports.
void ReadFromBackBuffer() {
    GLint framebuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer == 0) glReadBuffer(GL_BACK);
}

// The same read in a core or ES context, which has no pixel transfer: what
// it reads is already the colour drawn, and the image ignores alpha.
QImage ReadFrameWithoutFixedFunction(QImage frame, int width, int height) {
    const PackState pack;
    ReadFromBackBuffer();
    glGetError();
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.bits());
    if (glGetError() != GL_NO_ERROR) return QImage();
    return std::move(frame).mirrored(false, true);
}

// While it lives, a multisampled read framebuffer is read through a
// single-sampled copy of its colour, resolved by a blit: pixels cannot be read
// from a multisampled framebuffer object at all (the binding may draw into one
// in place of a multisampled window), and Mesa's software drivers read a
// multisampled window's back buffer unresolved. Any other read framebuffer is
// read as it is.
class SingleSampledRead {
public:
    SingleSampledRead(int width, int height) {
        GLint draw = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        GLint samples = 0;
        GLint encoding = GL_LINEAR;
        glGetError();
        if (read_ == 0) {
            // GL_SAMPLES answers for the draw framebuffer.
            if (draw != 0) return;
            glGetIntegerv(GL_SAMPLES, &samples);
            GLint buffer = GL_BACK;
            glGetIntegerv(GL_READ_BUFFER, &buffer);
            glGetFramebufferAttachmentParameteriv(
                GL_READ_FRAMEBUFFER, buffer == GL_FRONT ? GL_FRONT_LEFT : GL_BACK_LEFT,
                GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
        } else {
            glGetFramebufferParameteriv(GL_READ_FRAMEBUFFER, GL_SAMPLES, &samples);
            glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                  GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING,
                                                  &encoding);
        }
        if (glGetError() != GL_NO_ERROR || samples == 0) return;
        GLint renderbuffer = 0;
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        const GLboolean srgb = glIsEnabled(GL_FRAMEBUFFER_SRGB);
        GLboolean mask[4] = {};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        // The same encoding, so that the values are copied as stored.
        glRenderbufferStorage(GL_RENDERBUFFER, encoding == GL_SRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8,
                              width, height);
        glGenFramebuffers(1, &copy_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy_);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  colour_);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_FRAMEBUFFER_SRGB);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
        if (srgb) glEnable(GL_FRAMEBUFFER_SRGB);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, copy_);
    }
    ~SingleSampledRead() {
        if (copy_ == 0) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
        glDeleteFramebuffers(1, &copy_);
        glDeleteRenderbuffers(1, &colour_);
    }
    SingleSampledRead(const SingleSampledRead&) = delete;
    SingleSampledRead& operator=(const SingleSampledRead&) = delete;

private:
    GLint read_ = 0;
    GLuint copy_ = 0;
    GLuint colour_ = 0;
};

// The colour buffer OnPaint has just drawn, rows top first; a null image when
// it cannot be read as it is.
QImage ReadFrame(int width, int height) {
    const SingleSampledRead resolved(width, height);
    GLint packBuffer = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glGetError();  // an implementation without pack buffers reports the query
    if (packBuffer != 0) return QImage();
    QImage frame(width, height, QImage::Format_RGBX8888);
    if (frame.isNull()) return frame;
    if (!HasFixedFunctionState())
        return ReadFrameWithoutFixedFunction(std::move(frame), width, height);
    // The owner's pixel state is put back afterwards.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    for (GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE})
        glPixelTransferf(scale, 1.0f);
    for (GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS}) glPixelTransferf(bias, 0.0f);
    glPixelTransferf(GL_ALPHA_BIAS, 1.0f);  // the picture is opaque whatever alpha was drawn
    ReadFromBackBuffer();
    glGetError();
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.bits());
    const bool read = glGetError() == GL_NO_ERROR;
    glPopAttrib();
    glPopClientAttrib();
    if (!read) return QImage();
    return std::move(frame).mirrored(false, true);  // OpenGL's rows run from the bottom
}

// Wraps the panel's OnPaint for one paint so that the frame is read at its
// end; puts the owner's OnPaint back however the paint ends. `backBuffered`:
// the panel has a context on a double-buffered format.
class FrameGrab {
public:
    FrameGrab(TRenderPort& panel, bool backBuffered, QImage& frame)
        : panel_(panel), original_(panel.OnPaint) {
        const bool readable = panel.OnPaint && backBuffered &&
                              panel.GLSwapBuffers() == TRenderPort::Auto &&
                              panel.DeviceWidth() > 0 && panel.DeviceHeight() > 0;
        if (!readable) return;
        panel.OnPaint = [this, &frame](TObject* Sender) {
            original_(Sender);
            frame = ReadFrame(panel_.DeviceWidth(), panel_.DeviceHeight());
        };
    }
    ~FrameGrab() { panel_.OnPaint = original_; }
    FrameGrab(const FrameGrab&) = delete;
    FrameGrab& operator=(const FrameGrab&) = delete;

private:
    TRenderPort& panel_;
    TNotifyEvent original_;
};

}  // namespace

// The picture is read from the back buffer at the end of the owner's OnPaint,
// before the swap: the window as the X server shows it holds the picture only
// where no other window covers it (a covered panel read back black). Where
// the frame cannot be read there (no OnPaint, no context, a single-buffered
// format or one the owner swaps itself), the window's pixels as shown after
// the paint are read instead, through the panel's canvas.
void TRenderPort::CaptureImage(TBitmap& Image) {
    // The picture has the drawing surface's device pixels.
    Image.SetHeight(DeviceHeight());
    Image.SetWidth(DeviceWidth());
    BringToFront();
    QImage frame;
    {
        FrameGrab grab(*this, FRenderContext != nullptr && FDoubleBuffer, frame);
        Paint();
    }
    const RECT client{0, 0, DeviceWidth(), DeviceHeight()};
    if (frame.isNull()) {
        Image.Canvas()->CopyRect(client, Canvas(), client);
        return;
    }
    TBitmap painted;
    painted.SetPixelFormat(pf32bit);
    painted.Assign(frame);
    Image.Canvas()->CopyRect(client, painted.Canvas(), client);
}

void TRenderPort::SaveRenderPortToFile(const AnsiString& FileName) {
    if (!renderport::OnGuiThread("SaveRenderPortToFile")) return;
    TBitmap image;
    CaptureImage(image);
    image.SaveToFile(FileName);  // EFCreateError reaches the caller
}

QImage TRenderPort::GrabRenderPortImage() {
    if (!renderport::OnGuiThread("GrabRenderPortImage")) return {};
    TBitmap image;
    image.SetPixelFormat(pf32bit);
    CaptureImage(image);
    QImage grabbed = image.Image().convertToFormat(QImage::Format_RGB32);
    grabbed.setDevicePixelRatio(DevicePixelRatio());
    return grabbed;
}
