/*
 * Turns lists of command-line words into run options and checks the outcome. Accepted lists are
 * judged by the fields they fill and by two derived figures, the fixed frame time and the frame
 * count; refused ones by an empty result and the text left in the error string. The tests share
 * nothing but the small parse helper, so they can run in any order.
 */
#include "app/Options.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Spelling out the vector type lets the tests pass a braced list of words straight in.
std::optional<RunOptions> parse(std::vector<std::string_view> args, std::string& error) {
    return parseOptions(args, error);
}

}  // namespace

TEST(Options, NoOptionsOpenTheWindowAtIndexZero) {
    std::string error;
    auto o = parse({}, error);
    // Stops the test here on a refusal, since the lines below read through the optional.
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(o->scene, "");
    EXPECT_FALSE(o->seconds);
    EXPECT_FALSE(o->fixedFrameTime());  // frames follow the clock on the wall
}

TEST(Options, EveryOptionIsRead) {
    std::string error;
    // Both spellings of a value appear: --report carries its own after an equals sign, the others
    // take the next word.
    auto o = parse({"--headless", "--scene", "Showroom", "--seconds", "10", "--seed", "42", "--script", "s.txt",
                    "--report=out.json", "--screenshot", "shot.png", "--frames", "frames", "--fps", "30", "--prefs",
                    "p.prefs", "--quality", "1", "--autoplay"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->scene, "Showroom");
    EXPECT_EQ(o->seconds, 10.0);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->scriptPath, "s.txt");
    EXPECT_EQ(o->reportPath, "out.json");
    EXPECT_EQ(o->screenshotPath, "shot.png");
    EXPECT_EQ(o->framesDir, "frames");
    EXPECT_EQ(o->fps, 30);
    EXPECT_EQ(o->prefsPath, "p.prefs");
    EXPECT_EQ(o->quality, 1);
    EXPECT_TRUE(o->autoplay);
    // An explicit --fps 30 wins over the sixtieth that --headless alone would give.
    EXPECT_DOUBLE_EQ(*o->fixedFrameTime(), 1.0 / 30);
}

TEST(Options, HeadlessRunsAndFramesStepASixtiethByDefault) {
    std::string error;
    EXPECT_DOUBLE_EQ(*parse({"--headless"}, error)->fixedFrameTime(), 1.0 / 60);
    // Writing frames fixes the step even without --headless.
    EXPECT_DOUBLE_EQ(*parse({"--frames", "dir"}, error)->fixedFrameTime(), 1.0 / 60);
}

// Fixed frames are counted: 1800 s are 108,000 frames of 1/60 s, where adding up 1/60 comes
// short of 1800 and asks for one more.
TEST(Options, ARunWithFixedFramesLastsAWholeCountOfThem) {
    struct Case {
        std::vector<std::string_view> args;
        std::optional<std::uint64_t> frames;
    };
    // The count is seconds times rate: 2.5 s at 30 a second make 75. A run shorter than one frame,
    // 0.01 s or 0.6 of a frame, still gets one. 1e308 s would overflow the product, so the count
    // is held at 1e19, which still fits in 64 bits.
    const Case kCases[] = {
        {{"--headless", "--seconds", "1800"}, 108000},
        {{"--headless", "--seconds", "1"}, 60},
        {{"--headless", "--seconds", "0.01"}, 1},
        {{"--headless", "--seconds", "2.5", "--fps", "30"}, 75},
        {{"--headless", "--seconds", "1e308"}, 1e19},
        {{"--seconds", "2"}, std::nullopt},  // frames follow the wall clock
    };
    for (const Case& c : kCases) {
        std::string error;
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(parse(c.args, error)->frameCount(), c.frames);
    }
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string_view> args;
        const char* complaint;
    };
    // A word starting with two dashes is not taken as a value, so --report before --headless lacks
    // one, while -3 does reach the range check of --seconds. Repeats are caught across both
    // spellings, as with --report a and --report=b.
    const Case kCases[] = {
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"-h"}, "unknown option -h"},
        {{"Showroom"}, "unexpected argument 'Showroom'"},
        {{"--scene"}, "--scene needs a value"},
        {{"--report", "--headless"}, "--report needs a value"},
        {{"--report="}, "--report needs a value"},
        {{"--seconds", "ten"}, "--seconds needs a number"},
        {{"--seconds", "0"}, "above 0"},
        {{"--seconds", "-3"}, "above 0"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "1.5"}, "--seed"},
        {{"--fps", "0"}, "--fps needs a whole number"},
        {{"--fps", "60.5"}, "--fps"},
        {{"--quality", "3"}, "--quality needs 0, 1 or 2"},
        {{"--quality", "high"}, "--quality needs 0, 1 or 2"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--seconds", "1", "--seconds", "2"}, "--seconds is given twice"},
        {{"--headless", "--scene=A", "--headless"}, "--headless is given twice"},
        {{"--report", "a", "--report=b"}, "--report is given twice"},
        {{"--autoplay", "--autoplay"}, "--autoplay is given twice"},
        {{"--autoplay=1"}, "--autoplay takes no value"},
    };
    for (const Case& c : kCases) {
        std::string error;
        SCOPED_TRACE(c.complaint);
        EXPECT_FALSE(parse(c.args, error));
        // The complaint need only occur somewhere in the message, so the wording around it may
        // change freely.
        EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
    }
}
