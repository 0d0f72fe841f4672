/*
 * Opens font faces through one shared FreeType library and returns the same FT_Face whenever a
 * path and index are asked for again. The library starts on first use; it and the faces belong to
 * the cache until static destruction, so callers must not free them. A single mutex guards both,
 * and FontLock lets a caller hold it across several calls.
 */
#include "glyphs/font_faces.h"

#include <map>
#include <utility>

namespace glyphs {
namespace {

// Recursive because OpenFace holds the lock while it calls FreeTypeLibrary, which takes it again
// on the same thread; a plain mutex would deadlock there.
std::recursive_mutex& Mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// Faces die before the library that made them.
struct FaceCache {
    FT_Library library = nullptr;
    bool started = false;
    std::map<std::pair<std::string, int>, FT_Face> faces;  // null: could not be opened

    ~FaceCache() {
        for (auto& [key, face] : faces)
            if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FaceCache& Cache() {
    static FaceCache cache;
    return cache;
}

}  // namespace

std::unique_lock<std::recursive_mutex> FontLock() {
    return std::unique_lock<std::recursive_mutex>(Mutex());
}

FT_Library FreeTypeLibrary() {
    auto lock = FontLock();
    FaceCache& cache = Cache();
    if (!cache.started) {
        // Set before the attempt, so a failed start is not retried and later calls get null.
        cache.started = true;
        if (FT_Init_FreeType(&cache.library) != 0) cache.library = nullptr;
    }
    return cache.library;
}

FT_Face OpenFace(const std::string& path, int index) {
    auto lock = FontLock();
    FT_Library library = FreeTypeLibrary();
    if (!library || path.empty() || index < 0) return nullptr;
    FaceCache& cache = Cache();
    auto key = std::make_pair(path, index);
    if (auto it = cache.faces.find(key); it != cache.faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), index, &face) != 0) face = nullptr;
    // Failures are stored too: a file that could not be opened is not tried again.
    cache.faces.emplace(std::move(key), face);
    return face;
}

}  // namespace glyphs
