#include "font_outlines_ahead.h"

#include <cmath>
#include <cstdint>
#include <future>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "glyphs/font_charset.h"
#include "glyphs/font_faces.h"
#include "glyphs/font_lookup.h"
#include "glyphs/glyph_outline_batch.h"
#include "platform/platform.h"

namespace platform::fonts {
namespace {

// What decides the glyphs: the face the lookup picks (it reads the request
// only), the character set mapping the codes, the block and the build
// arguments.
struct Key {
    std::string family;
    std::string generic;
    int weight = 0;
    bool italic = false;
    BYTE charSet = 0;
    DWORD first = 0;
    DWORD count = 0;
    FLOAT deviation = 0;
    FLOAT extrusion = 0;

    bool operator==(const Key&) const = default;
};

Key KeyOf(const LOGFONTA& font, DWORD first, DWORD count, FLOAT deviation, FLOAT extrusion) {
    const glyphs::FontRequest request = glyphs::RequestFor(font);
    return Key{request.family, request.generic, request.weight, request.italic, font.lfCharSet,
               first,          count,           deviation,      extrusion};
}

// The geometry as wglUseFontOutlinesA builds it with polygons: the glyphs
// read from the face under FontLock, then filled by the batch's workers.
// Null when memory ran out.
std::unique_ptr<PreparedOutlines> Build(LOGFONTA font, DWORD first, DWORD count, FLOAT deviation,
                                        FLOAT extrusion) {
    try {
        auto prepared = std::make_unique<PreparedOutlines>();
        prepared->found.assign(count, false);
        prepared->glyphs.assign(count, {});
        {
            auto lock = glyphs::FontLock();
            const glyphs::ResolvedFace resolved = glyphs::ResolveFace(font);
            if (!resolved.face) return prepared;
            prepared->faceFound = true;
            prepared->missing = glyphs::MissingGlyphMetrics(resolved.face);
            for (DWORD i = 0; i < count; ++i)
                prepared->found[i] = LoadCodeGlyph(resolved, font.lfCharSet, first + i, deviation,
                                                   &prepared->glyphs[i]);
        }
        glyphs::BuildInOrder(
            prepared->glyphs, extrusion, [](std::size_t) {}, [](std::size_t) {});
        return prepared;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

struct Preparation {
    Key key;
    std::future<std::unique_ptr<PreparedOutlines>> building;
};

std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<Preparation>& Slot() {
    static std::optional<Preparation> slot;
    return slot;
}

}  // namespace

bool LoadCodeGlyph(const glyphs::ResolvedFace& resolved, BYTE charSet, DWORD code, FLOAT deviation,
                   glyphs::OutlineGlyph* out) {
    const FT_UInt index = glyphs::GlyphForCode(resolved.face, charSet, code);
    return index != 0 &&
           glyphs::LoadOutlineGlyph(resolved.face, index, deviation, resolved.style, out);
}

std::unique_ptr<PreparedOutlines> TakePreparedOutlines(const LOGFONTA& font, DWORD first,
                                                       DWORD count, FLOAT deviation,
                                                       FLOAT extrusion) {
    std::optional<Preparation> taken;
    {
        const std::lock_guard lock(Mutex());
        if (!Slot() || !(Slot()->key == KeyOf(font, first, count, deviation, extrusion)))
            return nullptr;
        taken = std::exchange(Slot(), std::nullopt);
    }
    return taken->building.get();
}

}  // namespace platform::fonts

namespace platform {

void PrepareFontOutlines(const LOGFONTA& font, DWORD first, DWORD count, FLOAT deviation,
                         FLOAT extrusion) {
    // The arguments a call would refuse, or a block the call builds in parts,
    // are left to the call.
    if (count == 0 || count > 256 || std::uint64_t(first) + count - 1 > UINT32_MAX ||
        !(deviation >= 0.0f) || !std::isfinite(deviation) || !(extrusion >= 0.0f) ||
        !std::isfinite(extrusion))
        return;
    ForgetPreparedFontOutlines();
    fonts::Preparation preparation{fonts::KeyOf(font, first, count, deviation, extrusion), {}};
    try {
        preparation.building =
            std::async(std::launch::async, fonts::Build, font, first, count, deviation, extrusion);
    } catch (const std::system_error&) {
        return;  // no thread to spare: the call builds them
    }
    const std::lock_guard lock(fonts::Mutex());
    fonts::Slot() = std::move(preparation);
}

void ForgetPreparedFontOutlines() {
    std::optional<fonts::Preparation> dropped;
    {
        const std::lock_guard lock(fonts::Mutex());
        dropped = std::exchange(fonts::Slot(), std::nullopt);
    }
    // Its building ends here, outside the lock.
}

}  // namespace platform
