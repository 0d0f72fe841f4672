// TRenderPort: the logical palette of palette-based pixel formats and the
// system's palette messages.
#include <cstdint>
#include <cstdlib>

#include "classlib/Dialogs.h"
#include "failure_messages.h"
#include "palette_select.h"
#include "renderport/RenderPort.h"

using namespace cls;
using namespace winapi;
using namespace renderport;

namespace {

// The level (0 to 255) of one colour component in palette entry `Index`: the
// component's `Bits` bits at `Shift` of the index, spread evenly over 0..255
// with a truncating division. A component of 0 bits is 0 in every entry, and
// bits shifted beyond the index are 0, so no division by zero and no
// out-of-range shift can occur.
std::uint8_t PaletteLevel(std::uint32_t Index, std::uint8_t Bits, std::uint8_t Shift) {
    if (Bits == 0 || Shift >= 32) return 0;
    const std::uint64_t mask = Bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << Bits) - 1;
    const std::uint64_t value = (std::uint64_t{Index} >> Shift) & mask;
    // value <= mask, so the quotient lies in 0..255; value < 2^32, so the
    // product cannot overflow.
    return static_cast<std::uint8_t>(value * 255u / mask);
}

// Entry counts the palette record can hold: 2 to the power of the colour bits,
// which must fit its 16-bit entry count. 0 when it does not (16 or more bits).
std::uint32_t PaletteEntryCount(std::uint8_t ColorBits) {
    if (ColorBits >= 16) return 0;
    return std::uint32_t{1} << ColorBits;
}

}  // namespace

bool TRenderPort::ConstructPalette(const PIXELFORMATDESCRIPTOR& Descriptor) {
    // 2 to the power of 16 or more colour bits does not fit the record's
    // 16-bit entry count; such a palette cannot be described, so it is refused
    // like a palette whose record cannot be reserved.
    const std::uint32_t count = PaletteEntryCount(Descriptor.cColorBits);
    void* buffer = count != 0 ? std::malloc(count * sizeof(PALETTEENTRY) + 8) : nullptr;
    if (buffer == nullptr) {
        ShowMessage("ConstructPalette: Malloc failure");
        return false;
    }
    auto* record = static_cast<LOGPALETTE*>(buffer);
    record->palVersion = 0x300;
    record->palNumEntries = static_cast<WORD>(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PALETTEENTRY& entry = record->palPalEntry[i];
        entry.peRed = PaletteLevel(i, Descriptor.cRedBits, Descriptor.cRedShift);
        entry.peGreen = PaletteLevel(i, Descriptor.cGreenBits, Descriptor.cGreenShift);
        entry.peBlue = PaletteLevel(i, Descriptor.cBlueBits, Descriptor.cBlueShift);
        entry.peFlags = 0;
    }
    FGLPalette = CreatePalette(record);
    if (FGLPalette == nullptr) {
        ShowFailureWithCode("CreatePalette:");
        std::free(buffer);
        return false;
    }
    std::free(buffer);
    return true;
}

// The same steps whether or not the panel has a palette.
void TRenderPort::WMQueryNewPalette(TMessage& Message) {
    HPALETTE old = SelectPalette(FWindowDC, FGLPalette, kSelectAsForeground);
    const UINT changed = RealizePalette(FWindowDC);
    if (changed == GDI_ERROR) {
        ShowFailureWithCode("RealizePalette:");
        return;
    }
    if (!wglMakeCurrent(FWindowDC, FRenderContext)) {
        Message.Result = 0;
        return;
    }
    wglMakeCurrent(nullptr, nullptr);
    SelectPalette(FWindowDC, old, kSelectAsBackground);
    if (changed != 0) InvalidateRect(Handle(), nullptr, kEraseBackground);
    Message.Result = static_cast<LRESULT>(changed);
}

// WParam names the window that changed the palette; the panel's own change
// needs no answer. The message's own result stays as preset.
void TRenderPort::WMPaletteChanged(TMessage& Message) {
    const HWND own = HandleAllocated() ? Handle() : 0;
    if (static_cast<HWND>(Message.WParam) == own) return;
    TMessage scratch{WM_QUERYNEWPALETTE, 0, 0, 0};
    WMQueryNewPalette(scratch);
}
