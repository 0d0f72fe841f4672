// The palette entries of the handle table: logical palettes of CreatePalette
// and the stock default palette.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "handle_table.h"

namespace platform {

struct PaletteObject : HandleObject {
    explicit PaletteObject(HandleKind kind = HandleKind::Palette) : HandleObject(kind) {}
    ~PaletteObject() override;

    std::vector<winapi::PALETTEENTRY> entries;

    // Colours given to the palette in the colormaps of palette-based visuals
    // by RealizePalette; freed with the palette.
    struct Allocation {
        Colormap colormap;
        std::vector<unsigned long> pixels;
    };
    std::vector<Allocation> allocations;
};

// The stock default palette (GetStockObject(DEFAULT_PALETTE)): its twenty
// static colours, never freed.
winapi::HPALETTE StockPalette();

}  // namespace platform
