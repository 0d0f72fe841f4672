#include "file_replace.h"

#include "file_descriptor.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <random>
#include <system_error>

namespace classlib::files {

namespace {

std::string Cause(int error) { return std::generic_category().message(error); }

// For calls whose failure changes nothing of what follows.
void Ignore(int) {}

// Writes all of `bytes` from the descriptor's position (regular files from
// their start); 0 or the error.
int WriteAll(int fd, const char* bytes, std::size_t size, bool positioned) {
    std::size_t done = 0;
    while (done < size) {
        const std::size_t chunk = std::min<std::size_t>(size - done, std::size_t{1} << 30);
        const ssize_t n = positioned ? ::pwrite(fd, bytes + done, chunk, off_t(done))
                                     : ::write(fd, bytes + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += std::size_t(n);
    }
    return 0;
}

// SIGPIPE held back on this thread while it lives: a FIFO whose reader goes
// away gives EPIPE instead of ending the program. A SIGPIPE raised meanwhile
// is taken off again unless one was already pending.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~PipeSignalHeld() {
        if (raised && !wasPending_) {
            const timespec none{};
            while (sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {}
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;
    bool raised = false;

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool wasPending_ = false;
};

// Opens `path` in place and writes it. `regular` files are reserved to their
// new size first, written from the start and cut to it.
std::string WriteInPlace(const std::string& path, const char* bytes, std::size_t size,
                         bool create) {
    // Non-blocking open: a FIFO without a reader fails at once (ENXIO).
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (create ? O_CREAT : 0);
    Descriptor fd(::open(path.c_str(), flags, 0666));
    if (fd.get() < 0) {
        const int error = errno;
        struct stat st {};
        if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
            return Cause(error) + " (no process reads the FIFO)";
        return Cause(error);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return Cause(errno);
    if (S_ISDIR(st.st_mode)) return Cause(EISDIR);
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) < 0) return Cause(errno);

    if (S_ISREG(st.st_mode)) {
        if (off_t(size) > st.st_size && ::fallocate(fd.get(), 0, 0, off_t(size)) != 0) {
            const int error = errno;
            if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
                // Blocks reserved before the failure go again; the content is untouched.
                Ignore(::ftruncate(fd.get(), st.st_size));
                return Cause(error);
            }
        }
        if (const int error = WriteAll(fd.get(), bytes, size, true)) return Cause(error);
        if (::ftruncate(fd.get(), off_t(size)) != 0 || ::fsync(fd.get()) != 0) return Cause(errno);
    } else {
        PipeSignalHeld held;
        const int error = WriteAll(fd.get(), bytes, size, false);
        held.raised = error == EPIPE;
        if (error) return Cause(error);
    }
    if (const int error = fd.close()) return Cause(error);
    return {};
}

// A new file beside `target` (in its folder, hidden, a random suffix), made
// with the permissions a new file gets; -1 with errno set when none can be.
int CreateBeside(const std::string& target, std::string& made) {
    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    // Cut so that the longest name a folder takes still leaves room for the suffix.
    const std::string base =
        (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, 200);
    thread_local std::minstd_rand random(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = folder;
        made += '.';
        made += base;
        made += '.';
        made += std::to_string(random() % 1000000000);
        made += ".part";
        const int fd =
            ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes `target` (a regular file described by `old`, or none yet when `old`
// is null) through a file beside it renamed into place.
std::string WriteBeside(const std::string& target, const struct stat* old, const char* bytes,
                        std::size_t size) {
    std::string part;
    Descriptor fd(CreateBeside(target, part));
    if (fd.get() < 0) {
        const int error = errno;
        if (old)
            return WriteInPlace(target, bytes, size, false);  // a folder that takes no new files
        return Cause(error);
    }
    const auto fail = [&](int error) {
        ::unlink(part.c_str());
        return Cause(error);
    };
    if (old) {
        // Owner first (changing it clears set-user-ID bits), then the mode.
        // Either may be refused to this process; the file is written anyway.
        if (::fchown(fd.get(), old->st_uid, old->st_gid) != 0)
            Ignore(::fchown(fd.get(), uid_t(-1), old->st_gid));
        Ignore(::fchmod(fd.get(), old->st_mode & 07777));
    }
    if (const int error = WriteAll(fd.get(), bytes, size, true)) return fail(error);
    if (::fsync(fd.get()) != 0) return fail(errno);
    if (const int error = fd.close()) return fail(error);
    if (::rename(part.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(part.c_str());
        // A folder that lets files be made but not this one be replaced (a
        // sticky folder, a file mounted over): write it in place.
        if (old) return WriteInPlace(target, bytes, size, false);
        return Cause(error);
    }
    return {};
}

}  // namespace

std::string WriteWholeFile(const std::string& path, const char* bytes, std::size_t size) {
    if (path.empty()) return Cause(ENOENT);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error != ENOENT) return Cause(error);
        struct stat link {};
        // A dangling symbolic link: the file it names is made.
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return WriteInPlace(path, bytes, size, true);
        return WriteBeside(path, nullptr, bytes, size);
    }
    if (S_ISDIR(st.st_mode)) return Cause(EISDIR);
    if (!S_ISREG(st.st_mode)) return WriteInPlace(path, bytes, size, false);
    // Renaming into place would replace a file the process may not write.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return Cause(errno);
    if (st.st_nlink > 1) return WriteInPlace(path, bytes, size, false);
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return Cause(errno);
    const std::string target(real);
    std::free(real);
    return WriteBeside(target, &st, bytes, size);
}

}  // namespace classlib::files
