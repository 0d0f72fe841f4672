// Writes the BMP seed files of the BMP fuzz target with the class library's
// own writer: a small test picture at every pixel format TBitmap saves, in
// the folder given as the only argument.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "classlib/Bitmaps.h"

using namespace cls;

namespace {

// Colour bars over a gradient, odd sizes so that rows need padding.
QImage Picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int bar = x * 6 / width;
            const int level = 255 * y / (height > 1 ? height - 1 : 1);
            const QColor colours[] = {Qt::red,  Qt::green,   Qt::blue,
                                      Qt::cyan, Qt::magenta, Qt::yellow};
            QColor c = colours[bar];
            image.setPixel(
                x, y, qRgb(c.red() * level / 255, c.green() * level / 255, c.blue() * level / 255));
        }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("DISPLAY");
    QApplication app(argc, argv);
    const std::string folder = argv[1];
    const struct {
        TPixelFormat format;
        const char* name;
    } formats[] = {{pf1bit, "own-1bit"},   {pf4bit, "own-4bit"},   {pf8bit, "own-8bit"},
                   {pf15bit, "own-15bit"}, {pf16bit, "own-16bit"}, {pf24bit, "own-24bit"},
                   {pf32bit, "own-32bit"}};
    int failures = 0;
    for (const auto& f : formats)
        for (const auto& [w, h] : {std::pair{7, 5}, std::pair{1, 1}, std::pair{33, 17}}) {
            TBitmap bitmap;
            bitmap.SetPixelFormat(f.format);
            bitmap.Assign(Picture(w, h));
            const std::string path =
                folder + "/" + f.name + "-" + std::to_string(w) + "x" + std::to_string(h) + ".bmp";
            try {
                bitmap.SaveToFile(path);
            } catch (...) {
                std::fprintf(stderr, "could not write %s\n", path.c_str());
                ++failures;
            }
        }
    return failures ? 1 : 0;
}
