// Colour conversions and indexed-pixel helpers shared by the canvases.
#pragma once

#include <QImage>
#include <QList>

#include "classlib/System.h"

namespace classlib::canvas {

inline cls::TColor ToColor(QRgb rgb) {
    return static_cast<cls::TColor>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}
inline QRgb ToRgb(cls::TColor color) {
    const auto c = static_cast<std::uint32_t>(cls::ColorToRGB(color));
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// The entry of `table` nearest to `rgb` (squared distance); 0 for an empty table.
int NearestIndex(const QList<QRgb>& table, QRgb rgb);

// True when QPainter can draw on images of `format`.
inline bool Paintable(QImage::Format format) {
    return format != QImage::Format_Indexed8 && format != QImage::Format_Mono &&
           format != QImage::Format_MonoLSB && format != QImage::Format_Invalid;
}

}  // namespace classlib::canvas
