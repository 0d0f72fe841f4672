#include "glyphs/glyph_outline_batch.h"

#include <algorithm>
#include <future>
#include <system_error>
#include <thread>

namespace glyphs {
namespace {

constexpr std::size_t kMaxWorkers = 8;
constexpr std::size_t kMinGlyphsPerWorker = 4;

void FillRange(std::vector<OutlineGlyph>& glyphs, std::size_t begin, std::size_t end,
               double extrusion) {
    FaceTessellator tessellator;
    for (std::size_t i = begin; i < end; ++i) FillOutlineGlyph(extrusion, tessellator, &glyphs[i]);
}

// Range ends: a short first range, the rest shared evenly.
std::vector<std::size_t> Ranges(std::size_t n, std::size_t workers) {
    std::vector<std::size_t> ends;
    if (workers < 2) return {n};
    const std::size_t first = std::max<std::size_t>(1, n / (2 * workers));
    ends.push_back(first);
    for (std::size_t k = 1; k < workers; ++k) ends.push_back(first + (n - first) * k / (workers - 1));
    return ends;
}

}  // namespace

void BuildInOrder(std::vector<OutlineGlyph>& glyphs, double extrusion,
                  const std::function<void(std::size_t)>& load,
                  const std::function<void(std::size_t)>& ready) {
    const std::size_t n = glyphs.size();
    const std::size_t workers = std::min(
        {kMaxWorkers, std::size_t(std::thread::hardware_concurrency()), n / kMinGlyphsPerWorker});
    const std::vector<std::size_t> ends = Ranges(n, workers);

    std::vector<std::future<void>> work;
    std::size_t begin = 0;
    for (std::size_t k = 0; k < ends.size(); begin = ends[k++]) {
        for (std::size_t i = begin; i < ends[k]; ++i) load(i);
        if (ends.size() < 2 || work.size() < k) continue;  // filled below, on this thread
        try {
            work.push_back(std::async(std::launch::async, FillRange, std::ref(glyphs), begin,
                                      ends[k], extrusion));
        } catch (const std::system_error&) {
            // No more threads: this range and those after it are filled below.
        }
    }
    begin = 0;
    for (std::size_t k = 0; k < ends.size(); begin = ends[k++]) {
        if (k < work.size()) work[k].get();
        else FillRange(glyphs, begin, ends[k], extrusion);
        for (std::size_t i = begin; i < ends[k]; ++i) ready(i);
    }
}

}  // namespace glyphs
