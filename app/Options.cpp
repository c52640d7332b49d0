/*
 * Turns the argument list into a RunOptions value, or into one complaint, and works out a run's
 * frame length and frame count from the result. parseOptions walks the arguments once, looks each
 * name up in the table kOptions, and hands the value's text to that row's parser, which checks it
 * and writes the field. The first mistake ends the parse, so error holds a single message and no
 * half-filled options come back. Rules that join several options, such as a headless run needing
 * --seconds, are left to runGame.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <vector>

// This text is separate from kOptions, so an option added or renamed there has to be changed here
// too.
const char* const kUsage = R"(usage: kinetra [options]
  --headless            no window and no sound device; runs as fast as it can
  --scene NAME|INDEX    the scene to start in (default: build index 0)
  --seconds S           stop after S seconds of game time (unscaled: a paused game still ends)
  --seed N              seed of the random generator (default 1)
  --script FILE         a timeline of input and commands, one per line
  --report FILE         write a JSON report of the run at the end
  --screenshot FILE     a PNG of the last frame
  --frames DIR          a PNG per frame into DIR
  --fps N               frames per second of game time: fixed frames of 1/N s
                        (headless runs and --frames default to 60)
  --prefs FILE          the preferences file to use (also KINETRA_PREFS)
  --quality 0|1|2       graphics quality
  --verbose             print what the interface did (clicks, toggles, slider moves)
  --mobile              the phone's on-screen stick and buttons, driven by mouse or touch
  --autoplay            the computer fights for the player too, so the fight plays itself;
                        a match run ends 3 s after the match is won or lost
  --poses DIR           render the fighter holding each of its poses into DIR, then exit
  --joint-solve exact|iterative
                        how the physics solves the joints (default: the physics' own)
  --help                this text

script lines: the time in game seconds, then one of
  key down|up|press KEY       KEY is SDL's key name with spaces as underscores (Left_Shift)
  mouse down|up left|right|middle
  mouse move DX DY
  wheel DY
  impulse TARGET PART X Y Z   TARGET: player, enemy or an object's name; PART: an object below it
  knockout TARGET             knocks that fighter out, as a knock-out blow to the head would
  sever TARGET PART           cuts PART (Head, Arm_Left, ...) off that fighter, as a severing blow would
  timescale X
  screenshot FILE
'#' starts a comment.
)";

std::optional<double> RunOptions::fixedFrameTime() const {
    // An explicit --fps wins over the 60 of headless and --frames runs: --headless --fps 50 gives
    // 0.02 s.
    if (fps) return 1.0 / *fps;
    if (headless || !framesDir.empty()) return 1.0 / 60;
    return std::nullopt;
}

std::optional<std::uint64_t> RunOptions::frameCount() const {
    const std::optional<double> frame = fixedFrameTime();
    if (!frame || !seconds) return std::nullopt;
    // A started frame counts as a whole one: 0.51 s at 60 is 30.6, so 31 frames. Taking off 1e-9
    // first keeps a quotient that rounding left a hair above 30 from becoming 31. The cap keeps
    // the cast within 64 bits, since converting a larger double is undefined.
    return std::uint64_t(std::min(std::ceil(*seconds / *frame - 1e-9), 1e19));  // 1e308 s: as good as for ever
}

namespace {

template <class T>
bool parseNumber(std::string_view text, T& value) {
    // The whole text has to be used up: "60x" stops at the x and is refused, as are a leading
    // space or plus sign. A number too large for T comes back as an error, not wrapped round.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// One option's value, checked; false with the complaint in error.
using ValueParser = bool (*)(RunOptions&, std::string_view value, std::string& error);

// Each row sets exactly one of parse and flag; parseOptions calls flag unchecked when parse is
// null.
struct OptionSpec {
    std::string_view name;
    ValueParser parse;  // none: a flag without a value
    bool (*flag)(RunOptions&);
};

bool positiveSeconds(RunOptions& o, std::string_view v, std::string& error) {
    double s = 0;
    // from_chars also reads "inf" and "nan" as doubles, so the finite test is needed besides the
    // range.
    if (!parseNumber(v, s) || !std::isfinite(s) || s <= 0) {
        error = "--seconds needs a number of seconds above 0, not '" + std::string(v) + "'";
        return false;
    }
    o.seconds = s;
    return true;
}

bool seed(RunOptions& o, std::string_view v, std::string& error) {
    if (!parseNumber(v, o.seed)) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + std::string(v) + "'";
        return false;
    }
    return true;
}

bool fps(RunOptions& o, std::string_view v, std::string& error) {
    int n = 0;
    // The lower bound also keeps fixedFrameTime from dividing by zero.
    if (!parseNumber(v, n) || n < 1 || n > 1000) {
        error = "--fps needs a whole number of frames per second from 1 to 1000, not '" + std::string(v) + "'";
        return false;
    }
    o.fps = n;
    return true;
}

bool quality(RunOptions& o, std::string_view v, std::string& error) {
    int level = -1;
    if (!parseNumber(v, level) || level < 0 || level > 2) {
        error = "--quality needs 0, 1 or 2, not '" + std::string(v) + "'";
        return false;
    }
    o.quality = level;
    return true;
}

bool jointSolve(RunOptions& o, std::string_view v, std::string& error) {
    if (v != "exact" && v != "iterative") {
        error = "--joint-solve needs exact or iterative, not '" + std::string(v) + "'";
        return false;
    }
    // Left unset, the option makes runGame keep the physics' own solver, so false here means
    // iterative was asked for.
    o.exactJointSolve = v == "exact";
    return true;
}

// The field is a template argument, so each text option gets a plain function that fits
// ValueParser. It accepts any text; parseOptions has already refused an empty one.
template <std::string RunOptions::*field>
bool text(RunOptions& o, std::string_view v, std::string&) {
    o.*field = std::string(v);
    return true;
}

const OptionSpec kOptions[] = {
    {"--headless", nullptr, [](RunOptions& o) { return o.headless = true; }},
    {"--help", nullptr, [](RunOptions& o) { return o.help = true; }},
    {"--verbose", nullptr, [](RunOptions& o) { return o.verbose = true; }},
    {"--mobile", nullptr, [](RunOptions& o) { return o.mobile = true; }},
    {"--autoplay", nullptr, [](RunOptions& o) { return o.autoplay = true; }},
    {"--scene", text<&RunOptions::scene>, nullptr},
    {"--seconds", positiveSeconds, nullptr},
    {"--seed", seed, nullptr},
    {"--script", text<&RunOptions::scriptPath>, nullptr},
    {"--report", text<&RunOptions::reportPath>, nullptr},
    {"--screenshot", text<&RunOptions::screenshotPath>, nullptr},
    {"--poses", text<&RunOptions::posesDir>, nullptr},
    {"--frames", text<&RunOptions::framesDir>, nullptr},
    {"--fps", fps, nullptr},
    {"--prefs", text<&RunOptions::prefsPath>, nullptr},
    {"--quality", quality, nullptr},
    {"--joint-solve", jointSolve, nullptr},
};

const OptionSpec* find(std::string_view name) {
    for (const OptionSpec& option : kOptions)
        if (option.name == name) return &option;
    return nullptr;
}

}  // namespace

// args must start after the program's name, which would be refused as an unexpected argument.
std::optional<RunOptions> parseOptions(std::span<const std::string_view> args, std::string& error) {
    RunOptions options;
    std::set<std::string_view> given;  // an option given twice is a mistake, not a second thought
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // "--name value" and "--name=value" both work.
        std::optional<std::string_view> inlineValue;
        // Only the first = splits, so --report=a=b.json gives the value a=b.json.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const OptionSpec* option = find(arg);
        if (!option) {
            error = arg.starts_with("-") ? "unknown option " + std::string(arg)
                                         : "unexpected argument '" + std::string(arg) + "' (options start with --)";
            return std::nullopt;
        }
        // arg has lost any =value by now, so --seed 1 --seed=2 counts as a repeat.
        if (!given.insert(option->name).second) {
            error = std::string(arg) + " is given twice";
            return std::nullopt;
        }
        if (!option->parse) {
            if (inlineValue) {
                error = std::string(arg) + " takes no value";
                return std::nullopt;
            }
            option->flag(options);
            continue;
        }
        // The next argument is the value, unless it is another option: "--report --headless"
        // has lost its file name.
        std::string_view value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
            // Moving i on keeps the loop from reading the value as an argument of its own. A
            // single dash is let through, so --fps -5 gets the range message from fps.
            value = args[++i];
        }
        // Catches a missing value, --report= and an empty next argument alike.
        if (value.empty()) {
            error = std::string(arg) + " needs a value";
            return std::nullopt;
        }
        if (!option->parse(options, value, error)) return std::nullopt;
    }
    return options;
}
