// A file descriptor with one owner, and opening files for reading only when
// they are regular files.
#pragma once

#include <string>

namespace classlib::files {

// Closes the descriptor it holds when it goes, unless released.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor over; this one holds none after.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now; the close's own error (a deferred write error) is returned.
    int close();

private:
    int fd_;
};

// A descriptor reading `path` when it names a regular file (symbolic links
// followed), else one holding -1, with the cause in `why` when given. A FIFO,
// device or socket is refused without being opened: opening a FIFO waits for
// a writer, and its reads (or a device's) may wait or never end.
Descriptor OpenRegularFile(const std::string& path, std::string* why = nullptr);

}  // namespace classlib::files
