// TRenderPort: the extension query and the display's colour depth.
#include <GL/gl.h>

#include <cstring>

#include "extension_string.h"
#include "glyph_text.h"
#include "renderport/RenderPort.h"

using namespace cls;
using namespace winapi;
using namespace renderport;

// Only the space separates tokens; the match is whole-token and byte for
// byte. The cursor steps over one separator after each token, so a leading
// space or two spaces in a row make an empty token, a trailing space does not.
bool renderport::ExtensionStringHasToken(const char* Extensions, const AnsiString& Name) {
    if (Extensions == nullptr) return false;
    const std::size_t nameLength = GlyphTextLength(Name);
    const char* cursor = Extensions;
    const char* end = Extensions + std::strlen(Extensions);
    while (cursor < end) {
        const char* space = static_cast<const char*>(std::memchr(cursor, ' ', end - cursor));
        const std::size_t n = static_cast<std::size_t>((space != nullptr ? space : end) - cursor);
        if (n == nameLength && std::memcmp(cursor, Name.data(), n) == 0) return true;
        cursor += n + 1;
    }
    return false;
}

// Answers for whichever context is current; without one there is no
// extension string and the answer is false.
// NOLINTNEXTLINE(performance-unnecessary-value-param): the published signature takes a copy.
bool TRenderPort::QueryOpenGLExtention(AnsiString Extension) {
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return ExtensionStringHasToken(extensions, Extension);
}

int TRenderPort::GetDisplayBPP() {
    HDC screen = GetDC(0);
    const int bitsPerPixel = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(0, screen);
    return bitsPerPixel;
}

// Only the colour depth is asked to change, at once and not stored. The
// previous depth is not remembered; panels keep their formats and contexts.
bool TRenderPort::SetDisplayBPP(int BitsPerPixel) {
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof(mode));
    mode.dmSize = sizeof(DEVMODEA);
    mode.dmFields = DM_BITSPERPEL;
    mode.dmBitsPerPel = static_cast<DWORD>(BitsPerPixel);
    return ChangeDisplaySettingsA(&mode, 0) == DISP_CHANGE_SUCCESSFUL;
}
