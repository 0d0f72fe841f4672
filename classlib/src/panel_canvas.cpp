// The canvas of a panel's window: its pixels are those the X server shows
// for the window (its OpenGL drawing surface once a pixel format is set), in
// device pixels.
#include <vector>

#include "classlib/Bitmaps.h"
#include "classlib/ExtCtrls.h"
#include "custom_panel_private.h"
#include "platform/platform.h"

using namespace cls;

namespace {

class PanelCanvas : public TCanvas {
public:
    // `designSurface` is what the panel shows in design mode, when it is set.
    PanelCanvas(TCustomPanel& panel, QImage& designSurface)
        : panel_(panel), designSurface_(designSurface) {}

protected:
    QImage* target() override { return designSurface_.isNull() ? nullptr : &designSurface_; }

    QImage grab(const QRect& Rect) override {
        if (Rect.isEmpty()) return QImage();
        if (!designSurface_.isNull()) return designSurface_.copy(Rect);
        QImage piece(Rect.size(), QImage::Format_RGB32);
        if (piece.isNull()) return piece;
        piece.fill(Qt::black);
        const QRect shown =
            Rect.intersected(QRect(0, 0, panel_.DeviceWidth(), panel_.DeviceHeight()));
        if (shown.isEmpty()) return piece;
        // The window is read from its top-left corner to the far corner of the
        // rectangle, then the rectangle is cut out.
        const int width = shown.right() + 1;
        const int height = shown.bottom() + 1;
        std::vector<unsigned char> rgba(std::size_t(width) * std::size_t(height) * 4);
        if (!platform::ReadWindowPixels(panel_.Handle(), width, height, rgba.data()))
            return QImage();
        for (int y = shown.top(); y <= shown.bottom(); ++y) {
            auto* out = reinterpret_cast<QRgb*>(piece.scanLine(y - Rect.top()));
            const unsigned char* in = rgba.data() + (std::size_t(y) * width + shown.left()) * 4;
            for (int x = shown.left(); x <= shown.right(); ++x, in += 4)
                out[x - Rect.left()] = qRgb(in[0], in[1], in[2]);
        }
        return piece;
    }

private:
    TCustomPanel& panel_;
    QImage& designSurface_;
};

}  // namespace

TCanvas* TCustomPanel::Canvas() {
    if (!d_->canvas) d_->canvas = std::make_unique<PanelCanvas>(*this, d_->designSurface);
    return d_->canvas.get();
}
