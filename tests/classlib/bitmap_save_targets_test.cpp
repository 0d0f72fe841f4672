// TBitmap::SaveToFile on what a name may stand for besides a plain file: a
// device, a FIFO, a linked file, a full file system, a file of another owner,
// a folder that takes no new files. What the name named goes on being there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>

#include "bitmap_test_files.h"
#include "classlib/Bitmaps.h"
#include "classlib/Exceptions.h"
#include "tiny_file_system.h"
#include "unprivileged_child.h"

using namespace cls;

using namespace bmptest;

namespace {

std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

struct stat StatOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(Local(path).c_str(), &st), 0) << path.toStdString();
    return st;
}

// A small picture and the bytes its save writes to a plain new file.
class SaveTarget : public ::testing::Test {
protected:
    void SetUp() override {
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(5, 3);
        bitmap.Canvas()->FillRect({0, 0, 5, 3}, 0x336699);
        bitmap.SaveToFile(Local(dir.filePath("reference.bmp")));
        expected = ReadFile(dir.filePath("reference.bmp"));
        ASSERT_FALSE(expected.isEmpty());
    }
    // The message of the error the save raises, or "saved".
    std::string SaveTo(const QString& path) {
        try {
            bitmap.SaveToFile(Local(path));
            return "saved";
        } catch (const EFCreateError& error) {
            return error.Message();
        }
    }
    QStringList Entries() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    TBitmap bitmap;
    QByteArray expected;
};

TEST_F(SaveTarget, DevicesAndFifosAreWrittenWhereTheyAreNeverReplaced) {
    struct Case {
        const char* name;
        mode_t type;
        dev_t device;
        const char* outcome;  // "saved" or a part of the error message
    };
    // Nodes with the numbers of the system's full and null devices, made here.
    const Case cases[] = {
        {"full", S_IFCHR, makedev(1, 7), "No space left on device"},
        {"null", S_IFCHR, makedev(1, 3), "saved"},
        {"fifo", S_IFIFO, 0, "no process reads the FIFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        if (::mknod(Local(path).c_str(), c.type | 0666, c.device) != 0) {
            ASSERT_EQ(errno, EPERM) << "mknod";
            std::cout << "[ SKIPPED  ] " << c.name << ": this process may not make device nodes\n";
            continue;
        }
        const std::string outcome = SaveTo(path);
        EXPECT_NE(outcome.find(c.outcome), std::string::npos) << outcome;
        if (outcome != "saved") {
            EXPECT_EQ(outcome.find("Cannot create file"), 0u) << outcome;
        }
        const struct stat after = StatOf(path);
        EXPECT_EQ(after.st_mode & S_IFMT, c.type);
        EXPECT_EQ(after.st_rdev, c.device);
    }
    EXPECT_EQ(Entries().size(), std::size(cases) + 1) << Entries().join(' ').toStdString();
}

TEST_F(SaveTarget, AFifoWithAReaderGetsTheWholeFile) {
    const QString path = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(Local(path).c_str(), 0666), 0);
    // Larger than a pipe's buffer: the writer waits for the reader in between.
    bitmap.SetSize(300, 200);
    bitmap.SaveToFile(Local(dir.filePath("reference.bmp")));
    expected = ReadFile(dir.filePath("reference.bmp"));

    const int reader = ::open(Local(path).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::atomic<bool> done{false};
    std::string outcome;
    std::thread writer([&] {
        outcome = SaveTo(path);
        done = true;
    });
    QByteArray received;
    char buffer[8192];
    while (true) {
        pollfd p{reader, POLLIN, 0};
        ::poll(&p, 1, 20);
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, n);
        } else if (done && (n == 0 || errno != EAGAIN)) {
            break;
        }
    }
    writer.join();
    ::close(reader);
    EXPECT_EQ(outcome, "saved");
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(S_ISFIFO(StatOf(path).st_mode));
}

TEST_F(SaveTarget, LinkedNamesGoOnSharingTheFile) {
    const QString file = dir.filePath("file.bmp");
    const QString hard = dir.filePath("hard.bmp");
    const QString soft = dir.filePath("soft.bmp");
    ASSERT_TRUE(WriteFile(file, "old"));
    ASSERT_EQ(::link(Local(file).c_str(), Local(hard).c_str()), 0);
    ASSERT_EQ(::symlink("file.bmp", Local(soft).c_str()), 0);

    for (const QString& name : {hard, soft}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(WriteFile(file, "old"));
        EXPECT_EQ(SaveTo(name), "saved");
        EXPECT_EQ(ReadFile(file), expected);
        EXPECT_EQ(ReadFile(hard), expected);
        EXPECT_EQ(StatOf(file).st_ino, StatOf(hard).st_ino);
        EXPECT_EQ(QFileInfo(soft).symLinkTarget(), file);
    }
    // A link to a file not there yet: the file is made where it points.
    const QString dangling = dir.filePath("dangling.bmp");
    ASSERT_EQ(::symlink("made.bmp", Local(dangling).c_str()), 0);
    EXPECT_EQ(SaveTo(dangling), "saved");
    EXPECT_EQ(ReadFile(dir.filePath("made.bmp")), expected);
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
}

TEST_F(SaveTarget, AFullDiskKeepsTheOldFileAndSaysSo) {
    testfs::TinyFileSystem disk(dir.filePath("disk"));
    if (!disk.mounted()) GTEST_SKIP() << "this process may not mount a file system";
    const QString path = dir.filePath("disk/kept.bmp");
    EXPECT_EQ(SaveTo(path), "saved");
    const QByteArray before = ReadFile(path);

    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(200, 200);  // 160 KB on a 64 KiB disk
    const std::string outcome = SaveTo(path);
    EXPECT_NE(outcome.find("Cannot create file"), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("No space left on device"), std::string::npos) << outcome;
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(QDir(dir.filePath("disk"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"kept.bmp"});
}

TEST_F(SaveTarget, TheReplacedFileKeepsItsOwnerGroupAndPermissions) {
    const QString path = dir.filePath("theirs.bmp");
    ASSERT_TRUE(WriteFile(path, "old"));
    ASSERT_EQ(::chmod(Local(path).c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(Local(path).c_str(), 4321, 8765), 0);
    }
    const struct stat before = StatOf(path);

    EXPECT_EQ(SaveTo(path), "saved");
    EXPECT_EQ(ReadFile(path), expected);
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (!root) std::cout << "[   NOTE   ] not root: the owner could only be this process's\n";
}

// Saves `bitmap` under `path` as an ordinary user: "saved", "refused" or how
// the child failed.
std::string SaveAsUnprivileged(TBitmap& bitmap, const QString& path) {
    const int status = RunAsUnprivilegedChild([&] {
        try {
            bitmap.SaveToFile(Local(path));
            return 0;
        } catch (const EFCreateError&) {
            return 1;
        }
    });
    return status == 0   ? "saved"
           : status == 1 ? "refused"
                         : "child status " + std::to_string(status);
}

TEST_F(SaveTarget, AWritableFileInAFolderThatTakesNoNewFilesIsRewritten) {
    // The folder is the test's (root's when run as root) and closed to others;
    // the file in it may be written by anyone.
    const QString folder = dir.filePath("locked");
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const QString path = folder + "/open.bmp";
    ASSERT_TRUE(WriteFile(path, "old"));
    ASSERT_EQ(::chmod(Local(path).c_str(), 0666), 0);
    ASSERT_EQ(::chmod(Local(folder).c_str(), 0555), 0);
    ASSERT_EQ(::chmod(Local(dir.path()).c_str(), 0755), 0);

    EXPECT_EQ(SaveAsUnprivileged(bitmap, path), "saved");
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"open.bmp"});
    ::chmod(Local(folder).c_str(), 0755);
}

}  // namespace
