#include "glyphs/glyph_outline_batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "glyphs/work_ahead.h"

namespace glyphs {
namespace {

constexpr std::size_t kMaxWorkers = 8;
constexpr std::size_t kMinGlyphsPerWorker = 4;

// The glyphs shared by the workers and the calling thread. Glyphs are taken
// one at a time in order, so the calling thread, which hands them on in
// order, waits at most for the glyph it needs next; it fills that glyph
// itself when no worker has taken it yet.
class Batch {
public:
    Batch(std::vector<OutlineGlyph>& glyphs, double extrusion)
        : glyphs_(glyphs), extrusion_(extrusion), filled_(glyphs.size()) {}

    // Fills glyphs until none is left or one failed.
    void Work() {
        FaceTessellator tessellator;
        std::size_t i;
        while (!failed_ && (i = next_.fetch_add(1)) < glyphs_.size()) Fill(tessellator, i);
    }

    // Waits until glyph i is filled (filling it here when nobody has taken
    // it); rethrows what a fill threw.
    void WaitFor(std::size_t i) {
        if (next_.load() <= i) {
            // Every glyph before i is filled, so the next one to take is i.
            const std::size_t mine = next_.fetch_add(1);
            if (mine < glyphs_.size()) {
                if (!own_) own_ = std::make_unique<FaceTessellator>();
                Fill(*own_, mine);
            }
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return filled_[i] || failure_; });
        if (failure_) std::rethrow_exception(failure_);
    }

    // Lets the workers stop early.
    void Stop() { failed_ = true; }

private:
    void Fill(FaceTessellator& tessellator, std::size_t i) {
        try {
            FillOutlineGlyph(extrusion_, tessellator, &glyphs_[i]);
        } catch (...) {
            failed_ = true;
            const std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
            changed_.notify_all();
            return;
        }
        const std::lock_guard lock(mutex_);
        filled_[i] = true;
        changed_.notify_all();
    }

    std::vector<OutlineGlyph>& glyphs_;
    const double extrusion_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<bool> filled_;              // guarded by mutex_
    std::exception_ptr failure_;            // guarded by mutex_
    std::unique_ptr<FaceTessellator> own_;  // the calling thread's
};

}  // namespace

void BuildInOrder(std::vector<OutlineGlyph>& glyphs, double extrusion,
                  const std::function<void(std::size_t)>& load,
                  const std::function<void(std::size_t)>& ready) {
    const std::size_t n = glyphs.size();
    for (std::size_t i = 0; i < n; ++i) load(i);
    Batch batch(glyphs, extrusion);
    // One worker fewer than processors: the calling thread, compiling, is busy too.
    const std::size_t processors = std::max<std::size_t>(UsableProcessors(), 1);
    const std::size_t workers = std::min({kMaxWorkers, processors - 1, n / kMinGlyphsPerWorker});
    // Workers no thread has started by the time the glyphs are all filled
    // never run; those running finish before the glyphs go away, also on a
    // throw.
    struct Join {
        Batch& batch;
        std::vector<WorkAhead<bool>> work;
        ~Join() {
            batch.Stop();
            work.clear();
        }
    } join{batch, {}};
    join.work.reserve(workers);
    for (std::size_t k = 0; k < workers; ++k)
        join.work.emplace_back([&batch] {
            batch.Work();
            return true;
        });
    for (std::size_t i = 0; i < n; ++i) {
        batch.WaitFor(i);
        ready(i);
    }
}

}  // namespace glyphs
