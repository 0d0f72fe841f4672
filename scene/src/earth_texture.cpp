// Sharing the earth texture among scene windows: see earth_texture.h.
#include "earth_texture.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace scene_texture {

// One uploaded picture: its texture name in the share group and what it
// holds (the record's size, layout and bytes, these by their hash).
struct WindowTexture::Picture {
    GLuint name = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t components = 0;
    std::int32_t format = 0;
    std::int32_t type = 0;
    std::size_t hash = 0;

    bool Shows(const Picture& other) const {
        return width == other.width && height == other.height && components == other.components &&
               format == other.format && type == other.type && hash == other.hash;
    }
};

namespace {

std::size_t BytesOf(const BMPTexture& Record) {
    if (Record.Data == nullptr || Record.Width <= 0 || Record.Height <= 0 || Record.Components <= 0)
        return 0;
    return static_cast<std::size_t>(Record.Width) * static_cast<std::size_t>(Record.Height) *
           static_cast<std::size_t>(Record.Components);
}

}  // namespace

std::vector<WindowTexture*>& WindowTexture::Living() {
    static std::vector<WindowTexture*> living;
    return living;
}

WindowTexture::WindowTexture(TRenderPort& Panel) : panel_(Panel) { Living().push_back(this); }

WindowTexture::~WindowTexture() {
    Release(true);
    auto& living = Living();
    living.erase(std::remove(living.begin(), living.end(), this), living.end());
    for (WindowTexture* other : living)
        if (other->shareSource_ == this) other->shareSource_ = nullptr;
}

bool WindowTexture::HasContext() const { return contextSetUp_ && panel_.HandleAllocated(); }

void WindowTexture::ChooseShareGroup() {
    // A context is about to be made; it counts once its set-up binds a texture.
    contextSetUp_ = false;
    shareSource_ = nullptr;
    for (const WindowTexture* other : Living()) {
        if (other == this || other->picture_ == nullptr || !other->HasContext()) continue;
        shareSource_ = other;
        break;
    }
    panel_.ShareListsOnCreate(shareSource_ != nullptr ? &shareSource_->panel_ : nullptr);
}

bool WindowTexture::Bind(const BMPTexture& Record) {
    // A context made anew gives up what the one before it held.
    Release(false);
    contextSetUp_ = true;
    // A new context that holds the source's texture name shares its objects
    // (one that was made unshared holds no texture at all yet).
    const bool shared = shareSource_ != nullptr && shareSource_->picture_ != nullptr &&
                        glIsTexture(shareSource_->picture_->name) == GL_TRUE;
    group_ = shared ? shareSource_->group_ : std::make_shared<Group>();
    shareSource_ = nullptr;

    Picture wanted;
    wanted.width = Record.Width;
    wanted.height = Record.Height;
    wanted.components = Record.Components;
    wanted.format = Record.Format;
    wanted.type = Record.Type;
    wanted.hash = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(Record.Data), BytesOf(Record)));
    for (const WindowTexture* other : Living()) {
        if (other == this || other->group_ != group_ || other->picture_ == nullptr) continue;
        if (!other->picture_->Shows(wanted)) continue;
        picture_ = other->picture_;
        glBindTexture(GL_TEXTURE_2D, picture_->name);
        return false;
    }
    glGenTextures(1, &wanted.name);
    glBindTexture(GL_TEXTURE_2D, wanted.name);
    picture_ = std::make_shared<Picture>(wanted);
    return true;
}

void WindowTexture::Release(bool OwnContextIsTheGroups) {
    if (picture_ == nullptr) return;
    const std::shared_ptr<Picture> picture = std::move(picture_);
    picture_.reset();
    if (picture.use_count() > 1) return;  // another window shows it
    // The last window showing it deletes it in a context of its share group:
    // its own, or, when that is gone or made anew, another window's of the
    // group, with this panel's context current again afterwards. With no
    // context of the group left, the texture went with the last one.
    TRenderPort* holder = OwnContextIsTheGroups && HasContext() ? &panel_ : nullptr;
    for (const WindowTexture* other : Living())
        if (holder == nullptr && other != this && other->group_ == group_ && other->HasContext())
            holder = &other->panel_;
    if (holder == nullptr) return;
    holder->MakeRenderPortCurrent();
    glDeleteTextures(1, &picture->name);
    if (OwnContextIsTheGroups)
        holder->MakeRenderPortNotCurrent();
    else
        panel_.MakeRenderPortCurrent();
}

}  // namespace scene_texture
