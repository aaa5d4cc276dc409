// The INI file's reader and writer in a folder of its own: where the text lands through links,
// that a write that cannot be done says why and leaves every file as it was, with nothing beside
// them, that a node that is no regular file is neither read nor written over, and that writers of
// one file take turns with its temporary file, give up on one held longer than a write takes and
// remove one that a killed write left. The test stands in the writer's tries for the lock as the
// program's own flock, so that it knows when the writer found the lock taken.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "host/IniFile.h"
#include "tests/FileNodes.h"
#include "tests/FileRefusals.h"

namespace {

// Told of every try for a lock that another holds, on the trying thread, which it may hold there.
std::function<void(int fd)> onRefusal;

}  // namespace

extern "C" int flock(int fd, int operation) noexcept
{
    const int result = static_cast<int>(syscall(SYS_flock, fd, operation));
    if (result != 0 && errno == EWOULDBLOCK && onRefusal) {
        onRefusal(fd);
        errno = EWOULDBLOCK;
    }
    return result;
}

namespace {

namespace fs = std::filesystem;

constexpr const char* Text = "[WINDOW POSITION]\nX=120\nY=-35\n";

class IniFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/t7-ini-XXXXXX";
        folder_ = mkdtemp(pattern);
        ini_ = folder_ + "/t7emu.ini";
    }
    void TearDown() override
    {
        onRefusal = nullptr;
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_, ignored))
            chmod(entry.path().c_str(), 0700);
        fs::remove_all(folder_, ignored);
    }

    static void Put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string Content(const std::string& path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Every name under the folder, a folder's with a slash after it.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
            const std::string name = entry.path().string().substr(folder_.size() + 1);
            names.insert(!entry.is_symlink() && entry.is_directory() ? name + "/" : name);
        }
        return names;
    }

    std::string folder_;
    std::string ini_;
    std::string inTheWay_;
};

TEST_F(IniFileTest, TheTextReplacesTheFileAndALinkIsFollowedToTheFileItNames)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> make;
        const char* written;  // the file that holds the text, under the folder
    };
    const Case cases[] = {
        {"no file", [](const std::string&) {}, "t7emu.ini"},
        {"a file", [](const std::string& f) { Put(f + "/t7emu.ini", "old"); }, "t7emu.ini"},
        {"a link by its full path",
         [](const std::string& f) {
             mkdir((f + "/elsewhere").c_str(), 0700);
             Put(f + "/elsewhere/position.ini", "old");
             symlink((f + "/elsewhere/position.ini").c_str(), (f + "/t7emu.ini").c_str());
         },
         "elsewhere/position.ini"},
        {"a link to a link, each relative to its own folder",
         [](const std::string& f) {
             mkdir((f + "/elsewhere").c_str(), 0700);
             Put(f + "/elsewhere/position.ini", "old");
             symlink("position.ini", (f + "/elsewhere/link").c_str());
             symlink("elsewhere/link", (f + "/t7emu.ini").c_str());
         },
         "elsewhere/position.ini"},
        {"a link to a file not yet there",
         [](const std::string& f) { symlink("position.ini", (f + "/t7emu.ini").c_str()); }, "position.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        c.make(folder_);
        std::set<std::string> names = Names();
        names.insert(c.written);
        const bool linked = fs::is_symlink(ini_);

        int error = 0;
        EXPECT_TRUE(WriteIniFile(ini_, Text, error, inTheWay_)) << std::strerror(error);
        EXPECT_EQ(Content(folder_ + "/" + c.written), Text);
        EXPECT_EQ(fs::is_symlink(ini_), linked) << "the link was replaced";
        EXPECT_EQ(Names(), names);
    }
}

TEST_F(IniFileTest, AReplacedFileKeepsItsRights)
{
    Put(ini_, "old");
    ASSERT_EQ(chmod(ini_.c_str(), 0640), 0);
    int error = 0;
    ASSERT_TRUE(WriteIniFile(ini_, Text, error, inTheWay_)) << std::strerror(error);
    struct stat info{};
    ASSERT_EQ(stat(ini_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Each failure gives the system's reason and leaves the folder as it was: the old text in place
// and no new file beside it.
TEST_F(IniFileTest, AWriteThatCannotBeDoneSaysWhyAndChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> make;
        int error;
    };
    const Case cases[] = {
        {"a folder in its place", [](const std::string& f) { mkdir((f + "/t7emu.ini").c_str(), 0700); }, EISDIR},
        {"a link to a folder",
         [](const std::string& f) {
             mkdir((f + "/elsewhere").c_str(), 0700);
             symlink("elsewhere", (f + "/t7emu.ini").c_str());
         },
         EISDIR},
        {"a file without write rights",
         [](const std::string& f) {
             Put(f + "/t7emu.ini", "old");
             chmod((f + "/t7emu.ini").c_str(), 0400);
         },
         EACCES},
        {"a folder without write rights",
         [](const std::string& f) {
             mkdir((f + "/locked").c_str(), 0700);
             Put(f + "/locked/position.ini", "old");
             chmod((f + "/locked").c_str(), 0500);
             symlink("locked/position.ini", (f + "/t7emu.ini").c_str());
         },
         EACCES},
        {"two links in a ring",
         [](const std::string& f) {
             symlink("other", (f + "/t7emu.ini").c_str());
             symlink("t7emu.ini", (f + "/other").c_str());
         },
         ELOOP},
        // A disk with room for the old text only.
        {"a full disk", [](const std::string& f) { Put(f + "/t7emu.ini", "old"); }, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        fs::create_directory(folder_);
        c.make(folder_);
        const std::set<std::string> names = Names();
        std::error_code ring;
        const bool file = fs::is_regular_file(ini_, ring);
        const std::string old = file ? Content(ini_) : "";

        int error = 0;
        bool written = true;
        {
            const WithoutRightsOverride rights;
            if (c.error == EFBIG) {
                const FileSizeLimit full(4);
                written = WriteIniFile(ini_, Text, error, inTheWay_);
            } else {
                written = WriteIniFile(ini_, Text, error, inTheWay_);
            }
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(error, c.error) << std::strerror(error);
        EXPECT_EQ(inTheWay_, "") << "the temporary file was blamed";
        EXPECT_EQ(Names(), names);
        if (file) {
            EXPECT_EQ(Content(ini_), old);
        }
    }
}

// A named pipe, a socket or a device in the file's place, or where its link leads, is neither
// read (a pipe would wait for a writer) nor replaced by a plain file: the write is refused and the
// node stays what it was, with nothing beside it.
TEST_F(IniFileTest, ANodeThatIsNoRegularFileIsNeitherReadNorWrittenOver)
{
    struct Case {
        const char* name;
        bool (*make)(const std::string& path);
        bool linked;
    };
    const Case cases[] = {
        {"a named pipe", MakeNamedPipe, false},
        {"a link to a named pipe", MakeNamedPipe, true},
        {"a socket", MakeSocket, false},
        {"a character device", MakeCharacterDevice, false},
        {"a link to a character device", MakeCharacterDevice, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        fs::create_directory(folder_);
        const std::string node = c.linked ? folder_ + "/node" : ini_;
        if (!c.make(node)) {
            std::printf("%s: left out, this process may not make it (%s)\n", c.name, std::strerror(errno));
            continue;
        }
        if (c.linked) {
            ASSERT_EQ(symlink("node", ini_.c_str()), 0);
        }
        const unsigned type = NodeType(node);
        const std::set<std::string> names = Names();

        std::string text = "unread";
        EXPECT_FALSE(ReadIniFile(ini_, text));
        EXPECT_EQ(text, "");
        int error = 0;
        EXPECT_FALSE(WriteIniFile(ini_, Text, error, inTheWay_));
        EXPECT_EQ(error, ENOTSUP) << std::strerror(error);
        EXPECT_EQ(NodeType(node), type) << "the node was replaced";
        EXPECT_EQ(Names(), names);
    }
}

TEST_F(IniFileTest, AFileIsReadThroughItsLinks)
{
    fs::create_directory(folder_ + "/elsewhere");
    Put(folder_ + "/elsewhere/position.ini", Text);
    ASSERT_EQ(symlink("elsewhere/position.ini", ini_.c_str()), 0);
    std::string text;
    EXPECT_TRUE(ReadIniFile(ini_, text));
    EXPECT_EQ(text, Text);
    EXPECT_FALSE(ReadIniFile(folder_ + "/missing.ini", text));
    EXPECT_FALSE(ReadIniFile(folder_ + "/elsewhere", text)) << "a folder";
}

// A write that was killed leaves its temporary file; the next write, whether it replaces the file
// or fails on the way, leaves nothing beside the file but the file. A new file gets the rights a
// file made anew gets, not the leftover's.
TEST_F(IniFileTest, ATemporaryFileAKilledWriteLeftIsGoneAfterTheNextWrite)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> make;
        const char* target;  // the file the link leads to, under the folder
        bool full;           // a disk with no room for the new text
    };
    const Case cases[] = {
        {"no file", [](const std::string&) {}, "t7emu.ini", false},
        {"a file", [](const std::string& f) { Put(f + "/t7emu.ini", "old"); }, "t7emu.ini", false},
        {"a link to a file not yet there",
         [](const std::string& f) {
             mkdir((f + "/elsewhere").c_str(), 0700);
             symlink("elsewhere/position.ini", (f + "/t7emu.ini").c_str());
         },
         "elsewhere/position.ini", false},
        {"a full disk", [](const std::string& f) { Put(f + "/t7emu.ini", "old"); }, "t7emu.ini", true},
    };
    const mode_t mask = umask(0);
    umask(mask);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        fs::create_directory(folder_);
        c.make(folder_);
        std::set<std::string> names = Names();
        names.insert(c.target);
        const std::string leftover = folder_ + "/" + c.target + ".new";
        Put(leftover, "[WINDOW POSITION]\nX=");
        ASSERT_EQ(chmod(leftover.c_str(), 0400), 0);
        const std::string old = fs::exists(ini_) ? Content(ini_) : "";

        int error = 0;
        bool written = false;
        {
            const WithoutRightsOverride rights;
            const FileSizeLimit full(c.full ? 4 : RLIM_INFINITY);
            written = WriteIniFile(ini_, Text, error, inTheWay_);
        }
        EXPECT_EQ(written, !c.full) << std::strerror(error);
        EXPECT_EQ(Names(), names);
        EXPECT_EQ(Content(ini_), c.full ? old : Text);
        struct stat info{};
        if (std::string(c.name) == "no file" && stat(ini_.c_str(), &info) == 0) {
            EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
        }
    }
}

// True when some process waits for the flock of the file with inode number inode.
bool LockWaitedFor(ino_t inode)
{
    std::ifstream locks("/proc/locks");
    const std::string field = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("-> FLOCK") != std::string::npos && line.find(field) != std::string::npos) return true;
    return false;
}

// Other programs writing the same file, through links from their own folders, hold the temporary
// file one after the other, the second making it as the first renames its own: a write waits
// until each has renamed it, then makes its own, so that no writer takes another's file on the way.
TEST_F(IniFileTest, AWriteWaitsForOthersThatHoldTheTemporaryFile)
{
    Put(ini_, "old");
    const std::string temporary = ini_ + ".new";
    // Made and locked, as another writer does.
    auto hold = [&] {
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) flock(fd, LOCK_EX);
        return fd;
    };
    int other = hold();
    ASSERT_GE(other, 0);

    // The writer is held at each refused try until the test has let it go on, so that its wait
    // for the others spends none of its time while the test plays them.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<ino_t> refused;  // the file of each refused try
    std::size_t released = 0;
    bool done = false;
    onRefusal = [&](int fd) {
        struct stat info{};
        fstat(fd, &info);
        std::unique_lock<std::mutex> lock(mutex);
        refused.push_back(info.st_ino);
        changed.notify_all();
        changed.wait(lock, [&] { return released >= refused.size(); });
    };
    bool written = false;
    int error = 0;
    std::thread writer([&] {
        written = WriteIniFile(ini_, Text, error, inTheWay_);
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
    });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the first other writer" : "the second other writer");
        struct stat held{};
        if (fstat(other, &held) != 0) {
            ADD_FAILURE() << "the temporary file could not be made again";
            break;
        }
        {
            // Until the writer has found the other's file locked, or waits in the system for its
            // lock, or has ended without either.
            std::unique_lock<std::mutex> lock(mutex);
            auto found = [&] { return done || std::count(refused.begin(), refused.end(), held.st_ino) > 0; };
            while (!changed.wait_for(lock, std::chrono::milliseconds(1), found) && !LockWaitedFor(held.st_ino)) {
            }
            EXPECT_FALSE(done) << "the write went on while another held the temporary file";
        }
        EXPECT_EQ(rename(temporary.c_str(), ini_.c_str()), 0) << "the other's temporary file was taken";
        const int next = round == 0 ? hold() : -1;
        close(other);
        other = next;
        const std::lock_guard<std::mutex> lock(mutex);
        released = refused.size();
        changed.notify_all();
    }
    writer.join();
    EXPECT_TRUE(written) << std::strerror(error);
    EXPECT_EQ(Content(ini_), Text);
    EXPECT_EQ(Names(), std::set<std::string>{"t7emu.ini"});
}

// A program that holds the temporary file far longer than a write takes, here for good: the write
// gives up after its short wait, names the temporary file and leaves both files as they are.
TEST_F(IniFileTest, AWriteGivesUpOnATemporaryFileHeldLongerThanAWriteTakes)
{
    Put(ini_, "old");
    const std::string temporary = ini_ + ".new";
    const int other = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    const std::set<std::string> names = Names();

    std::promise<void> ended;
    bool written = true;
    int error = 0;
    std::thread writer([&] {
        written = WriteIniFile(ini_, Text, error, inTheWay_);
        ended.set_value();
    });
    // The write gives up within seconds; this bound only ends a test whose write waits for ever.
    const bool gaveUp = ended.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(gaveUp) << "the write still waits for the other's lock after 60 s";
    const std::set<std::string> after = Names();
    const std::string content = Content(ini_);
    close(other);
    writer.join();
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EWOULDBLOCK) << std::strerror(error);
    EXPECT_EQ(inTheWay_, temporary);
    EXPECT_EQ(content, "old");
    EXPECT_EQ(after, names) << "the other's temporary file was taken";
}

// A node that is no regular file in the temporary file's place is not a write's leftover, so it is
// not removed: the write is refused, names it and says why, and every file stays as it was.
TEST_F(IniFileTest, ANodeInTheTemporaryFilesPlaceRefusesTheWriteAndIsNamed)
{
    struct Case {
        const char* name;
        bool (*make)(const std::string& path);
        int error;
    };
    const Case cases[] = {
        {"a named pipe", MakeNamedPipe, ENOTSUP},
        {"a socket", MakeSocket, ENOTSUP},
        {"a character device", MakeCharacterDevice, ENOTSUP},
        {"a symbolic link", [](const std::string& path) { return symlink("t7emu.ini", path.c_str()) == 0; }, ENOTSUP},
        {"a folder", [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }, EISDIR},
    };
    const std::string temporary = ini_ + ".new";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        fs::create_directory(folder_);
        Put(ini_, "old");
        if (!c.make(temporary)) {
            std::printf("%s: left out, this process may not make it (%s)\n", c.name, std::strerror(errno));
            continue;
        }
        const unsigned type = NodeType(temporary);
        const std::set<std::string> names = Names();

        int error = 0;
        EXPECT_FALSE(WriteIniFile(ini_, Text, error, inTheWay_));
        EXPECT_EQ(error, c.error) << std::strerror(error);
        EXPECT_EQ(inTheWay_, temporary);
        EXPECT_EQ(NodeType(temporary), type) << "the node was replaced";
        EXPECT_EQ(Content(ini_), "old");
        EXPECT_EQ(Names(), names);
    }
}

}  // namespace
