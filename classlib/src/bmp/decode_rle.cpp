#include "bmp/decode_rle.h"

namespace classlib::bmp {

namespace {

constexpr const char* kTruncated = "the pixel data is truncated";

// Reads the stream two bytes at a time and draws into the image. Pixels past
// the end of their row or below the last row are dropped: writers pad rows
// with pixels of their own.
class RleDecoder {
public:
    RleDecoder(const QByteArray& stream, bool rle4, bool topDown, QImage& image)
        : data_(reinterpret_cast<const unsigned char*>(stream.constData())),
          size_(stream.size()),
          rle4_(rle4),
          topDown_(topDown),
          image_(image),
          width_(image.width()),
          height_(image.height()) {}

    std::string Decode() {
        image_.fill(0);
        while (true) {
            if (at_ + 2 > size_) {
                if (y_ >= height_) return {};  // every row ended: no end-of-bitmap mark needed
                return kTruncated;
            }
            const unsigned count = data_[at_];
            const unsigned value = data_[at_ + 1];
            at_ += 2;
            if (count > 0) {
                Run(count, value);
            } else if (value == 0) {  // end of line
                x_ = 0;
                ++y_;
            } else if (value == 1) {  // end of bitmap
                return {};
            } else if (value == 2) {
                if (!Move()) return kTruncated;
            } else if (!Absolute(value)) {
                return kTruncated;
            }
        }
    }

private:
    // Of two indices in a byte, the high one comes first.
    unsigned char Index(unsigned byte, unsigned i) const {
        if (!rle4_) return static_cast<unsigned char>(byte);
        return static_cast<unsigned char>(i % 2 ? byte & 0x0F : byte >> 4);
    }

    void Put(unsigned char index) {
        if (x_ < width_ && y_ < height_)
            image_.scanLine(topDown_ ? int(y_) : height_ - 1 - int(y_))[x_] = index;
        ++x_;
    }

    // `count` pixels of one index, or of two alternating ones.
    void Run(unsigned count, unsigned value) {
        for (unsigned i = 0; i < count; ++i) Put(Index(value, i));
    }

    // Moves by (dx, dy), the next two bytes.
    bool Move() {
        if (at_ + 2 > size_) return false;
        x_ += data_[at_];
        y_ += data_[at_ + 1];
        at_ += 2;
        return true;
    }

    // `count` pixels given one by one, padded to a 16-bit boundary.
    bool Absolute(unsigned count) {
        const qsizetype bytes = rle4_ ? (qsizetype(count) + 1) / 2 : qsizetype(count);
        if (at_ + bytes > size_) return false;
        for (unsigned i = 0; i < count; ++i) Put(Index(data_[at_ + (rle4_ ? i / 2 : i)], i));
        at_ += bytes + (bytes & 1);
        return true;
    }

    const unsigned char* data_;
    qsizetype size_;
    bool rle4_;
    bool topDown_;
    QImage& image_;
    int width_;
    int height_;
    qsizetype at_ = 0;
    long x_ = 0;
    long y_ = 0;  // stream rows: bottom first unless top-down
};

}  // namespace

std::string DecodeRle(const QByteArray& stream, bool rle4, bool topDown, QImage& image) {
    return RleDecoder(stream, rle4, topDown, image).Decode();
}

}  // namespace classlib::bmp
