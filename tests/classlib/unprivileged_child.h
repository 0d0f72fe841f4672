// Runs a piece of a test in a child process as an ordinary user, so that
// permission checks apply even when the tests run as root.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace bmptest {

// The user the child becomes when this process is root ("nobody").
inline constexpr uid_t kUnprivilegedUser = 65534;
inline constexpr gid_t kUnprivilegedGroup = 65534;

// Forks; the child drops root (if it has it) and runs `body`, whose result is
// its exit status. Returns that status, or -1 when the child could not be made
// or did not end normally. The child touches nothing of the window system and
// leaves by _exit, so the parent's connections stay its own.
inline int RunAsUnprivilegedChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedGroup) != 0 ||
                               setuid(kUnprivilegedUser) != 0))
            _exit(125);
        int status = 126;
        try {
            status = body();
        } catch (...) {
            status = 127;
        }
        _exit(status);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace bmptest
