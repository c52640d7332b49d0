// The player's data folder: where it is under the XDG rules, and making it.
#include "engine/services/UserData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace kn {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value clears the variable. The old value is copied into a string because the pointer
    // from getenv may no longer hold it after setenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty optional means the variable was not set, so it is removed again and not left as an
    // empty string, which is a different state.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

struct UserDataFolder : ::testing::Test {
    fs::path scratch = fs::temp_directory_path() / ("kinetra-userdata-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(scratch); }
    void TearDown() override { fs::remove_all(scratch); }
};

TEST_F(UserDataFolder, FollowsTheXdgRules) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // An empty XDG_DATA_HOME counts as unset and falls back to HOME. With neither variable there
    // is no folder, and the result is an empty path.
    const Case cases[] = {
        {"/srv/data", "/home/ana", "/srv/data/kinetra"},
        {nullptr, "/home/ana", "/home/ana/.local/share/kinetra"},
        {"relative/data", "/home/ana", "/home/ana/.local/share/kinetra"},  // not absolute: ignored
        {"", "/home/ana", "/home/ana/.local/share/kinetra"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " / " << (c.home ? c.home : "(unset)"));
        // Both guards end with each pass of the loop, so every row starts from the real
        // environment and not from the row before it.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(UserData::folder(), fs::path(c.expected));
    }
}

TEST_F(UserDataFolder, MakesTheFolderAndPlacesPlainNamesInIt) {
    // Neither deep nor er exists yet, so several levels have to be made at once. Pointing the
    // variable into the scratch folder also keeps the test out of the player's real data.
    ScopedEnv xdg("XDG_DATA_HOME", (scratch / "deep" / "er").c_str());
    std::string error;
    fs::path shot = UserData::pathFor("1.png", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(shot, scratch / "deep" / "er" / "kinetra" / "1.png");
    // Only the folder is made; 1.png itself is left for the caller to write.
    EXPECT_TRUE(fs::is_directory(shot.parent_path()));
}

TEST_F(UserDataFolder, RefusesNamesThatLeaveTheFolder) {
    ScopedEnv xdg("XDG_DATA_HOME", scratch.c_str());
    for (const char* name : {"../1.png", "/tmp/1.png", "a/1.png", "..", ".", ""}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_TRUE(UserData::pathFor(name, error).empty());
        EXPECT_NE(error.find("not a plain file name"), std::string::npos);
    }
}

TEST_F(UserDataFolder, SaysWhyWhenTheFolderCannotBeMade) {
    // A plain file stands where a parent folder is needed, so making kinetra beneath it fails
    // whatever rights the user has.
    std::ofstream(scratch / "file") << "in the way";
    ScopedEnv xdg("XDG_DATA_HOME", (scratch / "file").c_str());
    std::string error;
    EXPECT_TRUE(UserData::ensureFolder(error).empty());
    EXPECT_NE(error.find((scratch / "file" / "kinetra").string()), std::string::npos);

    // This guard saves the value set by xdg above. Guards are destroyed in reverse order, so that
    // value comes back first and xdg then restores the original.
    ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
    ScopedEnv noHome("HOME", nullptr);
    EXPECT_TRUE(UserData::ensureFolder(error).empty());
    // With no base folder to build on, the message has to name the variable that is missing.
    EXPECT_NE(error.find("HOME"), std::string::npos);
}

}  // namespace
}  // namespace kn
