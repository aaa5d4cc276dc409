// The settings file's open against what another start does to the file at the same moment: a
// start that made the file and could not fill it removes it, and this open may have opened it
// before that and lock it after; or another program puts its own file in the place of the one this
// open made while it fills it. The test stands between the open and the lock as the program's own
// flock, which FlashImage calls there, and before the fill as its pwrite, so that what comes
// between is the same at every run.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "services/FlashImage.h"
#include "tests/FileRefusals.h"

namespace {

namespace fs = std::filesystem;

// Run once, at the next flock.
std::function<void()> beforeLock;
// Run once, at the next pwrite.
std::function<void()> beforeWrite;

}  // namespace

extern "C" int flock(int fd, int operation) noexcept
{
    if (std::function<void()> step = std::exchange(beforeLock, nullptr)) step();
    return static_cast<int>(syscall(SYS_flock, fd, operation));
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t length, off_t offset)
{
    if (std::function<void()> step = std::exchange(beforeWrite, nullptr)) step();
    return syscall(SYS_pwrite64, fd, data, length, offset);
}

namespace {

using Bytes = std::vector<char>;

Bytes Content(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Put(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class FlashImageTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/t7-flash-XXXXXX";
        folder_ = mkdtemp(pattern);
        path_ = folder_ + "/t7emu.dat";
        FlashImage::Close();
        FlashImage::SetPath(path_.c_str());
    }
    void TearDown() override
    {
        beforeLock = nullptr;
        beforeWrite = nullptr;
        FlashImage::Close();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string folder_;
    std::string path_;
};

// Whatever happened to the file between the open and the lock, the file kept open is the one the
// path names once the lock is taken: a save written through it is what the next start reads.
TEST_F(FlashImageTest, TheFileKeptOpenIsTheOneThePathNamesOnceLocked)
{
    const Bytes stored(FlashSize, 0x11);
    const Bytes other(FlashSize, 0x22);
    const Bytes erased(FlashSize, static_cast<char>(0xFF));
    struct Case {
        const char* name;
        bool linked;        // t7emu.dat is a relative link to settings.dat
        Bytes before;       // in the file at the open, empty for an empty file
        Bytes onlyAtLock;   // put in the file's place before the lock, nothing: removed
        const Bytes& read;  // what the open file then holds
    };
    const Case cases[] = {
        {"an empty file removed by the start that made it", false, {}, {}, erased},
        {"a settings file removed", false, stored, {}, erased},
        {"a settings file replaced by another", false, stored, other, other},
        {"the file a link names removed", true, stored, {}, erased},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlashImage::Close();
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        const std::string file = c.linked ? folder_ + "/settings.dat" : path_;
        Put(file, c.before);
        if (c.linked) {
            ASSERT_EQ(symlink("settings.dat", path_.c_str()), 0);
        }
        beforeLock = [&] {
            if (c.onlyAtLock.empty()) {
                unlink(file.c_str());
            } else {
                Put(file + ".other", c.onlyAtLock);
                rename((file + ".other").c_str(), file.c_str());
            }
        };

        ASSERT_TRUE(FlashImage::Open()) << std::strerror(FlashImage::Error());
        char last = 0;
        EXPECT_EQ(FlashImage::Read(FlashSize - 1, &last, 1), 1);
        EXPECT_EQ(last, c.read.back());
        const char saved[] = "save";
        EXPECT_TRUE(FlashImage::Write(0, saved, 4));
        Bytes expected = c.read;
        std::copy(saved, saved + 4, expected.begin());
        EXPECT_TRUE(Content(path_) == expected) << "the save went where the path does not lead";
        EXPECT_EQ(fs::is_symlink(path_), c.linked);
    }
}

// A file this open made and cannot fill (a full disk, after two sectors) is removed only while its
// path still names it: a file another program put in its place during the fill stays as it is,
// and through a link the link stays too.
TEST_F(FlashImageTest, AFileMadeAndNotFilledIsRemovedOnlyWhileThePathStillNamesIt)
{
    const Bytes others(100, 0x33);
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "through a link to no file" : "no file");
        FlashImage::Close();
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        const std::string file = linked ? folder_ + "/settings.dat" : path_;
        if (linked) {
            ASSERT_EQ(symlink("settings.dat", path_.c_str()), 0);
        }
        Put(folder_ + "/other.dat", others);
        beforeWrite = [&] { rename((folder_ + "/other.dat").c_str(), file.c_str()); };
        {
            const FileSizeLimit full(2 * FlashSectorSize);
            EXPECT_FALSE(FlashImage::Open());
        }
        EXPECT_EQ(FlashImage::Error(), EFBIG) << std::strerror(FlashImage::Error());
        EXPECT_TRUE(Content(file) == others) << "the other program's file was removed or changed";
        EXPECT_EQ(fs::is_symlink(path_), linked);
    }
}

}  // namespace
