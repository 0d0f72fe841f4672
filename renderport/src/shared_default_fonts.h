// Default fonts held once in a share group. Panels whose contexts were made
// sharing lists (ShareListsOnCreate) and ask for the same default font reuse
// the display lists the first of them built: each gets a record of its own
// with the same ListBase and a copy of the metrics, and the lists are deleted
// only when the last record using them is freed.
#pragma once

#include <GL/gl.h>

#include <string>

#include "classlib/Graphics.h"
#include "platform/winapi.h"
#include "renderport/RenderPort.h"

namespace renderport::shared_fonts {

// `Context` was made sharing the lists of `Source`'s: one group.
void JoinGroup(winapi::HGLRC Context, winapi::HGLRC Source);
// `Context` is about to be deleted.
void LeaveGroup(winapi::HGLRC Context);

// What decides a default font's lists: the description, the block and the
// build arguments.
std::string KeyOf(const TFont& Font, std::int32_t FirstGlyph, std::int32_t NumGlyphs,
                  float MaxDeviation, float Extrusion, std::int32_t Format, double HeightScale);

// A new record using the lists built in `Context`'s group for `Key`, or null.
OpenGLFont3D* Adopt3D(winapi::HGLRC Context, const std::string& Key);
OpenGLFont2D* Adopt2D(winapi::HGLRC Context, const std::string& Key);
// Whether `Context`'s group holds the outline lists built for `Key`.
bool Holds3D(winapi::HGLRC Context, const std::string& Key);
// Records `Font`, just built in `Context`, for others of its group to adopt.
void Register(winapi::HGLRC Context, const std::string& Key, const OpenGLFont3D& Font);
void Register(winapi::HGLRC Context, const std::string& Key, const OpenGLFont2D& Font);
// A record built or adopted in `Context` is given up: whether its lists are
// no longer used by any other record (the caller deletes them then).
bool ReleaseLists(winapi::HGLRC Context, GLuint ListBase);

// Frees a default font record of `Context`'s: with its lists (in the current
// context) when no other record uses them and `DeleteLists`, else without.
void FreeDefault(winapi::HGLRC Context, OpenGLFont3D* Font, bool DeleteLists);
void FreeDefault(winapi::HGLRC Context, OpenGLFont2D* Font, bool DeleteLists);

}  // namespace renderport::shared_fonts
