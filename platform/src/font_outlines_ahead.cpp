#include "font_outlines_ahead.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <optional>
#include <utility>

#include "glyphs/font_charset.h"
#include "glyphs/font_faces.h"
#include "glyphs/font_lookup.h"
#include "glyphs/glyph_outline_batch.h"
#include "glyphs/work_ahead.h"
#include "platform/platform.h"

using namespace winapi;

namespace platform::fonts {
namespace {

// The geometry as wglUseFontOutlinesA builds it with polygons: the glyphs
// read from the face under FontLock, then filled by the batch's workers.
// Null when memory ran out.
std::unique_ptr<PreparedOutlines> Build(const LOGFONTA& font, DWORD first, DWORD count,
                                        FLOAT deviation, FLOAT extrusion) {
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
    unsigned long long id = 0;
    glyphs::GlyphBlockKey key;
    glyphs::WorkAhead<std::unique_ptr<PreparedOutlines>> building;
};

std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}

// The one preparation not taken yet, guarded by Mutex().
std::optional<Preparation>& Slot() {
    static std::optional<Preparation> slot;
    return slot;
}

unsigned long long lastId = 0;  // guarded by Mutex()

// Takes the preparation out of the slot when `matches` it; it is dropped or
// taken by the caller, outside the lock.
template <typename Matches>
std::optional<Preparation> TakeSlotIf(Matches matches) {
    const std::lock_guard lock(Mutex());
    if (!Slot() || !matches(*Slot())) return std::nullopt;
    return std::exchange(Slot(), std::nullopt);
}

}  // namespace

bool LoadCodeGlyph(const glyphs::ResolvedFace& resolved, BYTE charSet, DWORD code, FLOAT deviation,
                   glyphs::OutlineGlyph* out) {
    const FT_UInt index = glyphs::GlyphForCode(resolved.face, charSet, code);
    return index != 0 &&
           glyphs::LoadOutlineGlyph(resolved.face, index, deviation, resolved.style, out);
}

std::unique_ptr<PreparedOutlines> TakePreparedOutlines(const glyphs::GlyphBlockKey& key) {
    std::optional<Preparation> taken =
        TakeSlotIf([&](const Preparation& p) { return p.key == key; });
    return taken ? taken->building.Take() : nullptr;
}

}  // namespace platform::fonts

namespace platform {

PreparedFontOutlines PrepareFontOutlines(const LOGFONTA& font, DWORD first, DWORD count,
                                         FLOAT deviation, FLOAT extrusion, int format) {
    // What the call would refuse, lines (made by the call alone) and a block
    // the call builds in parts are left to the call.
    if (!glyphs::OutlineArgumentsValid(first, count, deviation, extrusion, format) ||
        format != WGL_FONT_POLYGONS || count > 256)
        return PreparedFontOutlines();
    fonts::Preparation preparation;
    preparation.key = glyphs::OutlineBlockKey(font, first, count, deviation, extrusion, format);
    preparation.building = glyphs::WorkAhead<std::unique_ptr<fonts::PreparedOutlines>>(
        [font, first, count, deviation, extrusion] {
            return fonts::Build(font, first, count, deviation, extrusion);
        });
    std::optional<fonts::Preparation> replaced;
    unsigned long long id = 0;
    {
        const std::lock_guard lock(fonts::Mutex());
        id = preparation.id = ++fonts::lastId;
        replaced = std::exchange(fonts::Slot(), std::move(preparation));
    }
    return PreparedFontOutlines(id);  // `replaced` is dropped here, outside the lock
}

PreparedFontOutlines::PreparedFontOutlines(PreparedFontOutlines&& other) noexcept
    : id_(std::exchange(other.id_, 0)) {}

PreparedFontOutlines& PreparedFontOutlines::operator=(PreparedFontOutlines&& other) noexcept {
    if (this != &other) {
        Drop();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

PreparedFontOutlines::~PreparedFontOutlines() { Drop(); }

void PreparedFontOutlines::Drop() noexcept {
    if (id_ == 0) return;
    const unsigned long long id = std::exchange(id_, 0);
    // Its building, when it has started, ends here, outside the lock.
    fonts::TakeSlotIf([&](const fonts::Preparation& p) { return p.id == id; });
}

}  // namespace platform
