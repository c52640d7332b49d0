#pragma once
// The input script of a run: a plain-text timeline, one command per line, the time in game
// seconds first; '#' starts a comment.
//   T key down|up|press KEY         KEY: SDL's key name, spaces written as underscores
//   T mouse down|up left|right|middle
//   T mouse move DX DY              pixels
//   T wheel DY                      steps, > 0 away from the user
//   T impulse TARGET PART X Y Z     N·s on the part's rigid body
//   T knockout TARGET               the fighter knocked out, as by a knock-out blow
//   T sever TARGET PART             the part cut off the fighter, as by a severing blow
//   T timescale X
//   T screenshot FILE
#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct ScriptCommand {
    enum class Kind { Key, MouseButton, MouseMove, Wheel, Impulse, KnockOut, Sever, TimeScale, Screenshot };
    enum class Action { Down, Up, Press };

    double time = 0;  // s of game time from the start of the run
    int line = 0;     // in the script, from 1
    Kind kind = Kind::Key;
    Action action = Action::Down;       // Key, MouseButton
    kn::Key key = kn::Key::Unknown;     // Key
    kn::MouseButton button = kn::MouseButton::Left;
    kn::Vec2 delta{0};                  // MouseMove; Wheel in y
    std::string target, part;           // Impulse, Sever; KnockOut the target only
    kn::Vec3 impulse{0};                // Impulse
    float timeScale = 1;                // TimeScale
    std::string path;                   // Screenshot
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct Script {
    std::vector<ScriptCommand> commands;  // in time order; equal times in line order
    std::vector<ScriptError> errors;      // every bad line; a script with any is not run
};

// What the game lets a script name, so that a misspelt name is caught before the run starts.
struct ScriptNames {
    std::vector<std::string> severableParts;  // PART of a sever; empty: any, checked when it runs
};

Script parseScript(std::string_view text, const ScriptNames& names = {});

// A script is a regular file of at most this many bytes: about 30,000 lines.
constexpr std::size_t kMaxScriptBytes = 1 << 20;
// The text of a script file; false with what was wrong in error (not there, not a regular
// file, such as a folder or a device, or too long).
bool readScriptFile(const std::string& path, std::string& text, std::string& error);
