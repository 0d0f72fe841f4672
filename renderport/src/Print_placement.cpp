/*
 * Works out where the printed image goes and how large it is, in printer dots. The margins come
 * first because the fit case takes them off both sides of the page; the scale then picks the size.
 */
#include "Print_placement.h"

namespace renderport {

std::int32_t PrintMargin(std::int32_t resolution) {
    // long double is the x87 extended format here: 600 * 0.18 is just under 108.
    const long double product = static_cast<long double>(resolution) * static_cast<long double>(0.18);
    // The cast cuts the fraction off, so 600 dots per inch give a margin of 107.
    return static_cast<std::int32_t>(product);
}

PrintPlacement PlacePrint(int scale, std::int32_t imageWidth, std::int32_t imageHeight,
                          std::int32_t resolutionX, std::int32_t resolutionY, std::int32_t pageWidth,
                          std::int32_t pageHeight, std::int32_t pixelsPerInch) {
    PrintPlacement place;
    place.left = PrintMargin(resolutionX);
    place.top = PrintMargin(resolutionY);
    switch (scale) {
        case 1: {  // fit
            // 64 bits keep the products below from overflowing before the division.
            const std::int64_t freeWidth = std::int64_t{pageWidth} - 2 * std::int64_t{place.left};
            const std::int64_t freeHeight = std::int64_t{pageHeight} - 2 * std::int64_t{place.top};
            if (imageWidth <= 0 || imageHeight <= 0) break;  // nothing to scale: 0 x 0
            // The shorter free side is filled and the other follows the image's ratio: 2000 x 3000
            // free and a 400 x 300 image give 2000 x 1500.
            if (freeHeight < freeWidth) {
                place.height = static_cast<std::int32_t>(freeHeight);
                place.width = static_cast<std::int32_t>(freeHeight * imageWidth / imageHeight);
            } else {
                place.width = static_cast<std::int32_t>(freeWidth);
                place.height = static_cast<std::int32_t>(freeWidth * imageHeight / imageWidth);
            }
            break;
        }
        case 2: {  // proportional
            // Must not be zero, as it divides; PrintRenderPort replaces values below 1 with 96. At
            // 96, 960 pixels on a 600 dpi printer become 6000 dots.
            const long double perInch = pixelsPerInch;
            place.width = static_cast<std::int32_t>(static_cast<long double>(imageWidth) / perInch * resolutionX);
            place.height = static_cast<std::int32_t>(static_cast<long double>(imageHeight) / perInch * resolutionY);
            break;
        }
        default:  // none
            place.width = imageWidth;
            place.height = imageHeight;
            break;
    }
    return place;
}

}  // namespace renderport
