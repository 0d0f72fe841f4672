#include "texture_ahead.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

#include "classlib/Bitmaps.h"

using namespace cls;

namespace scene_texture {

namespace {

// Whatever changes the file's content or name, or the file itself.
constexpr std::uint32_t kChanges =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF | IN_UNMOUNT;

constexpr std::int32_t kGlRgb = 0x1907;
constexpr std::int32_t kGlRgba = 0x1908;
constexpr std::int32_t kGlUnsignedByte = 0x1401;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

TextureAhead::TextureAhead(TRenderPort& Panel, std::string FileName, bool Alpha)
    : panel_(Panel), fileName_(std::move(FileName)), alpha_(Alpha) {
    // The watch comes first, so that no change after the look at the file
    // can go unseen.
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ < 0) return;
    if (inotify_add_watch(watch_, fileName_.c_str(), kChanges) < 0 ||
        ::stat(fileName_.c_str(), &decoded_) != 0 || !S_ISREG(decoded_.st_mode)) {
        // Not there or no regular file: the set-up finds that out itself.
        ::close(watch_);
        watch_ = -1;
        return;
    }
    const auto decode = [this] {
        classlib::bmp::DirectRows rows;
        try {
            classlib::bmp::DecodeDirect(fileName_, alpha_, TBitmap::MaxLoadBytes, rows);
        } catch (const std::bad_alloc&) {
            rows.data.reset();  // the set-up tries again, and decides
        }
        return rows;
    };
    decoding_ = glyphs::WorkAhead<classlib::bmp::DirectRows>(decode);
}

TextureAhead::~TextureAhead() {
    decoding_.Drop();
    if (watch_ >= 0) ::close(watch_);
}

bool TextureAhead::StillTheFileDecoded() const {
    // Any event at all means a change.
    alignas(inotify_event) char events[sizeof(inotify_event) + 256];
    const ssize_t read = ::read(watch_, events, sizeof events);
    if (read > 0 || (read < 0 && errno != EAGAIN)) return false;
    struct stat now {};
    return ::stat(fileName_.c_str(), &now) == 0 && SameFile(now, decoded_);
}

BMPTexture* TextureAhead::Take() {
    if (decoding_.Valid()) {
        classlib::bmp::DirectRows rows = decoding_.Take();
        if (rows.data && StillTheFileDecoded()) {
            // The record LoadBMPTexture makes of the rows it decodes directly.
            auto* texture = new (std::nothrow) BMPTexture;
            if (texture == nullptr) return nullptr;  // as the loader answers then
            texture->Components = alpha_ ? 4 : 3;
            texture->Format = alpha_ ? kGlRgba : kGlRgb;
            texture->Type = kGlUnsignedByte;
            texture->Width = rows.width;
            texture->Height = rows.height;
            texture->Data = rows.data.release();
            return texture;
        }
    }
    return panel_.LoadBMPTexture(fileName_, alpha_);
}

}  // namespace scene_texture
