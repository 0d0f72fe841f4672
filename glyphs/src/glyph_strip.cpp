#include "glyph_strip.h"

namespace glyphs {
namespace {

// Makes the next vertex `next` start a piece: repeats the strip's last vertex
// and `next` (degenerate triangles), once more `next` if that leaves it at
// an odd place.
void Bridge(std::vector<std::uint32_t>& strip, std::uint32_t next) {
    if (strip.empty()) return;
    strip.push_back(strip.back());
    strip.push_back(next);
    if (strip.size() % 2 == 1) strip.push_back(next);
}

}  // namespace

void AppendStrip(std::vector<std::uint32_t>& strip, const std::vector<std::uint32_t>& piece) {
    if (piece.empty()) return;
    Bridge(strip, piece.front());
    strip.insert(strip.end(), piece.begin(), piece.end());
}

std::vector<std::uint32_t> JoinedStrip(const std::vector<Primitive>& primitives) {
    std::vector<std::uint32_t> strip, piece;
    for (const Primitive& p : primitives) {
        if (p.count < 3) continue;
        const std::uint32_t f = p.first;
        switch (p.kind) {
        case PrimitiveKind::TriangleStrip:
            piece.assign(p.count, 0);
            for (std::uint32_t i = 0; i < p.count; ++i) piece[i] = f + i;
            AppendStrip(strip, piece);
            break;
        case PrimitiveKind::Triangles:
            for (std::uint32_t i = 0; i + 2 < p.count; i += 3) AppendStrip(strip, {f + i, f + i + 1, f + i + 2});
            break;
        case PrimitiveKind::TriangleFan: {
            // Fan triangles (c, v1, v2), (c, v2, v3), ... as the strip
            // c v1 v2 | v2 c v3 v4 | v4 c v5 v6 | ...: at each bar a repeated
            // vertex makes two degenerate triangles, and then the next two
            // fan triangles follow.
            const std::uint32_t c = f;
            piece.assign({c, f + 1, f + 2});
            for (std::uint32_t i = 2; i + 1 < p.count; i += 2) {
                piece.insert(piece.end(), {f + i, c, f + i + 1});
                if (i + 2 < p.count) piece.push_back(f + i + 2);
            }
            AppendStrip(strip, piece);
            break;
        }
        }
    }
    return strip;
}

}  // namespace glyphs
