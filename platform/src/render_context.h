// The rendering-context entry of the handle table: a GLX context with the
// fixed-function pipeline, made for one pixel format.
#pragma once

#include <GL/glx.h>

#include <vector>

#include "handle_table.h"

namespace platform {

struct RenderContextObject : HandleObject {
    RenderContextObject() : HandleObject(HandleKind::RenderContext) {}
    ~RenderContextObject() override;

    ::Display* display = nullptr;
    GLXContext context = nullptr;
    int format = 0;  // the pixel format it renders to
    bool direct = true;
    // The attribute list it was made with (wglCreateContextAttribsARB, with
    // its zero end); empty for a legacy context. A context made anew to
    // share lists is made with the same list.
    std::vector<int> attributes;
    // Whether it may hold display lists: it has been made current once. GLX
    // shares lists only when a context is made, so wglShareLists can make a
    // context share lists only while this is false.
    bool everCurrent = false;
    // Other contexts were made to share this one's lists.
    bool sharedFrom = false;
};

// Destroys the GLX context of every rendering context (with `display` null,
// the connection is lost: only forgets them). The handles stay live, so that
// their owners can still delete them; they bind to nothing any more.
void DestroyAllGlxContexts(::Display* display);

// A legacy GLX context (the full fixed-function pipeline) of `config`,
// sharing the lists of `share` when not null; direct when the server allows.
GLXContext CreateLegacyContext(::Display* display, GLXFBConfig config, bool rgba, GLXContext share,
                               bool* direct);

}  // namespace platform
