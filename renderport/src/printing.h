// PrintRenderPort's pieces a test reaches: where the panel's image goes on the
// page, in printer pixels, and the allocator of the device-independent blocks
// it sends to the printer (plain malloc, which a test may replace to exhaust
// memory on purpose).
#pragma once

#include <cstddef>
#include <cstdint>

namespace renderport {

struct PrintPlacement {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// 0.18 inch at `resolution` pixels per inch, as the product of the resolution
// and the double nearest 0.18 formed in extended precision and truncated:
// 96 gives 17, 300 gives 53, 600 gives 107, 1200 gives 215.
std::int32_t PrintMargin(std::int32_t resolution);

// The destination rectangle for an image of `imageWidth` x `imageHeight`:
// at the margins, sized by `scale` (0 none: one printer pixel per image pixel;
// 1 fit: the free page's width or, when the free height is less than the free
// width, its height, the other side in proportion; 2 proportional:
// `pixelsPerInch` image pixels per inch). An image with no pixels fits as 0 x 0.
PrintPlacement PlacePrint(int scale, std::int32_t imageWidth, std::int32_t imageHeight,
                          std::int32_t resolutionX, std::int32_t resolutionY,
                          std::int32_t pageWidth, std::int32_t pageHeight,
                          std::int32_t pixelsPerInch);

using PrintBlockAllocator = void* (*)(std::size_t size);

// Allocates one block (at least one byte, so an empty image is no failure);
// nullptr when memory is exhausted. Free with std::free.
void* AllocatePrintBlock(std::size_t size);

// Installs `allocator` (nullptr: malloc again) and returns the previous one.
PrintBlockAllocator SetPrintBlockAllocator(PrintBlockAllocator allocator);

}  // namespace renderport
