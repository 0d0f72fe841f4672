// A scene window's texture file decoded ahead (glyphs/work_ahead.h), from
// the moment its form is built, so that decoding overlaps the making of the
// panel's context and fonts. Only the common file that LoadBMPTexture decodes
// straight into the texture's rows (classlib/bmp_direct.h) is decoded ahead:
// reading any other one takes the class library's bitmap, which asks the
// window system and so belongs to the user-interface thread. The set-up
// takes the texture decoded ahead only while the
// file is still the very one decoded: the name leads to the same file, and
// nothing changed, replaced or removed it since (the kernel tells, through a
// watch set before the file was looked at). Otherwise, and at every later
// set-up, the file is loaded then. Either way the set-up gets what loading
// the file at that moment gives.
#pragma once

#include <sys/stat.h>

#include <string>

#include "classlib/bmp_direct.h"
#include "glyphs/work_ahead.h"
#include "renderport/RenderPort.h"

namespace scene_texture {

class TextureAhead {
public:
    // Starts decoding `FileName` as `Panel`.LoadBMPTexture(FileName, Alpha)
    // would; nothing when the file is not there or cannot be watched.
    TextureAhead(TRenderPort& Panel, std::string FileName, bool Alpha);
    // Drops the decoding, or waits for it when it has started.
    ~TextureAhead();
    TextureAhead(const TextureAhead&) = delete;
    TextureAhead& operator=(const TextureAhead&) = delete;

    // What the panel's LoadBMPTexture gives for the file now (nullptr: no
    // texture); the caller owns it.
    BMPTexture* Take();

private:
    // Whether the name still leads to the file decoded, unchanged.
    bool StillTheFileDecoded() const;

    TRenderPort& panel_;
    std::string fileName_;
    bool alpha_;
    int watch_ = -1;  // the inotify descriptor watching the file
    struct stat decoded_ {};
    glyphs::WorkAhead<classlib::bmp::DirectRows> decoding_;  // no data: not decoded
};

}  // namespace scene_texture
