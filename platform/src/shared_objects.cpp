// Palettes as records and the routing of the GDI object calls by handle
// kind (fonts go to platform::fonts). Realising a palette is the binding's.
#include <cstring>
#include <memory>

#include "dc_object.h"
#include "font_ops.h"
#include "palette_object.h"
#include "shared_calls.h"

using namespace winapi;

namespace platform {
namespace {

constexpr WORD kPaletteVersion = 0x300;

// The twenty static colours of the old system's default palette.
constexpr PALETTEENTRY kDefaultPalette[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

PaletteObject* FindPalette(HPALETTE handle) {
    if (auto* palette = Find<PaletteObject>(handle, HandleKind::Palette)) return palette;
    return Find<PaletteObject>(handle, HandleKind::StockPalette);
}

}  // namespace

HPALETTE StockPalette() {
    static const HPALETTE stock = [] {
        auto palette = std::make_unique<PaletteObject>(HandleKind::StockPalette);
        palette->entries.assign(std::begin(kDefaultPalette), std::end(kDefaultPalette));
        return AddHandle(std::move(palette));
    }();
    return stock;
}

namespace shared {

HPALETTE CreatePalette(const LOGPALETTE* record) {
    if (!record || record->palVersion != kPaletteVersion || record->palNumEntries == 0)
        return Fail(ERROR_INVALID_PARAMETER, HPALETTE{});
    auto palette = std::make_unique<PaletteObject>();
    // The entries follow the header in place, palNumEntries of them.
    const PALETTEENTRY* entries = record->palPalEntry;
    palette->entries.assign(entries, entries + record->palNumEntries);
    return AddHandle(std::move(palette));
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object || !FindPalette(palette)) return Fail(ERROR_INVALID_HANDLE, HPALETTE{});
    const HPALETTE previous = object->palette ? object->palette : StockPalette();
    object->palette = palette == StockPalette() ? nullptr : palette;
    return previous;
}

HGDIOBJ GetStockObject(int index) {
    if (index == DEFAULT_PALETTE) return StockPalette();
    return Fail(ERROR_INVALID_PARAMETER, HGDIOBJ{});
}

BOOL DeleteObject(HGDIOBJ object) {
    HandleKind kind{};
    if (!HandleKindOf(object, &kind)) return Fail(ERROR_INVALID_HANDLE, 0);
    switch (kind) {
        case HandleKind::StockPalette: return 1;  // stock objects are never freed
        case HandleKind::Font: return fonts::DeleteFont(object);
        case HandleKind::Palette:
            // A device context that still has the palette selected falls back to
            // the default one rather than keep a dead handle.
            ForEachHandle(HandleKind::DeviceContext, [&](HANDLE, HandleObject* dc) {
                auto* context = static_cast<DeviceContextObject*>(dc);
                if (context->palette == object) context->palette = nullptr;
            });
            RemoveHandle(object);
            return 1;
        default: return Fail(ERROR_INVALID_HANDLE, 0);
    }
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    HandleKind kind{};
    if (!HandleKindOf(object, &kind)) return Fail(ERROR_INVALID_HANDLE, HGDIOBJ{});
    if (kind == HandleKind::Font) return fonts::SelectFont(dc, object);
    // Palettes are selected with SelectPalette only.
    return Fail(ERROR_INVALID_PARAMETER, HGDIOBJ{});
}

int GetObjectA(HGDIOBJ object, int bytes, void* buffer) {
    HandleKind kind{};
    if (!HandleKindOf(object, &kind)) return Fail(ERROR_INVALID_HANDLE, 0);
    if (kind == HandleKind::Font) return fonts::GetFontObject(object, bytes, buffer);
    if (kind == HandleKind::Palette || kind == HandleKind::StockPalette) {
        // A palette reports its number of entries, as one WORD.
        const WORD count = static_cast<WORD>(FindPalette(object)->entries.size());
        if (!buffer) return sizeof(WORD);
        if (bytes < static_cast<int>(sizeof(WORD))) return Fail(ERROR_INVALID_PARAMETER, 0);
        std::memcpy(buffer, &count, sizeof(WORD));
        return sizeof(WORD);
    }
    return Fail(ERROR_INVALID_HANDLE, 0);
}

}  // namespace shared
}  // namespace platform
