// TCanvas: pixel queries, fills and rectangle copies on any surface that can
// hand out its pixels (grab) and, for images, be drawn on (target).
#include <QPainter>

#include "canvas_pixels.h"
#include "classlib/Bitmaps.h"

using namespace cls;
using namespace winapi;

namespace classlib::canvas {

// The nearest entry has the smallest sum of squared red, green and blue differences; alpha plays
// no part. On a tie the lower index wins, since only a strictly smaller distance replaces the
// best. Against a table of black and white, the grey (100, 100, 100) scores 30000 and 72075 and so
// gets black. An empty table yields 0.
int NearestIndex(const QList<QRgb>& table, QRgb rgb) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < table.size(); ++i) {
        const long dr = qRed(table[i]) - qRed(rgb);
        const long dg = qGreen(table[i]) - qGreen(rgb);
        const long db = qBlue(table[i]) - qBlue(rgb);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0) break;
        }
    }
    return best;
}

}  // namespace classlib::canvas

using namespace classlib::canvas;

namespace {

QRect toQRect(const RECT& r) {
    // A RECT's right and bottom lie one past the last pixel, while QRect's second corner is inside
    // it: {0, 0, 10, 5} becomes 10 by 5, and equal left and right give an empty QRect.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Puts `piece` at `at` on an indexed image, each pixel mapped to the nearest
// entry of the image's colour table.
void putIndexed(QImage& target, const QImage& piece, QPoint at) {
    // Clipped first, so that the loops stay inside both images: with `at` at x = -2, the first
    // column read from the piece is 2.
    const QRect area = QRect(at, piece.size()).intersected(target.rect());
    const QList<QRgb> table = target.colorTable();
    QRgb lastRgb = 0;
    int lastIndex = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Alpha is forced to opaque so that pixels differing only in it count as one colour in
            // the check below, which searches the table again only when the colour changes.
            const QRgb rgb = piece.pixel(x - at.x(), y - at.y()) | 0xFF000000u;
            if (lastIndex < 0 || rgb != lastRgb) {
                lastIndex = NearestIndex(table, rgb);
                lastRgb = rgb;
            }
            target.setPixel(x, y, static_cast<uint>(lastIndex));
        }
    }
}

}  // namespace

TCanvas::~TCanvas() = default;

TColor TCanvas::pixelAt(int X, int Y) {
    const QImage one = grab(QRect(X, Y, 1, 1));
    // A surface that cannot be read back returns a null image, and the caller gets -1.
    if (one.isNull()) return -1;
    return ToColor(one.pixel(0, 0));
}

TColor TCanvas::Pixels(int X, int Y) { return pixelAt(X, Y); }

void TCanvas::SetPixels(int X, int Y, TColor Color) {
    QImage* image = target();
    if (!image || !image->rect().contains(X, Y)) return;
    const QRgb rgb = ToRgb(Color);
    if (Paintable(image->format()))
        image->setPixel(X, Y, rgb);
    else
        image->setPixel(X, Y, static_cast<uint>(NearestIndex(image->colorTable(), rgb)));
    changed();
}

void TCanvas::FillRect(const RECT& Rect, TColor Color) {
    QImage* image = target();
    if (!image) return;
    const QRect area = toQRect(Rect).intersected(image->rect());
    // A rectangle wholly outside the image draws nothing, so changed() is not called.
    if (area.isEmpty()) return;
    const QRgb rgb = ToRgb(Color);
    if (Paintable(image->format())) {
        QPainter painter(image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, QColor::fromRgb(rgb));
    } else {
        const uint index = static_cast<uint>(NearestIndex(image->colorTable(), rgb));
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) image->setPixel(x, y, index);
    }
    changed();
}

void TCanvas::CopyRect(const RECT& Dest, TCanvas* SourceCanvas, const RECT& Source) {
    QImage* image = target();
    if (!image || !SourceCanvas) return;
    const QRect dest = toQRect(Dest);
    const QRect source = toQRect(Source);
    if (dest.isEmpty() || source.isEmpty()) return;
    QImage piece = SourceCanvas->grab(source);
    if (piece.isNull()) return;
    // Fast scaling repeats or drops whole pixels and blends none, so the copy gains no colours
    // that the source lacks.
    if (piece.size() != dest.size())
        piece = piece.scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (Paintable(image->format())) {
        QPainter painter(image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(dest.topLeft(), piece);
    } else {
        putIndexed(*image, piece, dest.topLeft());
    }
    changed();
}
