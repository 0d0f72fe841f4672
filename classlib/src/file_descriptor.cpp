#include "file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace classlib::files {

Descriptor::~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

int Descriptor::close() {
    const int fd = release();
    return ::close(fd) == 0 ? 0 : errno;
}

Descriptor OpenRegularFile(const std::string& path, std::string* why) {
    const auto refuse = [&](const std::string& cause) {
        if (why) *why = cause;
        return Descriptor(-1);
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return refuse(std::generic_category().message(errno));
    if (S_ISDIR(st.st_mode)) return refuse(std::generic_category().message(EISDIR));
    if (!S_ISREG(st.st_mode)) return refuse("Not a regular file");
    // Non-blocking, and checked again once open: the name may have been
    // replaced by a FIFO in between.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) return refuse(std::generic_category().message(errno));
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return refuse("Not a regular file");
    return fd;  // O_NONBLOCK changes nothing for a regular file's reads
}

}  // namespace classlib::files
