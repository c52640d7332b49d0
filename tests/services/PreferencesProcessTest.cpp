// The preferences store across processes: what one run saves, the next reads, and a run
// killed in the middle of saving never leaves a file that fails to load.
#include "engine/services/Preferences.h"
#include "tests/services/ScratchFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdio>
#include <iostream>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace kn::test {
namespace {

namespace fs = std::filesystem;

// preferences_tool running with KINETRA_PREFS pointing at a test's file.
class Tool {
public:
    Tool(const fs::path& prefs, const std::vector<std::string>& args) {
        std::vector<std::string> environment{"KINETRA_PREFS=" + prefs.string()};
        for (char** variable = environ; *variable; ++variable)
            if (std::string_view(*variable).rfind("KINETRA_PREFS=", 0) != 0) environment.push_back(*variable);
        std::vector<std::string> argv{PREFERENCES_TOOL};
        argv.insert(argv.end(), args.begin(), args.end());

        std::vector<char*> argvPointers = pointers(argv), environmentPointers = pointers(environment);

        int output[2];
        if (pipe(output) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(output[1], STDOUT_FILENO);
            close(output[0]);
            close(output[1]);
            execve(PREFERENCES_TOOL, argvPointers.data(), environmentPointers.data());
            _exit(127);
        }
        close(output[1]);
        output_ = output[0];
    }
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;
    ~Tool() {
        kill();
        close(output_);
    }

    // The next line the tool printed, or empty when it ended first.
    std::string readLine() {
        std::string line;
        char c;
        while (read(output_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // The tool's exit code, or -1 when a signal ended it.
    int wait() {
        int status = 0;
        if (pid_ <= 0 || waitpid(std::exchange(pid_, -1), &status, 0) < 0) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void kill() {
        if (pid_ <= 0) return;  // never signal -1: that would reach every process
        ::kill(pid_, SIGKILL);
        wait();
    }

private:
    static std::vector<char*> pointers(std::vector<std::string>& strings) {
        std::vector<char*> list;
        for (auto& s : strings) list.push_back(s.data());
        list.push_back(nullptr);
        return list;
    }

    pid_t pid_ = -1;
    int output_ = -1;
};

std::string hexBits(float value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", std::bit_cast<std::uint32_t>(value));
    return text;
}

TEST(PreferencesAcrossRuns, WhatOneRunSavesTheNextReads) {
    ScratchFolder scratch;
    const fs::path file = scratch / "kinetra" / "prefs";
    const float kVolumes[] = {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(), 3.4e38f};
    std::vector<std::string> args{"set",
                                  "int", "OWNEDMONEYKEY", "-5",
                                  "int", "CURRENTLEVELKEY", std::to_string(INT_MAX),
                                  "int", "Golden \"Gloves\"\n", "1"};
    for (std::size_t i = 0; i < std::size(kVolumes); ++i)
        args.insert(args.end(), {"float", "volume" + std::to_string(i), hexBits(kVolumes[i])});

    ASSERT_EQ(Tool(file, args).wait(), 0);

    CapturedErrors errors;
    Preferences next(file);
    EXPECT_EQ(next.getInt("OWNEDMONEYKEY", 3000), -5);
    EXPECT_EQ(next.getInt("CURRENTLEVELKEY", 1), INT_MAX);
    EXPECT_EQ(next.getInt("Golden \"Gloves\"\n", 0), 1);
    for (std::size_t i = 0; i < std::size(kVolumes); ++i)
        EXPECT_EQ(hexBits(next.getFloat("volume" + std::to_string(i), 42.0f)), hexBits(kVolumes[i]));
    EXPECT_EQ(errors.text(), "");
}

// A writer sets five keys to n, one after another, then to n + 1, and so on; each save rewrites
// the whole file. Killed at any moment, the file must load and hold the five keys at n or n - 1,
// earlier keys ahead of later ones, and never fall behind what an earlier look saw.
TEST(PreferencesAcrossRuns, AWriterKilledMidSaveNeverLeavesABrokenFile) {
    ScratchFolder scratch;
    const fs::path file = scratch / "prefs";
    const std::vector<std::string> keys{"A", "B", "C", "D", "E"};
    std::mt19937 random(20241222);
    std::uniform_int_distribution<int> killAfterMicroseconds(0, 5000);

    int seen = 0;
    int killedMidSave = 0;
    constexpr int kKills = 100;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE(round);
        {
            std::vector<std::string> args{"count"};
            args.insert(args.end(), keys.begin(), keys.end());
            Tool writer(file, args);
            ASSERT_EQ(writer.readLine(), "ready");
            usleep(useconds_t(killAfterMicroseconds(random)));
            writer.kill();
        }
        killedMidSave += fs::exists(scratch / "prefs.tmp");

        CapturedErrors errors;
        Preferences store(file);
        std::vector<int> values;
        for (const auto& key : keys) values.push_back(store.getInt(key, 0));
        ASSERT_EQ(errors.text(), "");
        const int n = values[0];
        for (std::size_t k = 1; k < values.size(); ++k) {
            ASSERT_LE(values[k], values[k - 1]) << keys[k];
            ASSERT_GE(values[k], n - 1) << keys[k];
        }
        ASSERT_GE(n, seen);
        seen = n;
    }
    // The test is only worth its time when writers got on, and some kills landed between
    // creating the temporary file and renaming it over the old one.
    EXPECT_GT(seen, 0);
    EXPECT_GT(killedMidSave, 0);
    std::cout << killedMidSave << " of " << kKills << " kills landed mid-save; values reached " << seen << "\n";
    for (auto& entry : fs::directory_iterator(scratch.path()))
        EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace kn::test
