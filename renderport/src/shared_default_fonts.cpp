// Default fonts held once in a share group: see shared_default_fonts.h.
#include "shared_default_fonts.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "glyph_lists.h"
#include "glyph_text.h"
#include "record_charsets.h"

using namespace cls;

namespace renderport::shared_fonts {

namespace {

// Carries no data: only the object's address matters. Contexts whose entries point to the same
// Group share lists, and a Block names its group by that pointer. Since blocks hold it too, the
// address can't be reused for another group while a block of it is still recorded.
struct Group {};

// One set of built display lists, with what is needed to make further records for it. It stays
// findable as long as at least one record uses the lists.
struct Block {
    std::shared_ptr<Group> group;
    platform::GlyphBlockKey key;
    std::int32_t firstGlyph = 0;
    std::int32_t numGlyphs = 0;
    GLuint listBase = 0;
    float extrusion = 0.0f;
    winapi::BYTE charset = winapi::ANSI_CHARSET;  // of the font the lists were built from
    std::vector<winapi::GLYPHMETRICSFLOAT> metrics;
    // Records using listBase, the builder's included; the block is erased when this reaches zero.
    int users = 0;
};

std::map<winapi::HGLRC, std::shared_ptr<Group>>& Groups() {
    static std::map<winapi::HGLRC, std::shared_ptr<Group>> groups;
    return groups;
}

std::vector<Block>& Blocks() {
    static std::vector<Block> blocks;
    return blocks;
}

// The group of `Context`, made for it alone when it has none yet.
const std::shared_ptr<Group>& GroupOf(winapi::HGLRC Context) {
    // The lookup inserts a null pointer for an unknown context, which the next line fills. Map
    // entries don't move on insertion, so the returned reference outlives later additions.
    std::shared_ptr<Group>& group = Groups()[Context];
    if (group == nullptr) group = std::make_shared<Group>();
    return group;
}

// Unlike GroupOf, a lookup here creates no group. The result points into the vector, so it is good
// only until a block is next added or erased.
Block* Find(winapi::HGLRC Context, const platform::GlyphBlockKey& Key) {
    const auto it = Groups().find(Context);
    if (it == Groups().end()) return nullptr;
    for (Block& block : Blocks())
        if (block.group == it->second && block.key == Key) return &block;
    return nullptr;
}

// The block of codes the builders make of FirstGlyph and NumGlyphs; empty
// when they build none (the key is then never used).
std::pair<std::uint32_t, std::uint32_t> Codes(std::int32_t FirstGlyph, std::int32_t NumGlyphs) {
    if (!ClipBlockToCodes(FirstGlyph, NumGlyphs)) return {0, 0};
    return {static_cast<std::uint32_t>(FirstGlyph), static_cast<std::uint32_t>(NumGlyphs)};
}

// A block of `Font`'s lists, just built in `Context`, with its one user.
template <typename FontRecord>
Block NewBlock(winapi::HGLRC Context, const platform::GlyphBlockKey& Key, const FontRecord& Font) {
    Block block;
    block.group = GroupOf(Context);
    block.key = Key;
    block.firstGlyph = Font.FirstGlyph;
    block.numGlyphs = Font.NumGlyphs;
    block.listBase = Font.ListBase;
    // The charset is looked up by the record's address, so Font must be the original record,
    // already remembered, and not a copy.
    block.charset = record_charsets::Of(&Font);
    block.users = 1;
    return block;
}

// Frees a record only; its lists stay.
void ForgetRecord(OpenGLFont3D* Font) {
    record_charsets::Forget(Font);
    delete[] Font->GlyphMetrics;
    delete Font;
}
void ForgetRecord(OpenGLFont2D* Font) {
    record_charsets::Forget(Font);
    delete Font;
}

// Frees a record, with its lists (`Destroy`) when no other record uses them
// and `DeleteLists`.
template <typename FontRecord>
void Free(winapi::HGLRC Context, FontRecord* Font, bool DeleteLists, void (*Destroy)(FontRecord*)) {
    if (Font == nullptr) return;
    // The release comes first in the condition so that the user count drops even when DeleteLists
    // is false.
    if (ReleaseLists(Context, Font->ListBase) && DeleteLists)
        Destroy(Font);
    else
        ForgetRecord(Font);
}

}  // namespace

// Only Context moves: blocks recorded under its former group stay there and are no longer found
// through it. Join before registering or adopting fonts in Context.
void JoinGroup(winapi::HGLRC Context, winapi::HGLRC Source) { Groups()[Context] = GroupOf(Source); }

// Blocks and their counts are untouched. Release the context's records first, because ReleaseLists
// answers true without counting once the context has no group.
void LeaveGroup(winapi::HGLRC Context) { Groups().erase(Context); }

platform::GlyphBlockKey OutlineKey(const TFont& Font, std::int32_t FirstGlyph,
                                   std::int32_t NumGlyphs, float MaxDeviation, float Extrusion,
                                   std::int32_t Format) {
    // Keying on the clipped range gives requests that clip to the same codes one key.
    const auto [first, count] = Codes(FirstGlyph, NumGlyphs);
    return platform::OutlineBlockKey(renderport::FontDescription(Font), first, count, MaxDeviation,
                                     Extrusion, Format);
}

platform::GlyphBlockKey BitmapKey(const TFont& Font, std::int32_t FirstGlyph,
                                  std::int32_t NumGlyphs, double HeightScale) {
    const auto [first, count] = Codes(FirstGlyph, NumGlyphs);
    return platform::BitmapBlockKey(renderport::FontDescription(Font, HeightScale), first, count);
}

platform::GlyphBlockKey DefaultOutlineKey(const TRenderPort& Panel) {
    const int format = Panel.Font3D_Format() == TRenderPort::f_WGL_FONT_LINES
                           ? winapi::WGL_FONT_LINES
                           : winapi::WGL_FONT_POLYGONS;
    return OutlineKey(*Panel.Font3D_Type(), Panel.Font3D_FirstGylph(), Panel.Font3D_NumGylph(),
                      Panel.Font3D_MaxDeviation(), Panel.Font3D_Extrustion(), format);
}

OpenGLFont3D* Adopt3D(winapi::HGLRC Context, const platform::GlyphBlockKey& Key) {
    Block* block = Find(Context, Key);
    if (block == nullptr) return nullptr;
    auto* record = new (std::nothrow) OpenGLFont3D;
    auto* metrics = new (std::nothrow) winapi::GLYPHMETRICSFLOAT[block->metrics.size()];
    // Both allocations are checked together, as deleting a null pointer does nothing. The user
    // count rises only after this, so a failed adoption leaves the block as it was.
    if (record == nullptr || metrics == nullptr) {
        delete record;
        delete[] metrics;
        return nullptr;
    }
    // Each record needs its own array, since ForgetRecord deletes the metrics along with the
    // record.
    std::copy(block->metrics.begin(), block->metrics.end(), metrics);
    record->FirstGlyph = block->firstGlyph;
    record->NumGlyphs = block->numGlyphs;
    record->ListBase = block->listBase;
    record->Extrusion = block->extrusion;
    record->GlyphMetrics = metrics;
    record_charsets::Remember(record, block->charset);
    ++block->users;
    return record;
}

bool Holds(winapi::HGLRC Context, const platform::GlyphBlockKey& Key) {
    return Find(Context, Key) != nullptr;
}

OpenGLFont2D* Adopt2D(winapi::HGLRC Context, const platform::GlyphBlockKey& Key) {
    Block* block = Find(Context, Key);
    if (block == nullptr) return nullptr;
    auto* record = new (std::nothrow) OpenGLFont2D;
    if (record == nullptr) return nullptr;
    record->FirstGlyph = block->firstGlyph;
    record->NumGlyphs = block->numGlyphs;
    record->ListBase = block->listBase;
    record_charsets::Remember(record, block->charset);
    ++block->users;
    return record;
}

// No check is made for an existing block with this key, and Find would keep returning the earlier
// one. Callers try Adopt3D first.
void Register(winapi::HGLRC Context, const platform::GlyphBlockKey& Key, const OpenGLFont3D& Font) {
    Block block = NewBlock(Context, Key, Font);
    block.extrusion = Font.Extrusion;
    // Without metrics the block gets NumGlyphs zeroed entries, so adopters still receive an array
    // of full length.
    if (Font.GlyphMetrics != nullptr)
        block.metrics.assign(Font.GlyphMetrics, Font.GlyphMetrics + Font.NumGlyphs);
    else
        block.metrics.resize(static_cast<std::size_t>(Font.NumGlyphs));
    Blocks().push_back(std::move(block));
}

void Register(winapi::HGLRC Context, const platform::GlyphBlockKey& Key, const OpenGLFont2D& Font) {
    Blocks().push_back(NewBlock(Context, Key, Font));
}

// Lists that were never registered count as the caller's alone, hence true. For lists built once
// and adopted twice, users is 3: the first two releases return false, the third erases the block
// and returns true.
bool ReleaseLists(winapi::HGLRC Context, GLuint ListBase) {
    const auto it = Groups().find(Context);
    if (it == Groups().end()) return true;
    auto& blocks = Blocks();
    const auto block = std::find_if(blocks.begin(), blocks.end(), [&](const Block& b) {
        return b.group == it->second && b.listBase == ListBase;
    });
    if (block == blocks.end()) return true;
    if (--block->users > 0) return false;
    // With the block gone before the caller deletes the lists, no later Adopt3D or Adopt2D can
    // hand them out.
    blocks.erase(block);
    return true;
}

void FreeDefault(winapi::HGLRC Context, OpenGLFont3D* Font, bool DeleteLists) {
    Free(Context, Font, DeleteLists, DestroyOpenGLFont3D);
}

void FreeDefault(winapi::HGLRC Context, OpenGLFont2D* Font, bool DeleteLists) {
    Free(Context, Font, DeleteLists, DestroyOpenGLFont2D);
}

}  // namespace renderport::shared_fonts
