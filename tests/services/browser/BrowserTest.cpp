// The browser opener: which addresses it opens, and that an opened one reaches the opener as
// one untouched argument, with no shell in between.
#include "engine/services/Browser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace kn {
namespace {

namespace fs = std::filesystem;

// Runs the address filter over a table, then starts a real shell script in the opener's place and
// reads back what it received. The script leaves two files beside itself, the first argument and
// then the argument count, and the tests judge the launch by those files and by captured standard
// error. Since the count is written last, its presence means the argument file is already
// complete, so a test waits for the count first.
TEST(Browser, OpensOnlyWebAddresses) {
    struct Case {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"https://kinetra.example/privacy", true},
        {"http://kinetra.example", true},
        {"HTTPS://Kinetra.Example/Privacy?lang=en#top", true},
        {"https://kinetra.example/a b", true},  // odd, but one argument either way
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@kinetra.example", false},
        {"ftp://kinetra.example", false},
        {"kinetra.example", false},
        {"--help", false},
        {"", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"http:kinetra.example", false},
        {"https://kinetra.example/\nrm -rf ~", false},
        {"https://kinetra.example/\x1b[2J", false},
        {"https://kinetra.example/\x7f", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // refusal() gives the reason as text, so an empty string means the address may be opened.
        EXPECT_EQ(Browser::refusal(c.address).empty(), c.opens);
    }
    using namespace std::string_literals;
    // The s suffix keeps the full length. As a plain C string the text would end at the NUL and
    // look like an ordinary address.
    EXPECT_FALSE(Browser::refusal("https://kinetra.example/\0evil"s).empty()) << "an embedded NUL";
}

struct RecordingOpener : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("kinetra-browser-" + std::to_string(::getpid()));
    fs::path opener = dir / "opener";

    void SetUp() override {
        fs::create_directories(dir);
        // Writes how many arguments it got and the first one, byte for byte.
        std::ofstream(opener) << "#!/bin/sh\n"
                                 "printf '%s' \"$1\" > \"$(dirname \"$0\")/argument\"\n"
                                 "printf '%s' \"$#\" > \"$(dirname \"$0\")/count\"\n";
        fs::permissions(opener, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The opener runs in a process of its own, so its files turn up some time after open()
    // returns. This polls for up to 500 × 10 ms, or 5 seconds, and gives an empty string if the
    // file never comes, so the caller's comparison fails instead of hanging.
    std::string waitFor(const fs::path& file) {
        for (int i = 0; i < 500 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(RecordingOpener, TheAddressArrivesAsOneArgumentAndNoShellRunsIt) {
    std::string marker = (dir / "ran").string();
    // A shell would run touch through the semicolon, the $( ) or the backticks, and any of them
    // would create the marker. The spaces would raise the argument count above 1 if the address
    // were split.
    std::string address = "https://kinetra.example/p?a=1;touch " + marker + "&b=$(touch " + marker + ")`touch " + marker + "`'\"";
    ASSERT_TRUE(Browser::open(address, opener.string()));
    EXPECT_EQ(waitFor(dir / "count"), "1");
    EXPECT_EQ(waitFor(dir / "argument"), address);
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(RecordingOpener, ARefusedAddressStartsNothing) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Browser::open("file:///etc/passwd", opener.string()));
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("file:///etc/passwd"), std::string::npos);
    EXPECT_NE(message.find("only http:// and https://"), std::string::npos);
    // Nothing can be waited for when nothing should happen, so a wrongly started script gets 100
    // ms to leave its count file.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir / "count"));
}

TEST(Browser, AMissingOpenerIsReportedNotFatal) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Browser::open("https://kinetra.example", "/nonexistent/kinetra-opener"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not start"), std::string::npos);
}

}  // namespace
}  // namespace kn
