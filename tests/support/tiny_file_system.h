// A file system of its own for a test: a small tmpfs mounted on a folder of
// the test's, so that a full disk can be had without touching the machine's.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>

#include <QFile>
#include <QString>
#include <string>

namespace testfs {

// A file system of 64 KiB mounted on a folder of the test's own while it lives.
class TinyFileSystem {
public:
    explicit TinyFileSystem(const QString& at) : path_(QFile::encodeName(at).toStdString()) {
        ::mkdir(path_.c_str(), 0700);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }
    ~TinyFileSystem() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::string path_;
    bool mounted_ = false;
};

}  // namespace testfs
