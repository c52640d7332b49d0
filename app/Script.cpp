/*
 * Turns script text into a time-ordered list of commands and a list of complaints. parseScript
 * cuts the text into lines, drops comments, splits each line into words and checks the time
 * itself; LineParser then fills in one ScriptCommand from the rest. Inside the parser an empty
 * string means success and anything else is the complaint, so a bad line is recorded and the next
 * one still gets parsed. readScriptFile stands apart: it fetches the text within the size limit
 * and does not look at what it says.
 */
#include "app/Script.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// The words are views into the text behind line, so that text must outlive them. A carriage return
// counts as space, so Windows line ends do not stick to the last word.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Blanks at the end of a line leave start equal to i; without this test they would add an
        // empty word and upset the word counts.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A number as the commands take it: finite, and within a float's range, since every value
// is used as a float (a larger one would become infinite there).
bool number(std::string_view text, double& value) {
    // from_chars stops at the first character it cannot use: "5s" parses as 5 with end before the
    // 's', which the comparison with the text's end refuses. It also accepts "inf" and "nan",
    // hence the isfinite test.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
           std::fabs(value) <= std::numeric_limits<float>::max();
}

// Parses one line's words after the time into command; the complaint on failure.
class LineParser {
public:
    LineParser(std::vector<std::string_view> w, ScriptCommand& command, const ScriptNames& names)
        : w_(std::move(w)), c_(command), names_(names) {}

    // Needs at least two words, which parseScript makes sure of. After a complaint the command may
    // be half filled and must be dropped.
    std::string parse() {
        std::string_view verb = w_[1];
        if (verb == "key") return key();
        if (verb == "mouse") return mouse();
        if (verb == "wheel") return wheel();
        if (verb == "impulse") return impulse();
        if (verb == "knockout") return knockout();
        if (verb == "sever") return sever();
        if (verb == "timescale") return timescale();
        if (verb == "screenshot") return screenshot();
        return "unknown command '" + std::string(verb) +
               "' (expected key, mouse, wheel, impulse, knockout, sever, timescale or screenshot)";
    }

private:
    // The count includes the time and the verb: "2 key press Space" has 4 words. The methods index
    // w_ unchecked, so this has to come first.
    std::string arity(std::size_t count, const char* form) {
        return w_.size() == count ? "" : std::string("expected '") + form + "'";
    }

    std::string numberAt(std::size_t i, double& value, const char* what) {
        return number(w_[i], value) ? ""
                                    : std::string(what) + " '" + std::string(w_[i]) + "' is not a number from -3.4e38 to 3.4e38";
    }

    std::string key() {
        if (auto bad = arity(4, "T key down|up|press KEY"); !bad.empty()) return bad;
        c_.kind = ScriptCommand::Kind::Key;
        if (auto bad = action(w_[2], true); !bad.empty()) return bad;
        std::string name(w_[3]);
        // Words are split at spaces, so "Left Shift" can only arrive as "Left_Shift"; the
        // complaint below quotes it as typed.
        std::replace(name.begin(), name.end(), '_', ' ');
        auto key = kn::keyFromName(name);
        if (!key) return "unknown key '" + std::string(w_[3]) + "' (SDL key names, spaces as underscores: Left_Shift)";
        c_.key = *key;
        return "";
    }

    std::string mouse() {
        // The two forms differ in length, so the third word picks the form before the count is
        // checked. The size test keeps a bare "1 mouse" from reading past the end.
        if (w_.size() >= 3 && w_[2] == "move") {
            if (auto bad = arity(5, "T mouse move DX DY"); !bad.empty()) return bad;
            c_.kind = ScriptCommand::Kind::MouseMove;
            double dx = 0, dy = 0;
            if (auto bad = numberAt(3, dx, "DX"); !bad.empty()) return bad;
            if (auto bad = numberAt(4, dy, "DY"); !bad.empty()) return bad;
            c_.delta = {float(dx), float(dy)};
            return "";
        }
        if (auto bad = arity(4, "T mouse down|up left|right, or T mouse move DX DY"); !bad.empty()) return bad;
        c_.kind = ScriptCommand::Kind::MouseButton;
        // Press is refused for buttons: ScriptPlayer schedules a later release for keys only, and
        // would send a button's Press as a release.
        if (auto bad = action(w_[2], false); !bad.empty()) return bad;
        std::string_view b = w_[3];
        if (b == "left") c_.button = kn::MouseButton::Left;
        else if (b == "right") c_.button = kn::MouseButton::Right;
        else if (b == "middle") c_.button = kn::MouseButton::Middle;
        else return "unknown mouse button '" + std::string(b) + "' (left, right or middle)";
        return "";
    }

    std::string action(std::string_view word, bool pressAllowed) {
        if (word == "down") c_.action = ScriptCommand::Action::Down;
        else if (word == "up") c_.action = ScriptCommand::Action::Up;
        else if (word == "press" && pressAllowed) c_.action = ScriptCommand::Action::Press;
        else return "expected " + std::string(pressAllowed ? "down, up or press" : "down, up or move") + ", not '" +
                    std::string(word) + "'";
        return "";
    }

    std::string wheel() {
        if (auto bad = arity(3, "T wheel DY"); !bad.empty()) return bad;
        c_.kind = ScriptCommand::Kind::Wheel;
        double dy = 0;
        if (auto bad = numberAt(2, dy, "DY"); !bad.empty()) return bad;
        c_.delta = {0, float(dy)};
        return "";
    }

    std::string impulse() {
        if (auto bad = arity(7, "T impulse TARGET PART X Y Z"); !bad.empty()) return bad;
        c_.kind = ScriptCommand::Kind::Impulse;
        // The names are taken unchecked; ScriptPlayer looks the object up when the command runs.
        c_.target = std::string(w_[2]);
        c_.part = std::string(w_[3]);
        double x = 0, y = 0, z = 0;
        if (auto bad = numberAt(4, x, "X"); !bad.empty()) return bad;
        if (auto bad = numberAt(5, y, "Y"); !bad.empty()) return bad;
        if (auto bad = numberAt(6, z, "Z"); !bad.empty()) return bad;
        c_.impulse = {float(x), float(y), float(z)};
        return "";
    }

    std::string knockout() {
        if (auto bad = arity(3, "T knockout TARGET"); !bad.empty()) return bad;
        c_.kind = ScriptCommand::Kind::KnockOut;
        c_.target = std::string(w_[2]);
        return "";
    }

    std::string sever() {
        if (auto bad = arity(4, "T sever TARGET PART"); !bad.empty()) return bad;
        c_.kind = ScriptCommand::Kind::Sever;
        c_.target = std::string(w_[2]);
        c_.part = std::string(w_[3]);
        const std::vector<std::string>& parts = names_.severableParts;
        // With no list given any name passes; otherwise the match is exact, including case.
        if (parts.empty() || std::find(parts.begin(), parts.end(), c_.part) != parts.end()) return "";
        std::string list;
        for (const std::string& p : parts) list += (list.empty() ? "" : ", ") + p;
        return "'" + c_.part + "' is no part that can be cut off (" + list + ")";
    }

    std::string timescale() {
        if (auto bad = arity(3, "T timescale X"); !bad.empty()) return bad;
        c_.kind = ScriptCommand::Kind::TimeScale;
        double scale = 0;
        if (auto bad = numberAt(2, scale, "X"); !bad.empty()) return bad;
        // numberAt has already refused NaN, so these two comparisons settle the range; 0 is
        // allowed.
        if (scale < 0) return "a time scale cannot be negative";
        if (scale > kn::Time::kMaxTimeScale) return "a time scale runs from 0 to " + std::to_string(int(kn::Time::kMaxTimeScale));
        c_.timeScale = float(scale);
        return "";
    }

    std::string screenshot() {
        // FILE cannot hold a '#' either, as parseScript cuts the line there first.
        if (auto bad = arity(3, "T screenshot FILE (no spaces in FILE)"); !bad.empty()) return bad;
        c_.kind = ScriptCommand::Kind::Screenshot;
        c_.path = std::string(w_[2]);
        return "";
    }

    std::vector<std::string_view> w_;
    ScriptCommand& c_;
    const ScriptNames& names_;
};

}  // namespace

bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code code;
    const auto status = std::filesystem::status(path, code);
    if (code) {
        error = "cannot read the script " + path + ": " + code.message();
        return false;
    }
    // Checked before opening, since opening or reading a pipe or device could block. A link to a
    // regular file passes, because status follows links.
    if (!std::filesystem::is_regular_file(status)) {
        error = "the script " + path + " is not a regular file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the script " + path;
        return false;
    }
    // Read one byte past the limit, so that a file grown since the check is still caught.
    text.resize(kMaxScriptBytes + 1);
    file.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer ends the read with the stream's fail bit set, which is normal
    // here. So gcount gives the length, and only bad() counts as an error.
    text.resize(std::size_t(file.gcount()));
    if (file.bad()) {
        error = "cannot read the script " + path;
        return false;
    }
    // A file of exactly 1,048,576 bytes passes; one more byte fills the buffer and is refused.
    if (text.size() > kMaxScriptBytes) {
        error = "the script " + path + " is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
        return false;
    }
    return true;
}

Script parseScript(std::string_view text, const ScriptNames& names) {
    Script script;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // On the last line this goes past text.size(), which ends the loop even when a blank line
        // skips the break below.
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the numbers match those in an
        // editor.
        ++lineNumber;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = words(line);
        if (w.empty()) continue;

        ScriptCommand command;
        command.line = lineNumber;
        std::string problem;
        if (!number(w[0], command.time) || command.time < 0) {
            problem = "expected a time in seconds first (from 0 to 3.4e38), not '" + std::string(w[0]) + "'";
        } else if (w.size() < 2) {
            problem = "a time without a command";
        } else {
            problem = LineParser(w, command, names).parse();
        }
        if (problem.empty()) {
            script.commands.push_back(std::move(command));
        } else {
            script.errors.push_back({lineNumber, problem});
        }
        if (end == text.size()) break;
    }
    // ScriptPlayer walks the list and stops at the first command not yet due, so a late one in
    // front would hold back the rest. Stable, so a key down and its up both at 1 s keep their line
    // order.
    std::stable_sort(script.commands.begin(), script.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return script;
}
