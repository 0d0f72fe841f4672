// What a process has used, read from the kernel: CPU time and resident
// memory of this process or another (the X server), which process the local
// X server is, and the figures a child program prints. No toolkit: the
// many-windows benchmark and its bare floor program read them the same way.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace bench {

// CPU seconds (user and system, all threads) this process has used.
inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto s = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

// CPU seconds a process has used (user and system), or -1.
inline double ProcessCpuSeconds(pid_t pid) {
    if (pid <= 0) return -1.0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The local X server's process, from the lock file of the display number
// DISPLAY names; 0 when unknown (a remote or forwarded display).
inline pid_t XServerPid() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] != ':') return 0;
    const int number = std::atoi(display + 1);
    std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
    long pid = 0;
    lock >> pid;
    return static_cast<pid_t>(pid);
}

// A field of /proc/<pid>/status, such as "VmRSS", in KiB; -1 when missing.
inline long ProcStatusKiB(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) != 0) continue;
        std::istringstream values(line.substr(field.size() + 1));
        long kib = -1;
        values >> kib;
        return kib;
    }
    return -1;
}

// This process's resident memory (VmRSS) in MiB; -1 when unreadable.
inline double ResidentMiB() {
    const long kib = ProcStatusKiB(getpid(), "VmRSS");
    return kib < 0 ? -1.0 : static_cast<double>(kib) / 1024.0;
}

// Runs `command` (a shell command line) and reads the "key value" lines it
// prints into `values`; false when it fails or prints none.
inline bool RunForValues(const std::string& command, std::map<std::string, double>& values) {
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return false;
    char key[64];
    double value = 0;
    while (std::fscanf(out, "%63s %lf", key, &value) == 2) values[key] = value;
    return pclose(out) == 0 && !values.empty();
}

}  // namespace bench
