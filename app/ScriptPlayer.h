#pragma once
// Plays an input script into a run: each command runs in the first frame whose time reaches
// it. Input commands go through Input's queue, as a window's events would.
#include "content/FighterSource.h"
#include "app/Script.h"

#include <vector>

namespace kn {
class Engine;
class Object;
}

class ScriptPlayer {
public:
    // knockOut and sever serve the knockout and sever commands; without them those only complain.
    explicit ScriptPlayer(std::vector<ScriptCommand> commands, FighterKnockOut knockOut = {}, FighterSever sever = {})
        : commands_(std::move(commands)), knockOut_(std::move(knockOut)), sever_(std::move(sever)) {}

    // Runs every command due by runTime (seconds of the run's clock), just before the frame
    // that reaches it. A key press lets go in the frame after it went down.
    void runDue(double runTime, kn::Engine& engine);

    // The object the impulse or sever of a command acts on (a knockout's: the fighter's "Root"): PART at
    // or below TARGET, where TARGET is
    // "player" (the object tagged "Player"), "enemy" (the newest opponent, whose parts are
    // tagged "Enemy") or an object's name. None when there is no such part.
    static kn::Object* findPart(kn::Engine& engine, const std::string& target, const std::string& part);

private:
    void run(const ScriptCommand& command, kn::Engine& engine);

    std::vector<ScriptCommand> commands_;
    FighterKnockOut knockOut_;
    FighterSever sever_;
    std::size_t next_ = 0;
    std::vector<kn::Key> releaseNextFrame_;
};
