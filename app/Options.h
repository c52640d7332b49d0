#pragma once
// The runner's command line.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct RunOptions {
    bool headless = false;        // no window, no sound device; fixed frames as fast as possible
    std::string scene;            // a build-list name or index; empty: index 0
    std::optional<double> seconds;  // of the run's clock (unscaled game time), then exit
    std::uint64_t seed = 1;
    std::string scriptPath;
    std::string reportPath;
    std::string screenshotPath;   // a picture of the last frame
    std::string framesDir;        // a picture of every frame
    std::string posesDir;         // the pose gallery goes here instead of a run
    std::optional<int> fps;       // fixed frames of 1/fps s; headless and --frames default to 60
    std::string prefsPath;
    std::optional<int> quality;   // 0, 1 or 2
    bool verbose = false;         // what the interface did, a line each on standard output
    bool mobile = false;          // the phone's on-screen controls instead of keyboard and mouse
    bool autoplay = false;        // the simple AI fights for the player too: the fight plays itself
    std::optional<bool> exactJointSolve;  // --joint-solve exact|iterative; none: the physics' default
    bool help = false;

    // Seconds each frame advances, or none for frames that follow the wall clock.
    std::optional<double> fixedFrameTime() const;
    // With fixed frames and --seconds, the frames the run lasts: counted, not summed, so that
    // 1800 s at 60 frames a second are 108,000 frames, not one more for the sum's rounding.
    std::optional<std::uint64_t> frameCount() const;
    // Whether this run saves pictures (a window, or an offscreen surface in headless runs).
    bool wantsPictures() const { return !screenshotPath.empty() || !framesDir.empty() || !posesDir.empty(); }
};

// The options, or none with what was wrong in error.
std::optional<RunOptions> parseOptions(std::span<const std::string_view> args, std::string& error);

extern const char* const kUsage;
