// The earth texture of the scene windows, held once for all windows that
// show the same picture. Scene windows' contexts share their texture objects
// (and display lists) with one another; a window whose image is the same as
// one another window of its share group already holds binds that texture
// instead of uploading its own copy. Each window still sets its own texture
// environment and unpack state, and a texture goes only when the last window
// using it does.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "renderport/RenderPort.h"

namespace scene_texture {

class WindowTexture {
public:
    explicit WindowTexture(TRenderPort& Panel);
    ~WindowTexture();
    WindowTexture(const WindowTexture&) = delete;
    WindowTexture& operator=(const WindowTexture&) = delete;

    // Before the panel's context is made (its OnPreInit): asks for the new
    // context to share with a living scene window that holds a texture.
    void ChooseShareGroup();

    // With the panel's context current: binds to GL_TEXTURE_2D the texture
    // of this picture that the share group already holds, and returns false;
    // or binds a new texture object for it and returns true: the caller then
    // uploads `Record` into it.
    bool Bind(const BMPTexture& Record);

private:
    struct Picture;
    struct Group {};

    // Gives up this window's texture. `OwnContextIsTheGroups`: the panel's
    // context, if it has one, is the one the texture was bound in (false in
    // the set-up of a context made anew, which stays current).
    void Release(bool OwnContextIsTheGroups);
    // Whether the panel holds the context its set-up bound a texture in: set
    // up since its window was last made, and the window still there.
    bool HasContext() const;
    // The scene windows whose panels live.
    static std::vector<WindowTexture*>& Living();

    TRenderPort& panel_;
    // The window whose context the next context was asked to share with.
    const WindowTexture* shareSource_ = nullptr;
    bool contextSetUp_ = false;
    std::shared_ptr<Group> group_;
    std::shared_ptr<Picture> picture_;
};

}  // namespace scene_texture
