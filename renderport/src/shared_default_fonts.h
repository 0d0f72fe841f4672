// Default fonts held once in a share group. Panels whose contexts were made
// sharing lists (ShareListsOnCreate) and ask for the same default font reuse
// the display lists the first of them built: each gets a record of its own
// with the same ListBase and a copy of the metrics, and the lists are deleted
// only when the last record using them is freed.
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "classlib/Graphics.h"
#include "platform/glyph_blocks.h"
#include "platform/winapi.h"
#include "renderport/RenderPort.h"

namespace renderport::shared_fonts {

// `Context` was made sharing the lists of `Source`'s: one group.
void JoinGroup(winapi::HGLRC Context, winapi::HGLRC Source);
// `Context` is about to be deleted.
void LeaveGroup(winapi::HGLRC Context);

// What decides the lists Create3DFont(Font, ...) and Create2DFont(Font, ...)
// build (the block narrowed to the 8-bit codes; bitmap glyphs `HeightScale`
// times the font's height, as they are built).
platform::GlyphBlockKey OutlineKey(const cls::TFont& Font, std::int32_t FirstGlyph,
                                   std::int32_t NumGlyphs, float MaxDeviation, float Extrusion,
                                   std::int32_t Format);
platform::GlyphBlockKey BitmapKey(const cls::TFont& Font, std::int32_t FirstGlyph,
                                  std::int32_t NumGlyphs, double HeightScale);

// The key of the default outline font `Panel`'s properties describe.
platform::GlyphBlockKey DefaultOutlineKey(const TRenderPort& Panel);

// A new record using the lists built in `Context`'s group for `Key`, or null.
OpenGLFont3D* Adopt3D(winapi::HGLRC Context, const platform::GlyphBlockKey& Key);
OpenGLFont2D* Adopt2D(winapi::HGLRC Context, const platform::GlyphBlockKey& Key);
// Whether `Context`'s group holds the lists built for `Key`.
bool Holds(winapi::HGLRC Context, const platform::GlyphBlockKey& Key);
// Records `Font`, just built in `Context`, for others of its group to adopt.
void Register(winapi::HGLRC Context, const platform::GlyphBlockKey& Key, const OpenGLFont3D& Font);
void Register(winapi::HGLRC Context, const platform::GlyphBlockKey& Key, const OpenGLFont2D& Font);
// A record built or adopted in `Context` is given up: whether its lists are
// no longer used by any other record (the caller deletes them then).
bool ReleaseLists(winapi::HGLRC Context, GLuint ListBase);

// Frees a default font record of `Context`'s: with its lists (in the current
// context) when no other record uses them and `DeleteLists`, else without.
void FreeDefault(winapi::HGLRC Context, OpenGLFont3D* Font, bool DeleteLists);
void FreeDefault(winapi::HGLRC Context, OpenGLFont2D* Font, bool DeleteLists);

}  // namespace renderport::shared_fonts
