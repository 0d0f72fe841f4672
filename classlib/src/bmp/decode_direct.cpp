#include "classlib/bmp_direct.h"

#include "file_descriptor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

namespace classlib::bmp {

namespace {

constexpr std::int64_t kHeadersSize = 14 + 40;
// Rows are read in blocks of about this size: small enough to stay in the
// cache while they are converted and to come from the heap without being
// mapped afresh on every call.
constexpr std::int64_t kBlockBytes = std::int64_t{64} * 1024;

std::uint32_t Get16(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}
std::uint32_t Get32(const unsigned char* p) { return Get16(p) | Get16(p + 2) << 16; }

// Exactly `size` bytes from `offset`; false on an error or an early end.
bool ReadAt(int fd, unsigned char* to, std::int64_t size, std::int64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, to, std::size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        to += n;
        size -= n;
        offset += n;
    }
    return true;
}

// One row of file pixels (B, G, R, and an unused byte in 32-bit files) as
// R, G, B, and 255 in an RGBA row.
template <int In, int Out>
void ConvertRow(const unsigned char* in, unsigned char* out, std::int64_t width) {
    for (std::int64_t x = 0; x < width; ++x, in += In, out += Out) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        if constexpr (Out == 4) out[3] = 255;
    }
}

// The rows of an uncompressed 24- or 32-bit file with a 40-byte header.
struct DirectLayout {
    std::int64_t pixelOffset = 0;
    std::int64_t width = 0;
    std::int64_t storedHeight = 0;  // positive: the bottom row first
    std::int64_t height = 0;
    std::uint32_t bits = 0;
    std::int64_t fileRow = 0;  // bytes a row takes in the file
};

// Reads the headers of a file of `fileSize` bytes; false unless it is such a
// file, within `maxBytes` and long enough for its rows.
bool ReadLayout(int fd, std::int64_t fileSize, std::int64_t maxBytes, DirectLayout& layout) {
    unsigned char head[kHeadersSize];
    if (fileSize < kHeadersSize || !ReadAt(fd, head, kHeadersSize, 0)) return false;
    if (head[0] != 'B' || head[1] != 'M' || Get32(head + 14) != 40) return false;
    layout.pixelOffset = Get32(head + 10);
    layout.width = static_cast<std::int32_t>(Get32(head + 18));
    layout.storedHeight = static_cast<std::int32_t>(Get32(head + 22));
    layout.bits = Get16(head + 28);
    if (Get16(head + 26) != 1 || (layout.bits != 24 && layout.bits != 32) || Get32(head + 30) != 0)
        return false;
    layout.height = layout.storedHeight < 0 ? -layout.storedHeight : layout.storedHeight;
    if (layout.width <= 0 || layout.height == 0 || layout.width * layout.height > maxBytes / 4)
        return false;
    layout.fileRow = (layout.width * layout.bits + 31) / 32 * 4;
    return layout.pixelOffset >= kHeadersSize &&
           layout.pixelOffset + layout.fileRow * layout.height <= fileSize;
}

}  // namespace

bool DecodeDirect(const std::string& fileName, bool alpha, std::int64_t maxBytes,
                  DirectRows& decoded) {
    // Anything but a regular file is left to the general decoder, unopened.
    const files::Descriptor file = files::OpenRegularFile(fileName);
    struct stat st {};
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0) return false;
    DirectLayout layout;
    if (!ReadLayout(file.get(), st.st_size, maxBytes, layout)) return false;
    const auto [pixelOffset, width, storedHeight, height, bits, fileRow] = layout;

    const std::int64_t textureRow = width * (alpha ? 4 : 3);
    std::unique_ptr<unsigned char[]> data(new unsigned char[std::size_t(textureRow * height)]);
    const auto convert = bits == 24 ? (alpha ? ConvertRow<3, 4> : ConvertRow<3, 3>)
                                    : (alpha ? ConvertRow<4, 4> : ConvertRow<4, 3>);
    const std::int64_t rowsPerBlock =
        std::min(height, std::max<std::int64_t>(1, kBlockBytes / fileRow));
    const std::unique_ptr<unsigned char[]> block(
        new unsigned char[std::size_t(rowsPerBlock * fileRow)]);
    for (std::int64_t first = 0; first < height; first += rowsPerBlock) {
        const std::int64_t rows = std::min(rowsPerBlock, height - first);
        if (!ReadAt(file.get(), block.get(), rows * fileRow, pixelOffset + first * fileRow))
            return false;
        for (std::int64_t r = 0; r < rows; ++r) {
            // A positive height stores the bottom row first, as the texture does.
            const std::int64_t row = storedHeight > 0 ? first + r : height - 1 - (first + r);
            convert(block.get() + r * fileRow, data.get() + row * textureRow, width);
        }
    }
    decoded.width = static_cast<std::int32_t>(width);
    decoded.height = static_cast<std::int32_t>(height);
    decoded.data = std::move(data);
    return true;
}

}  // namespace classlib::bmp
