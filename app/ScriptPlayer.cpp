#include "app/ScriptPlayer.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"

#include <cstdio>

using namespace kn;

void ScriptPlayer::runDue(double runTime, Engine& engine) {
    Input& input = Input::of(engine);
    for (Key key : releaseNextFrame_) input.push(InputEvent::keyUp(key));
    releaseNextFrame_.clear();
    // A small allowance, so that a command at 0.5 s runs in the frame that ends at 0.5 s even
    // though thirty sixtieths of a second do not add up to exactly 0.5.
    constexpr double kTimeSlack = 1e-6;
    while (next_ < commands_.size() && commands_[next_].time <= runTime + kTimeSlack) run(commands_[next_++], engine);
}

void ScriptPlayer::run(const ScriptCommand& c, Engine& engine) {
    using Kind = ScriptCommand::Kind;
    using Action = ScriptCommand::Action;
    Input& input = Input::of(engine);
    switch (c.kind) {
    case Kind::Key:
        if (c.action != Action::Up) input.push(InputEvent::keyDown(c.key));
        if (c.action == Action::Up) input.push(InputEvent::keyUp(c.key));
        if (c.action == Action::Press) releaseNextFrame_.push_back(c.key);
        break;
    case Kind::MouseButton:
        input.push(c.action == Action::Down ? InputEvent::mouseDown(c.button) : InputEvent::mouseUp(c.button));
        break;
    case Kind::MouseMove: input.push(InputEvent::pointerMovedBy(c.delta)); break;
    case Kind::Wheel: input.push(InputEvent::wheel(c.delta)); break;
    case Kind::Impulse: {
        Object* part = findPart(engine, c.target, c.part);
        RigidBody* body = part ? part->getComponentInParent<RigidBody>() : nullptr;
        if (!body) {
            std::fprintf(stderr, "kinetra: script line %d at %.3f s: %s\n", c.line, c.time,
                         part ? ("'" + c.part + "' has no rigid body").c_str()
                              : ("no part '" + c.part + "' of '" + c.target + "'").c_str());
            break;
        }
        body->addForce(c.impulse, ForceMode::Impulse);
        break;
    }
    case Kind::KnockOut: {
        Object* root = findPart(engine, c.target, "Root");
        if (!root || !knockOut_ || !knockOut_(*root))
            std::fprintf(stderr, "kinetra: script line %d at %.3f s: no fighter '%s' to knock out\n", c.line, c.time,
                         c.target.c_str());
        break;
    }
    case Kind::Sever: {
        Object* part = findPart(engine, c.target, c.part);
        if (!part)
            std::fprintf(stderr, "kinetra: script line %d at %.3f s: no part '%s' of '%s' (not there, or cut off already)\n",
                         c.line, c.time, c.part.c_str(), c.target.c_str());
        else if (!sever_ || !sever_(*part))
            std::fprintf(stderr, "kinetra: script line %d at %.3f s: '%s' of '%s' is no fighter's part that can be cut off\n",
                         c.line, c.time, c.part.c_str(), c.target.c_str());
        break;
    }
    case Kind::TimeScale: engine.time().setTimeScale(c.timeScale); break;
    case Kind::Screenshot: Renderer::of(engine).screenshot(c.path); break;
    }
}

namespace {

// PART at or below an object; failing that, below each of its ancestors in turn, nearest
// first: a fighter's tagged root may be a sibling of its other parts.
Object* partNear(Object& from, const std::string& part) {
    for (Object* o = &from; o; o = o->parent()) {
        if (o->name == part) return o;
        if (Object* found = o->findDescendant(part)) return found;
    }
    return nullptr;
}

bool isOpponentPart(const Object& o) {
    for (const Object* a = &o; a; a = a->parent())
        if (a->tag == "Enemy") return true;
    return false;
}

}  // namespace

Object* ScriptPlayer::findPart(Engine& engine, const std::string& target, const std::string& part) {
    if (target == "player") {
        Object* player = engine.findWithTag("Player");
        return player ? partNear(*player, part) : nullptr;
    }
    if (target == "enemy") {
        // Trees spawned side by side stand in the scene in the order they were made, so the
        // newest opponent's part is the last one found.
        Object* newest = nullptr;
        engine.visitObjects(false, [&](const Object& o) {
            if (o.name == part && isOpponentPart(o)) newest = const_cast<Object*>(&o);
            return true;
        });
        return newest;
    }
    Object* named = engine.find(target);
    if (!named) return nullptr;
    if (named->name == part) return named;
    return named->findDescendant(part);
}
