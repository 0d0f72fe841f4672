// LoadBMPTexture: the texture layout (bottom row first, packed rows, RGB or
// RGBA with opaque alpha), equal byte for byte to asking the bitmap's canvas
// for each pixel, and null for every file that is no whole image.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "../classlib/bitmap_test_files.h"
#include "classlib/Bitmaps.h"
#include "classlib/Exceptions.h"
#include "panel_test_util.h"

using namespace cls;

using namespace bmptest;

namespace {

// DestroyBMPTexture frees what the loader made, so plain delete is not used. A unique_ptr skips
// its deleter for null, so a refused file does not reach this call.
struct TextureDeleter {
    void operator()(BMPTexture* t) const { DestroyBMPTexture(t); }
};
using Texture = std::unique_ptr<BMPTexture, TextureDeleter>;

class BmpTexture : public ::testing::Test {
protected:
    BmpTexture() : panel(&owner) {}
    QString Write(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }
    Texture Load(const QString& path, bool alpha) {
        return Texture(panel.LoadBMPTexture(path.toStdString(), alpha));
    }

    QTemporaryDir dir;
    // Must be declared before `panel`, its child: members are destroyed in reverse order, so the
    // panel leaves its parent first and the parent does not try to delete a member.
    QWidget owner;
    TRenderPort panel;  // never shown: the loader needs no window or context
};

// Copies the pixels so that textures compare as vectors; the texture must not be null. The length
// takes rows as packed: 2 x 2 pixels of 3 bytes give 12. The braces read the two pointers as a
// range, not as elements.
std::vector<unsigned char> Bytes(const BMPTexture& t) {
    return {t.Data, t.Data + std::size_t(t.Width) * t.Height * t.Components};
}

// What the per-pixel colour query gives, laid out as the texture: the
// behaviour the row-wise loader must reproduce exactly.
std::vector<unsigned char> ByPixelQuery(const QString& path, bool alpha) {
    TBitmap bitmap;
    bitmap.LoadFromFile(path.toStdString());
    std::vector<unsigned char> data;
    for (int i = 0; i < bitmap.Height(); ++i)
        for (int j = 0; j < bitmap.Width(); ++j) {
            // Canvas rows count from the top and texture rows from the bottom: with 6 rows, i = 0
            // reads canvas row 5. Red is the lowest byte of a TColor, so the pushes below give R,
            // G, B.
            const TColor c = bitmap.Canvas()->Pixels(j, bitmap.Height() - 1 - i);
            data.push_back(static_cast<unsigned char>(c & 0xFF));
            data.push_back(static_cast<unsigned char>((c >> 8) & 0xFF));
            data.push_back(static_cast<unsigned char>((c >> 16) & 0xFF));
            if (alpha) data.push_back(255);
        }
    return data;
}

TEST_F(BmpTexture, TheTwoByTwoImageBottomRowFirst) {
    const Picture picture{
        2, 2, {MakeRgb(255, 0, 0), MakeRgb(0, 255, 0), MakeRgb(0, 0, 255), MakeRgb(255, 255, 255)}};
    const QString path = Write("two.bmp", WriteBmp(picture, {24}));

    const Texture rgb = Load(path, false);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->Components, 3);
    EXPECT_EQ(rgb->Width, 2);
    EXPECT_EQ(rgb->Height, 2);
    EXPECT_EQ(rgb->Format, 0x1907);  // GL_RGB
    EXPECT_EQ(rgb->Type, 0x1401);    // GL_UNSIGNED_BYTE
    // The bottom row, blue and white, comes first, then red and green. A file row of 6 bytes is
    // padded to 8, but the texture holds just 12 bytes.
    EXPECT_EQ(Bytes(*rgb),
              (std::vector<unsigned char>{0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0}));

    const Texture rgba = Load(path, true);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->Components, 4);
    EXPECT_EQ(rgba->Format, 0x1908);  // GL_RGBA
    EXPECT_EQ(Bytes(*rgba), (std::vector<unsigned char>{0, 0, 255, 255, 255, 255, 255, 255, 255, 0,
                                                        0, 255, 0, 255, 0, 255}));
}

TEST_F(BmpTexture, RowsArePackedWithoutPadding) {
    // Three pixels take 9 bytes, which the file pads to 12. A loader that kept the padding would
    // put row 1 three bytes too late.
    const Picture picture = Pattern(3, 4);
    const Texture t = Load(Write("three.bmp", WriteBmp(picture, {24})), false);
    ASSERT_TRUE(t);
    for (int i = 0; i < 4; ++i)  // row i starts at byte 9 i and is picture row 3 - i
        for (int j = 0; j < 3; ++j) {
            const Rgb c = picture.At(j, 3 - i);
            const unsigned char* p = t->Data + 9 * i + 3 * j;
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{R(c), G(c), B(c)}))
                << i << ", " << j;
        }
}

TEST_F(BmpTexture, APaletteFileGivesItsColoursWhateverItsDepth) {
    // 35 pixels have at most 35 colours, so an 8-bit table loses nothing and both files must give
    // the same bytes.
    const Picture picture = Pattern(7, 5);
    const Texture eight = Load(Write("eight.bmp", WriteBmp(picture, {8})), false);
    const Texture full = Load(Write("full.bmp", WriteBmp(picture, {24})), false);
    ASSERT_TRUE(eight);
    ASSERT_TRUE(full);
    EXPECT_EQ(Bytes(*eight), Bytes(*full));
}

// Every depth, row order and compression gives what the per-pixel query gives.
TEST_F(BmpTexture, EqualsThePerPixelQueryForEveryKindOfFile) {
    // A row of 13 pixels ends inside a byte at 1 and 4 bits and needs one byte of padding at 24
    // bits (39 to 40), so row ends are tested too.
    const Picture picture = Pattern(13, 6);
    // tableEntries: the colour table is cut to so many entries, and pixels
    // index past it.
    struct Kind {
        const char* name;
        Layout layout;
        int tableEntries = 0;
    };
    const std::vector<Kind> kinds{{"1", {1}},
                                  {"4", {4}},
                                  {"8", {8}},
                                  {"16", {16, false, Compression::None, true}},
                                  {"16m", {16, false, Compression::BitFields}},
                                  {"24", {24}},
                                  {"32", {32}},
                                  {"rle4", {4, false, Compression::Rle}},
                                  {"rle8", {8, false, Compression::Rle}},
                                  {"8td", {8, true}},
                                  {"24td", {24, true}},
                                  {"32td", {32, true}},
                                  {"1short", {1}, 1},
                                  {"4short", {4}, 3},
                                  {"8short", {8}, 3}};
    for (const auto& [name, layout, tableEntries] : kinds) {
        // One bit tells just two colours apart, so that depth gets a two-colour pattern of its
        // own.
        const Picture used =
            layout.bits == 1 ? Pattern(13, 6, {MakeRgb(0, 0, 0), MakeRgb(0, 128, 255)}) : picture;
        QByteArray file = WriteBmp(used, layout);
        if (tableEntries > 0) file = WithShortColourTable(file, layout.bits, tableEntries);
        const QString path = Write(name, file);
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(std::string(name) + (alpha ? " RGBA" : " RGB"));
            const Texture t = Load(path, alpha);
            ASSERT_TRUE(t);
            EXPECT_EQ(Bytes(*t), ByPixelQuery(path, alpha));
        }
    }
    // Pixels that do not follow the headers at once: bytes between them, and
    // an offset pointing into the header (where the pixels are then read
    // from is the bitmap's to decide).
    const auto withOffset = [](QByteArray file, int gap) {
        // The two headers take 54 bytes, and at 24 and 32 bits no colour table follows, so the
        // pixels start here. A gap of 12 moves them to 66; a gap of -4 moves no bytes and only
        // sets the offset to 50, inside the header.
        const int at = 14 + 40;
        if (gap > 0) file.insert(at, QByteArray(gap, char(0x5A)));
        const auto put = [&](int where, std::uint32_t value) {
            for (int i = 0; i < 4; ++i) file[where + i] = char((value >> (8 * i)) & 0xFF);
        };
        put(2, std::uint32_t(file.size()));
        put(10, std::uint32_t(at + gap));
        return file;
    };
    for (int bits : {24, 32})
        for (int gap : {12, -4}) {
            const QString path = Write(gap > 0 ? "gap.bmp" : "inside.bmp",
                                       withOffset(WriteBmp(picture, {bits}), gap));
            for (bool alpha : {false, true}) {
                SCOPED_TRACE(std::to_string(bits) + " bits, offset " + std::to_string(gap) +
                             (alpha ? " RGBA" : " RGB"));
                const Texture t = Load(path, alpha);
                TBitmap bitmap;
                // Whether such an offset is an error is left to TBitmap: the texture must exist
                // exactly when the bitmap loads. Exceptions other than EReadError are not caught
                // and fail the test.
                bool loads = true;
                try {
                    bitmap.LoadFromFile(path.toStdString());
                } catch (const EReadError&) {
                    loads = false;
                }
                ASSERT_EQ(bool(t), loads);
                if (t) {
                    EXPECT_EQ(Bytes(*t), ByPixelQuery(path, alpha));
                }
            }
        }
    // A 32-bit file with an alpha channel: the texture's alpha is still 255.
    const QString source = Write("source.bmp", WriteBmp(picture, {24}));
    const QString withAlpha = dir.filePath("alpha.bmp");
    // Sets the alpha to 20%, which is 51 of 255. If the colours were multiplied by it, a red of
    // 200 would arrive as 40 and differ from the source file's.
    ASSERT_TRUE(Convert({source, "-alpha", "set", "-channel", "A", "-evaluate", "set", "20%",
                         "+channel", "BMP:" + withAlpha}));
    for (bool alpha : {false, true}) {
        const Texture t = Load(withAlpha, alpha);
        ASSERT_TRUE(t);
        EXPECT_EQ(Bytes(*t), ByPixelQuery(withAlpha, alpha));
        EXPECT_EQ(Bytes(*t), Bytes(*Load(source, alpha)));  // the colours, not premultiplied
    }
}

// Watches one load: when it has not returned within ten seconds it is taken
// to be waiting on a FIFO, which is then opened and closed for writing, and
// `holder` (a descriptor keeping the FIFO open) closed, so that the load ends
// (its open returns, its reads see the end).
class BlockedLoadGuard {
public:
    // The thread uses `holder` by reference, so it must outlive the guard. The thread starts in
    // the constructor's body, when the mutex, condition and flags it uses already exist.
    BlockedLoadGuard(const QString& path, std::atomic<int>& holder)
        : path_(QFile::encodeName(path).toStdString()) {
        thread_ = std::thread([this, &holder] {
            std::unique_lock lock(mutex_);
            // Gives true once done_ is set and false after ten seconds without it. The predicate
            // is tested before sleeping, so a load that ended before the thread got here is not
            // missed.
            if (wake_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) return;
            // Set before the FIFO is released, so a load freed by the lines below returns after
            // this write and the test sees true.
            blocked = true;
            // O_NONBLOCK keeps this thread from waiting in its turn: with no reader on the FIFO
            // the open fails at once. With a reader waiting, the open lets it go on and the close
            // gives it end of file.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            // The exchange lets one side alone close the descriptor: whoever takes the value
            // leaves -1 for the other, here or in the test's clean-up.
            if (const int held = holder.exchange(-1); held >= 0) ::close(held);
        });
    }
    ~BlockedLoadGuard() {
        {
            // Set under the mutex, or the change could fall between the thread's check and its
            // sleep, and the notification would be lost.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    BlockedLoadGuard(const BlockedLoadGuard&) = delete;
    BlockedLoadGuard& operator=(const BlockedLoadGuard&) = delete;
    std::atomic<bool> blocked{false};

private:
    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

// While it lives the calling thread may read only what its permissions let
// it (a root thread loses its override of them); the process's other threads
// keep theirs.
class PermissionsApply {
public:
    PermissionsApply() {
        // Pid 0 in the header means the calling thread. If either system call fails, active_ stays
        // false and the destructor restores nothing.
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~PermissionsApply() {
        if (active_) ::syscall(SYS_capset, &header_, saved_);
    }
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// A listening Unix socket bound to `path` while it lives.
class BoundSocket {
public:
    explicit BoundSocket(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // On either failure `bound` stays false. A name that exactly fills sun_path is refused as
        // well, so that a zero byte is left to end it.
        if (fd_ < 0 || std::size_t(name.size()) >= sizeof address.sun_path) return;
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        bound = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(fd_, 1) == 0;
    }
    ~BoundSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool bound = false;

private:
    int fd_;
};

// Every kind of earth.bmp that holds no whole image gives no texture, as a
// missing one does, and none of them makes the load wait: damaged and
// hostile contents, and names that are no regular file.
TEST_F(BmpTexture, NullForEveryFileThatIsNoWholeImage) {
    const QByteArray good = WriteBmp(Pattern(7, 5), {24});
    // Works on its own copy, so `good` stays whole for the other cases and calls can be nested.
    // The width is at offset 18 and the height at 22, lowest byte first.
    const auto with32 = [](QByteArray b, int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    const auto local = [](const QString& path) { return QFile::encodeName(path).toStdString(); };
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::green);
    QByteArray pngBytes;
    {
        QBuffer buffer(&pngBytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && png.save(&buffer, "PNG"));
    }
    // A run-length file of 50000 x 50000 pixels in a few bytes: end of bitmap at once.
    const QByteArray rle = WriteBmp(Pattern(7, 5), {8, false, Compression::Rle});
    // Cutting at the pixel offset, read from byte 10, keeps the headers and the colour table. The
    // claimed 2500 million pixels are more than a signed 32-bit count can hold.
    QByteArray rleBomb = with32(with32(rle, 18, 50000), 22, 50000).left(int(U32(rle, 10)));
    rleBomb.append("\x00\x01", 2);
    rleBomb = with32(rleBomb, 2, std::uint32_t(rleBomb.size()));

    const auto bytes = [&](QByteArray content) {
        // The content is captured by copy because the case runs after `bytes` has returned and its
        // parameter is gone.
        return [content](const QString& path) { return WriteFile(path, content); };
    };
    const auto node = [&](mode_t type, dev_t device) {
        return [=](const QString& path) {
            // Making a device node needs privilege. Without it the maker returns false and the
            // test stops at its assertion instead of passing with nothing tried.
            return ::mknod(local(path).c_str(), type | 0666, device) == 0;
        };
    };
    std::unique_ptr<BoundSocket> socket;
    std::atomic<int> fifoHolder{-1};
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        bool unreadable = false;
    };
    // Several sizes strain the arithmetic: 60000 x 60000 x 3 bytes do not fit in 32 bits,
    // 0x80000000 as a signed height has no positive counterpart, and 0x80000001 means -2147483647,
    // a top-down image. Cutting 7 bytes from `good` takes 3 bytes of padding and 4 of pixels.
    const std::vector<Case> cases{
        {"missing", [](const QString&) { return true; }},
        {"empty", bytes({})},
        {"text", bytes("Plain text, not a picture.\n")},
        {"PNG renamed", bytes(pngBytes)},
        {"truncated", bytes(good.left(good.size() - 7))},
        {"truncated run-length data", bytes(rle.chopped(9))},
        {"zero width", bytes(with32(good, 18, 0))},
        {"60000 x 60000", bytes(with32(with32(good, 18, 60000), 22, 60000))},
        {"negative width", bytes(with32(good, 18, std::uint32_t(-7)))},
        {"most negative height", bytes(with32(good, 22, 0x80000000u))},
        {"giant top-down", bytes(with32(with32(good, 18, 0x7FFFFFFF), 22, 0x80000001u))},
        {"run-length bomb", bytes(rleBomb)},
        {"folder", [](const QString& path) { return QDir().mkdir(path); }},
        {"unreadable",
         [&](const QString& path) {
             return WriteFile(path, good) && QFile::setPermissions(path, QFileDevice::WriteOwner);
         },
         true},
        {"device reading zeros", node(S_IFCHR, makedev(1, 5))},
        {"device reading nothing", node(S_IFCHR, makedev(1, 3))},
        {"FIFO nothing writes",
         [&](const QString& path) { return ::mkfifo(local(path).c_str(), 0666) == 0; }},
        {"FIFO holding a whole file",
         [&](const QString& path) {
             // Held open for reading and writing here, so the FIFO holds the
             // bytes with no writer waiting.
             if (::mkfifo(local(path).c_str(), 0666) != 0) return false;
             // Opening both directions does not wait for a partner on Linux. While this descriptor
             // is open the FIFO has a writer, so a load that read it would wait for more bytes
             // instead of reaching the end.
             fifoHolder = ::open(local(path).c_str(), O_RDWR | O_NONBLOCK);
             return fifoHolder >= 0 &&
                    ::write(fifoHolder, good.constData(), std::size_t(good.size())) == good.size();
         }},
        {"socket",
         [&](const QString& path) {
             socket = std::make_unique<BoundSocket>(path);
             return socket->bound;
         }},
        {"symbolic link loop",
         [&](const QString& path) {
             return ::symlink(local(path + ".b").c_str(), local(path).c_str()) == 0 &&
                    ::symlink(local(path).c_str(), local(path + ".b").c_str()) == 0;
         }},
        {"dangling symbolic link",
         [&](const QString& path) { return ::symlink("nowhere", local(path).c_str()) == 0; }},
    };

    const std::size_t handles = platform::LiveHandleCount();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("earth%1.bmp").arg(index++));
        ASSERT_TRUE(c.make(path));
        // Created after the maker has written the file and gone at the end of this turn, so the
        // other cases run with the thread's usual rights.
        std::optional<PermissionsApply> permissions;
        if (c.unreadable) permissions.emplace();
        for (bool alpha : {false, true}) {
            // A new guard for each load starts the ten seconds afresh; it must still live when
            // `blocked` is read below.
            BlockedLoadGuard guard(path, fifoHolder);
            EXPECT_EQ(Load(path, alpha), nullptr);
            EXPECT_FALSE(guard.blocked) << "the load waited on the file";
        }
    }
    if (const int held = fifoHolder.exchange(-1); held >= 0) ::close(held);
    EXPECT_EQ(platform::LiveHandleCount(), handles);
    DestroyBMPTexture(nullptr);  // allowed
}

TEST_F(BmpTexture, ARelativeNameResolvesAgainstTheWorkingDirectory) {
    Write("earth.bmp", WriteBmp(Pattern(4, 2), {24}));
    // The working directory belongs to the whole process, so it is put back before the assertion
    // on the texture, which could leave the test.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const Texture t(panel.LoadBMPTexture("earth.bmp", true));
    QDir::setCurrent(previous);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width, 4);
    EXPECT_EQ(t->Height, 2);
}

// A BMP file of `width` x `height` at `bits` per pixel (1, 4 or 8 with a
// colour table, 16 as 5-5-5, 24, 32), bottom row first, whose pixels are
// zero (a sparse file: no disk space) except the first pixel of the bottom
// and of the top row, which are Marked().
struct LargeFile {
    int bits;
    // A zero pixel is index 0 in an indexed file, here the colour 10, 20, 30, and black in a
    // direct one. As the table's entry is not black, reading it shows that the table was used.
    static constexpr Rgb kZero[2] = {0x0A141E, 0x000000};  // indexed, direct
    static constexpr Rgb kMarked = 0xC86432;               // 200, 100, 50
    Rgb Zero() const { return bits <= 8 ? kZero[0] : kZero[1]; }
    Rgb Marked() const { return bits == 16 ? MakeRgb(255, 0, 0) : kMarked; }

    bool Write(const QString& path, int width, int height) const {
        const int colours = bits <= 8 ? 1 << bits : 0;
        // Rows are rounded up to whole 32-bit words: 8192 pixels take 1024 bytes at 1 bit and
        // 24576 at 24 bits.
        const std::int64_t row = (std::int64_t{width} * bits + 31) / 32 * 4;
        const std::uint32_t offset = 14 + 40 + 4 * colours;
        QByteArray head;
        const auto put16 = [&](unsigned v) { head.append(char(v & 0xFF)).append(char(v >> 8)); };
        const auto put32 = [&](std::uint32_t v) {
            put16(v & 0xFFFF);
            put16(v >> 16);
        };
        head.append("BM");
        put32(std::uint32_t(offset + row * height));
        put32(0);
        put32(offset);
        for (std::uint32_t v : {40u, std::uint32_t(width), std::uint32_t(height)}) put32(v);
        put16(1);
        put16(unsigned(bits));
        // Compression 0 means plain pixels, and 0 colours used means a full table of 2 to the
        // power of `bits` entries, as many as are appended below.
        for (std::uint32_t v : {0u, std::uint32_t(row * height), 2835u, 2835u, 0u, 0u}) put32(v);
        for (int i = 0; i < colours; ++i) {
            const Rgb c = i == 1 ? kMarked : kZero[0];
            head.append(char(B(c))).append(char(G(c))).append(char(R(c))).append('\0');
        }
        QByteArray marked;
        // The leftmost pixel has the highest bits of its byte, so index 1 is 0x80 at 1 bit and
        // 0x10 at 4, its neighbours staying 0. Direct pixels are stored blue first: 50, 100, 200,
        // then a zero byte at 32 bits.
        switch (bits) {
            case 1: marked = QByteArray("\x80", 1); break;
            case 4: marked = QByteArray("\x10", 1); break;
            case 8: marked = QByteArray("\x01", 1); break;
            case 16: marked = QByteArray("\x00\x7C", 2); break;  // red 31 of 31
            default: marked = QByteArray("\x32\x64\xC8\x00", bits / 8); break;
        }
        QFile file(path);
        // Opening for writing empties an earlier file of this name, and resize fills the rest with
        // zeros. The first seek goes to the bottom row, the second to the top row, which is last
        // in the file.
        return file.open(QIODevice::WriteOnly) && file.write(head) == head.size() &&
               file.resize(offset + row * height) && file.seek(offset) &&
               file.write(marked) == marked.size() && file.seek(offset + row * (height - 1)) &&
               file.write(marked) == marked.size();
    }
};

TEST_F(BmpTexture, OneSizeLimitForEveryDepthAndBothDecoders) {
    // The limit: 256 MiB as 4 bytes a pixel, 8192 x 8192 pixels; one row more is refused.
    const struct {
        int width, height;
        bool accepted;
    } sizes[] = {{8192, 8192, true}, {8192, 8193, false}};
    // The limit counts pixels, not file bytes: at 1 bit 8192 rows take just 8 MiB in the file, yet
    // row 8193 is refused as it is at 32 bits.
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
            const LargeFile file{bits};
            const QString path = dir.filePath("large.bmp");
            ASSERT_TRUE(file.Write(path, size.width, size.height));
            for (bool alpha : {true, false}) {
                SCOPED_TRACE(alpha ? "RGBA" : "RGB");
                const Texture texture = Load(path, alpha);
                if (!size.accepted) {
                    EXPECT_EQ(texture, nullptr);
                    continue;
                }
                ASSERT_NE(texture, nullptr);
                ASSERT_EQ(texture->Width, size.width);
                ASSERT_EQ(texture->Height, size.height);
                const std::size_t row = std::size_t(size.width) * texture->Components;
                const auto texel = [&](int x, int y) {  // y from the bottom
                    const unsigned char* p =
                        texture->Data + std::size_t(y) * row + std::size_t(x) * texture->Components;
                    return MakeRgb(p[0], p[1], p[2]);
                };
                EXPECT_EQ(texel(0, 0), file.Marked());
                EXPECT_EQ(texel(0, size.height - 1), file.Marked());
                EXPECT_EQ(texel(1, 0), file.Zero());
                EXPECT_EQ(texel(size.width - 1, size.height - 1), file.Zero());
                if (alpha) {
                    // The texture's last byte, the alpha of the top right pixel.
                    EXPECT_EQ(texture->Data[row * size.height - 1], 255);
                }
            }
            TBitmap bitmap;
            if (!size.accepted) {
                try {
                    bitmap.LoadFromFile(path.toStdString());
                    ADD_FAILURE() << "no error raised";
                } catch (const EReadError& error) {
                    // A damaged file raises EReadError too, so the message must show that the size
                    // was the reason.
                    EXPECT_NE(error.Message().find("too large"), std::string::npos)
                        << error.Message();
                }
                continue;
            }
            ASSERT_NO_THROW(bitmap.LoadFromFile(path.toStdString()));
            ASSERT_EQ(bitmap.Width(), size.width);
            ASSERT_EQ(bitmap.Height(), size.height);
            // Canvas rows count from the top, so the bottom row's mark is at Height - 1 here,
            // while the texture has it in row 0.
            EXPECT_EQ(bitmap.Canvas()->Pixels(0, size.height - 1), AsTColor(file.Marked()));
            EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), AsTColor(file.Marked()));
            EXPECT_EQ(bitmap.Canvas()->Pixels(size.width - 1, 0), AsTColor(file.Zero()));
        }
    }
}

}  // namespace
