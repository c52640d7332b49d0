/*
 * Feeds script text to parseScript and checks the commands and errors that come back, then checks
 * which files readScriptFile agrees to load. A script is read line by line: a good line adds a
 * command, a bad one adds an error with its line number, and reading goes on either way. The
 * commands come back sorted by time, ready to be run from front to back. Most tests go through a
 * table of cases, with the line under test traced so that a failure names it.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Kind = ScriptCommand::Kind;
using Action = ScriptCommand::Action;

TEST(Script, EveryKindOfLineIsRead) {
    Script s = parseScript(
        "# a comment line\n"
        "0.5 key down W\n"
        "1 key press Left_Shift   # trailing comment\n"
        "\n"
        "1.5 key up Space\n"
        "2 mouse down left\n"
        "2 mouse up right\n"
        "2.25 mouse move 40 -12.5\n"
        "2.5 wheel -1\n"
        "4 impulse player Head 0 0 30\n"
        "5 timescale 0.5\n"
        "6 screenshot out/six.png\n"
        "7 knockout enemy\n"
        "8 sever player Arm_Left\n");
    // The message after the arrows is built only on failure, so front() is not called on an empty
    // list.
    ASSERT_TRUE(s.errors.empty()) << s.errors.front().message;
    // Fourteen lines go in; the comment and the blank one yield no command.
    ASSERT_EQ(s.commands.size(), 12u);
    const auto& c = s.commands;
    EXPECT_EQ(c[0].kind, Kind::Key);
    EXPECT_EQ(c[0].action, Action::Down);
    EXPECT_EQ(c[0].key, kn::Key::W);
    EXPECT_EQ(c[0].time, 0.5);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].action, Action::Press);
    EXPECT_EQ(c[1].key, kn::Key::LeftShift);
    EXPECT_EQ(c[2].action, Action::Up);
    EXPECT_EQ(c[2].key, kn::Key::Space);
    EXPECT_EQ(c[2].line, 5);
    EXPECT_EQ(c[3].kind, Kind::MouseButton);
    EXPECT_EQ(c[3].button, kn::MouseButton::Left);
    EXPECT_EQ(c[4].button, kn::MouseButton::Right);
    EXPECT_EQ(c[4].action, Action::Up);
    EXPECT_EQ(c[5].kind, Kind::MouseMove);
    EXPECT_EQ(c[5].delta, kn::Vec2(40, -12.5f));
    EXPECT_EQ(c[6].kind, Kind::Wheel);
    // The single number of a wheel line goes to y; x stays 0.
    EXPECT_EQ(c[6].delta, kn::Vec2(0, -1));
    EXPECT_EQ(c[7].kind, Kind::Impulse);
    EXPECT_EQ(c[7].target, "player");
    EXPECT_EQ(c[7].part, "Head");
    EXPECT_EQ(c[7].impulse, kn::Vec3(0, 0, 30));
    EXPECT_EQ(c[8].kind, Kind::TimeScale);
    EXPECT_EQ(c[8].timeScale, 0.5f);
    EXPECT_EQ(c[9].kind, Kind::Screenshot);
    EXPECT_EQ(c[9].path, "out/six.png");
    EXPECT_EQ(c[10].kind, Kind::KnockOut);
    EXPECT_EQ(c[10].target, "enemy");
    EXPECT_EQ(c[11].kind, Kind::Sever);
    EXPECT_EQ(c[11].target, "player");
    EXPECT_EQ(c[11].part, "Arm_Left");
}

// With the game's names at hand, a sever of a part that cannot be cut off is a script error
// naming the parts that can; without them any name waits to be checked when the line runs.
TEST(Script, ASeverNamesAPartThatCanBeCutOff) {
    const ScriptNames names{{"Head", "Arm_Left"}};
    struct Case {
        const char* line;
        const char* complaint;  // none: read
    };
    // Only the part is checked against the names, and its case matters: arm_left is refused
    // although Arm_Left is known. The target is left alone, so Opponent passes. The complaint
    // lists the allowed parts in the order they were given.
    const Case kCases[] = {
        {"1 sever enemy Head", nullptr},
        {"1 sever Opponent Arm_Left", nullptr},
        {"1 sever player Root", "'Root' is no part that can be cut off (Head, Arm_Left)"},
        {"1 sever player arm_left", "'arm_left' is no part"},
        {"1 sever player", "expected 'T sever TARGET PART'"},
        {"1 sever player Head now", "expected 'T sever TARGET PART'"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        Script s = parseScript(std::string("0 key down W\n") + c.line + "\n", names);
        if (!c.complaint) {
            EXPECT_TRUE(s.errors.empty());
            continue;
        }
        ASSERT_EQ(s.errors.size(), 1u);
        EXPECT_EQ(s.errors[0].line, 2);
        EXPECT_NE(s.errors[0].message.find(c.complaint), std::string::npos) << s.errors[0].message;
    }
    // The same Root that was refused above passes when no names are given.
    EXPECT_TRUE(parseScript("1 sever player Root\n").errors.empty());
}

TEST(Script, CommandsRunInTimeOrderAndEqualTimesInLineOrder) {
    // Lines end in a carriage return and a newline here, and the last has no ending at all. A
    // return left on the line would become part of the key's name and make it unknown.
    Script s = parseScript("3 key down A\r\n1 key down B\r\n3 key up A\r\n1 wheel 1");
    ASSERT_TRUE(s.errors.empty());
    ASSERT_EQ(s.commands.size(), 4u);
    EXPECT_EQ(s.commands[0].line, 2);
    EXPECT_EQ(s.commands[1].line, 4);
    EXPECT_EQ(s.commands[2].line, 1);
    EXPECT_EQ(s.commands[3].line, 3);
}

TEST(Script, BadLinesAreNamedWithTheirNumberAndTheirFault) {
    struct Case {
        const char* line;
        const char* complaint;
    };
    // Words are split at blanks, so Left Shift counts as two and the line has one too many; key
    // names join their words with an underscore. The verbs differ by device: press belongs to keys
    // and move to the mouse.
    const Case kCases[] = {
        {"key down W", "expected a time in seconds first"},
        {"-1 key down W", "expected a time"},
        {"1.5", "a time without a command"},
        {"1 jump", "unknown command 'jump'"},
        {"1 key down", "expected 'T key down|up|press KEY'"},
        {"1 key hold W", "expected down, up or press"},
        {"1 key down Left Shift", "expected 'T key down|up|press KEY'"},
        {"1 key down Shift_Left", "unknown key 'Shift_Left'"},
        {"1 mouse press left", "expected down, up or move"},
        {"1 mouse down centre", "unknown mouse button 'centre'"},
        {"1 mouse move 10", "expected 'T mouse move DX DY'"},
        {"1 mouse move 10 up", "DY 'up' is not a number"},
        {"1 wheel", "expected 'T wheel DY'"},
        {"1 impulse player Head 0 0", "expected 'T impulse TARGET PART X Y Z'"},
        {"1 impulse player Head 0 zero 0", "Y 'zero' is not a number"},
        {"1 knockout", "expected 'T knockout TARGET'"},
        {"1 knockout player now", "expected 'T knockout TARGET'"},
        {"1 timescale -1", "cannot be negative"},
        {"1 timescale fast", "X 'fast' is not a number"},
        {"1 screenshot", "expected 'T screenshot FILE"},
        {"1 screenshot a b", "expected 'T screenshot FILE"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        // Between two good lines, so that the line number counts.
        Script s = parseScript(std::string("0 key down W\n") + c.line + "\n2 key up W\n");
        ASSERT_EQ(s.errors.size(), 1u);
        EXPECT_EQ(s.errors[0].line, 2);
        EXPECT_NE(s.errors[0].message.find(c.complaint), std::string::npos) << s.errors[0].message;
        // The good lines on either side survive, so one bad line costs only itself.
        EXPECT_EQ(s.commands.size(), 2u);
    }
}

// Every number a line holds is used as a float: one past a float's range, infinite or NaN is
// refused, and so is a negative one where it means nothing (a time, a time scale) or a time
// scale past 100.
TEST(Script, NumbersOutOfRangeAreRefusedWhereverTheyStand) {
    // The largest float is about 3.403e38, so 3.5e38 is just past it. 1e308 still fits a double
    // and 1e400 does not, so both a failed conversion and a later narrowing are covered.
    const char* const kBadNumbers[] = {"1e39", "3.5e38", "1e308", "inf", "-inf", "nan", "1e400"};
    // The @ marks where a bad number goes. Each of the seven numbers is tried in each of the eight
    // places, one place at a time, so the other numbers on the line stay valid.
    const char* const kLines[] = {"@ key down W",        "1 mouse move @ 0",   "1 mouse move 0 @", "1 wheel @",
                                  "1 impulse player Head @ 0 0", "1 impulse player Head 0 @ 0",
                                  "1 impulse player Head 0 0 @", "1 timescale @"};
    for (const char* number : kBadNumbers) {
        // The line is a fresh string on each pass, so replacing the mark leaves the table intact
        // for the next number.
        for (std::string line : kLines) {
            line.replace(line.find('@'), 1, number);
            SCOPED_TRACE(line);
            Script s = parseScript("0 key down W\n" + line + "\n");
            ASSERT_EQ(s.errors.size(), 1u);
            EXPECT_EQ(s.errors[0].line, 2);
            // The number is quoted as it was written, not as it was converted.
            EXPECT_NE(s.errors[0].message.find(number), std::string::npos) << s.errors[0].message;
        }
    }
    struct Case {
        const char* line;
        bool good;
    };
    // Values on both sides of the limits: 3.4e38 is just inside a float's range, and a time scale
    // of 100 is allowed where 101 is not. Negative numbers stay valid for impulses, mouse moves
    // and the wheel, where the sign is a direction.
    const Case kEdges[] = {
        {"-0.5 key down W", false},      {"3.4e38 key down W", true},         {"1 timescale -1", false},
        {"1 timescale 100", true},       {"1 timescale 101", false},          {"1 timescale 1e9", false},
        {"1 impulse player Head -3.4e38 0 1e30", true}, {"1 mouse move -40 3.4e38", true}, {"1 wheel -3", true},
    };
    for (auto [line, good] : kEdges) {
        SCOPED_TRACE(line);
        EXPECT_EQ(parseScript(line).errors.empty(), good);
    }
}

TEST(Script, EveryBadLineIsReported) {
    Script s = parseScript("1 key down Nope\n# fine\n2 wheel x\n3 wheel 1\n");
    ASSERT_EQ(s.errors.size(), 2u);
    EXPECT_EQ(s.errors[0].line, 1);
    EXPECT_EQ(s.errors[1].line, 3);
}

// Only a regular file up to the size limit is read as a script.
TEST(Script, OnlyARegularFileOfAtMostAMebibyteIsRead) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "script_files";
    // Does nothing if the directory is left from an earlier run, so the test can be repeated.
    std::filesystem::create_directories(dir);
    // Makes a file of exactly the given size and returns its path. Binary mode keeps the byte
    // count exact, and the stream is a temporary, closed at the end of its statement, so the file
    // is complete before it is read.
    auto write = [&](const char* name, std::size_t bytes) {
        std::ofstream(dir / name, std::ios::binary) << std::string(bytes, '#');
        return (dir / name).string();
    };
    struct Case {
        std::string path;
        const char* complaint;  // none: read
    };
    // The files are written while this table is built. The limit itself is accepted and one byte
    // more is refused. /dev/zero never ends, so it has to be turned away by its kind rather than
    // by its length.
    const Case cases[] = {
        {write("small.txt", 100), nullptr},
        {write("largest.txt", kMaxScriptBytes), nullptr},
        {write("too_long.txt", kMaxScriptBytes + 1), "is longer than 1048576 bytes"},
        {dir.string(), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {(dir / "missing.txt").string(), "cannot read the script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text, error;
        const bool read = readScriptFile(c.path, text, error);
        // The result must be true exactly when no complaint is expected.
        EXPECT_EQ(read, c.complaint == nullptr) << error;
        if (c.complaint) {
            EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
        } else {
            // Matching sizes show that the file was read to its end, including the one that just
            // fits.
            EXPECT_EQ(text.size(), std::filesystem::file_size(c.path));
        }
    }
}
