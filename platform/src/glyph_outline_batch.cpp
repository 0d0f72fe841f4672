#include "glyph_outline_batch.h"

#include <algorithm>
#include <future>
#include <system_error>
#include <thread>

namespace platform::glyphs {
namespace {

constexpr std::size_t kMaxWorkers = 8;
constexpr std::size_t kMinGlyphsPerWorker = 4;

void FillRange(std::vector<OutlineGlyph>& glyphs, std::size_t begin, std::size_t end,
               double extrusion) {
    FaceTessellator tessellator;
    for (std::size_t i = begin; i < end; ++i) FillOutlineGlyph(extrusion, tessellator, &glyphs[i]);
}

}  // namespace

void FillInOrder(std::vector<OutlineGlyph>& glyphs, double extrusion,
                 const std::function<void(std::size_t)>& ready) {
    const std::size_t n = glyphs.size();
    const std::size_t workers =
        std::min({kMaxWorkers, std::size_t(std::thread::hardware_concurrency()),
                  n / kMinGlyphsPerWorker});
    // Ranges of equal size, all started at once; the first is done after a
    // fraction of the work, and the others while its lists are compiled.
    std::vector<std::size_t> bounds{0};
    for (std::size_t k = 1; k <= std::max<std::size_t>(workers, 1); ++k)
        bounds.push_back(n * k / std::max<std::size_t>(workers, 1));

    std::vector<std::future<void>> work;
    if (workers > 1) {
        try {
            for (std::size_t k = 0; k + 1 < bounds.size(); ++k)
                work.push_back(std::async(std::launch::async, FillRange, std::ref(glyphs),
                                          bounds[k], bounds[k + 1], extrusion));
        } catch (const std::system_error&) {
            // No more threads: the ranges not started are filled here below.
        }
    }
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        if (k < work.size()) work[k].get();
        else FillRange(glyphs, bounds[k], bounds[k + 1], extrusion);
        for (std::size_t i = bounds[k]; i < bounds[k + 1]; ++i) ready(i);
    }
}

}  // namespace platform::glyphs
