// The INI file's writer in a folder of its own: where the text lands through links, and that a
// write that cannot be done says why and leaves every file as it was, with nothing beside them.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/IniFile.h"
#include "tests/FileRefusals.h"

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
        EXPECT_TRUE(WriteIniFile(ini_, Text, error)) << std::strerror(error);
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
    ASSERT_TRUE(WriteIniFile(ini_, Text, error)) << std::strerror(error);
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
                written = WriteIniFile(ini_, Text, error);
            } else {
                written = WriteIniFile(ini_, Text, error);
            }
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(error, c.error) << std::strerror(error);
        EXPECT_EQ(Names(), names);
        if (file) {
            EXPECT_EQ(Content(ini_), old);
        }
    }
}

}  // namespace
