// libFuzzer target: BMP files of any content through TRenderPort's
// LoadBMPTexture, which reads them with the class library's bitmap. Each input
// is loaded as RGB and as RGBA; a texture handed out must be the image the
// bitmap's canvas reports pixel by pixel, laid out bottom row first.
//
// Runs without a display (Qt's offscreen platform); see scripts/fuzz.sh.
#include <sys/mman.h>
#include <unistd.h>

#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "classlib/Bitmaps.h"
#include "renderport/RenderPort.h"

using namespace cls;

namespace {

// Run-length files may legitimately claim images far larger than their bytes;
// the loader's own bound (TBitmap::MaxLoadBytes) is covered by the unit tests.
// Beyond this many pixels the fuzzer would spend its time filling memory.
constexpr std::int64_t kMaxRunLengthPixels = std::int64_t{4} << 20;
// Images up to this many pixels are also checked against the canvas.
constexpr std::int64_t kMaxComparedPixels = 64 * 64;

struct Harness {
    int argc = 1;
    char name[16] = "bmp_fuzz";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<TRenderPort> panel;
    int fd = -1;
    std::string path;
};

Harness* harness = nullptr;

std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

bool HugeRunLengthImage(const std::uint8_t* data, std::size_t size) {
    if (size < 14 + 40 || Le32(data + 14) < 40) return false;
    const std::uint32_t compression = Le32(data + 30);
    if (compression != 1 && compression != 2) return false;
    const std::int64_t width = static_cast<std::int32_t>(Le32(data + 18));
    const std::int64_t height = static_cast<std::int32_t>(Le32(data + 22));
    return width * (height < 0 ? -height : height) > kMaxRunLengthPixels;
}

[[noreturn]] void Fail(const char* what, int x, int y, unsigned long detail = 0) {
    std::fprintf(stderr, "LoadBMPTexture: %s at (%d, %d) [%#lx]\n", what, x, y, detail);
    std::abort();
}

void CheckAgainstCanvas(const BMPTexture& texture, bool alpha) {
    if (std::int64_t{texture.Width} * texture.Height > kMaxComparedPixels) return;
    TBitmap bitmap;
    bitmap.LoadFromFile(harness->path);
    if (bitmap.Width() != texture.Width || bitmap.Height() != texture.Height)
        Fail("texture size differs from the bitmap's", texture.Width, texture.Height);
    const int components = alpha ? 4 : 3;
    const unsigned char* p = texture.Data;
    for (int row = 0; row < texture.Height; ++row)
        for (int x = 0; x < texture.Width; ++x, p += components) {
            const int y = texture.Height - 1 - row;
            const TColor c = bitmap.Canvas()->Pixels(x, y);
            const unsigned long texel = p[0] | p[1] << 8 | p[2] << 16;
            if (texel != static_cast<unsigned long>(c & 0xFFFFFF) || c < 0)
                Fail("texel (low bytes) differs from the canvas pixel (high bytes)", x, y,
                     texel | static_cast<unsigned long>(c & 0xFFFFFFFF) << 32);
            if (alpha && p[3] != 255) Fail("alpha is not opaque", x, y);
        }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("DISPLAY");
    harness = new Harness;
    harness->app = std::make_unique<QApplication>(harness->argc, harness->argv);
    harness->panel = std::make_unique<TRenderPort>(nullptr);  // never shown
    // The loader takes a file name: each input is written to a file in memory.
    harness->fd = memfd_create("bmp_fuzz_input", 0);
    if (harness->fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    harness->path = "/proc/self/fd/" + std::to_string(harness->fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (HugeRunLengthImage(data, size)) return -1;  // not added to the corpus
    if (ftruncate(harness->fd, 0) != 0 ||
        (size && pwrite(harness->fd, data, size, 0) != static_cast<ssize_t>(size)))
        std::abort();
    for (bool alpha : {false, true}) {
        BMPTexture* texture = harness->panel->LoadBMPTexture(harness->path, alpha);
        if (!texture) continue;
        if (texture->Width <= 0 || texture->Height <= 0 || !texture->Data ||
            texture->Components != (alpha ? 4 : 3))
            Fail("texture is malformed", texture->Width, texture->Height);
        CheckAgainstCanvas(*texture, alpha);
        DestroyBMPTexture(texture);
    }
    return 0;
}
