// BMP files for the tests, written byte by byte from the file format's
// description (independently of the class library's writer): every depth,
// bottom-up and top-down rows, bit-field masks, RLE8 and RLE4 streams. Also
// a reader of ImageMagick's decoding of a file, for a second opinion.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace bmptest {

using Rgb = std::uint32_t;  // 0x00RRGGBB

inline Rgb MakeRgb(int r, int g, int b) { return Rgb(r) << 16 | Rgb(g) << 8 | Rgb(b); }
inline int R(Rgb c) { return int(c >> 16) & 0xFF; }
inline int G(Rgb c) { return int(c >> 8) & 0xFF; }
inline int B(Rgb c) { return int(c) & 0xFF; }
// As the class library's TColor: 0x00BBGGRR.
inline std::int32_t AsTColor(Rgb c) { return R(c) | G(c) << 8 | B(c) << 16; }

// Pixels of a picture, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

inline const std::vector<Rgb>& SixColours() {
    static const std::vector<Rgb> colours{MakeRgb(255, 0, 0), MakeRgb(0, 255, 0),
                                          MakeRgb(0, 0, 255), MakeRgb(255, 255, 255),
                                          MakeRgb(0, 0, 0),   MakeRgb(255, 255, 0)};
    return colours;
}

// A pattern of `colours` with runs of equal pixels and changes between them,
// different on every row.
inline Picture Pattern(int width, int height, const std::vector<Rgb>& colours = SixColours()) {
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(
                colours[std::size_t((x / 2 + 2 * y + (x > width / 2 ? 1 : 0)) % colours.size())]);
    return picture;
}

enum class Compression { None, Rle, BitFields };

struct Layout {
    int bits = 24;
    bool topDown = false;
    Compression compression = Compression::None;
    bool fiveFiveFive = false;  // 16 bits: 5-5-5 (BI_RGB) rather than 5-6-5 (bit fields)
};

namespace detail {

inline void Put16(QByteArray& out, unsigned v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}
inline void Put32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}
inline void PadTo4(QByteArray& row) {
    while (row.size() % 4) row.append('\0');
}

inline std::vector<Rgb> TableOf(const Picture& picture) {
    std::vector<Rgb> table;
    for (Rgb c : picture.pixels)
        if (std::find(table.begin(), table.end(), c) == table.end()) table.push_back(c);
    return table;
}

inline int IndexOf(const std::vector<Rgb>& table, Rgb c) {
    return int(std::find(table.begin(), table.end(), c) - table.begin());
}

// One row as RLE: runs of two or more equal pixels in encoded mode, other
// stretches of three or more in absolute mode, leftovers as runs of one.
inline QByteArray RleRow(const std::vector<int>& row, bool rle4) {
    QByteArray out;
    std::size_t i = 0;
    while (i < row.size()) {
        std::size_t run = 1;
        while (i + run < row.size() && row[i + run] == row[i] && run < 255) ++run;
        if (run >= 2) {
            out.append(char(run));
            out.append(char(rle4 ? (row[i] << 4 | row[i]) : row[i]));
            i += run;
            continue;
        }
        std::size_t span = 1;  // pixels up to the next run of two
        while (i + span < row.size() && span < 255 &&
               !(i + span + 1 < row.size() && row[i + span] == row[i + span + 1]))
            ++span;
        if (span >= 3) {
            out.append('\0');
            out.append(char(span));
            QByteArray literal;
            for (std::size_t k = 0; k < span; ++k) {
                if (rle4) {
                    if (k % 2 == 0)
                        literal.append(char(row[i + k] << 4));
                    else
                        literal[literal.size() - 1] =
                            char(literal[literal.size() - 1] | row[i + k]);
                } else {
                    literal.append(char(row[i + k]));
                }
            }
            if (literal.size() % 2) literal.append('\0');
            out.append(literal);
            i += span;
        } else {
            out.append('\1');
            out.append(char(rle4 ? (row[i] << 4 | row[i]) : row[i]));
            ++i;
        }
    }
    out.append('\0');  // end of line
    out.append('\0');
    return out;
}

}  // namespace detail

// The picture as a BMP file with a 40-byte information header. Indexed depths
// take the picture's colours, in order of first appearance, as their table.
inline QByteArray WriteBmp(const Picture& picture, const Layout& layout) {
    using detail::IndexOf;
    using detail::PadTo4;
    using detail::Put16;
    using detail::Put32;
    using detail::RleRow;
    using detail::TableOf;
    const int bits = layout.bits;
    const bool indexed = bits <= 8;
    std::vector<Rgb> table = indexed ? TableOf(picture) : std::vector<Rgb>{};
    if (indexed) table.resize(std::size_t(1) << bits, 0);

    QByteArray pixels;
    const bool rle = layout.compression == Compression::Rle;
    for (int n = 0; n < picture.height; ++n) {
        const int y = layout.topDown ? n : picture.height - 1 - n;
        std::vector<int> indices;
        QByteArray row;
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.At(x, y);
            if (indexed) {
                indices.push_back(IndexOf(table, c));
            } else if (bits == 16) {
                const unsigned v = layout.fiveFiveFive
                                       ? (unsigned(R(c) >> 3) << 10 | unsigned(G(c) >> 3) << 5 |
                                          unsigned(B(c) >> 3))
                                       : (unsigned(R(c) >> 3) << 11 | unsigned(G(c) >> 2) << 5 |
                                          unsigned(B(c) >> 3));
                Put16(row, v);
            } else {
                row.append(char(B(c)));
                row.append(char(G(c)));
                row.append(char(R(c)));
                if (bits == 32) row.append('\0');
            }
        }
        if (rle) {
            pixels.append(RleRow(indices, bits == 4));
            continue;
        }
        if (indexed) {
            for (std::size_t x = 0; x < indices.size();) {
                unsigned byte = 0;
                for (int k = 0; k < 8 / bits; ++k, ++x)
                    byte = byte << bits | (x < indices.size() ? unsigned(indices[x]) : 0u);
                row.append(char(byte));
            }
        }
        PadTo4(row);
        pixels.append(row);
    }
    if (rle) {
        pixels.append('\0');  // end of bitmap
        pixels.append('\1');
    }

    unsigned compression = 0;
    QByteArray extra;  // masks or colour table
    if (rle) compression = bits == 8 ? 1 : 2;
    if (bits == 16 && !layout.fiveFiveFive) {
        compression = 3;
        Put32(extra, 0xF800);
        Put32(extra, 0x07E0);
        Put32(extra, 0x001F);
    } else if (bits == 32 && layout.compression == Compression::BitFields) {
        compression = 3;
        Put32(extra, 0x00FF0000);
        Put32(extra, 0x0000FF00);
        Put32(extra, 0x000000FF);
    }
    for (Rgb c : table) Put32(extra, c);  // B, G, R, 0 in file order

    QByteArray file("BM");
    const std::uint32_t offset = 14 + 40 + std::uint32_t(extra.size());
    Put32(file, offset + std::uint32_t(pixels.size()));
    Put32(file, 0);
    Put32(file, offset);
    Put32(file, 40);
    Put32(file, std::uint32_t(picture.width));
    Put32(file, std::uint32_t(layout.topDown ? -picture.height : picture.height));
    Put16(file, 1);
    Put16(file, unsigned(bits));
    Put32(file, compression);
    Put32(file, std::uint32_t(pixels.size()));
    Put32(file, 2835);
    Put32(file, 2835);
    Put32(file, indexed ? std::uint32_t(table.size()) : 0);
    Put32(file, 0);
    file.append(extra);
    file.append(pixels);
    return file;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Little-endian fields of a file.
inline std::uint32_t U16(const QByteArray& b, int at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}
inline std::uint32_t U32(const QByteArray& b, int at) { return U16(b, at) | U16(b, at + 2) << 16; }
inline std::int32_t I32(const QByteArray& b, int at) { return std::int32_t(U32(b, at)); }

// Runs ImageMagick's convert with `arguments`; true when it succeeded.
inline bool Convert(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("convert"), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// ImageMagick's own decoding of `path` (width x height known), rows top first.
inline Picture DecodeWithImageMagick(const QString& path, int width, int height) {
    QProcess process;
    process.start(QStringLiteral("convert"),
                  {path, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")});
    Picture picture{width, height, {}};
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return picture;
    const QByteArray raw = process.readAllStandardOutput();
    if (raw.size() != qsizetype(width) * height * 3) return picture;
    for (qsizetype i = 0; i < raw.size(); i += 3)
        picture.pixels.push_back(
            MakeRgb(std::uint8_t(raw[i]), std::uint8_t(raw[i + 1]), std::uint8_t(raw[i + 2])));
    return picture;
}

// An uncompressed indexed file of WriteBmp with only the first `entries`
// colours of its table (biClrUsed says so): pixels may index past the table.
inline QByteArray WithShortColourTable(const QByteArray& file, int bits, int entries) {
    const int tableAt = 14 + 40;
    const auto put = [](QByteArray& bytes, int at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    QByteArray out = file.left(tableAt + 4 * entries);
    out.append(file.mid(tableAt + (4 << bits)));
    put(out, 2, std::uint32_t(out.size()));
    put(out, 10, std::uint32_t(tableAt + 4 * entries));
    put(out, 46, std::uint32_t(entries));
    return out;
}

}  // namespace bmptest
